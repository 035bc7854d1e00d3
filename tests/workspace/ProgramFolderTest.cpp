/*
 * Checks which folder is chosen for the diaries and which for QH.default, then how the chosen
 * folder is made and how write access is tested. chooseProgramFolder gets what it knows as
 * ProgramFolderFacts, so a table of cases can describe an installation with flags, and the fixture
 * turns its symbolic places into paths under a temporary root. The later tests work with real
 * directories and modes, and use a child process where root's rights would hide the answer.
 */
#include "workspace/ProgramFolder.h"
#include "support/FailureText.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorendel;
using namespace vorendel::workspace;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// The folders a case names; each test lays them out in its own temporary folder.
enum class Place { ProgramDirectory, Option, XdgVorendel, HomeVorendel, InstalledData };
enum class Xdg { Unset, Absolute, Relative };

// Cases are filled in by position, so the order of the fields matters. The flags up to option
// become the facts, holdingDefaults lists where a QH.default is written, and folder and defaults
// are the expected answers.
struct ChoiceCase {
    // Also the name of the generated test, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    bool writable;
    bool programIsTheSystemProgramDirectory;
    Xdg xdg;
    bool home;
    bool option;
    std::vector<Place> holdingDefaults;
    Place folder;
    Place defaults;
};

// GoogleTest finds this overload by argument type and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProgramFolderChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
protected:
    void SetUp() override
    {
        // The XDG folder and the Vorendel folder under home are not made here, so a case without
        // defaults there expects the name of a folder that does not exist yet.
        for (const char *name : {"usr/bin", "usr/share/vorendel", "home/person", "option"})
            fs::create_directories(root / name);
        fs::create_directory(root / "portable");
    }

    fs::path placePath(Place place) const
    {
        switch (place) {
        case Place::ProgramDirectory:
            // With the flag set this is the same path that facts() gives as
            // systemProgramDirectory; otherwise the program sits in a folder of its own.
            return GetParam().programIsTheSystemProgramDirectory ? root / "usr/bin" : root / "portable";
        case Place::Option:
            return root / "option";
        case Place::XdgVorendel:
            return root / "xdg" / "Vorendel";
        case Place::HomeVorendel:
            return root / "home/person/.local/share/Vorendel";
        case Place::InstalledData:
            return root / "usr/share/vorendel";
        }
        // The switch names every Place, so only a value outside the enum gets here.
        return {};
    }

    ProgramFolderFacts facts() const
    {
        const ChoiceCase &c = GetParam();
        ProgramFolderFacts facts;
        facts.programDirectory = placePath(Place::ProgramDirectory);
        // Taken from the case and not from the disk, so the result is the same whether or not the
        // tests run as root.
        facts.programDirectoryWritable = c.writable;
        facts.systemProgramDirectory = root / "usr/bin";
        facts.installedDataFolder = root / "usr/share/vorendel";
        // Xdg::Unset matches neither branch and leaves the field as it was constructed.
        if (c.xdg == Xdg::Absolute)
            facts.xdgDataHome = root / "xdg";
        else if (c.xdg == Xdg::Relative)
            facts.xdgDataHome = "xdg";
        if (c.home)
            facts.home = root / "home/person";
        if (c.option)
            facts.folderOption = root / "option";
        return facts;
    }

    // Must come before root, which is initialised from it.
    TempFolder temp;
    fs::path root = temp.path();
};

TEST_P(ProgramFolderChoiceTest, namesTheFolderOfTheDiariesAndOfTheirDefaults)
{
    for (const Place place : GetParam().holdingDefaults) {
        // Some of these folders exist since SetUp; create_directories accepts that.
        fs::create_directories(placePath(place));
        writeFileBytes(placePath(place) / "QH.default", "defaults");
    }

    const Result<ProgramFolderChoice> choice = chooseProgramFolder(facts());

    ASSERT_TRUE(choice) << vorendel::failureText(choice.failure());
    EXPECT_EQ(choice.value().folder, placePath(GetParam().folder));
    EXPECT_EQ(choice.value().defaultsFolder, placePath(GetParam().defaults));
}

