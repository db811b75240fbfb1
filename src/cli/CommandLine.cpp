#include "cli/CommandLine.h"

#include <cstdio>

#include <QStringList>

#include "cli/StyleCommand.h"

namespace tavelo::cli {

namespace {

void printUsage(std::FILE* stream) {
    std::fputs(
        "Usage:\n"
        "  tavelo                                   start the tray program (or show its home window)\n"
        "  tavelo capture edit|clipboard|area       take a screenshot: to edit, to the clipboard,\n"
        "                                           or of an area you pick\n"
        "  tavelo edit FILE                         open a picture in the editor\n"
        "  tavelo style INPUT -o OUTPUT [options]   style a screenshot (see tavelo style --help)\n"
        "  tavelo --version                         print the version\n",
        stream);
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    if (args.isEmpty()) {
        printUsage(stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == u"style") {
        return StyleCommand::run(args);
    }
    if (command == u"--help" || command == u"-h" || command == u"help") {
        printUsage(stdout);
        return 0;
    }
    if (command == u"--version") {
        std::printf("tavelo %s\n", TAVELO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "tavelo: unknown command '%s'\n", qUtf8Printable(command));
    printUsage(stderr);
    return 2;
}

}  // namespace tavelo::cli
