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
        CommandCase{"unknownCommand", {"frobnicate"}, Kind::usageError, {}, "'frobnicate'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelo::cli
