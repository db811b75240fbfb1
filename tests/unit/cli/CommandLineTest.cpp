/*
 * Pins down what parseCommandLine makes of an argument list, using three tables of cases that
 * gtest turns into one test per row. The first table compares the kind of invocation, the
 * arguments handed on and a fragment of the error for complete command lines. The other two put
 * "capture" in front of each row's arguments themselves: one compares the parsed options, the
 * other the wording of usage errors. A new parser rule is covered by adding a row, not by writing
 * a new test body.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace tavelo::cli {
namespace {

using Kind = Invocation::Kind;

struct CommandCase {
    // Becomes the last part of the test's name through the lambda that closes the table, so it
    // must be unique in its table and hold only letters, digits and underscores. The other two
    // case types follow the same rule.
    const char* name;
    // The words after the program's name; an empty list stands for a start without arguments.
    QStringList arguments;
    Kind kind;
    // What is left for the command once its own word is taken off: `style in.png -o out.png` hands
    // on everything from in.png. Rows for help, version and usage errors expect nothing to be
    // handed on.
    QStringList expectedArguments;
    const char* errorPart = "";
};

// Has no state of its own; it is the name that ties the TEST_P body to the table of rows
// instantiated below.
class CommandLineParse : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineParse, readsEveryCommandInOnePlace) {
    const CommandCase& c = GetParam();
    const Invocation invocation = parseCommandLine(c.arguments);
    // These are EXPECT rather than ASSERT, so a failing row reports its kind, arguments and error
    // together.
    EXPECT_EQ(invocation.kind, c.kind);
    EXPECT_EQ(invocation.arguments, c.expectedArguments);
    // Only a fragment is looked for, so the rest of the message can be reworded without touching
    // the table.
    EXPECT_TRUE(invocation.error.contains(QString::fromUtf8(c.errorPart)))
        << qPrintable(invocation.error);
}

// Help takes two routes here. `capture --help` and `edit -h` become Kind::help at once, while
// `style --help` stays Kind::style with the flag still in the list, so the style command has to
// answer it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        CommandCase{"noArgumentsStartsTheTrayProgram", {}, Kind::trayProgram, {}},
        CommandCase{"styleKeepsEverythingAfterTheWord",
                    {"style", "in.png", "-o", "out.png", "--mesh"},
                    Kind::style,
                    {"in.png", "-o", "out.png", "--mesh"}},
        CommandCase{
            "styleHelpIsLeftToTheStyleCommand", {"style", "--help"}, Kind::style, {"--help"}},
        CommandCase{"textKeepsItsArguments", {"text", "shot.png"}, Kind::text, {"shot.png"}},
        CommandCase{"captureTakesItsMode", {"capture", "area"}, Kind::capture, {"area"}},
        CommandCase{"captureText", {"capture", "text"}, Kind::capture, {"text"}},
        CommandCase{
            "captureWithoutModeIsAUsageError", {"capture"}, Kind::usageError, {}, "one mode"},
        CommandCase{"captureWithTwoModesIsAUsageError",
                    {"capture", "edit", "area"},
                    Kind::usageError,
                    {},
                    "one mode"},
        CommandCase{"unknownCaptureModeIsAUsageError",
                    {"capture", "window"},
                    Kind::usageError,
                    {},
                    "'window'"},
        CommandCase{"captureHelpPrintsHelp", {"capture", "--help"}, Kind::help, {}},
        CommandCase{"editTakesItsFile", {"edit", "shot.png"}, Kind::edit, {"shot.png"}},
        CommandCase{"editHelpPrintsHelp", {"edit", "-h"}, Kind::help, {}},
        CommandCase{"editWithoutFileIsAUsageError", {"edit"}, Kind::usageError, {}, "one file"},
        CommandCase{"helpWord", {"help"}, Kind::help, {}},
        CommandCase{"helpFlag", {"--help"}, Kind::help, {}},
        CommandCase{"version", {"--version"}, Kind::version, {}},
        CommandCase{"shortVersion", {"-v"}, Kind::version, {}},
        CommandCase{"unknownCommand", {"frobnicate"}, Kind::usageError, {}, "'frobnicate'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The options of `capture`: what each one sets, and the usage errors, each naming what is wrong.
struct CaptureCase {
    const char* name;
    QStringList arguments;
    Kind kind;
    // The mode that the word `edit` selects, so rows for `capture edit` leave this field out.
    intake::CaptureMode mode = intake::CaptureMode::editScreen;
    // Milliseconds, while --delay takes seconds, fractions included: "1.5" has to arrive as 1500.
    int delayMs = 0;
    QString path = {};
    bool raw = false;
    // Stays nullopt when a row has no --region, which also checks that the parser does not fill in
    // a region nobody asked for. The screen below works the same way.
    std::optional<QRect> region = std::nullopt;
    std::optional<int> screen = std::nullopt;
};

class CaptureOptionsParse : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureOptionsParse, setsWhatEachOptionSays) {
    const CaptureCase& c = GetParam();
    const Invocation invocation = parseCommandLine(QStringList{"capture"} + c.arguments);
    // Fatal, because comparing capture options means nothing when the line was parsed as something
    // else.
    ASSERT_EQ(invocation.kind, c.kind) << qPrintable(invocation.error);
    // Help rows end here; their remaining fields keep the defaults and claim nothing.
    if (c.kind != Kind::capture) {
        return;
    }
    const CaptureOptions& o = invocation.capture;
    EXPECT_EQ(o.request.mode, c.mode);
    EXPECT_EQ(o.delayMs, c.delayMs);
    EXPECT_EQ(o.path, c.path);
    EXPECT_EQ(o.raw, c.raw);
    EXPECT_EQ(o.request.region, c.region);
    EXPECT_EQ(o.request.screen, c.screen);
}

using intake::CaptureMode;

// The rows cover both spellings of a value, `--delay 1.5` and `--delay=2`, and options on either
// side of the mode word. Each row lists just the fields that differ from the defaults, and the
// defaults are compared as well, so an option that disturbs another one is noticed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureOptionsParse,
    ::testing::Values(
        CaptureCase{.name = "modeAlone", .arguments = {"edit"}, .kind = Kind::capture},
        CaptureCase{.name = "delayInSeconds",
                    .arguments = {"clipboard", "--delay", "1.5"},
                    .kind = Kind::capture,
                    .mode = CaptureMode::clipboard,
                    .delayMs = 1500},
        CaptureCase{.name = "delayWithEquals",
                    .arguments = {"--delay=2", "edit"},
                    .kind = Kind::capture,
                    .delayMs = 2000},
        CaptureCase{.name = "pathShort",
                    .arguments = {"edit", "-p", "/tmp/shots"},
                    .kind = Kind::capture,
                    .path = "/tmp/shots"},
        CaptureCase{.name = "pathLongToJpeg",
                    .arguments = {"area", "--path", "a.jpg"},
                    .kind = Kind::capture,
                    .mode = CaptureMode::selectArea,
                    .path = "a.jpg"},
        CaptureCase{
            .name = "raw", .arguments = {"edit", "--raw"}, .kind = Kind::capture, .raw = true},
        CaptureCase{.name = "regionOfTheScreen",
                    .arguments = {"edit", "--region", "10,20,300,200", "--raw"},
                    .kind = Kind::capture,
                    .raw = true,
                    .region = QRect(10, 20, 300, 200)},
        CaptureCase{.name = "regionInsteadOfPicking",
                    .arguments = {"area", "--region=0,0,5,5"},
                    .kind = Kind::capture,
                    .mode = CaptureMode::selectArea,
                    .region = QRect(0, 0, 5, 5)},
        CaptureCase{.name = "screen",
                    .arguments = {"clipboard", "--screen", "1"},
                    .kind = Kind::capture,
                    .mode = CaptureMode::clipboard,
                    .screen = 1},
        CaptureCase{.name = "helpAfterOptions",
                    .arguments = {"edit", "--raw", "--help"},
                    .kind = Kind::help},
        CaptureCase{.name = "helpWord", .arguments = {"help"}, .kind = Kind::help}),
    [](const auto& info) { return std::string(info.param.name); });

// Usage errors of `capture`: one line naming what is wrong, reported as the command's own.
struct CaptureErrorCase {
    const char* name;
    QStringList arguments;
    // The offending value, the option or the expected form, whichever the message has to mention.
    const char* errorPart;
};

class CaptureUsageErrors : public ::testing::TestWithParam<CaptureErrorCase> {};

TEST_P(CaptureUsageErrors, nameWhatIsWrong) {
    const CaptureErrorCase& c = GetParam();
    const Invocation invocation = parseCommandLine(QStringList{"capture"} + c.arguments);
    EXPECT_EQ(invocation.kind, Kind::usageError);
    EXPECT_EQ(invocation.command, "capture");
    EXPECT_TRUE(invocation.error.contains(QString::fromUtf8(c.errorPart)))
        << qPrintable(invocation.error);
    EXPECT_FALSE(invocation.error.contains(u'\n'));
}

// Some rows depend on the mode and not on the value alone: --raw is refused for `clipboard`,
// --path for `text` and --screen for `area`, although the table above accepts --region with
// `area`. A delay of 86400 seconds is refused with a message that names 3600. Options do not count
// as a mode, so `--raw` alone still asks for one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureUsageErrors,
    ::testing::Values(
        CaptureErrorCase{"negativeDelay", {"edit", "--delay", "-1"}, "'-1'"},
        CaptureErrorCase{"delayNotANumber", {"edit", "--delay", "soon"}, "--delay"},
        CaptureErrorCase{"delayOfADay", {"edit", "--delay", "86400"}, "3600"},
        CaptureErrorCase{"delayWithoutValue", {"edit", "--delay"}, "needs a value"},
        CaptureErrorCase{"regionOfThreeNumbers", {"edit", "--region", "1,2,3"}, "X,Y,W,H"},
        CaptureErrorCase{"regionOfNoWidth", {"edit", "--region", "1,2,0,3"}, "X,Y,W,H"},
        CaptureErrorCase{"regionOffTheLeft", {"edit", "--region", "-1,2,3,3"}, "X,Y,W,H"},
        CaptureErrorCase{"regionOfWords", {"edit", "--region", "a,b,c,d"}, "X,Y,W,H"},
        CaptureErrorCase{"screenNotANumber", {"edit", "--screen", "left"}, "--screen"},
        CaptureErrorCase{"negativeScreen", {"edit", "--screen", "-1"}, "--screen"},
        CaptureErrorCase{"rawTakesNoValue", {"edit", "--raw=yes"}, "no value"},
        CaptureErrorCase{"unknownOption", {"edit", "--window"}, "--window"},
        CaptureErrorCase{"rawToTheClipboard", {"clipboard", "--raw"}, "edit or area"},
        CaptureErrorCase{"pathOfText", {"text", "-p", "x.png"}, "edit or area"},
        CaptureErrorCase{"screenOfAPickedArea", {"area", "--screen", "0"}, "--screen"},
        CaptureErrorCase{"pathOfAnUnknownFormat", {"edit", "-p", "shot.gif"}, "shot.gif"},
        CaptureErrorCase{"emptyPath", {"edit", "--path="}, "--path"},
        CaptureErrorCase{"optionsWithoutMode", {"--raw"}, "one mode"},
        CaptureErrorCase{"twoModes", {"edit", "area", "--raw"}, "one mode"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelo::cli
