#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/Invocation.h"
#include "platform/ControlCharacters.h"
#include "platform/process/ProgramModule.h"

namespace {

using tavelo::cli::Invocation;

// The tray program, the editor and captures live in a module of their own: the headless
// commands start in a fraction of the time without the libraries of the windows.
int runWindowedProgram(int argc, char** argv) {
    QString error;
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(
        tavelo::platform::ProgramModule::resolve("app", "tavelo_run_application", &error));
    if (entry == nullptr) {
        std::fprintf(stderr, "tavelo: cannot start: %s\n",
                     qUtf8Printable(tavelo::platform::escapeControlCharacters(error)));
        return 1;
    }
    return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const Invocation invocation =
        tavelo::cli::parseCommandLine(tavelo::cli::commandLineArguments(argc, argv));
    switch (invocation.kind) {
        case Invocation::Kind::trayProgram:
        case Invocation::Kind::capture:
        case Invocation::Kind::edit:
            return runWindowedProgram(argc, argv);
        default:
            return tavelo::cli::runHeadlessCommand(invocation);
    }
}
