/*
 * Checks the recovery copy, the file .recovery.qhs that keeps unsaved edits in the set's folder.
 * The first tests call the functions that write, read and remove it; the later ones drive
 * EntryEditor, which writes the copy while edits are pending and removes it once they are saved or
 * dropped. After findRecoveryCopy, restoreRecoveryCopy brings the texts back as unsaved edits, and
 * the copy stays until those are saved in turn. The tests work on real files in temporary folders
 * and use FailingWrites to make writes fail.
 */
#include "diary/RecoveryCopy.h"
#include "support/FailureText.h"

#include "diary/EntryEditor.h"
#include "settings/FormatSettings.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "text/FailingWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <unistd.h>
#include <ostream>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

const QDate April3rd(2004, 4, 3);
const QDate April5th(2004, 4, 5);

// The braces used in these cases give an entry its title and body only, so a title line that ends
// in something other than the default CR LF gets its end here.
Entry withTitleEnd(Entry entry, const QString &titleEnd)
{
    entry.titleEnd = titleEnd;
    return entry;
}

// The bytes are the whole expected file: the date line, then the entry as its own file would hold
// it. The copy is both what is written and what must be read back.
struct CopyCase {
    const char *name;
    RecoveryCopy copy;
    QByteArray bytes;
};

void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecoveryCopyFile : public ::testing::TestWithParam<CopyCase> {
protected:
    TempFolder set;
};

// The file holds the date and the entry as its entry file would, and reads
// back as the very texts, a line break at the end of the body included.
TEST_P(RecoveryCopyFile, holdsTheDateAndTheEntryAndReadsBackTheSame)
{
    const CopyCase &c = GetParam();
    ASSERT_TRUE(writeRecoveryCopy(set.path(), c.copy));
    EXPECT_EQ(readFileBytes(set / ".recovery.qhs"), c.bytes);
    Result<std::optional<RecoveryCopy>> read = readRecoveryCopy(set.path());
    ASSERT_TRUE(read) << vorendel::failureText(read.failure());
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(*read.value(), c.copy);
    // Nothing else may be left in the folder, such as a temporary file from the writing.
    EXPECT_EQ(vorendel::tests::everythingIn(set.path()), std::set<std::string>{".recovery.qhs"});
}

// The date line ends in CR LF even where the title line ends in a lone LF. An empty entry still
// has its title's line end, hence two line breaks after the date. The lone surrogates U+DC81 and
// U+DC9F stand for the bytes 0x81 and 0x9F, which must come back unchanged. 1753-01-01 is the
// earliest day a copy may have, since the day before it is refused further down.
INSTANTIATE_TEST_SUITE_P(
    Copies, RecoveryCopyFile,
    ::testing::Values(
        CopyCase{"cp932Texts",
                 {April3rd, {QString::fromUtf8("題"), QString::fromUtf8("本文\r\n二行目")}},
                 cp932("2004-04-03\r\n題\r\n本文\r\n二行目")},
        CopyCase{"aLineBreakAtTheEndOfTheBodyIsKept",
                 {April3rd, {QStringLiteral("T"), QStringLiteral("a\r\n\r\n")}},
                 QByteArray("2004-04-03\r\nT\r\na\r\n\r\n")},
        CopyCase{"lineEndsOfAnotherTool",
                 {April3rd, withTitleEnd({QStringLiteral("T"), QStringLiteral("a\nb\rc\r\r\n")}, QStringLiteral("\n"))},
                 QByteArray("2004-04-03\r\nT\na\nb\rc\r\r\n")},
        CopyCase{"emptyTitleAndBody", {April3rd, {}}, QByteArray("2004-04-03\r\n\r\n")},
        CopyCase{"bytesKeptFromTheEntryFile",
                 {QDate(1753, 1, 1), {QString(QChar(0xDC81)), QString(QChar(0xDC9F))}},
                 QByteArray("1753-01-01\r\n\x81\r\n\x9f")},
        CopyCase{"theLastDay", {QDate(9999, 12, 31), {QStringLiteral("t"), QString()}},
                 QByteArray("9999-12-31\r\nt\r\n")}),
    [](const auto &info) { return std::string(info.param.name); });

