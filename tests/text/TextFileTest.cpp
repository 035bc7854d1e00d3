/*
 * Exercises the text module on real files in temporary folders: cutting and decoding lines,
 * reading, saving by replacing the whole file, opening with a check of the file's kind, and
 * clearing away the temporary files of interrupted saves. Failures are either real ones, such as a
 * missing folder or a FIFO, or are forced at a chosen step of the save by a FailingWrites guard.
 * Parameterised suites run one body over each kind of failure or unreadable file. Saves remember
 * for the whole run which folders they have cleared, so the tests work in folders of their own.
 */
#include "text/TextFile.h"

#include "support/TempFolder.h"
#include "support/Umask.h"
#include "support/UnreadableFiles.h"
#include "support/WriteFailures.h"
#include "text/CodePage.h"
#include "text/FailingWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vorendel;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
using vorendel::tests::everyWriteFailure;
using vorendel::tests::WriteFailure;
using vorendel::tests::WriteFailureName;
using vorendel::tests::expectSaveFailsCleanly;
using vorendel::tests::everythingIn;
using vorendel::tests::everyNonRegularFile;
using vorendel::tests::everyUnreadableFile;
using vorendel::tests::OrdinaryFileAccess;
using vorendel::tests::UnreadableFile;
using vorendel::tests::UnreadableFileName;
namespace fs = std::filesystem;

namespace {

// The name becomes part of the test's name through the generator below, so it has to be unique in
// the suite and hold only letters, digits and underscores.
struct SplitCase {
    const char *name;
    QString text;
    QStringList lines;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.name; }

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, splitsAtCrLfAndLoneLf)
{
    EXPECT_EQ(text::splitLines(GetParam().text), GetParam().lines);
}

