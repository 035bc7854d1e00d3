// What differs from the last version: the set's folders scanned beside the
// index, on several workers for a large set, give exactly the diary files
// that git's own status finds changed, gone or new, for each kind of change
// made outside the program.
#include "history/Commits.h"
#include "history/DiaryPaths.h"
#include "history/GitHandles.h"
#include "history/GitLibraryStart.h"
#include "history/WorkingTreeScan.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace vorendel::tests {
namespace fs = std::filesystem;

namespace {

// git's own answer: its status of HEAD, the index and the folder, the
// diary's files among it.
std::vector<std::string> gitStatusPaths(git_repository *repository)
{
    // Both sides of the comparison are asked for, HEAD against the index and the index against the
    // folder, so a change that is staged but not committed is reported too.
    git_status_options options;
    git_status_options_init(&options, GIT_STATUS_OPTIONS_VERSION);
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    // Without the recursing flag a new month folder would come back as the single entry "199912/",
    // and the new files inside it would never be named.
    options.flags = GIT_STATUS_OPT_INCLUDE_UNTRACKED | GIT_STATUS_OPT_RECURSE_UNTRACKED_DIRS;
    git_status_list *list = nullptr;
    EXPECT_EQ(git_status_list_new(&list, repository, &options), 0);
    std::vector<std::string> paths;
    for (size_t i = 0; i < git_status_list_entrycount(list); ++i) {
        const git_status_entry *entry = git_status_byindex(list, i);
        // A change lying only between HEAD and the index has no index_to_workdir delta, so the
        // null check falls back to the staged one. One of the two is set for each listed entry.
        const git_diff_delta *delta = entry->index_to_workdir ? entry->index_to_workdir : entry->head_to_index;
        const std::string path = delta->new_file.path ? delta->new_file.path : delta->old_file.path;
        // Filtering here lets untracked files such as notes or pages exist in the folder without
        // counting. The check against the last path drops adjacent repeats early.
        if (history::isDiaryPath(path) && (paths.empty() || paths.back() != path))
            paths.push_back(path);
    }
    git_status_list_free(list);
    // Sorted by bytes, the order that the expected lists are written in. It also brings equal
    // paths together, which std::unique needs to remove them.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

std::vector<std::string> uncommitted(git_repository *repository, const fs::path &set)
{
    // The paths are not sorted here, so the comparison with the expected list checks the order
    // uncommittedPaths returns as well as its content.
    Result<std::vector<fs::path>> paths = history::uncommittedPaths(repository, set);
    EXPECT_TRUE(paths);
    std::vector<std::string> texts;
    for (const fs::path &path : paths.value())
        texts.push_back(path.generic_string());
    return texts;
}

void write(const fs::path &path, const QByteArray &bytes)
{
    // Creating the parent folders first lets a case write straight into a month the set does not
    // have yet.
    fs::create_directories(path.parent_path());
    writeFileBytes(path, bytes);
}

// One change made to a committed set. The expected paths are relative to the set folder, use "/",
// and must stand in byte order: "200401/3-1.jpg" comes before "200401/3.qhs" because "-" sorts
// before ".", and "200402/3.qhs" before "QH.cfg" because digits sort before capitals.
struct OutsideChange {
    const char *name;
    std::function<void(const fs::path &set, git_repository *repository)> make;
    std::vector<std::string> expected;
};

// Lets GoogleTest show a failing case by its name; without it the parameter would be printed as
// raw bytes.
void PrintTo(const OutsideChange &change, std::ostream *os)
{
    *os << change.name;
}

// The int beside the change is the number of month folders in the set.
class UncommittedPaths : public ::testing::TestWithParam<std::tuple<OutsideChange, int>> {};

}  // namespace

// Each case commits a whole set, makes one change, and holds two answers against the same list.
// The check of git's own status guards the table itself: an expected list written wrongly fails
// there too.
TEST_P(UncommittedPaths, areTheDiaryFilesGitsOwnStatusFinds)
{
    const auto &[change, months] = GetParam();
    // Declared before the repository handles, so it is destroyed after them when the test ends.
    const history::GitLibrary library;
    TempFolder folder;
    const fs::path set = folder.path();
    // Enough months for the scan to run on several workers, or just two.
    for (int month = 0; month < months; ++month) {
        // Builds the six-digit folder name, counting from January 2004. Month 8 gives "2004" + "0"
        // + "9", month 9 gives "200410" without the zero, and month 149, the last of the large
        // set, gives "201606".
        const std::string name =
            std::to_string(2004 + month / 12) + (month % 12 < 9 ? "0" : "") + std::to_string(month % 12 + 1);
        // The month's name in the body gives each entry its own content, and the cases below rely
        // on the exact text "body of 200401".
        write(set / name / "3.qhs", "title\r\nbody of " + QByteArray::fromStdString(name) + "\r\n");
    }
    // Beside the entries the set holds a picture and the settings, which count as diary files, and
    // a page, which must not appear in any expected list.
    write(set / "200401" / "3-1.jpg", "jpeg");
    write(set / "QH.cfg", "settings\r\n");
    write(set / "200401.html", "a page");
    Result<history::RepositoryHandle> repository = history::prepareRepository(set);
    ASSERT_TRUE(repository);
    ASSERT_TRUE(history::commitEverything(repository.value().get(), set, QStringLiteral("start")));

    change.make(set, repository.value().get());

    // A second handle is opened so that the answers come from what is on disk. A change made to
    // the index through the first handle is seen only if it was written out.
    Result<history::RepositoryHandle> reopened = history::openRepository(set);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(uncommitted(reopened.value().get(), set), change.expected);
    EXPECT_EQ(gitStatusPaths(reopened.value().get()), change.expected);
}

// Each kind of change made outside the program, and the files it leaves to commit.
const OutsideChange OutsideChanges[] = {
    OutsideChange{"nothing", [](const fs::path &, git_repository *) {}, {}},
    OutsideChange{"anEntryRewrittenLonger",
                  [](const fs::path &set, git_repository *) {
                      // The size differs from the one committed, so this change shows without
                      // comparing contents.
                      write(set / "200401/3.qhs", "title\r\nbody of 200401, and more\r\n");
                  },
                  {"200401/3.qhs"}},
    OutsideChange{"anEntryRewrittenToTheSameSizeLater",
                  [](const fs::path &set, git_repository *) {
                      // Only the letter case changes, so the file keeps its length and its size
                      // cannot give the change away.
                      write(set / "200401/3.qhs", "title\r\nBODY OF 200401\r\n");
                      // The access time is left as it is and the modification time is set to
                      // second 2000000000. A rewrite this soon after the commit could otherwise
                      // carry nearly the same time as the committed file.
                      const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
                      ::utimensat(AT_FDCWD, (set / "200401/3.qhs").c_str(), later, 0);
                  },
                  {"200401/3.qhs"}},
    OutsideChange{
        "anEntryWrittenAgainWithTheSameBytes",
        [](const fs::path &set, git_repository *) { write(set / "200401/3.qhs", "title\r\nbody of 200401\r\n"); },
        {}},
    OutsideChange{"anEntryDeleted",
                  [](const fs::path &set, git_repository *) { fs::remove(set / "200401/3.qhs"); },
                  {"200401/3.qhs"}},
    OutsideChange{"aPictureDeletedAndAnEntryTurnedIntoAFolder",
                  [](const fs::path &set, git_repository *) {
                      fs::remove(set / "200401/3-1.jpg");
                      // A folder now stands under the entry's name. It is no file, and git does
                      // not track empty folders, so the entry counts as gone.
                      fs::remove(set / "200402/3.qhs");
                      fs::create_directory(set / "200402/3.qhs");
                  },
                  {"200401/3-1.jpg", "200402/3.qhs"}},
    OutsideChange{"aMonthFolderRemoved",
                  [](const fs::path &set, git_repository *) { fs::remove_all(set / "200401"); },
                  {"200401/3-1.jpg", "200401/3.qhs"}},
    OutsideChange{"newEntriesAndPicturesInOldAndNewMonths",
                  [](const fs::path &set, git_repository *) {
                      write(set / "200401/4.qhs", "new\r\n");
                      // The index knows nothing of this month, so its files are found only if
                      // folders are looked for as well as indexed paths.
                      write(set / "199912/31.qhs", "new month\r\n");
                      write(set / "199912/31-2.png", "png");
                  },
                  {"199912/31-2.png", "199912/31.qhs", "200401/4.qhs"}},
    OutsideChange{"filesThatAreNoDiaryFiles",
                  [](const fs::path &set, git_repository *) {
                      write(set / "200401/notes.txt", "mine");
                      // A day number with a leading zero is not an entry name, and a five-digit
                      // folder, below, is not a month.
                      write(set / "200401/03.qhs", "no day");
                      write(set / "200402.html", "a page");
                      write(set / "20040/3.qhs", "no month");
                  },
                  {}},
    OutsideChange{"theSettingsChangedAndAnExecutableBitSet",
                  [](const fs::path &set, git_repository *) {
                      write(set / "QH.cfg", "other settings\r\n");
                      // The bytes stay the same here; git records the owner's executable bit as
                      // part of a file's mode, so the mode alone makes the difference.
                      fs::permissions(set / "200402/3.qhs", fs::perms::owner_exec, fs::perm_options::add);
                  },
                  {"200402/3.qhs", "QH.cfg"}},
    OutsideChange{"aNewFileTheIgnoreRulesLeaveOut",
                  [](const fs::path &set, git_repository *) {
                      // The new rule is appended to what .gitignore already holds, so the earlier
                      // rules keep applying. The changed .gitignore is itself a file to commit,
                      // while the entry it names is left out.
                      write(set / ".gitignore", readFileBytes(set / ".gitignore") + "/200402/5.qhs\n");
                      write(set / "200402/5.qhs", "left out\r\n");
                  },
                  {".gitignore"}},
    OutsideChange{"aChangeInTheIndexNotYetCommitted",
                  [](const fs::path &set, git_repository *repository) {
                      write(set / "200402/3.qhs", "staged\r\n");
                      // The folder as the index has it: only HEAD tells.
                      ASSERT_TRUE(history::updateIndex(repository, set, {fs::path("200402/3.qhs")}));
                  },
                  {"200402/3.qhs"}}};

// Each change runs on both sizes of set. The small one cannot go below two months, because several
// cases change files in 200402.
INSTANTIATE_TEST_SUITE_P(EachOutsideChange, UncommittedPaths,
                         ::testing::Combine(::testing::ValuesIn(OutsideChanges), ::testing::Values(2, 150)),
                         [](const auto &info) {
                             // Gives names such as "nothing_2Months". GoogleTest takes only
                             // letters, digits and underscores here, so the case names must keep
                             // to them.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "Months";
                         });

}  // namespace vorendel::tests