class RecoveryCopyReading : public ::testing::Test {
protected:
    TempFolder set;
};

// No file is a success without a value, not a failure, so a caller has to check both the result
// and the optional inside it. Removing what is not there succeeds too.
TEST_F(RecoveryCopyReading, withoutAFileThereIsNoCopyAndNothingToRemove)
{
    Result<std::optional<RecoveryCopy>> read = readRecoveryCopy(set.path());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.value().has_value());
    EXPECT_TRUE(removeRecoveryCopy(set.path()));
}

TEST_F(RecoveryCopyReading, aFileWhoseFirstLineIsNoDateOfTheCalendarIsNoCopy)
{
    // Besides a line that is no date, these are a day before 1753, a 30 February, a good date with
    // no line break after it, and an empty file. Each must be reported as a failure and not pass
    // for "no copy".
    for (const QByteArray &bytes : {QByteArray("hello\r\nT\r\n"), QByteArray("1752-12-31\r\nT\r\n"),
                                   QByteArray("2004-02-30\r\nT\r\n"), QByteArray("2004-04-03"), QByteArray()}) {
        writeFileBytes(set / ".recovery.qhs", bytes);
        Result<std::optional<RecoveryCopy>> read = readRecoveryCopy(set.path());
        ASSERT_FALSE(read) << bytes.toStdString();
        EXPECT_EQ(read.failure(), fileFailure(Problem::NotARecoveryCopy, set / ".recovery.qhs"));
    }
}

TEST_F(RecoveryCopyReading, removingTakesTheFileAway)
{
    writeFileBytes(set / ".recovery.qhs", "2004-04-03\r\nT\r\n");
    EXPECT_TRUE(removeRecoveryCopy(set.path()));
    EXPECT_FALSE(fs::exists(set / ".recovery.qhs"));
}

// A copy that is there but cannot be read (a FIFO, a socket, a device, a
// folder among them) is neither read nor written over, and reading it
// returns at once.
class UnreadableRecoveryCopy : public ::testing::TestWithParam<tests::UnreadableFile> {};

TEST_P(UnreadableRecoveryCopy, isReportedAndNeverWrittenOver)
{
    TempFolder set;
    const tests::OrdinaryFileAccess asAPerson;
    const QByteArray bytes = "2004-04-03\r\nT\r\n";
    GetParam().make(set / ".recovery.qhs", bytes);

    EXPECT_EQ(readRecoveryCopy(set.path()).failure(), GetParam().failureAt(set / ".recovery.qhs"));
    // The write must fail with the same failure as the read, and the check after it shows that
    // what stood there was not replaced.
    EXPECT_EQ(writeRecoveryCopy(set.path(), RecoveryCopy{April5th, {}}).failure(),
              GetParam().failureAt(set / ".recovery.qhs"));
    EXPECT_TRUE(GetParam().isAsMade(set / ".recovery.qhs", bytes));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnreadableRecoveryCopy, ::testing::ValuesIn(tests::everyUnreadableFile()),
                         tests::UnreadableFileName());

// The editor's rules of the copy: when it is written, what it holds, when it goes.
class RecoveryRules : public ::testing::Test {
protected:
    fs::path copyFile() const { return set / ".recovery.qhs"; }
    QByteArray copyBytes() const { return readFileBytes(copyFile()); }
    void writeEntry(QDate date, const QByteArray &bytes) const { set.writeEntry(date, bytes); }
    QByteArray entryBytes(QDate date) const { return set.entryBytes(date); }
    // The entry of 3 April 2004 shown, its body typed into.
    void typeIntoApril3rd(const QString &body)
    {
        // The file has to be there before open, which loads it; the typed body then differs from
        // "old" and counts as an unsaved edit.
        writeEntry(April3rd, "T\r\nold");
        editor.open(April3rd);
        editor.editBody(body);
    }

