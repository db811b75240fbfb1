/*
 * Turns the program's arguments into one Invocation and carries out the kinds that need no window.
 * main() passes argv through commandLineArguments() to parseCommandLine(), where the first word
 * picks the command; the words after capture and edit are checked here, while those after style
 * and text are passed on unread. Parsing prints nothing: a mistake comes back as an Invocation of
 * kind usageError. main() then hands trayProgram, capture and edit to the windowed module and
 * gives the other kinds to runHeadlessCommand(), which returns the exit status.
 */
#include "cli/CommandLine.h"

#include <cmath>

#include "cli/StyleCommand.h"
#include "cli/TextCommand.h"
#include "imageio/ImageEncoding.h"
#include "intake/CaptureMode.h"
#include "platform/ControlCharacters.h"

namespace tavelo::cli {

namespace {

// Longer waits are typing mistakes rather than plans.
constexpr double kMaxDelaySeconds = 3600;
// Beyond any screen; keeps the arithmetic of a region far from overflowing.
constexpr int kMaxRegionSide = 100000;
// An upper bound on the number typed, 99 included; the parser does not ask how many screens are
// attached.
constexpr int kMaxScreen = 99;

// The bare word counts too, so `edit help` shows the help; a file of that name has to be given as
// `./help`.
bool isHelp(const QString& argument) {
    return argument == u"--help" || argument == u"-h" || argument == u"help";
}

Invocation invocationOf(Invocation::Kind kind, const QStringList& arguments = {}) {
    Invocation invocation;
    invocation.kind = kind;
    invocation.arguments = arguments;
    return invocation;
}

// With `command` left empty, runHeadlessCommand() prints the overview of all commands after the
// message; with a name it prints a single line that points to that command's help.
Invocation usageError(const QString& message, const QString& command = {}) {
    Invocation invocation = invocationOf(Invocation::Kind::usageError);
    invocation.error = message;
    invocation.command = command;
    return invocation;
}

Invocation helpFor(const QString& command) {
    Invocation invocation = invocationOf(Invocation::Kind::help);
    invocation.command = command;
    return invocation;
}

// `edit FILE` takes exactly one argument.
Invocation parseEdit(const QStringList& rest) {
    if (rest.size() == 1 && isHelp(rest.first())) {
        return helpFor(QStringLiteral("edit"));
    }
    // Refuses both no file and several. Whether the file exists is not looked at here, and "-"
    // passes as any other name does.
    if (rest.size() != 1) {
        return usageError(QStringLiteral("edit takes one file"), QStringLiteral("edit"));
    }
    return invocationOf(Invocation::Kind::edit, rest);
}

// One arg() call fills all three places in a single pass, so a typed value that itself contains
// "%2" is shown as it is and not replaced.
QString invalid(const QString& option, const QString& value, const QString& expected) {
    return QStringLiteral("invalid value '%1' for %2: expected %3").arg(value, option, expected);
}

// Reads one option of `capture` and its value into `options`; the reason when it is wrong.
std::optional<QString> readCaptureOption(const QString& option, const QString& value,
                                         CaptureOptions& options) {
    if (option == u"--delay") {
        bool ok = false;
        const double seconds = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxDelaySeconds) {
            return invalid(option, value, QStringLiteral("seconds from 0 to 3600"));
        }
        // Rounded to the nearest millisecond: "1.5" gives 1500 and "0.0004" gives 0. The largest
        // delay, 3600000, fits an int.
        options.delayMs = int(std::lround(seconds * 1000));
        return std::nullopt;
    }
    if (option == u"--path") {
        // An empty path means "no --path given" to CaptureOptions::endsInTheProgram(), so
        // `--path=` has to be refused here or it would be silently ignored.
        if (value.isEmpty()) {
            return invalid(option, value, QStringLiteral("a file or a folder"));
        }
        options.path = value;
        return std::nullopt;
    }
    if (option == u"--screen") {
        bool ok = false;
        const int screen = value.trimmed().toInt(&ok);
        if (!ok || screen < 0 || screen > kMaxScreen) {
            return invalid(option, value, QStringLiteral("a screen number, 0 for the primary one"));
        }
        options.request.screen = screen;
        return std::nullopt;
    }
    // --region
    const QStringList parts = value.split(u',');
    // Holds the numbers read up to the first bad part, so "1,2,x,4" leaves two in it.
    std::vector<int> n;
    for (const QString& part : parts) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > kMaxRegionSide) {
            break;
        }
        n.push_back(v);
    }
    // The two counts catch different mistakes: "1,2,3,4,x" yields four numbers from five parts,
    // "1,2,x,4" two numbers from four. They are tested first because n[2] and n[3] exist only once
    // four numbers were read.
    if (parts.size() != 4 || n.size() != 4 || n[2] == 0 || n[3] == 0) {
        return invalid(option, value,
                       QStringLiteral("X,Y,W,H (whole pixels from the screen's top-left corner, "
                                      "W and H above 0)"));
    }
    options.request.region = QRect(n[0], n[1], n[2], n[3]);
    return std::nullopt;
}

