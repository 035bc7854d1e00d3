/*
 * Drives an EntryEditor over a temporary set and checks three things after each step: the returned
 * outcome, the editor's own state and the files on disk. Edits stay in memory until SelectDate or
 * saveAtClosing writes them; SelectDate saves the shown day before it loads the next, so a failed
 * save keeps the old day and a failed load comes after a finished save. Outcomes also arrive
 * through the stepEnded signal, which the fixture collects in order. Failures are provoked with
 * real files, permissions and links.
 */
#include "diary/EntryEditor.h"
#include "support/FailureText.h"

#include "settings/FormatSettings.h"
#include "support/SetFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

const QDate January5th(2005, 1, 5);
const QDate January20th(2005, 1, 20);
// The % codes stay as they are in the title and in the file; the editor does not expand them when
// it creates an entry.
const QString NewEntryTitle = QString::fromUtf8("%M月%D日(%W)の日記");
// A new entry on disk is its title line with a line end and an empty body.
const QByteArray NewEntryFile = cp932("%M月%D日(%W)の日記\r\n");

// An editor over a fresh set as the main window makes it, over the run's
// format settings, with every outcome it reported.
class EditorTest : public ::testing::Test {
protected:
    // Connected before a test calls open, so the outcomes of opening are collected as well.
    EditorTest()
    {
        QObject::connect(&editor, &EntryEditor::stepEnded,
                         [this](const EntryOutcome &outcome) { reported.push_back(outcome); });
    }

    fs::path entryFile(QDate date) const { return set.entryFile(date); }
    // Both test days lie in January 2005, so this one folder tells whether either of them was
    // written.
    fs::path monthFolder() const { return monthFolderPath(set.setFolder(), January5th); }
    void writeEntry(QDate date, const QByteArray &bytes) const { set.writeEntry(date, bytes); }
    QByteArray entryBytes(QDate date) const { return set.entryBytes(date); }

    // The step's outcome was reported to the window too, exactly as returned.
    EntryOutcome reportedAs(const EntryOutcome &returned)
    {
        EXPECT_FALSE(reported.empty());
        // EXPECT_FALSE does not end the function, and back() on an empty vector is undefined,
        // hence the second check.
        if (!reported.empty()) {
            EXPECT_EQ(reported.back(), returned);
        }
        return returned;
    }

    // Asks the editor itself, not an outcome, so it also holds after a failed step whose outcome
    // has nothing to show.
    void expectShown(QDate date, EntryView view, const Entry &texts) const
    {
        EXPECT_EQ(editor.CurrentDate(), date);
        EXPECT_EQ(editor.view(), view);
        EXPECT_EQ(editor.shownEntry(), texts);
    }

    vorendel::tests::SetFixture set;
    // The editor works on this same object: a test can set AutoCreate here after the editor is
    // built, and setAutoCreate on the editor is seen here. The order of these members matters,
    // since each of the first three is used by the next.
    settings::FormatSettings &format = set.state.FormatSettings;
    EntryEditor editor{set.setFolder(), format};
    std::vector<EntryOutcome> reported;
};

// Opening: today is selected, and AutoCreate starts today's entry only when
// today has none.
struct OpeningCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // No value means no file at all; an empty array means a file of zero bytes, which counts as an
    // entry.
    std::optional<QByteArray> todaysFile;
    bool autoCreate;
    EntryView view;
    Entry texts;
    bool entryChanged;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const OpeningCase &sample, std::ostream *out)
{
    *out << sample.name;
}

class Opening : public EditorTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, showsTodayAndCreatesOnlyWhereAutoCreateFindsNoEntry)
{
    const OpeningCase &sample = GetParam();
    if (sample.todaysFile)
        writeEntry(January5th, *sample.todaysFile);
    // Has to be set before open, which decides there whether to start an entry.
    format.AutoCreate = sample.autoCreate;

    editor.open(January5th);

