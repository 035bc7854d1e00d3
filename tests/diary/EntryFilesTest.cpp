/*
 * Pins down how a diary entry lies on disk: a folder for the month, a file for the day, the title
 * line first and the body after it, as CP932 text. The tests that touch files work in a temporary
 * set folder: they save an entry or put raw bytes in place, then look at what loading gives or at
 * the bytes themselves. Saving and reading are checked apart, since reading drops one final line
 * break while saving adds none. The rest covers deleting, listing a month's days, access modes,
 * and failures that come back as values.
 */
#include "diary/EntryDays.h"
#include "support/FailureText.h"
#include "diary/EntryFiles.h"

#include "support/TempFolder.h"
#include "support/Umask.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

using namespace vorendel;
using namespace vorendel::diary;
using vorendel::tests::TempFolder;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// A day of one digit in a month of one digit: the month is padded in the folder name and the day
// is not in the file name, so 200501/5.qhs shows both rules at once.
const QDate January5th2005(2005, 1, 5);

// The expected folder name stands apart from the expected path because the month folder is also
// checked alone, through monthFolderPath.
struct PathCase {
    const char *name;
    QDate date;
    const char *monthKey;
    const char *relativePath;
};

class EntryPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(EntryPaths, sixDigitMonthFolderAndDayWithoutLeadingZero)
{
    const PathCase &sample = GetParam();
    EXPECT_EQ(MonthKey(sample.date.year(), sample.date.month()), QString::fromLatin1(sample.monthKey));
    EXPECT_EQ(EntryPath("/sets/A", sample.date), fs::path("/sets/A") / sample.relativePath);
    // Joined as `/` joins them, whatever the set folder's path looks like.
    for (const fs::path &setFolder : {fs::path("/sets/A/"), fs::path("sets"), fs::path()}) {
        // The native strings are compared because fs::path compares element by element and would
        // take a doubled separator for a single one. "/sets/A/" must give "/sets/A/200501/5.qhs",
        // and an empty set folder the bare "200501/5.qhs" without a slash in front.
        EXPECT_EQ(EntryPath(setFolder, sample.date).native(), (setFolder / sample.relativePath).native());
        EXPECT_EQ(monthFolderPath(setFolder, sample.date).native(), (setFolder / sample.monthKey).native());
    }
}

// The key is year * 100 + month, padded to six digits. Year 12 and month 3 make 1203, so "001203";
// year -5 and month 3 make -500 + 3 = -497, and the padding goes between the sign and the digits:
// "-000497".
INSTANTIATE_TEST_SUITE_P(
    Dates, EntryPaths,
    ::testing::Values(PathCase{"january5th2005", January5th2005, "200501", "200501/5.qhs"},
                      PathCase{"january23rd2005", QDate(2005, 1, 23), "200501", "200501/23.qhs"},
                      PathCase{"april2004", QDate(2004, 4, 30), "200404", "200404/30.qhs"},
                      PathCase{"firstDayOfTheCalendar", QDate(1753, 1, 1), "175301", "175301/1.qhs"},
                      PathCase{"lastDayOfTheCalendar", QDate(9999, 12, 31), "999912", "999912/31.qhs"},
                      PathCase{"yearTwelve", QDate(12, 3, 4), "001203", "001203/4.qhs"},
                      PathCase{"yearBeforeOne", QDate(-5, 3, 4), "-000497", "-000497/4.qhs"}),
    [](const auto &info) { return std::string(info.param.name); });

// Called with bare numbers because QDate knows no year 0, so the path cases above cannot reach it:
// 0 * 100 + 1 is 1, padded to "000001".
TEST(MonthKey, padsShortKeysToSixDigits)
{
    EXPECT_EQ(MonthKey(12, 3), QStringLiteral("001203"));
    EXPECT_EQ(MonthKey(0, 1), QStringLiteral("000001"));
}

// A fresh set folder for each test.
class EntryFiles : public ::testing::Test {
protected:
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
    // function that has a result. A failed save is therefore reported, and the load still runs.
    Result<Entry> saveAndLoad(const Entry &entry)
    {
        EXPECT_TRUE(SaveEntry(set.path(), January5th2005, entry));
        return LoadEntry(set.path(), January5th2005);
    }
    // Reads the raw file past LoadEntry, so that what SaveEntry writes is judged without the
    // reader's own rules, such as the dropped line break.
    QByteArray bytesOf(QDate date) const { return readFileBytes(EntryPath(set.path(), date)); }