// `capture MODE [--delay S] [-p PATH] [--raw] [--region X,Y,W,H] [--screen N]`.
Invocation parseCapture(const QStringList& rest) {
    const QString command = QStringLiteral("capture");
    // Every error made through this names capture, which gives the user the one-line report
    // instead of the general overview.
    auto error = [&command](const QString& message) { return usageError(message, command); };
    CaptureOptions options;
    QStringList modes;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        QString arg = rest[i];
        // `-h` and `--help` count in any place where an option may stand, but the bare word only
        // before a mode: `capture help` shows the help, while `capture edit help` collects two
        // modes and fails below. Arguments are read from left to right, so a mistake before the
        // help word is reported first.
        if (isHelp(arg) && (arg != u"help" || modes.isEmpty())) {
            return helpFor(command);
        }
        if (!arg.startsWith(u'-')) {
            modes << arg;
            continue;
        }
        if (arg == u"--raw") {
            options.raw = true;
            continue;
        }
        if (arg == u"-p") {
            arg = QStringLiteral("--path");
        }
        std::optional<QString> value;
        // Splits at the first '=', so `--path=a=b.png` gives the value "a=b.png". The value is
        // copied before the name is cut off, since both come from `arg`. Short options are not
        // split: `-p=x.png` ends as an unknown option.
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(u"--") && eq > 0) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        if (arg != u"--delay" && arg != u"--path" && arg != u"--region" && arg != u"--screen") {
            // A plain `--raw` was taken above, so the name can only get here from a form with a
            // value, such as `--raw=1`.
            return error(arg == u"--raw" ? QStringLiteral("option --raw takes no value")
                                         : QStringLiteral("unknown option %1").arg(arg));
        }
        // `--path=` has a value, though an empty one, and is left to readCaptureOption(); only a
        // missing one is fetched from the next argument.
        if (!value) {
            if (i + 1 >= rest.size()) {
                return error(QStringLiteral("option %1 needs a value").arg(arg));
            }
            // Takes the next argument whatever it looks like and steps over it: in `--delay --raw`
            // the word "--raw" becomes the delay and is refused as a number.
            value = rest[++i];
        }
        // An option given twice overwrites its earlier value, so `--delay 1 --delay 2` waits 2000
        // ms.
        if (auto wrong = readCaptureOption(arg, *value, options)) {
            return error(*wrong);
        }
    }
    // The checks from here on need the whole line, because the mode and the options may come in
    // any order.
    if (modes.size() != 1) {
        return error(QStringLiteral("capture takes one mode (%1)")
                         .arg(QLatin1String(intake::captureModeNames)));
    }
    const std::optional<intake::CaptureMode> mode = intake::captureModeNamed(modes.first());
    if (!mode) {
        return error(QStringLiteral("unknown capture mode '%1' (use %2)")
                         .arg(modes.first(), QLatin1String(intake::captureModeNames)));
    }
    options.request.mode = *mode;
    const bool toEditor =
        *mode == intake::CaptureMode::editScreen || *mode == intake::CaptureMode::selectArea;
    // Only these two modes lead to the editor, so only they have something for --path or --raw to
    // replace; `capture text --raw` is refused.
    if (!options.endsInTheProgram() && !toEditor) {
        return error(
            QStringLiteral("--path and --raw take the place of the editor: use them with "
                           "edit or area"));
    }
    if (options.request.screen && options.request.picksArea()) {
        return error(
            QStringLiteral("--screen chooses the screen of a whole-screen capture or of "
                           "a --region; an area is picked on any screen"));
    }
    // Tested while parsing, so a name with an unusable ending is a usage error before any delay or
    // capture begins.
    if (!options.path.isEmpty() && !imageio::ImageEncoding::formatForFileName(options.path)) {
        return error(invalid(QStringLiteral("--path"), options.path,
                             QStringLiteral("a folder or a name ending in .png, .jpg, .jpeg or "
                                            ".webp")));
    }
    Invocation capture = invocationOf(Invocation::Kind::capture, modes);
    capture.capture = options;
    return capture;
}