    expectShown(January5th, sample.view, sample.texts);
    EXPECT_EQ(editor.EntryChanged(), sample.entryChanged);
    ASSERT_FALSE(reported.empty());
    // Opening may report more than once. The first outcome carries the selection of today, the
    // last one what is finally on the screen; with a single report both are the same.
    EXPECT_TRUE(reported.front().selectCurrentDate);
    EXPECT_FALSE(reported.front().entryFilesChanged);
    EXPECT_EQ(reported.back().show, (EntryScreen{sample.view, sample.texts}));
    for (const EntryOutcome &outcome : reported)
        EXPECT_TRUE(outcome.ok());
    // The month folder exists here just when the test itself wrote today's file, so an entry
    // started by AutoCreate must not have made one.
    EXPECT_EQ(fs::exists(monthFolder()), sample.todaysFile.has_value()) << "opening writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Opening,
    ::testing::Values(
        OpeningCase{"noEntry", std::nullopt, false, EntryView::NoEntry, {}, false},
        OpeningCase{"noEntryWithAutoCreate", std::nullopt, true, EntryView::Entry, {NewEntryTitle, QString()}, true},
        OpeningCase{"entry", QByteArray("T\r\nb"), false, EntryView::Entry, {QStringLiteral("T"), QStringLiteral("b")},
                    false},
        OpeningCase{"entryWithAutoCreateCreatesNothing", QByteArray("T\r\nb"), true, EntryView::Entry,
                    {QStringLiteral("T"), QStringLiteral("b")}, false},
        // Only another program makes an empty file; it is an empty entry.
        OpeningCase{"zeroByteFile", QByteArray(), true, EntryView::Entry, {}, false},
        // The view follows the file, never the text.
        OpeningCase{"noEntryTextTypedAsTitle", QByteArray("File not exist.\r\n"), true, EntryView::Entry,
                    {QStringLiteral("File not exist."), QString()}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, anEditIsSavedUnderCurrentDateBeforeTheOtherDayIsShown)
{
    writeEntry(January5th, QByteArray("Old\r\nold body"));
    writeEntry(January20th, cp932("二十日\r\n本文"));
    editor.open(January5th);
    editor.editTitle(QStringLiteral("New"));
    editor.editBody(QStringLiteral("old body\r\nsecond line"));
    EXPECT_TRUE(editor.EntryChanged());
    EXPECT_EQ(entryBytes(January5th), QByteArray("Old\r\nold body")) << "nothing is written while typing";

    // One call does both halves: the edits go to the file of the 5th, then the 20th is read. Were
    // the date changed first, the typed text would land in the wrong day's file.
    const EntryOutcome outcome = reportedAs(editor.SelectDate(January20th));

    EXPECT_EQ(entryBytes(January5th), QByteArray("New\r\nold body\r\nsecond line"));
    EXPECT_TRUE(outcome.ok());
    // The file holds CP932 bytes; the editor hands out decoded text with title and body apart.
    const Entry twentieth{QString::fromUtf8("二十日"), QString::fromUtf8("本文")};
    EXPECT_EQ(outcome.show, (EntryScreen{EntryView::Entry, twentieth}));
    EXPECT_TRUE(outcome.selectCurrentDate);
    EXPECT_TRUE(outcome.entryFilesChanged);
    expectShown(January20th, EntryView::Entry, twentieth);
    EXPECT_FALSE(editor.EntryChanged());
}

TEST_F(EditorTest, withoutAnEditNothingIsWritten)
{
    writeEntry(January5th, QByteArray("Title\r\nbody\r\n"));
    // Taken before opening, because comparing the bytes alone would miss a rewrite with the same
    // content.
    const auto written = fs::last_write_time(entryFile(January5th));
    editor.open(January5th);

    const EntryOutcome toTwentieth = editor.SelectDate(January20th);
    EXPECT_EQ(toTwentieth.show, (EntryScreen{EntryView::NoEntry, {}}));
    EXPECT_FALSE(toTwentieth.entryFilesChanged);
    EXPECT_FALSE(editor.SelectDate(January5th).entryFilesChanged);
    EXPECT_TRUE(editor.saveAtClosing());

    EXPECT_EQ(entryBytes(January5th), QByteArray("Title\r\nbody\r\n"));
    EXPECT_EQ(fs::last_write_time(entryFile(January5th)), written);
    // One file in the folder shows that visiting the 20th left neither an entry nor a leftover
    // file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(monthFolder()), {}), 1);
}

TEST_F(EditorTest, selectingTheShownDayAgainSavesAndReloadsIt)
{
    writeEntry(January5th, QByteArray("T\r\na"));
    editor.open(January5th);
    editor.editBody(QStringLiteral("a\r\n"));

    // Choosing the same date is a full save and load, not a shortcut, which is why the shown body
    // can differ from the typed one.
    const EntryOutcome outcome = editor.SelectDate(January5th);

    EXPECT_EQ(entryBytes(January5th), QByteArray("T\r\na\r\n"));
    // The reading rule drops the line end at the very end of the file.
    EXPECT_EQ(outcome.show, (EntryScreen{EntryView::Entry, {QStringLiteral("T"), QStringLiteral("a")}}));
    EXPECT_FALSE(editor.EntryChanged());
}

TEST_F(EditorTest, createStartsAnEntryThatTheNextSavePointWritesEvenUntyped)
{
    // This needs AutoCreate off in the fixture's settings; otherwise open would have started the
    // entry already and Create would return an empty outcome.
    editor.open(January5th);

    const EntryOutcome created = reportedAs(editor.Create());

    EXPECT_EQ(created.show, (EntryScreen{EntryView::Entry, {NewEntryTitle, QString()}}));
    EXPECT_FALSE(created.selectCurrentDate) << "Create leaves the calendar alone";
    EXPECT_FALSE(created.entryFilesChanged);
    EXPECT_TRUE(editor.EntryChanged());
    EXPECT_FALSE(fs::exists(monthFolder())) << "nothing is written on Create";

    // The created entry counts as changed although nothing was typed, so leaving the day writes it
    // and reports changed files.
    EXPECT_TRUE(editor.SelectDate(January20th).entryFilesChanged);
    EXPECT_EQ(entryBytes(January5th), NewEntryFile);
    expectShown(January20th, EntryView::NoEntry, {});
}

TEST_F(EditorTest, createAndDeleteDoNothingOutsideTheirView)
{
    writeEntry(January5th, QByteArray("T\r\nb"));
    editor.open(January5th);
    reported.clear();
    EXPECT_EQ(editor.Create(), EntryOutcome{}) << "the entry view has an entry already";
    expectShown(January5th, EntryView::Entry, {QStringLiteral("T"), QStringLiteral("b")});
    EXPECT_FALSE(editor.EntryChanged());

    editor.SelectDate(January20th);
    // Drops the report of SelectDate, so that the empty list below speaks for Delete alone.
    reported.clear();
    EXPECT_EQ(editor.Delete(), EntryOutcome{}) << "the no-entry view has nothing to delete";
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(entryBytes(January5th), QByteArray("T\r\nb"));
}

TEST_F(EditorTest, theNoEntryViewTakesNoEdits)
{
    editor.open(January5th);
    // Edits in this view are ignored, not merely left unsaved: EntryChanged stays false, and
    // neither save point below creates the month folder.
    editor.editTitle(QStringLiteral("File not exist."));
    editor.editBody(QStringLiteral("typed where nothing can be typed"));
    EXPECT_FALSE(editor.EntryChanged());
    editor.SelectDate(January20th);
    EXPECT_TRUE(editor.saveAtClosing());
    EXPECT_FALSE(fs::exists(monthFolder()));
}

// Ways a save can fail; each is undone by its cure.
struct SaveBlocker {
    const char *name;
    // The blockers take the folder as an argument because this table is built before a fixture has
    // made its temporary set.
    std::function<void(const fs::path &setFolder)> block;
    std::function<void(const fs::path &setFolder)> cure;
    // Part of the path the failure must name: the month folder where that cannot be made, the
    // entry file where that cannot be written.
    const char *inReason;
};

// The first two stop the month folder from being made, by a plain file of its name or by a missing
// parent. The third puts a read-only file where the entry goes. The cure for the missing set
// folder restores just that folder; the save then makes the month folder itself.
const SaveBlocker SaveBlockers[] = {
    {"fileWhereTheMonthFolderGoes",
     [](const fs::path &setFolder) { writeFileBytes(setFolder / "200501", "not a folder"); },
     [](const fs::path &setFolder) { fs::remove(setFolder / "200501"); }, "200501"},
    {"setFolderGone", [](const fs::path &setFolder) { fs::remove_all(setFolder); },
     [](const fs::path &setFolder) { fs::create_directory(setFolder); }, "200501"},
    {"readOnlyEntryFile",
     [](const fs::path &setFolder) {
         fs::create_directories(setFolder / "200501");
         writeFileBytes(setFolder / "200501" / "5.qhs", "old\r\n");
         ::chmod((setFolder / "200501" / "5.qhs").c_str(), 0444);
     },
     [](const fs::path &setFolder) { ::chmod((setFolder / "200501" / "5.qhs").c_str(), 0644); }, "5.qhs"},
};

// Without this, a failing test would be described by the bytes of the function objects.
void PrintTo(const SaveBlocker &blocker, std::ostream *out)
{
    *out << blocker.name;
}

class FailedSave : public EditorTest, public ::testing::WithParamInterface<SaveBlocker> {
protected:
    // A new entry with typed text on January 5th, whose save is blocked.
    void typeAndBlock()
    {
        // The block comes last on purpose. With the read-only file in place before open, the day
        // would already have an entry, Create would do nothing and the test would start from other
        // texts.
        editor.open(January5th);
        editor.Create();
        editor.editBody(QStringLiteral("keep me"));
        GetParam().block(set.setFolder());
    }
    const Entry Typed{NewEntryTitle, QStringLiteral("keep me")};
};

TEST_P(FailedSave, staysOnCurrentDateWithItsTextsAndEntryChanged)
{
    typeAndBlock();
    const EntryOutcome outcome = reportedAs(editor.SelectDate(January20th));

    // Must be an ASSERT, since the lines below dereference the failure.
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->step, EntryFailure::Step::Save);
    // A failed save names the day that could not be saved, the 5th, and not the day that was asked
    // for.
    EXPECT_EQ(outcome.failure->date, January5th);
    EXPECT_EQ(outcome.failure->failure.problem, Problem::System);
    EXPECT_TRUE(QString::fromStdString(outcome.failure->failure.path.string()).contains(QString::fromLatin1(GetParam().inReason)))
        << vorendel::failureText(outcome.failure->failure);
    EXPECT_EQ(outcome.show, std::nullopt) << "the boxes keep what the person typed";
    EXPECT_TRUE(outcome.selectCurrentDate) << "the calendar returns to the shown day";
    EXPECT_FALSE(outcome.entryFilesChanged);
    expectShown(January5th, EntryView::Entry, Typed);
    EXPECT_TRUE(editor.EntryChanged());

    // Once the cause is gone, the next selection saves the kept text.
    GetParam().cure(set.setFolder());
    // No retyping is needed: the same call that failed before now writes the kept text and moves
    // on.
    EXPECT_TRUE(editor.SelectDate(January20th).ok());
    EXPECT_EQ(entryBytes(January5th), cp932("%M月%D日(%W)の日記\r\nkeep me"));
    expectShown(January20th, EntryView::NoEntry, {});
}

TEST_P(FailedSave, atClosingKeepsTheEditsUnsavedSoItCanBeAskedAgain)
{
    typeAndBlock();
    // Opening and Create have reported by now; clearing the list lets the later check cover
    // saveAtClosing alone, which answers by its Status.
    reported.clear();
    const Status first = editor.saveAtClosing();
    EXPECT_FALSE(first);
    EXPECT_TRUE(QString::fromStdString(first.failure().path.string()).contains(QString::fromLatin1(GetParam().inReason)))
        << vorendel::failureText(first.failure());
    EXPECT_FALSE(editor.saveAtClosing()) << "asked again while the cause remains";
    // The flag has to survive both failures, or the save after the cure would find nothing to
    // write.
    EXPECT_TRUE(editor.EntryChanged());
    EXPECT_TRUE(reported.empty()) << "closing changes nothing the window shows";

    GetParam().cure(set.setFolder());
    EXPECT_TRUE(editor.saveAtClosing());
    EXPECT_FALSE(editor.EntryChanged());
    EXPECT_EQ(entryBytes(January5th), cp932("%M月%D日(%W)の日記\r\nkeep me"));
}

INSTANTIATE_TEST_SUITE_P(Blockers, FailedSave, ::testing::ValuesIn(SaveBlockers),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, closingSavesOnlyUnsavedEdits)
{
    // Without an entry there is nothing to save, and that counts as success, so closing is not
    // held up.
    editor.open(January5th);
    EXPECT_TRUE(editor.saveAtClosing());
    EXPECT_FALSE(fs::exists(monthFolder())) << "the no-entry view writes no entry";

    editor.Create();
    EXPECT_TRUE(editor.saveAtClosing());
    EXPECT_EQ(entryBytes(January5th), NewEntryFile);
    EXPECT_FALSE(editor.EntryChanged());
}

TEST_F(EditorTest, aFailedLoadStaysOnTheShownEntrySavedByThen)
{
    // A regular file that even root cannot open for reading.
    const fs::path unreadable = "/sys/bus/pci/rescan";
    if (!fs::is_regular_file(unreadable) || ::access(unreadable.c_str(), F_OK) != 0)
        GTEST_SKIP() << "no write-only system file here to stand for an unreadable entry";
    // The folder is made by hand because the link goes in before writeEntry is called.
    fs::create_directories(monthFolder());
    // Reading the entry of the 20th follows the link and fails, although a file is there, so this
    // is not the no-entry case.
    fs::create_symlink(unreadable, entryFile(January20th));
    writeEntry(January5th, QByteArray("T\r\nb"));
    editor.open(January5th);
    editor.editTitle(QStringLiteral("Tx"));

    const EntryOutcome outcome = reportedAs(editor.SelectDate(January20th));

    // The steps before the failure still count: the 5th is saved as "Tx", so entryFilesChanged is
    // true and EntryChanged false, while the 20th is neither shown nor made current.
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->step, EntryFailure::Step::Load);
    EXPECT_EQ(outcome.failure->date, January20th);
    EXPECT_EQ(outcome.show, std::nullopt);
    EXPECT_TRUE(outcome.selectCurrentDate);
    EXPECT_TRUE(outcome.entryFilesChanged) << "the shown entry was saved first";
    EXPECT_EQ(entryBytes(January5th), QByteArray("Tx\r\nb"));
    expectShown(January5th, EntryView::Entry, {QStringLiteral("Tx"), QStringLiteral("b")});
    EXPECT_FALSE(editor.EntryChanged());