    TempFolder set;
};

// A month folder the first save of its month makes lets in the owner only;
// the entry file gets the mode the umask gives a new file (0644 here), as
// before; a month folder that is there keeps its own.
TEST_F(EntryFiles, aMonthFolderMadeForASaveIsForItsOwnerOnly)
{
    // With 022 a new file gets 0666 less 022, which is 0644. A folder made the plain way would get
    // 0755, so the 0700 expected below cannot come from the umask. The object has a name so that
    // it lives to the end of the test.
    const tests::Umask usual(022);
    const QDate february(2005, 2, 1);
    // The folder can come into being in two ways, through this call and inside SaveEntry in the
    // next line; both have to give 0700.
    ASSERT_TRUE(EnsureMonthFolder(set.path(), february));
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, Entry{QStringLiteral("t"), QString()}));
    fs::create_directory(monthFolderPath(set.path(), QDate(2005, 3, 1)));
    // Sets the mode outright, so that the 0755 expected at the end does not depend on how the
    // folder was created.
    ASSERT_EQ(::chmod(monthFolderPath(set.path(), QDate(2005, 3, 1)).c_str(), 0755), 0);
    ASSERT_TRUE(SaveEntry(set.path(), QDate(2005, 3, 1), Entry{QStringLiteral("t"), QString()}));

    EXPECT_EQ(tests::permissionsOf(monthFolderPath(set.path(), february).c_str()), 0700u);
    EXPECT_EQ(tests::permissionsOf(monthFolderPath(set.path(), January5th2005).c_str()), 0700u);
    EXPECT_EQ(tests::permissionsOf(EntryPath(set.path(), January5th2005).c_str()), 0644u);
    EXPECT_EQ(tests::permissionsOf(monthFolderPath(set.path(), QDate(2005, 3, 1)).c_str()), 0755u);
}

TEST_F(EntryFiles, savesTitleCrLfAndTheBodyWithNothingAdded)
{
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005,
                          {QString::fromUtf8("晴れ"), QString::fromUtf8("朝は雨。\r\n\r\n夜は月。")}));
    EXPECT_EQ(bytesOf(January5th2005), cp932("晴れ\r\n朝は雨。\r\n\r\n夜は月。"));
    // Spells the path out instead of asking EntryPath, so a mistake shared by saving and path
    // building would still show.
    EXPECT_TRUE(fs::is_regular_file(set / "200501" / "5.qhs"));
}

// An empty title, its line end and an empty body make two bytes. Whether a day has an entry
// depends on the file being there, not on text in it, so a saved empty entry has to count.
TEST_F(EntryFiles, theEmptyEntryIsTheTwoBytesCrLfAndStillAnEntry)
{
    Result<Entry> loaded = saveAndLoad({});
    EXPECT_EQ(bytesOf(January5th2005), QByteArray("\r\n"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.value(), Entry{});
    EXPECT_TRUE(EntryExists(set.path(), January5th2005));
}

// Keeps what is saved and what comes back side by side; they differ at most by one line break at
// the end.
struct RoundTripCase {
    const char *name;
    QString body;
    QString loadedBody;
};

// Takes WithParamInterface and not TestWithParam, because EntryFiles already derives from
// ::testing::Test and a second Test base would make the class ambiguous.
class EntryRoundTrip : public EntryFiles, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(EntryRoundTrip, losesAtMostOneTrailingLineBreak)
{
    const Entry saved{QStringLiteral("Title"), GetParam().body};
    Result<Entry> loaded = saveAndLoad(saved);
    ASSERT_TRUE(loaded) << vorendel::failureText(loaded.failure());
    EXPECT_EQ(loaded.value().Title, saved.Title);
    EXPECT_EQ(loaded.value().Body, GetParam().loadedBody);
}

// The reader takes one final line break as the end of the last line. The body "a\r\n" is written
// as "Title\r\na\r\n" and comes back as "a"; "a\r\n\r\n" comes back as "a\r\n". Breaks at the
// start or inside are body text and stay.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EntryRoundTrip,
    ::testing::Values(RoundTripCase{"emptyBody", QString(), QString()},
                      RoundTripCase{"oneLine", QStringLiteral("a"), QStringLiteral("a")},
                      RoundTripCase{"emptyLinesInside", QStringLiteral("a\r\n\r\n\r\nb"), QStringLiteral("a\r\n\r\n\r\nb")},
                      RoundTripCase{"oneTrailingBreakIsLost", QStringLiteral("a\r\n"), QStringLiteral("a")},
                      RoundTripCase{"twoTrailingBreaksKeepOne", QStringLiteral("a\r\n\r\n"), QStringLiteral("a\r\n")},
                      RoundTripCase{"onlyABreak", QStringLiteral("\r\n"), QString()},
                      RoundTripCase{"leadingEmptyLine", QStringLiteral("\r\na"), QStringLiteral("\r\na")}),
    [](const auto &info) { return std::string(info.param.name); });