using P = Place;
// Take systemInstallUnderXdgDataHome: the program is in usr/bin, XDG data home is root/xdg and
// only usr/share/vorendel holds QH.default, so the diaries go to root/xdg/Vorendel and the
// defaults come from usr/share/vorendel. Across the table, the defaults folder is the chosen
// folder if it holds QH.default, then the program's own, then the installed one. With none of
// them, it is the chosen folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFolderChoiceTest,
    ::testing::Values(
        // A portable install keeps everything beside the program, as it always has.
        ChoiceCase{"portable", true, false, Xdg::Absolute, true, false, {P::ProgramDirectory, P::InstalledData},
                   P::ProgramDirectory, P::ProgramDirectory},
        ChoiceCase{"portableWithoutItsDefaultsUsesTheInstalledOnes", true, false, Xdg::Unset, true, false,
                   {P::InstalledData}, P::ProgramDirectory, P::InstalledData},
        ChoiceCase{"portableWithNoDefaultsAnywhereNamesItsOwn", true, false, Xdg::Unset, true, false, {},
                   P::ProgramDirectory, P::ProgramDirectory},
        // A system install keeps the diaries in the person's data folder.
        ChoiceCase{"systemInstallUnderHome", false, true, Xdg::Unset, true, false, {P::InstalledData},
                   P::HomeVorendel, P::InstalledData},
        ChoiceCase{"systemInstallUnderXdgDataHome", false, true, Xdg::Absolute, true, false, {P::InstalledData},
                   P::XdgVorendel, P::InstalledData},
        ChoiceCase{"aRelativeXdgDataHomeIsIgnored", false, true, Xdg::Relative, true, false, {P::InstalledData},
                   P::HomeVorendel, P::InstalledData},
        ChoiceCase{"theDataFolderMayHoldDefaultsOfItsOwn", false, true, Xdg::Absolute, true, false,
                   {P::XdgVorendel, P::InstalledData}, P::XdgVorendel, P::XdgVorendel},
        ChoiceCase{"systemInstallWithoutDefaultsNamesTheDataFolder", false, true, Xdg::Unset, true, false, {},
                   P::HomeVorendel, P::HomeVorendel},
        // Root can write /usr/bin, which still holds no diaries.
        ChoiceCase{"theSystemProgramFolderEvenWhenWritable", true, true, Xdg::Unset, true, false,
                   {P::InstalledData}, P::HomeVorendel, P::InstalledData},
        ChoiceCase{"anUnwritableCopyElsewhere", false, false, Xdg::Unset, true, false,
                   {P::ProgramDirectory, P::InstalledData}, P::HomeVorendel, P::ProgramDirectory},
        // --folder wins over everything.
        ChoiceCase{"folderOptionOverAPortableInstall", true, false, Xdg::Absolute, true, true,
                   {P::ProgramDirectory, P::InstalledData}, P::Option, P::ProgramDirectory},
        ChoiceCase{"folderOptionWithDefaultsOfItsOwn", false, true, Xdg::Absolute, true, true,
                   {P::Option, P::InstalledData}, P::Option, P::Option},
        ChoiceCase{"folderOptionWithoutHome", false, true, Xdg::Unset, false, true, {P::InstalledData}, P::Option,
                   P::InstalledData}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProgramFolderChoice, failsWhenNoFolderCanBeNamed)
{
    TempFolder temp;
    ProgramFolderFacts facts;
    facts.programDirectory = temp.path();
    // Every way to a folder is closed here: the program's folder is not writable, the XDG path is
    // relative, home is empty and no option is given.
    facts.programDirectoryWritable = false;
    facts.xdgDataHome = "relative/xdg";
    facts.home = "";

    const Result<ProgramFolderChoice> choice = chooseProgramFolder(facts);

    ASSERT_FALSE(choice);
    EXPECT_EQ(choice.failure(), problemFailure(Problem::NoProgramFolder)) << vorendel::failureText(choice.failure());
}

TEST(ProgramFolderChoice, theSystemProgramFolderIsKnownThroughALink)
{
    // /bin is a link to /usr/bin on a merged-/usr system.
    TempFolder temp;
    fs::create_directories(temp / "usr/bin");
    fs::create_directory_symlink(temp / "usr/bin", temp / "bin");
    ProgramFolderFacts facts;
    facts.programDirectory = temp / "bin";
    // Being writable, the folder would pass for a portable install; only seeing that bin and
    // usr/bin are the same directory sends the diaries to home.
    facts.programDirectoryWritable = true;
    facts.systemProgramDirectory = temp / "usr/bin";
    facts.home = temp / "home";

    const Result<ProgramFolderChoice> choice = chooseProgramFolder(facts);

    ASSERT_TRUE(choice);
    EXPECT_EQ(choice.value().folder, temp / "home/.local/share/Vorendel");
}