    // Delete acts on the shown day, not on the one that could not be shown.
    EXPECT_TRUE(editor.Delete().ok());
    EXPECT_FALSE(fs::exists(entryFile(January5th)));
    // is_symlink looks at the link itself without following it, so this proves that the link of
    // the 20th was left in place.
    EXPECT_TRUE(fs::is_symlink(entryFile(January20th)));
    expectShown(January5th, EntryView::NoEntry, {});
}

TEST_F(EditorTest, theFirstDayUnreadableShowsNeitherView)
{
    const fs::path unreadable = "/sys/bus/pci/rescan";
    if (!fs::is_regular_file(unreadable) || ::access(unreadable.c_str(), F_OK) != 0)
        GTEST_SKIP() << "no write-only system file here to stand for an unreadable entry";
    fs::create_directories(monthFolder());
    fs::create_symlink(unreadable, entryFile(January5th));
    // Switched on to make the case strict: a failed load must not be taken for a missing entry,
    // which AutoCreate would fill.
    format.AutoCreate = true;

    editor.open(January5th);

    ASSERT_EQ(reported.size(), 1u) << "no entry is created over a file that is there";
    EXPECT_EQ(reported.front().failure->step, EntryFailure::Step::Load);
    // The date moves to the unreadable day, as there is no earlier day to stay on; in a later
    // SelectDate a failed load keeps the shown one.
    EXPECT_EQ(editor.CurrentDate(), January5th);
    // In this third view Create and Delete both return an empty outcome, so the file that could
    // not be read is neither replaced nor removed.
    EXPECT_EQ(editor.view(), EntryView::Nothing);
    EXPECT_EQ(editor.Create(), EntryOutcome{});
    EXPECT_EQ(editor.Delete(), EntryOutcome{});
    EXPECT_TRUE(fs::is_symlink(entryFile(January5th)));
}