// The limit of 3600 seconds is written out here and again in readCaptureOption()'s message;
// neither follows kMaxDelaySeconds when that changes.
void printCaptureUsage(std::FILE* stream) {
    std::fputs(
        "Usage: tavelo capture edit|clipboard|area|text [options]\n"
        "\n"
        "Takes a screenshot: of the primary screen to edit (edit) or to the clipboard\n"
        "(clipboard), of an area you pick to edit (area), or copies an area's text (text). The\n"
        "request goes to the running tray program; with --path, --raw, --region or --screen, or\n"
        "when none runs, this command captures by itself.\n"
        "\n"
        "Options:\n"
        "  --delay SECONDS        wait this long first (fractions allowed, up to 3600)\n"
        "  -p, --path FILE|DIR    save the styled screenshot (the editor's style for a new\n"
        "                         screenshot) instead of opening the editor; a folder gets the\n"
        "                         name \"Styled Screenshot YYYY-MM-DD at HH.MM.SS.png\", a file's\n"
        "                         extension picks the format (.png, .jpg, .jpeg, .webp)\n"
        "  --raw                  write the unstyled capture as PNG to standard output instead\n"
        "                         of opening the editor\n"
        "  --region X,Y,W,H       take this rectangle (pixels from the screen's top-left corner)\n"
        "                         instead of the whole screen or an area you pick\n"
        "  --screen N             take screen N instead of the primary one (0 is the primary\n"
        "                         one, then the others in the order the desktop lists them)\n"
        "  -h, --help             show this help\n"
        "\n"
        "--path and --raw go with edit and area (both may be given).\n"
        "Exit status: 0 when a screenshot was taken (or handed to the tray program), 1 when\n"
        "none was taken or it could not be written, 2 on a usage error.\n",
        stream);
}

void printEditUsage(std::FILE* stream) {
    std::fputs(
        "Usage: tavelo edit FILE\n"
        "\n"
        "Opens a picture (PNG, JPEG, WebP, ...) in the editor of the running tray program, or\n"
        "in an editor of its own when none runs. FILE \"-\" reads standard input. A project\n"
        "saved with the editor's Save Project (FILE.tavelo) opens with its style and\n"
        "annotations; a damaged one opens nothing.\n"
        "\n"
        "Options:\n"
        "  -h, --help             show this help\n",
        stream);
}

}  // namespace

// Starts at 1 to leave out the program name, and decodes the bytes in the system's local encoding.
QStringList commandLineArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// Commands are matched exactly and must come first, so `--raw capture edit` is an unknown command.
// Words after a general help or version request are ignored.
Invocation parseCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        // A default Invocation has the kind trayProgram.
        return Invocation{};
    }
    const QString& command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == u"style") {
        return invocationOf(Invocation::Kind::style, rest);
    }
    if (command == u"text") {
        return invocationOf(Invocation::Kind::text, rest);
    }
    if (command == u"capture") {
        return parseCapture(rest);
    }
    if (command == u"edit") {
        return parseEdit(rest);
    }
    if (isHelp(command)) {
        return helpFor({});
    }
    if (command == u"--version" || command == u"-v") {
        return invocationOf(Invocation::Kind::version);
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}

// Goes to standard output when asked for as help and to standard error after a mistake, which
// keeps error text out of a pipe.
void printUsage(std::FILE* stream) {
    std::fputs(
        "Usage:\n"
        "  tavelo                                   start the tray program (or show its home "
        "window)\n"
        "  tavelo capture edit|clipboard|area|text  take a screenshot: to edit, to the clipboard,\n"
        "                                           of an area you pick, or copy an area's text\n"
        "                                           (see tavelo capture --help)\n"
        "  tavelo edit FILE                         open a picture in the editor\n"
        "  tavelo style INPUT -o OUTPUT [options]   style a screenshot (see tavelo style --help)\n"
        "  tavelo text IMAGE                        print the text in a picture\n"
        "  tavelo -v, --version                     print the version\n",
        stream);
}

// Must not be given trayProgram, capture or edit: main() takes those out first, and here they
// would fall into the default case and exit with 2.
int runHeadlessCommand(const Invocation& invocation) {
    switch (invocation.kind) {
        case Invocation::Kind::style:
            return StyleCommand::run(invocation.arguments);
        case Invocation::Kind::text:
            return TextCommand::run(invocation.arguments);
        case Invocation::Kind::help:
            if (invocation.command == u"capture") {
                printCaptureUsage(stdout);
            } else if (invocation.command == u"edit") {
                printEditUsage(stdout);
            } else {
                printUsage(stdout);
            }
            return 0;
        case Invocation::Kind::version:
            std::printf("tavelo %s\n", TAVELO_VERSION);
            return 0;
        case Invocation::Kind::usageError:
        default:
            // parseCapture() and parseEdit() name their command; an unknown command does not, and
            // gets the full overview below.
            if (!invocation.command.isEmpty()) {
                // One line, as `tavelo style` reports its own.
                std::fprintf(stderr, "tavelo %s: %s (see tavelo %s --help)\n",
                             qUtf8Printable(invocation.command),
                             qUtf8Printable(platform::escapeControlCharacters(invocation.error)),
                             qUtf8Printable(invocation.command));
                return 2;
            }
            std::fprintf(stderr, "tavelo: %s\n", qUtf8Printable(invocation.error));
            printUsage(stderr);
            return 2;
    }
}

}  // namespace tavelo::cli