    // Members are built in the order they are declared, and the two below take their folder and
    // settings from the set, so it has to stay first.
    vorendel::tests::SetFixture set;
    // A reference into the set's state, so that a test can still change a setting such as
    // AutoCreate after the editor has been built.
    settings::FormatSettings &format = set.state.FormatSettings;
    EntryEditor editor{set.setFolder(), format};
};

TEST_F(RecoveryRules, aCopyIsWrittenOnlyWhileEditsAreUnsavedAndNotCopiedYet)
{
    writeEntry(April3rd, "T\r\nold");
    editor.open(April3rd);
    {
        // With opening made to fail, an attempted write would be counted. A count of 0 therefore
        // shows that none was tried, which the absence of a file alone would not.
        text::FailingWrites noWrite(text::WriteStep::Open, ENOSPC);
        EXPECT_TRUE(editor.keepRecoveryCopy());
        EXPECT_EQ(noWrite.failedWrites(), 0) << "nothing changed, nothing written";
    }
    EXPECT_FALSE(fs::exists(copyFile()));

    editor.editBody(QStringLiteral("typed\r\n"));
    ASSERT_TRUE(editor.keepRecoveryCopy());
    EXPECT_EQ(copyBytes(), QByteArray("2004-04-03\r\nT\r\ntyped\r\n"));
    {
        // The same check with a copy in place: the edits are still unsaved, but the copy already
        // holds them, so asking again must not touch the disk. A changed title then makes a new
        // copy necessary.
        text::FailingWrites noWrite(text::WriteStep::Open, ENOSPC);
        EXPECT_TRUE(editor.keepRecoveryCopy());
        EXPECT_EQ(noWrite.failedWrites(), 0) << "the copy holds these texts already";
    }
    editor.editTitle(QStringLiteral("T2"));
    ASSERT_TRUE(editor.keepRecoveryCopy());
    EXPECT_EQ(copyBytes(), QByteArray("2004-04-03\r\nT2\r\ntyped\r\n"));
    EXPECT_EQ(entryBytes(April3rd), QByteArray("T\r\nold")) << "a copy is no save";
}

TEST_F(RecoveryRules, aNewEntryNobodyTypedIntoGetsNoCopy)
{
    editor.open(April3rd);
    // Create leaves the entry marked as changed before anything is typed. Its title is kept with
    // the placeholders %M, %D and %W as they are, and the copy holds them unexpanded.
    editor.Create();
    ASSERT_TRUE(editor.EntryChanged());
    ASSERT_TRUE(editor.keepRecoveryCopy());
    // Nothing typed: the window asks for no copy; asked anyway, it holds the new entry.
    EXPECT_EQ(copyBytes(), cp932("2004-04-03\r\n%M月%D日(%W)の日記\r\n"));
    // Leaving the day ends the pending entry, and the copy goes with it.
    editor.SelectDate(April5th);
    EXPECT_FALSE(fs::exists(copyFile()));
}

struct GoneCase {
    const char *name;
    // The one action that ends the edits; the test does the same before and after it in all cases.
    std::function<void(EntryEditor &)> step;
};

void PrintTo(const GoneCase &c, std::ostream *os)
{
    *os << c.name;
}

// RecoveryRules already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class RecoveryCopyGone : public RecoveryRules, public ::testing::WithParamInterface<GoneCase> {};

// Once the edits are saved or dropped, the copy goes with them.
TEST_P(RecoveryCopyGone, whenTheEditsAreSavedOrDropped)
{
    typeIntoApril3rd(QStringLiteral("typed"));
    ASSERT_TRUE(editor.keepRecoveryCopy());
    ASSERT_TRUE(fs::exists(copyFile()));
    GetParam().step(editor);
    EXPECT_FALSE(fs::exists(copyFile()));
    EXPECT_FALSE(editor.EntryChanged());
}