TEST_F(EditorTest, deleteRemovesCurrentDatesFileAndDropsTheEdits)
{
    writeEntry(January5th, QByteArray("T\r\nb"));
    editor.open(January5th);
    editor.editTitle(QStringLiteral("edited"));

    // Delete does not save first. The typed title is thrown away with the file, and clearing
    // EntryChanged keeps the later saveAtClosing from bringing the entry back.
    const EntryOutcome outcome = reportedAs(editor.Delete());

    EXPECT_TRUE(outcome.ok());
    EXPECT_FALSE(fs::exists(entryFile(January5th)));
    EXPECT_TRUE(fs::is_directory(monthFolder())) << "the month folder stays";
    EXPECT_EQ(outcome.show, (EntryScreen{EntryView::NoEntry, {}}));
    EXPECT_TRUE(outcome.selectCurrentDate);
    EXPECT_TRUE(outcome.entryFilesChanged);
    expectShown(January5th, EntryView::NoEntry, {});
    EXPECT_FALSE(editor.EntryChanged());
    EXPECT_TRUE(editor.saveAtClosing());
    EXPECT_FALSE(fs::exists(entryFile(January5th))) << "nothing is saved for it afterwards";
}

TEST_F(EditorTest, deleteAfterCreateRemovesNoFile)
{
    writeEntry(January20th, QByteArray("other\r\n"));
    editor.open(January5th);
    editor.Create();
    editor.editBody(QStringLiteral("dropped"));

    // The created entry exists in memory alone, so the missing file is no failure. The view still
    // changes, but entryFilesChanged stays false because the disk did not.
    const EntryOutcome outcome = editor.Delete();

    EXPECT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome.entryFilesChanged);
    EXPECT_EQ(outcome.show, (EntryScreen{EntryView::NoEntry, {}}));
    EXPECT_FALSE(fs::exists(entryFile(January5th)));
    EXPECT_EQ(entryBytes(January20th), QByteArray("other\r\n"));
    EXPECT_TRUE(editor.saveAtClosing());
    EXPECT_FALSE(fs::exists(entryFile(January5th)));
}