// A line end closes a line and does not open another: "a\r\n" is one line and empty text is none,
// while "\r\n\r\nx" is two empty lines and "x". Only LF ends a line, with a CR right before it
// taken as part of the end.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitLines,
    ::testing::Values(SplitCase{"empty", QString(), {}},
                      SplitCase{"lastLineWithoutEnd", QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
                      SplitCase{"finalEndStartsNoLine", QStringLiteral("a\r\n"), {QStringLiteral("a")}},
                      SplitCase{"emptyLinesKept", QStringLiteral("\r\n\r\nx"), {QString(), QString(), QStringLiteral("x")}},
                      SplitCase{"loneLf", QStringLiteral("a\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
                      SplitCase{"loneCrIsText", QStringLiteral("a\rb"), {QStringLiteral("a\rb")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Lines cut from the bytes before decoding are the lines of the decoded
// text, also where a lead byte stands alone right before a line end.
TEST(DecodeLines, giveTheLinesOfTheDecodedText)
{
    // 0x88 is a CP932 lead byte, and CR (0x0D) and LF (0x0A) lie below the trail bytes, which
    // start at 0x40. A decoder that took the next byte as the trail regardless would swallow the
    // line end and join two lines.
    const QByteArray cases[] = {
        "",
        "a\r\nb",
        "\r\n\r\nx\r\n",
        "a\nb\r\n",
        "a\rb",
        "\x93\xfa\x8b\x4c\r\n\x83\x5a\x83\x62\x83\x67",  // CP932 text on two lines
        "\x88\r\n\x88\n\x88",                                // lead bytes kept alone at each line end
        "\x88\r\r\n",                                         // a lone CR after a kept lead byte
        "\x81\x40 \xfd\xa0\x80\r\n",
    };
    // This compares two routes with each other, not with fixed lines; what splitLines itself must
    // give is pinned by the SplitLines cases. The hex output shows which bytes failed even where
    // they are not printable.
    for (const QByteArray &bytes : cases)
        EXPECT_EQ(text::decodeLines(bytes), text::splitLines(text::decode(bytes))) << bytes.toHex().data();
}

// The start of a file up to its second line end, wherever the reads end:
// a first line longer than one read, line ends of either kind, fewer lines.
TEST(ReadLeadingLines, givesTheBytesUpToTheLineEndAsked)
{
    // The bytes come back undecoded and with their line ends. A file with fewer than two line ends
    // comes back whole: "title\r\nbody" has one, so all of it is returned.
    TempFolder folder;
    const QByteArray longLine(5000, 'x');
    const struct {
        QByteArray file;
        QByteArray start;
    } cases[] = {
        {"", ""},
        {"title", "title"},
        {"title\r\n", "title\r\n"},
        {"title\r\nbody", "title\r\nbody"},
        {"title\r\nbody\r\nmore\r\n", "title\r\nbody\r\n"},
        {"title\nbody\nmore", "title\nbody\n"},
        {"\r\n\r\n\r\n", "\r\n\r\n"},
        {longLine + "\r\n" + longLine + "\r\n" + longLine, longLine + "\r\n" + longLine + "\r\n"},
        {"\x93\xfa\x8b\x4c\r\n\x83\x5a\r\n\x83\x62", "\x93\xfa\x8b\x4c\r\n\x83\x5a\r\n"},
    };
    // The cases share one a.txt, rewritten each time. ASSERT_TRUE ends the test before value() is
    // taken from a failed result.
    for (const auto &c : cases) {
        writeFileBytes(folder / "a.txt", c.file);
        Result<QByteArray> start = text::readLeadingLines(folder / "a.txt", 2);
        ASSERT_TRUE(start) << c.file.left(40).toHex().data();
        EXPECT_EQ(start.value(), c.start) << c.file.left(40).toHex().data();
    }
}

TEST(TextFile, writesCp932BytesExactly)
{
    TempFolder folder;
    ASSERT_TRUE(text::writeText(folder / "a.txt", QString::fromUtf8("日記\r\n😀")));
    // 日 is 93 FA and 記 is 8B 4C in CP932. The emoji, U+1F600, has no CP932 code, so it is written
    // as a decimal character reference: 0x1F600 is 128512.
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("\x93\xFA\x8B\x4C\r\n&#128512;"));
    // Reading does not turn the reference back into the character, so text outside CP932 comes
    // back changed from a save and a read.
    Result<QStringList> lines = text::readLines(folder / "a.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines.value(), (QStringList{QString::fromUtf8("日記"), QStringLiteral("&#128512;")}));
}

TEST(TextFile, replacesAnExistingFileWholeAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    // The old file is far longer than the five new bytes, so writing over it in place without
    // cutting it would leave a tail of x's.
    writeFileBytes(folder / "a.txt", QByteArray(1000, 'x'));
    ASSERT_TRUE(text::writeText(folder / "a.txt", QStringLiteral("short")));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("short"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(TextFile, aFailedWriteLeavesTheOldFileIntactAndGivesTheReason)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray("old"));
    ::chmod((folder / "a.txt").c_str(), 0444);
    // A rename needs write permission on the folder, not on the file it replaces, so it would
    // succeed over a read-only file. The save has to refuse such a file itself.
    Status readOnly = text::writeText(folder / "a.txt", QStringLiteral("new"));
    EXPECT_EQ(readOnly.failure(), vorendel::systemFailure(folder / "a.txt", EACCES));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("old"));

    // The failure names the file that was to be saved, not the missing folder or a temporary file.
    Status missingFolder = text::writeText(folder / "gone" / "a.txt", QStringLiteral("new"));
    EXPECT_EQ(missingFolder.failure(), vorendel::systemFailure(folder / "gone" / "a.txt", ENOENT));
}

class TextFileWriteFailure : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(TextFileWriteFailure, leavesTheEarlierFileAsItWas)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray("earlier"));
    expectSaveFailsCleanly(GetParam(), folder / "a.txt",
                                    [&] { return text::writeText(folder / "a.txt", QString(5000, QLatin1Char('x'))); });
}

TEST_P(TextFileWriteFailure, ofANewFileLeavesNothingBehind)
{
    TempFolder folder;
    expectSaveFailsCleanly(GetParam(), folder / "a.txt",
                                    [&] { return text::writeText(folder / "a.txt", QStringLiteral("new")); });
    // There was no earlier file to keep, so neither a partly written target nor a temporary file
    // may remain.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TextFileWriteFailure, ::testing::ValuesIn(everyWriteFailure()),
                         WriteFailureName());

TEST(FailingWrites, lastAsLongAsTheirGuardAndTheInnermostOneDecides)
{
    TempFolder folder;
    {
        text::FailingWrites diskFull(text::WriteStep::Write, ENOSPC);
        {
            // The two guards use different errors, so the error that comes back tells which of
            // them decided.
            text::FailingWrites refused(text::WriteStep::Open, EACCES);
            EXPECT_EQ(text::writeText(folder / "a.txt", QStringLiteral("a")).failure().systemError, EACCES);
            EXPECT_EQ(refused.failedWrites(), 1);
        }
        EXPECT_EQ(text::writeText(folder / "a.txt", QStringLiteral("a")).failure().systemError, ENOSPC);
        EXPECT_EQ(text::writeText(folder / "b.txt", QStringLiteral("b")).failure().systemError, ENOSPC);
        // The write refused by the inner guard is not counted by the outer one: three writes
        // failed in all, but only two of them here.
        EXPECT_EQ(diskFull.failedWrites(), 2);
    }
    // With both guards gone the same save succeeds, so a guard must outlive every save it is meant
    // to fail.
    ASSERT_TRUE(text::writeText(folder / "a.txt", QStringLiteral("a")));
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("a"));
}

TEST(TextFile, keepsThePermissionsOfTheFileItReplaces)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", QByteArray("old"));
    ::chmod((folder / "a.txt").c_str(), 0640);
    ASSERT_TRUE(text::writeText(folder / "a.txt", QStringLiteral("new")));
    struct stat info {};
    ::stat((folder / "a.txt").c_str(), &info);
    // The save puts a new file in the old one's place, so the mode has to be carried over. 0640
    // differs from the 0644 that a umask of 022 gives a new file, which makes a lost mode visible
    // there.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Pages are made on several threads at once (vorendel-render --all): each
// new file gets the mode the umask gives it, and the umask stays what it
// was, however often the threads ask for it together.
TEST(TextFile, newFilesMadeOnSeveralThreadsAtOnceAllGetTheUmasksMode)
{
    // The umask belongs to the whole process, not to a thread, so the expected mode holds only
    // while nothing else changes it: 0666 without the bits of 022 is 0644.
    const tests::Umask umask(022);
    std::atomic<int> wrongModes = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&] {
            // umask() can only be read by setting it. Code that sets it to 0 and back to read it
            // would let another thread see 0 in between and answer 0666; 8 threads asking 5000
            // times each give such an overlap many chances.
            for (int ask = 0; ask < 5000; ++ask)
                wrongModes += text::newFileMode() != 0644;
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrongModes, 0);
    // umask() returns the previous value, so this call reads it, and setting 022 again changes
    // nothing.
    EXPECT_EQ(::umask(022), 022u);

    TempFolder folder;
    ASSERT_TRUE(text::writeBytes(folder / "200404.html", QByteArray("page")));
    EXPECT_EQ(tests::permissionsOf((folder / "200404.html").c_str()), 0644u);
}

TEST(TextFile, readingAMissingFileOrAFolderFails)
{
    TempFolder folder;
    EXPECT_FALSE(text::readLines(folder / "missing.txt"));
    EXPECT_FALSE(text::readLines(folder.path()));
    EXPECT_EQ(text::readLeadingLines(folder / "missing.txt", 2).failure().systemError, ENOENT);
    // On Linux a folder can be opened for reading and fails only when it is read as a file, yet
    // the caller must still get EISDIR.
    EXPECT_EQ(text::readLeadingLines(folder.path(), 2).failure().systemError, EISDIR);
}

class UnreadableTarget : public ::testing::TestWithParam<UnreadableFile> {};

// Renaming over a FIFO or a file that cannot be read would succeed wherever the folder is
// writable, and what the person had would be lost. So the save must look at the target first and
// pass on the reason.
TEST_P(UnreadableTarget, isRefusedRatherThanReplaced)
{
    TempFolder folder;
    const OrdinaryFileAccess asAPerson;
    GetParam().make(folder / "a.txt", "what the person had");
    EXPECT_EQ(text::writeText(folder / "a.txt", QStringLiteral("new")).failure(),
              GetParam().failureAt(folder / "a.txt"));
    EXPECT_TRUE(GetParam().isAsMade(folder / "a.txt", "what the person had"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableTarget, ::testing::ValuesIn(everyUnreadableFile()),
                         UnreadableFileName());

// A FIFO that nobody writes would hold an ordinary open for good: each read
// returns at once with the reason, and the file stays what it was.
class UnreadableSource : public ::testing::TestWithParam<UnreadableFile> {};

// Each way of reading is tried in turn on the same file, so none of them may use it up or change
// it for the next.
TEST_P(UnreadableSource, failsAtOnceWithTheReasonAndIsLeftAsItWas)
{
    TempFolder folder;
    const OrdinaryFileAccess asAPerson;
    GetParam().make(folder / "a.txt", "what the person had");
    EXPECT_EQ(text::readBytes(folder / "a.txt").failure(), GetParam().failureAt(folder / "a.txt"));
    EXPECT_EQ(text::readLines(folder / "a.txt").failure(), GetParam().failureAt(folder / "a.txt"));
    EXPECT_EQ(text::readText(folder / "a.txt").failure(), GetParam().failureAt(folder / "a.txt"));
    EXPECT_EQ(text::readLeadingLines(folder / "a.txt", 2).failure(), GetParam().failureAt(folder / "a.txt"));
    {
        const int open = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(open, 0);
        EXPECT_EQ(text::readBytesIn(open, folder.path(), "a.txt").failure(), GetParam().failureAt(folder / "a.txt"));
        ::close(open);
    }
    EXPECT_TRUE(GetParam().isAsMade(folder / "a.txt", "what the person had"));
}

// Read from its folder already open, a file gives the same bytes as by its
// path, whatever the folder's path holds.
TEST(TextFileInFolder, givesTheBytesOfTheFileAndNamesItsPathOnlyInAFailure)
{
    TempFolder folder;
    const fs::path month = folder / "日記 2004" / "200404";
    fs::create_directories(month);
    // The file is 100003 bytes long, so a read that stopped after one small buffer would show as a
    // difference.
    const QByteArray bytes = QByteArray("t\r\n") + QByteArray(100000, 'x');
    writeFileBytes(month / "3.qhs", bytes);
    // The descriptor is what finds the file; the path passed beside it serves to name the file in
    // a failure. The descriptor stays the caller's, to be closed after the reads.
    const int open = ::open(month.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    EXPECT_EQ(text::readBytesIn(open, month, "3.qhs").value(), bytes);
    EXPECT_EQ(text::readBytesIn(open, month, "4.qhs").failure(), systemFailure(month / "4.qhs", ENOENT));
    ::close(open);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableSource, ::testing::ValuesIn(everyUnreadableFile()), UnreadableFileName());

struct OpenFlags {
    const char *name;
    int flags;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpenFlags; otherwise the value is printed as raw bytes.
void PrintTo(const OpenFlags &open, std::ostream *out)
{
    *out << open.name;
}

// The checked open, for the reads and for the files that are opened to be
// written in place (the lock, known_hosts): only a regular file is kept.
class CheckedOpen : public ::testing::TestWithParam<std::tuple<UnreadableFile, OpenFlags>> {};

// A plain O_WRONLY open of a FIFO waits for a reader, just as O_RDONLY waits for a writer. A wrong
// open would therefore hang this test instead of failing an expectation.
TEST_P(CheckedOpen, refusesWhatIsNoRegularFileWithoutWaitingAndLeavesIt)
{
    const auto &[kind, open] = GetParam();
    TempFolder folder;
    kind.make(folder / "a.txt", "what the person had");
    const Result<text::OpenFile> opened = text::openRegularFile(folder / "a.txt", open.flags, 0600);
    EXPECT_EQ(opened.failure(), kind.failureAt(folder / "a.txt"));
    EXPECT_TRUE(kind.isAsMade(folder / "a.txt", "what the person had"));
    // everythingIn also lists what lies in folders below, so the folder kind gives two entries,
    // a.txt and the one inside it. The other kinds give one, which shows that O_CREAT made nothing
    // new.
    EXPECT_EQ(everythingIn(folder.path()).size(), kind.errorNumber == EISDIR ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindAndWay, CheckedOpen,
    ::testing::Combine(::testing::ValuesIn(everyNonRegularFile()),
                       ::testing::Values(OpenFlags{"toRead", O_RDONLY}, OpenFlags{"toWrite", O_WRONLY},
                                         OpenFlags{"toAppendOrMake", O_RDWR | O_CREAT | O_APPEND})),
    [](const auto &info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

TEST(CheckedOpen, givesARegularFileThatReadsAndWritesAsUsual)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", "abc");
    Result<text::OpenFile> opened = text::openRegularFile(folder / "a.txt", O_RDWR | O_APPEND);
    ASSERT_TRUE(opened) << opened.failure().systemError;
    const text::OpenFile file = std::move(opened).value();
    // The size is the one noted when the file was opened; it does not follow the write below,
    // which makes the file four bytes long.
    EXPECT_EQ(file.sizeAtOpen(), 3);
    // The flags passed in do not hold O_CLOEXEC, so openRegularFile adds it itself and the
    // descriptor does not leak into programs that are started.
    EXPECT_EQ(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(::write(file.get(), "d", 1), 1);
    // O_APPEND reaches the system call: without it the byte would land at the start and give
    // "dbc".
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("abcd"));

    Result<text::OpenFile> made = text::openRegularFile(folder / "new.txt", O_RDWR | O_CREAT, 0600);
    ASSERT_TRUE(made);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "new.txt").c_str(), &info), 0);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be exactly the one
    // asked for.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(text::openRegularFile(folder / "missing.txt", O_RDONLY).failure(),
              systemFailure(folder / "missing.txt", ENOENT));
}

// A leftover: the name of a save's temporary file.
const char *const Leftover = ".vorendel-save-0123456789abcdef.tmp";
// A second valid name lets one folder hold a leftover and the file of a running save side by side.
const char *const OtherLeftover = ".vorendel-save-fedcba9876543210.tmp";

TEST(LeftoverNames, areOnlyOurOwnTemporaryFilesNames)
{
    EXPECT_TRUE(text::isLeftoverName(Leftover));
    EXPECT_TRUE(text::isLeftoverName(OtherLeftover));
    // A name that matches is deleted, so the pattern is strict: the leading dot, the prefix,
    // exactly 16 lowercase hex digits, then ".tmp" and nothing more. Here are 15 and 17 digits,
    // capitals, a "g", a missing dot or ending, and a trailing "~".
    for (const char *name : {"vorendel-save-0123456789abcdef.tmp", ".vorendel-save-0123456789ABCDEF.tmp",
                             ".vorendel-save-0123456789abcde.tmp", ".vorendel-save-0123456789abcdef0.tmp",
                             ".vorendel-save-0123456789abcdef.tmp~", ".vorendel-save-0123456789abcdeg.tmp",
                             ".vorendel-save-0123456789abcdef", ".QH.cfg.Ab12Cd", ".tmp", "", "QH.cfg"})
        EXPECT_FALSE(text::isLeftoverName(name)) << name;
}

TEST(Leftovers, onlyOurOwnUnheldTemporaryFilesAreRemoved)
{
    TempFolder folder;
    writeFileBytes(folder / Leftover, QByteArray(1000, 'x'));
    writeFileBytes(folder / "keep.txt", "the person's");
    writeFileBytes(folder / ".vorendel-save-0123456789ABCDEF.tmp", "looks alike, is not ours");
    // The folder and the link carry fully valid names, so only their kind can save them: a
    // leftover must be a regular file, and a link is not followed to the file it leads to.
    fs::create_directory(folder / ".vorendel-save-1111111111111111.tmp");
    fs::create_symlink("keep.txt", folder / ".vorendel-save-2222222222222222.tmp");
    fs::create_directories(folder / "200501");
    writeFileBytes(folder / "200501" / Leftover, "in a folder below");
    // A save that is running holds its temporary file locked.
    writeFileBytes(folder / OtherLeftover, "being written");
    const int held = ::open((folder / OtherLeftover).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock() locks belong to the open file, not to the process, so a second open of the file in
    // this same process still finds it locked. An fcntl() record lock would not conflict here.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Only the first leftover counts: the other is locked, and the one in 200501 lies in a folder
    // below, which this function does not enter.
    EXPECT_EQ(text::removeLeftovers(folder.path()), 1);
    // (everythingIn lists the link under the name of the file it leads to.)
    EXPECT_EQ(everythingIn(folder.path()),
              (std::set<std::string>{"keep.txt", ".vorendel-save-0123456789ABCDEF.tmp",
                                     ".vorendel-save-1111111111111111.tmp", OtherLeftover, "200501",
                                     std::string("200501/") + Leftover}));
    // symlink_status looks at the link itself; status would follow it and report keep.txt as a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / ".vorendel-save-2222222222222222.tmp")));
    EXPECT_EQ(readFileBytes(folder / "keep.txt"), QByteArray("the person's"));

    ::close(held);
    // Closing the only descriptor released the lock, so two files go now: the formerly held one
    // here and the one in 200501.
    EXPECT_EQ(text::removeLeftoversWithSubfolders(folder.path()), 2);
    EXPECT_FALSE(fs::exists(folder / OtherLeftover));
    EXPECT_TRUE(fs::is_empty(folder / "200501"));
}

TEST(Leftovers, areLookedForOnlyOneFolderDown)
{
    TempFolder folder;
    fs::create_directories(folder / "set" / "200501");
    writeFileBytes(folder / "set" / Leftover, "x");
    writeFileBytes(folder / "set" / "200501" / Leftover, "x");
    // Counted from the folder passed in, set is one level down and is cleared, while set/200501 is
    // two levels down and is left alone.
    EXPECT_EQ(text::removeLeftoversWithSubfolders(folder.path()), 1);
    EXPECT_TRUE(fs::exists(folder / "set" / "200501" / Leftover));
}

// Saves look for leftovers in their folder once per run: the first save
// into a folder lists it, later ones do not.
TEST(Leftovers, areRemovedByTheFirstSaveIntoTheirFolder)
{
    // The folder must be new to this run: had an earlier save already written into it, the first
    // save below would not look for leftovers.
    TempFolder folder;
    fs::create_directory(folder / "below");
    writeFileBytes(folder / Leftover, "killed half-way");
    writeFileBytes(folder / "below" / Leftover, "another folder");
    ASSERT_TRUE(text::writeText(folder / "a.txt", QStringLiteral("new")));
    // The first save clears just the folder it writes into, so the leftover in "below" stays.
    EXPECT_EQ(everythingIn(folder.path()), (std::set<std::string>{"a.txt", "below", std::string("below/") + Leftover}));

    writeFileBytes(folder / OtherLeftover, "after the folder's first save");
    ASSERT_TRUE(text::writeText(folder / "a.txt", QStringLiteral("newer")));
    EXPECT_TRUE(fs::exists(folder / OtherLeftover));
}

// After the rename, the folder too is flushed to the disk, so that a power
// cut cannot take the new name back.
TEST(TextFile, aFolderThatCannotBeFlushedFailsTheSaveWithTheNewBytesInPlace)
{
    TempFolder folder;
    writeFileBytes(folder / "a.txt", "earlier");
    // This step comes after the rename, so unlike the failures in TextFileWriteFailure it cannot
    // leave the earlier file in place.
    text::FailingWrites failing(text::WriteStep::SyncFolder, EIO);
    EXPECT_EQ(text::writeText(folder / "a.txt", QStringLiteral("new")).failure(),
              vorendel::systemFailure(folder / "a.txt", EIO));
    EXPECT_EQ(failing.failedWrites(), 1);
    // A failed save therefore does not prove that the old content is still there; a caller may
    // find the new bytes already under the name.
    EXPECT_EQ(readFileBytes(folder / "a.txt"), QByteArray("new"));
    EXPECT_EQ(everythingIn(folder.path()), std::set<std::string>{"a.txt"});
}

}  // namespace

