#include "cli/CommandLine.h"

#include "cli/StyleCommand.h"
#include "cli/TextCommand.h"
#include "intake/CaptureMode.h"

namespace tavelo::cli {

namespace {

bool isHelp(const QString& argument) {
    return argument == u"--help" || argument == u"-h" || argument == u"help";
}

Invocation usageError(const QString& message) {
    return Invocation{Invocation::Kind::usageError, {}, message};
}

// `capture MODE` and `edit FILE` take exactly one argument each.
Invocation oneArgument(Invocation::Kind kind, const QString& command, const QStringList& rest,
                       const QString& what) {
    if (rest.size() == 1 && isHelp(rest.first())) {
        return Invocation{Invocation::Kind::help, {}, {}};
    }
    if (rest.size() != 1) {
        return usageError(QStringLiteral("%1 takes one %2").arg(command, what));
    }
    return Invocation{kind, rest, {}};
}

}  // namespace

QStringList commandLineArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

Invocation parseCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        return Invocation{};
    }
    const QString& command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == u"style") {
        return Invocation{Invocation::Kind::style, rest, {}};
    }
    if (command == u"text") {
        return Invocation{Invocation::Kind::text, rest, {}};
    }
    if (command == u"capture") {
        Invocation capture =
            oneArgument(Invocation::Kind::capture, command, rest, QStringLiteral("mode"));
        if (capture.kind == Invocation::Kind::capture &&
            !intake::captureModeNamed(capture.arguments.first())) {
            return usageError(
                QStringLiteral("unknown capture mode '%1' (use %2)")
                    .arg(capture.arguments.first(), QLatin1String(intake::captureModeNames)));
        }
        return capture;
    }
    if (command == u"edit") {
        return oneArgument(Invocation::Kind::edit, command, rest, QStringLiteral("file"));
    }
    if (isHelp(command)) {
        return Invocation{Invocation::Kind::help, {}, {}};
    }
    if (command == u"--version") {
        return Invocation{Invocation::Kind::version, {}, {}};
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}

void printUsage(std::FILE* stream) {
    std::fputs(
        "Usage:\n"
        "  tavelo                                   start the tray program (or show its home "
        "window)\n"
        "  tavelo capture edit|clipboard|area|text  take a screenshot: to edit, to the clipboard,\n"
        "                                           of an area you pick, or copy an area's text\n"
        "  tavelo edit FILE                         open a picture in the editor\n"
        "  tavelo style INPUT -o OUTPUT [options]   style a screenshot (see tavelo style --help)\n"
        "  tavelo text IMAGE                        print the text in a picture\n"
        "  tavelo --version                         print the version\n",
        stream);
}

int runHeadlessCommand(const Invocation& invocation) {
    switch (invocation.kind) {
        case Invocation::Kind::style:
            return StyleCommand::run(invocation.arguments);
        case Invocation::Kind::text:
            return TextCommand::run(invocation.arguments);
        case Invocation::Kind::help:
            printUsage(stdout);
            return 0;
        case Invocation::Kind::version:
            std::printf("tavelo %s\n", TAVELO_VERSION);
            return 0;
        case Invocation::Kind::usageError:
        default:
            std::fprintf(stderr, "tavelo: %s\n", qUtf8Printable(invocation.error));
            printUsage(stderr);
            return 2;
    }
}

}  // namespace tavelo::cli
