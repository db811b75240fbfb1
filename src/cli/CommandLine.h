#pragma once

namespace tavelo::cli {

// Dispatches the program's sub-commands; returns the process exit status.
int runCommandLine(int argc, char** argv);

}  // namespace tavelo::cli
