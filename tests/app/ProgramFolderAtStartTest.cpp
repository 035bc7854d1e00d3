/*
 * Checks how the program folder is settled at the start, in two halves: facts are gathered from
 * the program's place, the environment and the folder option, and from such facts a folder is
 * chosen, made and cleared of leftovers. The gathering runs with environment variables changed for
 * one test and put back after it. The opening gets facts built by hand, with the home moved into a
 * temporary folder. Scripted prompts record their messages, which tells a silent start from one
 * that reports a failure.
 */
#include "app/ProgramFolderAtStart.h"

#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test, or unsets it, and puts back
// what was there.
class EnvironmentVariable {
public:
    // A null value unsets the variable. Only the pointer to the name is kept, so the name has to
    // outlive the object, as a string literal does.
    EnvironmentVariable(const char *name, const char *value) : m_name(name)
    {
        // getenv points into the environment itself, which setenv may change, so the old value is
        // copied first.
        if (const char *old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An old value that was empty is still a held value: it is set again as empty, while a
    // variable that was missing is unset.
    ~EnvironmentVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    const char *m_name;
    std::optional<std::string> m_old;
};

TEST(factsOfThisRun, areReadFromTheProgramsPlaceAndItsEnvironment)
{
    TempFolder temp;
    const EnvironmentVariable xdg("XDG_DATA_HOME", (temp / "xdg").c_str());
    const EnvironmentVariable home("HOME", (temp / "home").c_str());

    const workspace::ProgramFolderFacts facts = app::factsOfThisRun(fs::path("/chosen"));

    EXPECT_EQ(facts.programDirectory, fs::path(QCoreApplication::applicationDirPath().toStdString()));
    EXPECT_TRUE(facts.programDirectoryWritable) << "the tests run from the build folder";
    // The install's folders as this build installs them: /usr/bin and
    // /usr/share/vorendel for the package.
    EXPECT_EQ(facts.systemProgramDirectory, fs::path(VORENDEL_INSTALL_BINDIR));
    // The shape is checked beside the value, since comparing with the macro alone would also pass
    // for a wrong macro.
    EXPECT_TRUE(facts.systemProgramDirectory.is_absolute() && facts.systemProgramDirectory.filename() == "bin")
        << facts.systemProgramDirectory;
    EXPECT_EQ(facts.installedDataFolder, fs::path(VORENDEL_INSTALLED_DATA_FOLDER));
    EXPECT_TRUE(facts.installedDataFolder.is_absolute() &&
                facts.installedDataFolder.parent_path().filename() == "share" &&
                facts.installedDataFolder.filename() == "vorendel")
        << facts.installedDataFolder;
    EXPECT_EQ(facts.xdgDataHome, temp / "xdg");
    EXPECT_EQ(facts.home, temp / "home");
    EXPECT_EQ(facts.folderOption, fs::path("/chosen"));
}

TEST(factsOfThisRun, withoutHomeTakeTheAccountsHomeFolder)
{
    const EnvironmentVariable xdg("XDG_DATA_HOME", nullptr);
    const EnvironmentVariable home("HOME", nullptr);

    const workspace::ProgramFolderFacts facts = app::factsOfThisRun(std::nullopt);

    EXPECT_TRUE(facts.xdgDataHome.empty());
    // The account differs from machine to machine, so only the form of the path can be checked.
    EXPECT_TRUE(facts.home.is_absolute()) << facts.home;
    EXPECT_FALSE(facts.folderOption);
}

// Facts of a packaged install: the program's own folder cannot be written, so the data goes below
// the home. For a home of /tmp/a the folder is /tmp/a/.local/share/Vorendel. The fields not set
// here keep their defaults.
workspace::ProgramFolderFacts systemInstallUnder(const fs::path &home)
{
    workspace::ProgramFolderFacts facts;
    facts.programDirectory = "/usr/bin";
    facts.programDirectoryWritable = false;
    facts.installedDataFolder = "/usr/share/vorendel";
    facts.home = home;
    return facts;
}

TEST(openProgramFolder, makesTheDataFolderOnTheFirstStartAndTellsNothing)
{
    TempFolder temp;
    ScriptedPrompts prompts;

    const std::optional<workspace::ProgramFolderChoice> folder =
        app::openProgramFolder(systemInstallUnder(temp.path()), prompts);

    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->folder, temp / ".local/share/Vorendel");
    EXPECT_TRUE(fs::is_directory(folder->folder));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// A save of SetList.txt killed half-way leaves its temporary file beside
// it, and a list that stays the same is never saved again: the start
// removes such leftovers, and nothing else.
TEST(openProgramFolder, removesTheLeftoversOfKilledSavesBesideTheSetList)
{
    TempFolder temp;
    const fs::path program = temp / "Vorendel";
    fs::create_directories(program / "diary");
    writeFileBytes(program / "SetList.txt", "diary\r\n");
    // Sixteen lower-case hexadecimal digits between the prefix and .tmp make a leftover.
    const std::vector<std::string> leftovers{".vorendel-save-0123456789abcdef.tmp",
                                             ".vorendel-save-fedcba9876543210.tmp"};
    // Each of these misses that pattern in one way: upper-case digits, a word for the digits,
    // something after .tmp, no leading dot, another name altogether.
    const std::vector<std::string> theirs{".vorendel-save-0123456789ABCDEF.tmp", ".vorendel-save-mine.tmp",
                                          ".vorendel-save-0123456789abcdef.tmp.bak",
                                          "vorendel-save-0123456789abcdef.tmp", "SetList.txt.tmp"};
    for (const std::string &name : leftovers)
        writeFileBytes(program / name, "diary\r\ntrav");
    for (const std::string &name : theirs)
        writeFileBytes(program / name, "the person's own");
    // A set's own leftovers are removed when the set is opened, not here.
    writeFileBytes(program / "diary" / leftovers.front(), "half an entry");
    workspace::ProgramFolderFacts facts = systemInstallUnder(temp.path());
    facts.folderOption = program;
    ScriptedPrompts prompts;

    const std::optional<workspace::ProgramFolderChoice> folder = app::openProgramFolder(facts, prompts);

    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->folder, program);
    // The whole listing is compared, so a leftover that stays and a file removed by mistake both
    // fail.
    std::set<std::string> expected{"SetList.txt", "diary", "diary/" + leftovers.front()};
    expected.insert(theirs.begin(), theirs.end());
    EXPECT_EQ(vorendel::tests::everythingIn(program), expected);
    for (const std::string &name : theirs)
        EXPECT_EQ(vorendel::tests::readFileBytes(program / name), QByteArray("the person's own")) << name;
    EXPECT_EQ(vorendel::tests::readFileBytes(program / "SetList.txt"), QByteArray("diary\r\n"));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST(openProgramFolder, thatCannotBeMadeIsToldInABoxAndOnTheTerminal)
{
    TempFolder temp;
    // With a file called .local no folder can be made below it, whoever runs the test; permissions
    // would not stop root.
    writeFileBytes(temp / ".local", "a file where the folder goes");
    ScriptedPrompts prompts;

    ::testing::internal::CaptureStderr();
    const std::optional<workspace::ProgramFolderChoice> folder =
        app::openProgramFolder(systemInstallUnder(temp.path()), prompts);
    // This also ends the capture, so it stands before the assertions that may leave the test
    // early.
    const std::string terminal = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(folder);
    ASSERT_EQ(prompts.messages.size(), 1);
    const ui::Message &box = prompts.messages.first();
    EXPECT_EQ(box.title, QStringLiteral("QH"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // Both texts are matched from their start only, and .local/share is also the start of the full
    // folder's path, so a message naming either passes.
    const QString path = QString::fromStdString((temp / ".local/share").string());
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("日記を置くフォルダを用意できないため、終了します。\r\n") + path))
        << box.text.toStdString();
    EXPECT_EQ(terminal.rfind("vorendel: no program folder: " + path.toStdString(), 0), 0u) << terminal;
}

}  // namespace
