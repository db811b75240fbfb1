#pragma once

namespace tavelo::app {

// The program's entry: the tray program with no arguments, `capture` and `edit` handed to the
// running instance (or done here when none runs), everything else to the command line.
int runApplication(int argc, char** argv);

}  // namespace tavelo::app