TEST(ProgramFolderChoice, aRelativeFolderOptionIsTakenFromTheCurrentFolder)
{
    ProgramFolderFacts facts;
    // The option is enough by itself, with no other fact filled in. The result is absolute and has
    // "diaries/.." folded away, although no such folder is made here.
    facts.folderOption = fs::path("diaries/../mine");

    const Result<ProgramFolderChoice> choice = chooseProgramFolder(facts);

    ASSERT_TRUE(choice);
    EXPECT_EQ(choice.value().folder, fs::current_path() / "mine");
}

mode_t permissionsOf(const fs::path &path)
{
    // Zeroed so that a failed stat gives mode 0, which matches none of the modes expected below.
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits.
    return status.st_mode & 07777;
}

TEST(makeProgramFolder, makesEveryMissingFolderForItsOwnerOnly)
{
    // The starting folder gets 0755, unlike the 0700 expected of new folders, so any change to it
    // would show.
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    const fs::path folder = temp / "home/.local/share/Vorendel";

    ASSERT_TRUE(makeProgramFolder(folder));

    EXPECT_TRUE(fs::is_directory(folder));
    // Each level is checked, because a mode applied to the last folder alone would leave its new
    // parents open to others.
    for (const fs::path &made : {temp / "home", temp / "home/.local", temp / "home/.local/share", folder})
        EXPECT_EQ(permissionsOf(made), 0700u) << made;
    EXPECT_EQ(permissionsOf(temp.path()), 0755u) << "a folder that was there is left as it was";
}

TEST(makeProgramFolder, leavesAFolderThatIsThere)
{
    TempFolder temp;
    fs::create_directory(temp / "Vorendel");
    ::chmod((temp / "Vorendel").c_str(), 0755);
    // A file inside shows that the folder was kept and not made anew.
    writeFileBytes(temp / "Vorendel" / "SetList.txt", "diary\r\n");

    ASSERT_TRUE(makeProgramFolder(temp / "Vorendel"));

    EXPECT_EQ(permissionsOf(temp / "Vorendel"), 0755u);
    EXPECT_TRUE(fs::exists(temp / "Vorendel" / "SetList.txt"));
}

TEST(makeProgramFolder, failsWithThePathWhereAFileIsInTheWay)
{
    TempFolder temp;
    writeFileBytes(temp / "file", "not a folder");
    // The file stands first at the folder's own path, then in place of its parent. A bare mkdir
    // would say EEXIST for the first, but callers are to get ENOTDIR for both.
    for (const fs::path &folder : {temp / "file", temp / "file" / "Vorendel"}) {
        const Status made = makeProgramFolder(folder);
        ASSERT_FALSE(made) << folder;
        EXPECT_EQ(made.failure().systemError, ENOTDIR) << folder;
        EXPECT_EQ(made.failure().problem, Problem::System) << vorendel::failureText(made.failure());
    }
}

TEST(isWritableFolder, isTrueOnlyForAFolderThisProcessCanWriteIn)
{
    TempFolder temp;
    writeFileBytes(temp / "file", "not a folder");
    EXPECT_TRUE(isWritableFolder(temp.path()));
    EXPECT_FALSE(isWritableFolder(temp / "missing"));
    // The file itself can be written by its owner, so permission is not enough: the path must be a
    // directory.
    EXPECT_FALSE(isWritableFolder(temp / "file"));
}

// The check as an ordinary user makes it: in a child that has become nobody
// when the tests run as root (who may write anywhere), else in this process.
bool isWritableForAnOrdinaryUser(const fs::path &folder)
{
    if (::geteuid() != 0)
        return isWritableFolder(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The child answers by exit code, 0 for writable, 1 for not writable and 2 when
        // root could not be given up, and _exit keeps it from running the parent's exit handlers.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(!dropped ? 2 : isWritableFolder(folder) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Code 2 is kept apart from 1, so a failed change of user is not taken for a folder that
    // refuses writing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become an ordinary user";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(isWritableFolder, followsThePermissionsForAnOrdinaryUser)
{
    // The parent folder needs 0755 so that the other user can pass through it; otherwise even
    // "open" would be out of reach.
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    // The modes are set by chmod after creation, because the umask would cut them down at
    // creation.
    fs::create_directory(temp / "read-only");
    fs::create_directory(temp / "open");
    ::chmod((temp / "read-only").c_str(), 0555);
    ::chmod((temp / "open").c_str(), 0777);

    EXPECT_FALSE(isWritableForAnOrdinaryUser(temp / "read-only"));
    EXPECT_TRUE(isWritableForAnOrdinaryUser(temp / "open"));
}

}  // namespace
