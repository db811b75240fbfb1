#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace tavelo::cli {
namespace {

using Kind = Invocation::Kind;

struct CommandCase {
    const char* name;
    QStringList arguments;
    Kind kind;
    QStringList expectedArguments;
    const char* errorPart = "";
};

class CommandLineParse : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineParse, readsEveryCommandInOnePlace) {
    const CommandCase& c = GetParam();
    const Invocation invocation = parseCommandLine(c.arguments);
    EXPECT_EQ(invocation.kind, c.kind);
    EXPECT_EQ(invocation.arguments, c.expectedArguments);
    EXPECT_TRUE(invocation.error.contains(QString::fromUtf8(c.errorPart)))
        << qPrintable(invocation.error);
}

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
    intake::CaptureMode mode = intake::CaptureMode::editScreen;
    int delayMs = 0;
    QString path;
    bool raw = false;
    std::optional<QRect> region;
    std::optional<int> screen;
    const char* errorPart = "";
};

class CaptureOptionsParse : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureOptionsParse, setsWhatEachOptionSays) {
    const CaptureCase& c = GetParam();
    const Invocation invocation = parseCommandLine(QStringList{"capture"} + c.arguments);
    ASSERT_EQ(invocation.kind, c.kind) << qPrintable(invocation.error);
    if (c.kind == Kind::usageError) {
        EXPECT_TRUE(invocation.error.contains(QString::fromUtf8(c.errorPart)))
            << qPrintable(invocation.error);
        EXPECT_EQ(invocation.command, "capture");
        return;
    }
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

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureOptionsParse,
    ::testing::Values(
        CaptureCase{"modeAlone", {"edit"}, Kind::capture},
        CaptureCase{"delayInSeconds",
                    {"clipboard", "--delay", "1.5"},
                    Kind::capture,
                    CaptureMode::clipboard,
                    1500},
        CaptureCase{
            "delayWithEquals", {"--delay=2", "edit"}, Kind::capture, CaptureMode::editScreen, 2000},
        CaptureCase{"pathShort",
                    {"edit", "-p", "/tmp/shots"},
                    Kind::capture,
                    CaptureMode::editScreen,
                    0,
                    "/tmp/shots"},
        CaptureCase{"pathLongToJpeg",
                    {"area", "--path", "a.jpg"},
                    Kind::capture,
                    CaptureMode::selectArea,
                    0,
                    "a.jpg"},
        CaptureCase{"raw", {"edit", "--raw"}, Kind::capture, CaptureMode::editScreen, 0, "", true},
        CaptureCase{"regionOfTheScreen",
                    {"edit", "--region", "10,20,300,200", "--raw"},
                    Kind::capture,
                    CaptureMode::editScreen,
                    0,
                    "",
                    true,
                    QRect(10, 20, 300, 200)},
        CaptureCase{"regionInsteadOfPicking",
                    {"area", "--region=0,0,5,5"},
                    Kind::capture,
                    CaptureMode::selectArea,
                    0,
                    "",
                    false,
                    QRect(0, 0, 5, 5)},
        CaptureCase{"screen",
                    {"clipboard", "--screen", "1"},
                    Kind::capture,
                    CaptureMode::clipboard,
                    0,
                    "",
                    false,
                    std::nullopt,
                    1},
        CaptureCase{"helpAfterOptions", {"edit", "--raw", "--help"}, Kind::help},
        CaptureCase{"helpWord", {"help"}, Kind::help},
        CaptureCase{"negativeDelay",
                    {"edit", "--delay", "-1"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "'-1'"},
        CaptureCase{"delayNotANumber",
                    {"edit", "--delay", "soon"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "--delay"},
        CaptureCase{"delayWithoutValue",
                    {"edit", "--delay"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "needs a value"},
        CaptureCase{"regionOfThreeNumbers",
                    {"edit", "--region", "1,2,3"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "X,Y,W,H"},
        CaptureCase{"regionOfNoWidth",
                    {"edit", "--region", "1,2,0,3"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "X,Y,W,H"},
        CaptureCase{"regionOffTheLeft",
                    {"edit", "--region", "-1,2,3,3"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "X,Y,W,H"},
        CaptureCase{"screenNotANumber",
                    {"edit", "--screen", "left"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "--screen"},
        CaptureCase{"rawTakesNoValue",
                    {"edit", "--raw=yes"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "no value"},
        CaptureCase{"unknownOption",
                    {"edit", "--window"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "--window"},
        CaptureCase{"rawToTheClipboard",
                    {"clipboard", "--raw"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "edit or area"},
        CaptureCase{"pathOfText",
                    {"text", "-p", "x.png"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "edit or area"},
        CaptureCase{"screenOfAPickedArea",
                    {"area", "--screen", "0"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "--screen"},
        CaptureCase{"pathOfAnUnknownFormat",
                    {"edit", "-p", "shot.gif"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "shot.gif"},
        CaptureCase{"optionsWithoutMode",
                    {"--raw"},
                    Kind::usageError,
                    CaptureMode::editScreen,
                    0,
                    "",
                    false,
                    std::nullopt,
                    std::nullopt,
                    "one mode"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelo::cli
