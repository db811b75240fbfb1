#pragma once

#include <cstdio>

#include <QStringList>

#include "cli/Invocation.h"

namespace tavelo::cli {

// The one place that reads the program's arguments (without the program name).
Invocation parseCommandLine(const QStringList& arguments);

// The arguments of main() as the parser takes them.
QStringList commandLineArguments(int argc, char** argv);

// Prints the overview of every command.
void printUsage(std::FILE* stream);

// Runs the commands that need no display: style, help, version, and reports usage errors with a
// one-line reason and the overview. Returns the exit status.
int runHeadlessCommand(const Invocation& invocation);

}  // namespace tavelo::cli
