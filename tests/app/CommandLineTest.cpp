/*
 * Checks parseCommandLine against two tables, one of lines it accepts and one of lines it refuses.
 * Each row becomes a test of its own, named after the row. An accepted row compares the whole
 * parsed line with the expected one, a refused row the exact words of the mistake. Both reach the
 * parser through parse, which puts the program name in front.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorendel;
using namespace vorendel::app;

namespace {

ParsedCommandLine parse(std::vector<const char *> arguments)
{
    // The first entry of argv is the program's name, so {"--help"} is passed on as two entries
    // with a count of 2. The vector is a copy, and the table row stays as it was.
    arguments.insert(arguments.begin(), "vorendel");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

struct AcceptedCase {
    const char *name;
    std::vector<const char *> arguments;
    CommandLine expected;
};

// GoogleTest finds this through the namespace of the type, so it has to stay beside AcceptedCase.
// Failures then show the row's name.
void PrintTo(const AcceptedCase &c, std::ostream *os)
{
    *os << c.name;
}

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, saysWhatItAsksFor)
{
    const ParsedCommandLine parsed = parse(GetParam().arguments);
    // Stops at a refusal and shows its reason, before the parsed line is compared.
    ASSERT_TRUE(parsed) << parsed.mistake.toStdString();
    EXPECT_EQ(parsed.line, GetParam().expected);
}

// The expected values stand in order: help, version, folder, then a group of the set to back up,
// the backup to restore and the name to restore it under, and last the set to sync. The word after
// --folder is its value even when it starts with a dash, as -odd shows. Row names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    ::testing::Values(AcceptedCase{"nothing", {}, {}},
                      AcceptedCase{"folder", {"--folder", "/media/stick/日記"}, {false, false, "/media/stick/日記", {}, {}}},
                      AcceptedCase{"folderWithEquals", {"--folder=rel/dir"}, {false, false, "rel/dir", {}, {}}},
                      AcceptedCase{"folderStartingWithADash", {"--folder", "-odd"}, {false, false, "-odd", {}, {}}},
                      AcceptedCase{"help", {"--help"}, {true, false, std::nullopt, {}, {}}},
                      AcceptedCase{"shortHelp", {"-h"}, {true, false, std::nullopt, {}, {}}},
                      AcceptedCase{"version", {"--version"}, {false, true, std::nullopt, {}, {}}},
                      // Help and the version are answered whatever else the line holds.
                      AcceptedCase{"helpOverAWrongLine", {"--frobnicate", "--help"}, {true, false, std::nullopt, {}, {}}},
                      AcceptedCase{"versionOverAWrongLine", {"stray", "--version"}, {false, true, std::nullopt, {}, {}}},
                      AcceptedCase{"backup", {"--backup", "日記"}, {false, false, std::nullopt, {QStringLiteral("日記"), std::nullopt, {}}, {}}},
                      AcceptedCase{"backupOfAFolder", {"--folder", "/f", "--backup", "/f/日記"},
                                   {false, false, "/f", {QStringLiteral("/f/日記"), std::nullopt, {}}, {}}},
                      AcceptedCase{"restore", {"--restore-backup", "/media/stick/日記.git", "日記"},
                                   {false, false, std::nullopt, {std::nullopt, QStringLiteral("/media/stick/日記.git"), QStringLiteral("日記")}, {}}},
                      AcceptedCase{"sync", {"--sync", "日記"}, {false, false, std::nullopt, {}, QStringLiteral("日記")}}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusedCase {
    const char *name;
    std::vector<const char *> arguments;
    const char *reason;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, saysWhatIsWrong)
{
    const ParsedCommandLine parsed = parse(GetParam().arguments);
    ASSERT_FALSE(parsed);
    // Compared as a whole, so a change to the wording of a message has to be made here too.
    EXPECT_EQ(parsed.mistake, QString::fromUtf8(GetParam().reason));
}

// folderTwice mixes both spellings, "--folder a" and "--folder=b", to show that they count as one
// option. An empty value after the equals sign is refused like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{"unknownOption", {"--frobnicate"}, "unknown option --frobnicate"},
        RefusedCase{"qtsOwnOption", {"-platform", "offscreen"}, "unknown option -platform"},
        RefusedCase{"folderWithoutAFolder", {"--folder"}, "--folder needs a folder"},
        RefusedCase{"folderEmpty", {"--folder="}, "--folder needs a folder"},
        RefusedCase{"folderTwice", {"--folder", "a", "--folder=b"}, "--folder given twice"},
        RefusedCase{"aBareFolder", {"/home/me/日記"},
                    "unexpected argument \"/home/me/日記\": a folder is given with --folder"},
        RefusedCase{"backupWithoutASet", {"--backup"}, "--backup needs a set"},
        RefusedCase{"restoreWithoutAName", {"--restore-backup", "/media/stick/日記.git"},
                    "--restore-backup needs a backup and a set name"},
        RefusedCase{"backupAndRestore", {"--backup", "a", "--restore-backup", "b", "c"},
                    "one --backup or --restore-backup at a time"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