// A row that leaves out titleEnd expects the default of Entry. That default has to fit files whose
// title ends in CR LF, and also those with no line end at all; the row with lone LFs names its
// own.
struct ReadCase {
    const char *name;
    QByteArray bytes;
    Entry entry;
};

class EntryReading : public EntryFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(EntryReading, followsTheReadingRule)
{
    // The bytes are put in place without SaveEntry, so the month folder it would make is made by
    // hand.
    fs::create_directory(set / "200501");
    writeFileBytes(EntryPath(set.path(), January5th2005), GetParam().bytes);
    Result<Entry> loaded = LoadEntry(set.path(), January5th2005);
    ASSERT_TRUE(loaded) << vorendel::failureText(loaded.failure());
    EXPECT_EQ(loaded.value().Title, GetParam().entry.Title);
    EXPECT_EQ(loaded.value().Body, GetParam().entry.Body);
    // The title's line end is part of what is read: without it a later save could not write back a
    // lone LF after the title.
    EXPECT_EQ(loaded.value().titleEnd, GetParam().entry.titleEnd);
}

// LF ends a line, alone or after one CR; a CR without LF is text. So "T\r\r\n" gives the title
// "T\r", and the body "a\r\r\nb\r\r\n" loses its last CR LF and keeps "b\r". A lead byte with no
// partner is held as 0xDC00 plus the byte: 0x88 becomes U+DC88.
INSTANTIATE_TEST_SUITE_P(
    Files, EntryReading,
    ::testing::Values(ReadCase{"titleWithoutLineEnd", QByteArray("Title"), {QStringLiteral("Title"), QString()}},
                      ReadCase{"titleLineOnly", QByteArray("Title\r\n"), {QStringLiteral("Title"), QString()}},
                      ReadCase{"titleThenOneEmptyLine", QByteArray("T\r\n\r\n"), {QStringLiteral("T"), QString()}},
                      ReadCase{"cp932Text", cp932("日記\r\n本文"), {QString::fromUtf8("日記"), QString::fromUtf8("本文")}},
                      ReadCase{"loneLfFromOtherTools", QByteArray("T\na\nb\n"),
                               {QStringLiteral("T"), QStringLiteral("a\nb"), QStringLiteral("\n")}},
                      ReadCase{"mixedLineEnds", QByteArray("T\r\na\r\nb\nc"), {QStringLiteral("T"), QStringLiteral("a\r\nb\nc")}},
                      ReadCase{"crBeforeCrLf", QByteArray("T\r\r\na\r\r\nb\r\r\n"),
                               {QStringLiteral("T\r"), QStringLiteral("a\r\r\nb\r")}},
                      ReadCase{"twoFinalLineEndsKeepOne", QByteArray("T\r\na\r\n\r\n"), {QStringLiteral("T"), QStringLiteral("a\r\n")}},
                      ReadCase{"emptyFirstBodyLine", QByteArray("T\r\n\r\nx\r\n"), {QStringLiteral("T"), QStringLiteral("\r\nx")}},
                      ReadCase{"loneCrStaysInTheBody", QByteArray("T\r\na\rb"), {QStringLiteral("T"), QStringLiteral("a\rb")}},
                      ReadCase{"emptyTitle", QByteArray("\r\nbody"), {QString(), QStringLiteral("body")}},
                      // A lead byte alone before a line end is kept as that byte; the line end still counts.
                      ReadCase{"leadBytesAloneBeforeLineEnds", QByteArray("T\x88\r\na\x88\r\n"),
                               {QString::fromUtf16(u"T\xDC88"), QString::fromUtf16(u"a\xDC88")}},
                      // Only another program makes an empty file; it reads as an empty entry, not a failure.
                      ReadCase{"zeroBytes", QByteArray(), {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The rows start with the title "T", which the retitling step looks for, and end in text, not in a
// line break: a final break is dropped on loading and would be missing from the file after saving.
struct OtherToolCase {
    const char *name;
    QByteArray bytes;
};

class EntryOfAnotherTool : public EntryFiles, public ::testing::WithParamInterface<OtherToolCase> {};

// Every line end the person does not touch is written back as it was read:
// loaded and saved unchanged, the file is the same; with a new title, only
// the title's own bytes differ.
TEST_P(EntryOfAnotherTool, isSavedWithTheLineEndsItWasReadWith)
{
    const QByteArray &bytes = GetParam().bytes;
    fs::create_directory(set / "200501");
    writeFileBytes(EntryPath(set.path(), January5th2005), bytes);
    Result<Entry> loaded = LoadEntry(set.path(), January5th2005);
    ASSERT_TRUE(loaded) << vorendel::failureText(loaded.failure());

    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, loaded.value()));
    EXPECT_EQ(bytesOf(January5th2005), bytes);

    Entry retitled = loaded.value();
    retitled.Title = QStringLiteral("New");
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, retitled));
    // The expected file is the new title followed by what came after the "T": "T\na\n\nb" becomes
    // "New\na\n\nb", with the LF after the title still an LF.
    EXPECT_EQ(bytesOf(January5th2005), "New" + bytes.mid(bytes.indexOf("T") + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EntryOfAnotherTool,
    ::testing::Values(OtherToolCase{"lfOnly", QByteArray("T\na\n\nb")},
                      OtherToolCase{"mixed", QByteArray("T\r\na\nb\r\nc\rd")},
                      OtherToolCase{"crCrLf", QByteArray("T\r\na\r\r\nb")}),
    [](const auto &info) { return std::string(info.param.name); });

// The two readers differ on purpose in this one case: LoadEntry takes zero bytes as an empty
// entry, as the zeroBytes row shows, while readEntryFile reports that the title line is missing.
TEST_F(EntryFiles, theRenderersReadingOfAZeroByteFileFails)
{
    fs::create_directory(set / "200501");
    const fs::path path = EntryPath(set.path(), January5th2005);
    writeFileBytes(path, QByteArray());
    Result<Entry> read = readEntryFile(path);
    ASSERT_FALSE(read);
    // Its own problem, so the messages can say it in the person's words.
    EXPECT_EQ(read.failure(), fileFailure(Problem::NoTitleLine, path));
}

// The first save writes 12 + 2 + 4096 bytes and the second 4, so leftovers of the longer text
// would show in the byte comparison.
TEST_F(EntryFiles, aShorterSaveLeavesNothingOfTheLongerEntry)
{
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, {QStringLiteral("A long title"), QString(4096, QLatin1Char('x'))}));
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, {QStringLiteral("B"), QStringLiteral("c")}));
    EXPECT_EQ(bytesOf(January5th2005), QByteArray("B\r\nc"));
    // Counts the folder's items up to the end iterator that {} stands for; a helper file left by a
    // save would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(set / "200501"), {}), 1) << "no temporary file is left";
}