namespace vorendel::tests {

// Folders that cannot be opened (no file descriptor left, here) fail the
// look: their files taken for gone would be committed as deleted, and a
// sync would delete them on the other machine too.
TEST(UncommittedPathsFaults, aFolderThatCannotBeOpenedFailsInsteadOfLosingItsFiles)
{
    const history::GitLibrary library;
    TempFolder folder;
    const fs::path set = folder.path();
    for (const char *month : {"200401", "200402"})
        write(set / month / "3.qhs", "title\r\nbody\r\n");
    Result<history::RepositoryHandle> repository = history::prepareRepository(set);
    ASSERT_TRUE(repository);
    ASSERT_TRUE(history::commitEverything(repository.value().get(), set, QStringLiteral("start")));

    // The index read, then no descriptor left for the folders.
    const Result<history::IndexFile> index = history::loadIndex(repository.value().get(), set / ".git");
    // Loading the index needs a descriptor of its own, so it has to happen before the limit is
    // lowered. A failure afterwards then comes from the folders.
    ASSERT_TRUE(index);
    // dup returns the lowest free descriptor, and closing it frees that number again. All numbers
    // below it are in use.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit tight = before;
    // New descriptors must be below the soft limit. With 0 to 5 in use, lowestFree is 6 and a
    // limit of 6 leaves no number to hand out. The hard limit is untouched, so the old value can
    // be put back.
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    // The limit is restored right after this call, before the expectation, so that reporting a
    // failure can open files again.
    const Result<std::vector<fs::path>> paths =
        history::filesDifferingFromIndex(repository.value().get(), set, index.value());
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_FALSE(paths) << (paths ? paths.value().size() : 0) << " paths";
}

}  // namespace vorendel::tests