// Choosing the date already shown ends the edits just as choosing another does. The ASSERT_TRUE in
// the closing case leaves only its lambda, so the checks after the step still run.
INSTANTIATE_TEST_SUITE_P(
    SavePoints, RecoveryCopyGone,
    ::testing::Values(GoneCase{"anotherDateSelected", [](EntryEditor &e) { e.SelectDate(April5th); }},
                      GoneCase{"theSameDateSelected", [](EntryEditor &e) { e.SelectDate(April3rd); }},
                      GoneCase{"savedAtClosing", [](EntryEditor &e) { ASSERT_TRUE(e.saveAtClosing()); }},
                      GoneCase{"deleted", [](EntryEditor &e) { e.Delete(); }},
                      GoneCase{"droppedAtClosing", [](EntryEditor &e) { e.dropEditsAtClosing(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecoveryRules, aSaveThatFailsKeepsTheCopy)
{
    typeIntoApril3rd(QStringLiteral("typed"));
    ASSERT_TRUE(editor.keepRecoveryCopy());
    {
        // The disk is full for both ways of saving, by changing the date and by closing. Were the
        // copy removed before the save had succeeded, the typed text would be left in memory only.
        text::FailingWrites full(text::WriteStep::Write, ENOSPC);
        EXPECT_FALSE(editor.SelectDate(April5th).ok());
        EXPECT_FALSE(editor.saveAtClosing());
    }
    EXPECT_EQ(copyBytes(), QByteArray("2004-04-03\r\nT\r\ntyped"));
    EXPECT_TRUE(editor.EntryChanged());
}

TEST_F(RecoveryRules, aRestoredCopyIsShownAsUnsavedEditsAndTheNextSaveWritesIt)
{
    writeEntry(April3rd, "T\r\nold");
    writeFileBytes(copyFile(), "2004-04-03\r\nT\r\nrecovered\r\n");
    // The editor starts on another day, so the restore has to move it to the day named in the
    // copy.
    editor.open(April5th);
    Result<std::optional<RecoveryCopy>> found = editor.findRecoveryCopy();
    ASSERT_TRUE(found && found.value());

    const EntryOutcome outcome = editor.restoreRecoveryCopy(*found.value());
    ASSERT_TRUE(outcome.ok());
    const Entry recovered{QStringLiteral("T"), QStringLiteral("recovered\r\n")};
    // The outcome tells the window what to show and, by selectCurrentDate, that the selected day
    // has to follow the editor from 5 to 3 April.
    EXPECT_EQ(outcome.show, (EntryScreen{EntryView::Entry, recovered}));
    EXPECT_TRUE(outcome.selectCurrentDate);
    EXPECT_EQ(editor.CurrentDate(), April3rd);
    EXPECT_EQ(editor.shownEntry(), recovered);
    EXPECT_TRUE(editor.EntryChanged());
    EXPECT_EQ(entryBytes(April3rd), QByteArray("T\r\nold")) << "restoring writes nothing";
    EXPECT_TRUE(fs::exists(copyFile())) << "until it is saved, the copy is kept";

    // From here the restored texts are ordinary edits: leaving the day writes them over "old" and
    // takes the copy away.
    editor.SelectDate(April5th);
    EXPECT_EQ(entryBytes(April3rd), QByteArray("T\r\nrecovered\r\n"));
    EXPECT_FALSE(fs::exists(copyFile()));
}

TEST_F(RecoveryRules, aCopyOfADayWithoutAnEntryFileRestoresTheEntryView)
{
    // There is no entry file for 3 April, so the restore has to open the entry view itself. The
    // save at closing then creates the file.
    writeFileBytes(copyFile(), "2004-04-03\r\nnew\r\nbody");
    editor.open(April5th);
    const EntryOutcome outcome = editor.restoreRecoveryCopy(*editor.findRecoveryCopy().value());
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(editor.view(), EntryView::Entry);
    EXPECT_EQ(editor.CurrentDate(), April3rd);
    ASSERT_TRUE(editor.saveAtClosing());
    EXPECT_EQ(entryBytes(April3rd), QByteArray("new\r\nbody"));
}

// AutoCreate has started today's entry when the copy of today is offered:
// the copy, newer, takes its place and the default title is never written.
TEST_F(RecoveryRules, aCopyOfTheEntryAutoCreateStartedReplacesItUnsaved)
{
    // Has to be set before open, which starts the new entry.
    format.AutoCreate = true;
    writeFileBytes(copyFile(), "2004-04-03\r\nmine\r\ntyped");
    editor.open(April3rd);
    // The started entry counts as an unsaved edit. Shown edits of another day are saved before a
    // restore, as the next test has it; doing that here would write the default title to the file
    // of the very day being restored.
    ASSERT_TRUE(editor.EntryChanged());
    const EntryOutcome outcome = editor.restoreRecoveryCopy(*editor.findRecoveryCopy().value());
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(fs::exists(set.entryFile(April3rd)));
    EXPECT_EQ(editor.shownEntry(), (Entry{QStringLiteral("mine"), QStringLiteral("typed")}));
}

TEST_F(RecoveryRules, theShownEditsAreSavedBeforeACopyOfAnotherDayIsRestored)
{
    writeFileBytes(copyFile(), "2004-04-03\r\nT\r\nrecovered");
    writeEntry(April5th, "five\r\n");
    editor.open(April5th);
    editor.editBody(QStringLiteral("edited"));
    // Saving the edits of 5 April normally removes the copy. Here it must outlast that save,
    // because the texts just restored from it are not yet in any entry file.
    ASSERT_TRUE(editor.restoreRecoveryCopy(*editor.findRecoveryCopy().value()).ok());
    EXPECT_EQ(entryBytes(April5th), QByteArray("five\r\nedited"));
    EXPECT_TRUE(fs::exists(copyFile()));
}

TEST_F(RecoveryRules, aCopyWhoseDayCannotBeReadStaysForAnotherTime)
{
    // A regular file that even root cannot open for reading.
    const fs::path unreadable = "/sys/bus/pci/rescan";
    if (!fs::is_regular_file(unreadable) || ::access(unreadable.c_str(), F_OK) != 0)
        GTEST_SKIP() << "no write-only system file here to stand for an unreadable entry";
    writeFileBytes(copyFile(), "2004-04-03\r\nT\r\nrecovered");
    // Creating a symbolic link does not create the folders above it, so the month's folder is made
    // first. The link puts the unreadable file in the entry's place.
    fs::create_directories(set.entryFile(April3rd).parent_path());
    fs::create_symlink(unreadable, set.entryFile(April3rd));
    writeEntry(April5th, "five\r\n");
    editor.open(April5th);
    const EntryOutcome outcome = editor.restoreRecoveryCopy(*editor.findRecoveryCopy().value());
    ASSERT_TRUE(outcome.failure);
    // The failure comes from loading the day's own entry, before the editor has moved: it still
    // shows 5 April with nothing changed.
    EXPECT_EQ(outcome.failure->step, EntryFailure::Step::Load);
    EXPECT_EQ(editor.CurrentDate(), April5th);
    EXPECT_FALSE(editor.EntryChanged());
    // Choosing a date is otherwise a moment at which the copy goes. After a failed restore it must
    // stay, as it is still the only place that holds the recovered text.
    editor.SelectDate(April5th);
    EXPECT_EQ(copyBytes(), QByteArray("2004-04-03\r\nT\r\nrecovered"));
}

TEST_F(RecoveryRules, discardingRemovesTheCopy)
{
    writeFileBytes(copyFile(), "2004-04-03\r\nT\r\nrecovered");
    editor.open(April5th);
    // Discarding takes the file away without loading its texts, so the editor has no edits
    // afterwards.
    EXPECT_TRUE(editor.discardRecoveryCopy());
    EXPECT_FALSE(fs::exists(copyFile()));
    EXPECT_FALSE(editor.EntryChanged());
}

}  // namespace