// A name that fits is not enough: the path has to be a file. The save must fail here and leave the
// folder where it is.
TEST_F(EntryFiles, aFolderInPlaceOfTheFileIsNoEntry)
{
    EXPECT_FALSE(EntryExists(set.path(), January5th2005));
    fs::create_directories(set / "200501" / "5.qhs");
    EXPECT_FALSE(EntryExists(set.path(), January5th2005));
    EXPECT_FALSE(SaveEntry(set.path(), January5th2005, {QStringLiteral("T"), QString()}));
    EXPECT_TRUE(fs::is_directory(set / "200501" / "5.qhs"));
}

// Deleting takes the file and leaves its folder, even when nothing else is in it.
TEST_F(EntryFiles, deletingTheLastEntryKeepsTheEmptyMonthFolder)
{
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, {}));
    ASSERT_TRUE(DeleteEntry(set.path(), January5th2005));
    EXPECT_FALSE(EntryExists(set.path(), January5th2005));
    EXPECT_TRUE(fs::is_directory(set / "200501"));
    EXPECT_TRUE(fs::is_empty(set / "200501"));
}

TEST_F(EntryFiles, deleteRemovesOnlyItsOwnFile)
{
    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, {}));
    ASSERT_TRUE(SaveEntry(set.path(), QDate(2005, 1, 6), {}));
    ASSERT_TRUE(DeleteEntry(set.path(), January5th2005));
    EXPECT_TRUE(EntryExists(set.path(), QDate(2005, 1, 6)));
}

