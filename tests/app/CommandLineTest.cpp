/*
 * Feeds argument lists to readCommandLine and compares all that comes back: whether the program
 * should start, the exit status, and the text for standard output and standard error. A table of
 * cases drives one parameterized test, so a new command line is covered by adding a row. For help
 * the table checks just how the text begins, and a separate test looks for the options listed in
 * it.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

using bmi::app::kUsageError;
using bmi::app::readCommandLine;

namespace {

enum class Output { None, Version, Help };

struct Case {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char *name;
    QStringList arguments; // after the program's path
    bool startProgram;
    int exitStatus;
    Output output;
    const char *error; // the first line of standard error; the second points at --help
};

const Case kCases[] = {
    {"NoArgumentsStartTheProgram", {}, true, 0, Output::None, ""},
    {"LongVersionPrintsTheVersion", {"--version"}, false, 0, Output::Version, ""},
    {"ShortVersionPrintsTheVersion", {"-v"}, false, 0, Output::Version, ""},
    {"LongHelpPrintsTheHelp", {"--help"}, false, 0, Output::Help, ""},
    {"ShortHelpPrintsTheHelp", {"-h"}, false, 0, Output::Help, ""},
    {"HelpWinsOverVersion", {"--version", "--help"}, false, 0, Output::Help, ""},
    {"UnknownLongOptionIsAUsageError",
     {"--bogus"},
     false,
     kUsageError,
     Output::None,
     "kelvane-bmi: Unknown option 'bogus'."},
    {"UnknownShortOptionIsAUsageError",
     {"-x"},
     false,
     kUsageError,
     Output::None,
     "kelvane-bmi: Unknown option 'x'."},
    {"UnknownOptionWinsOverVersion",
     {"--version", "--bogus"},
     false,
     kUsageError,
     Output::None,
     "kelvane-bmi: Unknown option 'bogus'."},
    {"ArgumentIsAUsageError",
     {"weight.txt"},
     false,
     kUsageError,
     Output::None,
     "kelvane-bmi: unexpected argument 'weight.txt'"},
    {"QtOptionWithoutItsValueIsAUsageError",
     {"-platform"},
     false,
     kUsageError,
     Output::None,
     "kelvane-bmi: Missing value after '-platform'."},
    // Qt's own options pass, for QApplication to act on.
    {"QtPlatformOptionWithOneDash", {"-platform", "offscreen"}, true, 0, Output::None, ""},
    {"QtPlatformOptionWithTwoDashes", {"--platform", "wayland"}, true, 0, Output::None, ""},
    {"QtStyleOption", {"-style", "Fusion"}, true, 0, Output::None, ""},
    {"QtSessionOptionOfTheSessionManager", {"-session", "1a2b3c"}, true, 0, Output::None, ""},
    {"QtOptionWithoutValue", {"-reverse"}, true, 0, Output::None, ""},
    {"X11DisplayOption", {"-display", ":1"}, true, 0, Output::None, ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, Reads) {
    const Case &c = GetParam();
    // The path comes first, as in a real argument list, yet the expected messages start with plain
    // kelvane-bmi and not with the path.
    const auto result =
        readCommandLine(QStringList{QStringLiteral("/usr/bin/kelvane-bmi")} + c.arguments);
    EXPECT_EQ(result.startProgram, c.startProgram);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    switch (c.output) {
    case Output::None:
        EXPECT_EQ(result.standardOutput, QString());
        break;
    case Output::Version:
        // The literals join at compile time, so BMI_PROJECT_VERSION must be defined as a quoted
        // string.
        EXPECT_EQ(result.standardOutput, QStringLiteral("kelvane-bmi " BMI_PROJECT_VERSION "\n"));
        break;
    case Output::Help:
        EXPECT_TRUE(
            result.standardOutput.startsWith(QStringLiteral("Usage: kelvane-bmi [options]\n")))
            << result.standardOutput.toStdString();
        break;
    }
    const QString error = QString::fromUtf8(c.error);
    // An empty error in the row demands that nothing at all is written; otherwise the row's line
    // is followed by the --help hint, and both lines end in a newline.
    EXPECT_EQ(result.standardError,
              error.isEmpty()
                  ? error
                  : error + QStringLiteral("\nTry 'kelvane-bmi --help' for more information.\n"));
}

INSTANTIATE_TEST_SUITE_P(, CommandLineTest, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLineHelpTest, ListsTheProgramsOptionsAndQtsOwn) {
    const QString help =
        readCommandLine({QStringLiteral("kelvane-bmi"), QStringLiteral("--help")}).standardOutput;
    for (const char *option :
         {"-h, --help", "-v, --version", "--platform <platformName[:options]>", "--platformtheme",
          "--plugin <plugin>", "--qwindowgeometry <geometry>", "--qwindowtitle <title>",
          "--reverse", "--session <session>", "--style <style>", "--stylesheet <file>",
          "--display <display>"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option << "\n" << help.toStdString();
}

} // namespace