TEST_F(EditorTest, aDeleteThatFailsKeepsTheEntryAndItsEdits)
{
    writeEntry(January5th, QByteArray("T\r\nb"));
    ::chmod(entryFile(January5th).c_str(), 0444);
    editor.open(January5th);
    editor.editTitle(QStringLiteral("Tx"));

    // On POSIX, removing a file needs write access to its folder, not to the file. The failure
    // expected here therefore depends on the delete step itself respecting the read-only mode.
    const EntryOutcome outcome = reportedAs(editor.Delete());

    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->step, EntryFailure::Step::Delete);
    EXPECT_EQ(outcome.failure->date, January5th);
    // Nothing to show and no date to select: the window stays as it is, with the typed title still
    // in its box and still unsaved.
    EXPECT_EQ(outcome.show, std::nullopt);
    EXPECT_FALSE(outcome.selectCurrentDate);
    EXPECT_FALSE(outcome.entryFilesChanged);
    EXPECT_EQ(entryBytes(January5th), QByteArray("T\r\nb"));
    expectShown(January5th, EntryView::Entry, {QStringLiteral("Tx"), QStringLiteral("b")});
    EXPECT_TRUE(editor.EntryChanged());
}

TEST_F(EditorTest, theAutoCreateSwitchSetsTheFlagAndWritesNothing)
{
    editor.open(January5th);
    // The switch matters at the next opening of a day, not for the one on the screen, which stays
    // without an entry.
    editor.setAutoCreate(true);
    EXPECT_TRUE(format.AutoCreate);
    EXPECT_TRUE(editor.AutoCreate());
    EXPECT_EQ(editor.view(), EntryView::NoEntry) << "the switch creates nothing by itself";
    editor.setAutoCreate(false);
    EXPECT_FALSE(format.AutoCreate);
    // Stricter than looking for the entry file: not even a month folder may appear in the set.
    EXPECT_TRUE(fs::is_empty(set.setFolder()));
}

}  // namespace