TEST_F(EntryFiles, failuresComeBackWithTheirReason)
{
    // Nothing has been saved yet, so the month folder is missing as well; the failure still names
    // the entry's path with ENOENT.
    Status missing = DeleteEntry(set.path(), January5th2005);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.failure(), systemFailure(EntryPath(set.path(), January5th2005), ENOENT));

    ASSERT_TRUE(SaveEntry(set.path(), January5th2005, {QStringLiteral("kept"), QString()}));
    ::chmod(EntryPath(set.path(), January5th2005).c_str(), 0444);
    // POSIX lets a file be removed when its folder is writable, whatever the file's own mode, so
    // DeleteEntry has to look at the file's mode itself to refuse this.
    EXPECT_FALSE(DeleteEntry(set.path(), January5th2005)) << "a read-only entry is not forced away";
    EXPECT_FALSE(SaveEntry(set.path(), January5th2005, {QStringLiteral("new"), QString()}));
    EXPECT_EQ(bytesOf(January5th2005), QByteArray("kept\r\n"));

    // A month folder path that is a regular file: the save cannot make the folder.
    writeFileBytes(set / "200502", QByteArray("x"));
    Status blocked = SaveEntry(set.path(), QDate(2005, 2, 1), {});
    EXPECT_FALSE(blocked);
    EXPECT_EQ(blocked.failure().problem, Problem::System);
    // The failure names the folder that could not be made, not the entry file that was to go into
    // it.
    EXPECT_EQ(blocked.failure().path, set / "200502") << vorendel::failureText(blocked.failure());

    // The set folder is gone: only one level is made, so the save fails.
    Status gone = SaveEntry(set / "gone", January5th2005, {});
    EXPECT_FALSE(gone);
    EXPECT_FALSE(fs::exists(set / "gone"));
}

TEST_F(EntryFiles, theFirstSaveOfAMonthMakesItsFolder)
{
    EXPECT_FALSE(fs::exists(set / "200501"));
    ASSERT_TRUE(EnsureMonthFolder(set.path(), January5th2005));
    EXPECT_TRUE(fs::is_directory(set / "200501"));
    EXPECT_TRUE(EnsureMonthFolder(set.path(), January5th2005)) << "an existing folder is fine";
}

TEST_F(EntryFiles, daysWithEntriesListsOnlyEntryFilesOfThatMonth)
{
    // Saved out of order, so that the sorted list expected below cannot be mere saving order.
    for (int day : {31, 1, 15})
        ASSERT_TRUE(SaveEntry(set.path(), QDate(2005, 1, day), {}));
    ASSERT_TRUE(SaveEntry(set.path(), QDate(2005, 2, 2), {}));
    writeFileBytes(set / "200501" / "05.qhs", QByteArray("\r\n"));  // not the name of any day's entry
    writeFileBytes(set / "200501" / "7.txt", QByteArray("\r\n"));
    writeFileBytes(set / "200501" / "32.qhs", QByteArray("\r\n"));
    // The name fits the 9th, but it is a folder. It must be left out just as "32.qhs" is, a day
    // January does not have.
    fs::create_directory(set / "200501" / "9.qhs");
    EXPECT_EQ(entryDaysInMonth(set.path(), 2005, 1), (std::vector<int>{1, 15, 31}));
    EXPECT_EQ(entryDaysInMonth(set.path(), 2005, 2), (std::vector<int>{2}));
    // March has no folder at all; that gives an empty list and no failure.
    EXPECT_TRUE(entryDaysInMonth(set.path(), 2005, 3).empty());
}

}  // namespace
