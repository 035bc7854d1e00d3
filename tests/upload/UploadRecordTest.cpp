/*
 * Checks how uploads are remembered from one run to the next: a file in the set folder pairs each
 * page name with the SHA-256 of the contents that were uploaded. The tests write and read that
 * file, add a landed page to it, and then use a record to pick out the pages whose present
 * contents differ. Failures come back as values that name the file concerned.
 */
#include "upload/ChangedPages.h"
#include "support/FailureText.h"
#include "upload/UploadRecord.h"

#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;

namespace {

// SHA-256 of "abc" and of "", as every implementation gives them.
const QString AbcDigest = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
// Both digests are fixed text and not computed here, so a mistake in the program's hashing cannot
// cancel itself out.
const QString EmptyDigest = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

TEST(UploadRecord, isWrittenOneLineAPageSortedWithCrLfAndReadBack)
{
    TempFolder set;
    // Given with the later page first, while the file must list 200404.html before 200405.html.
    const upload::UploadRecord record{{QStringLiteral("200405.html"), EmptyDigest},
                                      {QStringLiteral("200404.html"), AbcDigest}};
    ASSERT_TRUE(upload::writeUploadRecord(set.path(), record));
    // Compared byte for byte: name, one space, digest, CR LF, with the last line ended too.
    EXPECT_EQ(readFileBytes(set / ".vorendel-uploaded"),
              (QStringLiteral("200404.html ") + AbcDigest + QStringLiteral("\r\n200405.html ") + EmptyDigest + QStringLiteral("\r\n")).toLatin1());
    const Result<upload::UploadRecord> read = upload::readUploadRecord(set.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), record);
}

TEST(UploadRecord, aSetWithoutOneHasAnEmptyRecordAndBadLinesArePassedBy)
{
    TempFolder set;
    const Result<upload::UploadRecord> none = upload::readUploadRecord(set.path());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().empty());

    // Four lines, one of them good: the first has no digest, the second has one that is not
    // hexadecimal, the third begins with a space. The fourth is accepted although it ends in a
    // bare LF, so reading is more lenient than writing.
    writeFileBytes(set / ".vorendel-uploaded",
                   (QStringLiteral("200401.html\r\n200402.html nothex\r\n 200403.html\r\n200404.html ") + AbcDigest + QStringLiteral("\n")).toLatin1());
    const Result<upload::UploadRecord> read = upload::readUploadRecord(set.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value(), (upload::UploadRecord{{QStringLiteral("200404.html"), AbcDigest}}));
}

// A record that cannot be read (a FIFO, a socket or a device among them)
// is a failure naming it, and a landed page does not write over it.
class UnreadableUploadRecord : public ::testing::TestWithParam<vorendel::tests::UnreadableFile> {};

TEST_P(UnreadableUploadRecord, isAFailureNamingItAndIsNeverWrittenOver)
{
    TempFolder set;
    const vorendel::tests::OrdinaryFileAccess asAPerson;
    const QByteArray bytes = (QStringLiteral("200404.html ") + AbcDigest + QStringLiteral("\r\n")).toLatin1();
    GetParam().make(set / ".vorendel-uploaded", bytes);

    EXPECT_EQ(upload::readUploadRecord(set.path()).failure(), GetParam().failureAt(set / ".vorendel-uploaded"));
    // Writing must give the same failure as reading and leave what is there alone; replacing an
    // unreadable record would lose the pages it lists.
    EXPECT_EQ(upload::writeUploadRecord(set.path(), {{QStringLiteral("200405.html"), EmptyDigest}}).failure(),
              GetParam().failureAt(set / ".vorendel-uploaded"));
    EXPECT_TRUE(GetParam().isAsMade(set / ".vorendel-uploaded", bytes));
}

// Makes one test for each kind of file in the list, named after its kind.
INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableUploadRecord, ::testing::ValuesIn(vorendel::tests::everyNonRegularFile()),
                         vorendel::tests::UnreadableFileName());

TEST(UploadRecord, aLandedPageIsRecordedBesideTheOthers)
{
    TempFolder set;
    writeFileBytes(set / "200404.html", "abc");
    ASSERT_TRUE(upload::writeUploadRecord(set.path(), {{QStringLiteral("200403.html"), EmptyDigest}}));
    // The digest is taken from the page as it lies in the set folder: "abc" gives AbcDigest. The
    // earlier entry stays although its page is not in the folder.
    ASSERT_TRUE(upload::recordUploadedPage(set.path(), QStringLiteral("200404.html")));
    EXPECT_EQ(readFileBytes(set / ".vorendel-uploaded"),
              (QStringLiteral("200403.html ") + EmptyDigest + QStringLiteral("\r\n200404.html ") + AbcDigest + QStringLiteral("\r\n")).toLatin1());
}

TEST(changedPages, areTheNewAndTheChangedInTheOrderGiven)
{
    TempFolder set;
    writeFileBytes(set / "200403.html", "");     // as recorded
    writeFileBytes(set / "200404.html", "abcd");  // changed since
    writeFileBytes(set / "200405.html", "abc");   // never uploaded
    const upload::UploadRecord record{{QStringLiteral("200403.html"), EmptyDigest},
                                      {QStringLiteral("200404.html"), AbcDigest}};
    // 200405.html has no entry and 200404.html now holds "abcd" against the digest of "abc", so
    // both are returned. 200403.html is still empty as recorded and drops out. The result keeps
    // the order of the list passed in, not the sorted order of the record.
    const Result<std::vector<QString>> changed = upload::changedPages(
        set.path(), {QStringLiteral("200405.html"), QStringLiteral("200404.html"), QStringLiteral("200403.html")}, record);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed.value(), (std::vector<QString>{QStringLiteral("200405.html"), QStringLiteral("200404.html")}));
}

TEST(changedPages, aPageThatCannotBeReadIsAFailureNamingIt)
{
    TempFolder set;
    // The record is empty, so the page would count as new; it must still be read, and its absence
    // fails the whole call instead of leaving the page out.
    const Result<std::vector<QString>> changed = upload::changedPages(set.path(), {QStringLiteral("200404.html")}, {});
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.failure(), systemFailure(set / "200404.html", ENOENT));
}

}  // namespace
