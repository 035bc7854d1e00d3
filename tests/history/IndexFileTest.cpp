// The index read straight from its file gives the entries libgit2 reads
// from it, the root of its cache of trees when that is whole, and nothing
// for a form it does not read (which libgit2 reads then).
#include "history/IndexFile.h"

#include "history/Commits.h"
#include "history/GitHandles.h"
#include "history/GitLibraryStart.h"
#include "support/GitRepositories.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorendel::tests {
namespace fs = std::filesystem;

namespace {

// What libgit2 reads from the same index, entry by entry.
void expectTheEntriesLibgit2Reads(const fs::path &repository, const history::IndexFile &read)
{
    Result<history::RepositoryHandle> opened = history::openRepository(repository);
    ASSERT_TRUE(opened);
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, opened.value().get()), 0);
    ASSERT_EQ(read.entries.size(), git_index_entrycount(index));
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        const git_index_entry *expected = git_index_get_byindex(index, i);
        const history::IndexFileEntry &entry = read.entries[i];
        EXPECT_EQ(entry.path, expected->path);
        EXPECT_EQ(entry.stage, GIT_INDEX_ENTRY_STAGE(expected)) << entry.path;
        EXPECT_EQ(entry.mode, expected->mode) << entry.path;
        EXPECT_EQ(entry.fileSize, expected->file_size) << entry.path;
        EXPECT_TRUE(git_oid_equal(&entry.id, &expected->id)) << entry.path;
        EXPECT_EQ(entry.mtime.seconds, expected->mtime.seconds) << entry.path;
        EXPECT_EQ(entry.mtime.nanoseconds, expected->mtime.nanoseconds) << entry.path;
        EXPECT_EQ(entry.ctime.seconds, expected->ctime.seconds) << entry.path;
        EXPECT_EQ(entry.ctime.nanoseconds, expected->ctime.nanoseconds) << entry.path;
        EXPECT_EQ(entry.ino, expected->ino) << entry.path;
        EXPECT_EQ(entry.uid, expected->uid) << entry.path;
        EXPECT_EQ(entry.gid, expected->gid) << entry.path;
    }
    git_index_free(index);
}

git_oid headTree(const fs::path &repository)
{
    git_oid id;
    const QByteArray hex = git(repository, {QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")}).trimmed();
    EXPECT_EQ(git_oid_fromstr(&id, hex.constData()), 0);
    return id;
}

class IndexFileTest : public ::testing::Test {
protected:
    const history::GitLibrary library;
    TempFolder folder;
    const fs::path set = folder.path();

    void SetUp() override
    {
        makeSetRepository(set);
        commitFiles(set, {{"200404/3.qhs", "title\r\nbody\r\n"}, {"200404/4.qhs", "four\r\n"}, {"QH.cfg", "cfg\r\n"}},
                    QStringLiteral("start"));
    }
};

}  // namespace

TEST_F(IndexFileTest, givesTheEntriesOfAnIndexGitWroteAndTheRootOfItsCache)
{
    git(set, {QStringLiteral("write-tree")});  // the cache of trees made whole
    const std::optional<history::IndexFile> read = history::readIndexFile(set / ".git");
    ASSERT_TRUE(read);
    expectTheEntriesLibgit2Reads(set, *read);
    ASSERT_TRUE(read->cachedRootTree);
    const git_oid head = headTree(set);
    EXPECT_TRUE(git_oid_equal(&*read->cachedRootTree, &head));
}

TEST_F(IndexFileTest, givesTheEntriesOfAnIndexLibgit2WroteWithTheHistory)
{
    fs::create_directory(set / "200405");
    writeFileBytes(set / "200405/1.qhs", "may\r\n");
    Result<history::RepositoryHandle> opened = history::openRepository(set);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(history::updateIndex(opened.value().get(), set, {fs::path("200405/1.qhs")}));
    const std::optional<history::IndexFile> read = history::readIndexFile(set / ".git");
    ASSERT_TRUE(read);
    expectTheEntriesLibgit2Reads(set, *read);
    // The month added since: the cache no longer vouches for the root.
    EXPECT_FALSE(read->cachedRootTree);
}

TEST_F(IndexFileTest, givesTheStagesOfAConflict)
{
    // The three sides of 200404/3.qhs, as a merge that stopped leaves them.
    Result<history::RepositoryHandle> opened = history::openRepository(set);
    ASSERT_TRUE(opened);
    git_index *index = nullptr;
    ASSERT_EQ(git_repository_index(&index, opened.value().get()), 0);
    const git_index_entry *recorded = git_index_get_bypath(index, "200404/3.qhs", 0);
    ASSERT_TRUE(recorded);
    git_index_entry sides[3];
    for (git_index_entry &side : sides) {
        side = *recorded;
        side.path = "200404/3.qhs";
    }
    ASSERT_EQ(git_index_conflict_add(index, &sides[0], &sides[1], &sides[2]), 0);
    ASSERT_EQ(git_index_write(index), 0);
    git_index_free(index);

    const std::optional<history::IndexFile> read = history::readIndexFile(set / ".git");
    ASSERT_TRUE(read);
    expectTheEntriesLibgit2Reads(set, *read);
    int staged = 0;
    for (const history::IndexFileEntry &entry : read->entries)
        staged += entry.stage != 0;
    EXPECT_EQ(staged, 3);
}

TEST_F(IndexFileTest, leavesFormsItDoesNotReadToLibgit2)
{
    // Version 4, whose names are kept as differences: libgit2 reads it.
    git(set, {QStringLiteral("update-index"), QStringLiteral("--index-version"), QStringLiteral("4")});
    EXPECT_FALSE(history::readIndexFile(set / ".git"));
    Result<history::RepositoryHandle> opened = history::openRepository(set);
    ASSERT_TRUE(opened);
    const Result<history::IndexFile> loaded = history::loadIndex(opened.value().get(), set / ".git");
    ASSERT_TRUE(loaded);
    const qsizetype files = git(set, {QStringLiteral("ls-files")}).count('\n');
    EXPECT_EQ(static_cast<qsizetype>(loaded.value().entries.size()), files);
    EXPECT_FALSE(loaded.value().cachedRootTree);

    // A split index, whose link to its shared part must be understood.
    git(set, {QStringLiteral("update-index"), QStringLiteral("--index-version"), QStringLiteral("2")});
    git(set, {QStringLiteral("update-index"), QStringLiteral("--split-index")});
    EXPECT_FALSE(history::readIndexFile(set / ".git"));
    git(set, {QStringLiteral("update-index"), QStringLiteral("--no-split-index")});
    EXPECT_TRUE(history::readIndexFile(set / ".git"));

    // Cut short, counting more entries than it could hold, or not there at all.
    const QByteArray whole = readFileBytes(set / ".git/index");
    writeFileBytes(set / ".git/index", whole.left(whole.size() / 2));
    EXPECT_FALSE(history::readIndexFile(set / ".git"));
    writeFileBytes(set / ".git/index", whole.left(8) + QByteArray("\xff\xff\xff\xff", 4) + whole.mid(12));
    EXPECT_FALSE(history::readIndexFile(set / ".git"));
    fs::remove(set / ".git/index");
    EXPECT_FALSE(history::readIndexFile(set / ".git"));
}

}  // namespace vorendel::tests
