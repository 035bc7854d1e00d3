/*
 * Runs the built vorendel-render program as a child process on temporary set folders, and checks
 * its exit code, its two output streams and the bytes left on disk. A test first lays out a set
 * (entries in cp932 under YYYYMM folders, often a QH.cfg with the templates), then starts the
 * program and compares whole pages or messages. Standard output carries the names of pages and
 * standard error the complaints, so the two are checked apart. Exit code 1 stands for work that
 * failed and 2 for a command line that was refused. The set must be complete before the run, since
 * the program sees only what is on disk.
 */
#include "settings/FormatSettings.h"
#include "settings/SiteSettings.h"

#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vorendel;
using vorendel::tests::cp932;
using vorendel::tests::everythingIn;
using vorendel::tests::readFileBytes;
using vorendel::tests::TempFolder;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

using vorendel::tests::ProgramRun;

QString pathText(const fs::path &path)
{
    return QString::fromStdString(path.string());
}

// Runs the built program as a person would, with a Japanese locale unless
// another is given.
ProgramRun runRender(const QStringList &arguments, const QString &locale = QStringLiteral("ja_JP.UTF-8"))
{
    // The child inherits the whole environment and only the locale is replaced. LC_ALL takes
    // precedence over LANG and the other LC_ variables, so the expected language does not depend
    // on the machine the tests run on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return vorendel::tests::runProgram(QString::fromUtf8(VORENDEL_RENDER_PROGRAM), arguments, environment);
}

// Stores an entry as cp932 bytes, making its month folder if needed. The text up to the first
// "\r\n" is the title and the rest the body: "t\r\n" is the title "t" with an empty body.
void writeEntry(const fs::path &setFolder, const std::string &relativePath, const char *utf8)
{
    fs::create_directories((setFolder / relativePath).parent_path());
    writeFileBytes(setFolder / relativePath, cp932(utf8));
}

// Gives each test its own set folder with a QH.cfg whose templates make the borders between
// header, day blocks and footer visible, so that a whole page can be compared as one short string.
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::FormatSettings settings;
        // For April 2004 the header gives "<2004/4 200403.html 200405.html>" and the footer
        // "</4>", with one "[day weekday title body]" block for each entry in between. Changing
        // any of these templates changes the expected pages in the tests below.
        settings.Header = QStringLiteral("<%Y/%M %B %N>");
        settings.Loop = QStringLiteral("[%D %W %T %S]");
        settings.Footer = QStringLiteral("</%M>");
        // Line breaks in a body become "<BR>", so the body "a\r\nb" is expected as "a<BR>b".
        settings.ReturnToBR = true;
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with templates that were not saved.
        ASSERT_TRUE(settings::SaveFormatSettings(set / "QH.cfg", settings));
    }

    QString setArgument() const { return pathText(set.path()); }

    TempFolder set;
};

TEST_F(RenderCommand, allRendersEveryMonthFolderOldestFirst)
{
    // The title holds placeholders of its own, which are expanded once the loop block has taken it
    // in: "%M月%D日(%W)" shows as "4月3日(土曜日)". Day 3 is written before day 1, so the page's order
    // cannot come from the order of creation.
    writeEntry(set.path(), "200404/3.qhs", "%M月%D日(%W)の日記\r\na\r\nb");
    writeEntry(set.path(), "200404/1.qhs", "t\r\n");
    writeEntry(set.path(), "200312/31.qhs", "t\r\n");
    fs::create_directory(set / "200501");  // a month whose entries were all deleted
    fs::create_directory(set / "200413");  // six digits, yet no month
    fs::create_directory(set / "notes");
    // The name is a valid month but it belongs to a file, so neither a page nor a line of output
    // may come of it.
    writeFileBytes(set / "200405", "a file, not a month folder");

    const ProgramRun run = runRender({setArgument(), QStringLiteral("--all")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A set whose サイト設定 were never kept gets no index and no feed.
    EXPECT_EQ(run.out, QStringLiteral("200312.html\n200404.html\n200501.html\n"));
    // The folder that is no month is named on standard error, yet the exit code stays 0: under
    // --all it is a notice, whereas the same month given as an argument ends with 1.
    EXPECT_TRUE(run.err.contains(QStringLiteral("200413"))) << run.err.toStdString();
    // The neighbouring page names are reckoned from the calendar, not from the folders present:
    // there is no 200403 folder here. In "t ]" the space is the one between %T and %S, left
    // standing by the empty body.
    EXPECT_EQ(readFileBytes(set / "200404.html"),
              cp932("<2004/4 200403.html 200405.html>[1 木曜日 t ][3 土曜日 4月3日(土曜日)の日記 a<BR>b]</4>"));
    // December's next page crosses into the new year, 200401 and not 200313. January below crosses
    // the other way, to 200412.
    EXPECT_EQ(readFileBytes(set / "200312.html"), cp932("<2003/12 200311.html 200401.html>[31 水曜日 t ]</12>"));
    // A month folder without entries still gets a page under --all, made of header and footer
    // alone.
    EXPECT_EQ(readFileBytes(set / "200501.html"), cp932("<2005/1 200412.html 200502.html></1>"));
    EXPECT_FALSE(fs::exists(set / "200413.html"));
    EXPECT_FALSE(fs::exists(set / "200405.html"));
}

// The pages are rendered as the changed-months upload renders them; only
// those that differ from the upload record are printed, and nothing more
// is written: no record, no connection.
TEST_F(RenderCommand, changedPrintsThePagesThatDifferFromTheLastUpload)
{
    // The three months cover the three cases: March is recorded with the digest of its present
    // page, April with a digest of other bytes, and May has no line in the record.
    writeEntry(set.path(), "200403/2.qhs", "t\r\n");
    writeEntry(set.path(), "200404/1.qhs", "t\r\n");
    writeEntry(set.path(), "200405/1.qhs", "t\r\n");
    fs::create_directory(set / "200406");  // no entries: no page
    // Spelled out in full because the digest in the record is taken from it: one byte of
    // difference from the page the program renders would make March count as changed.
    const QByteArray march = cp932("<2004/3 200402.html 200404.html>[2 火曜日 t ]</3>");
    const QByteArray april = cp932("<2004/4 200403.html 200405.html>[1 木曜日 t ]</4>");
    const auto digest = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    // One line for each page: its name, a space, the SHA-256 of its bytes in lower-case hex, and
    // "\r\n".
    const QByteArray record = "200403.html " + digest(march) + "\r\n200404.html " + digest("an older page") + "\r\n";
    writeFileBytes(set / ".vorendel-uploaded", record);

    const ProgramRun run = runRender({setArgument(), QStringLiteral("--changed")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("200404.html\n200405.html\n"));
    // March is written to disk although it is not printed; the comparison decides only what is
    // named on standard output.
    EXPECT_EQ(readFileBytes(set / "200403.html"), march);
    EXPECT_EQ(readFileBytes(set / "200404.html"), april);
    EXPECT_FALSE(fs::exists(set / "200406.html"));
    EXPECT_EQ(readFileBytes(set / ".vorendel-uploaded"), record);
}

// --site writes every month with entries, then the index and the feed; a
// second run names the months again (their pages are always written) but
// neither the index nor the feed, whose bytes stand unchanged.
// ルビ記法を変換 in the set's サイト設定 reaches the pages the command
// writes; without it the same entry is written as typed.
TEST_F(RenderCommand, theSitesRubyChoiceReachesThePages)
{
    // The reading in 《》 follows the kanji it belongs to. This first run has no saved site
    // settings, so it shows the text passing through as typed.
    writeEntry(set.path(), "200404/1.qhs", "t\r\n漢字《かんじ》");
    ASSERT_EQ(runRender({setArgument(), QStringLiteral("200404")}).exitCode, 0);
    EXPECT_TRUE(readFileBytes(set / "200404.html").contains(cp932("漢字《かんじ》")));

    // Starting from the shipped settings leaves convertRuby as the one setting chosen here, so the
    // different page in the second run comes from it.
    settings::SiteSettings site = settings::shippedSiteSettings();
    site.convertRuby = true;
    ASSERT_TRUE(settings::saveSiteSettings(set.path(), site).ok());
    ASSERT_EQ(runRender({setArgument(), QStringLiteral("200404")}).exitCode, 0);
    EXPECT_TRUE(readFileBytes(set / "200404.html").contains(cp932("<ruby>漢字<rt>かんじ</rt></ruby>")));
}

TEST_F(RenderCommand, siteRendersEveryMonthWithEntriesTheIndexAndTheFeed)
{
    writeEntry(set.path(), "200403/2.qhs", "t\r\n");
    writeEntry(set.path(), "200404/1.qhs", "u\r\n");
    fs::create_directory(set / "200405");  // no entries: not in the index
    settings::SiteSettings site;
    site.url = QStringLiteral("https://example.jp/diary/");
    // Each month with entries gives one bracket, oldest first: March, holding a single entry
    // titled "t", becomes "(200403.html 1 t)". The empty 200405 folder adds none.
    site.indexLoop = QStringLiteral("(%IP %IC %IF)");
    ASSERT_TRUE(settings::saveSiteSettings(set.path(), site).ok());

    const ProgramRun first = runRender({setArgument(), QStringLiteral("--site")});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("200403.html\n200404.html\nindex.html\natom.xml\n"));
    EXPECT_EQ(readFileBytes(set / "index.html"), QByteArray("(200403.html 1 t)(200404.html 1 u)"));
    EXPECT_FALSE(fs::exists(set / "200405.html"));
    // An entry's id in the feed is the site's url, the month's page name and "#d" with the day,
    // here day 1 of April 2004.
    EXPECT_TRUE(readFileBytes(set / "atom.xml").contains("<id>https://example.jp/diary/200404.html#d1</id>"));

    const ProgramRun second = runRender({setArgument(), QStringLiteral("--site")});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The months are named again because their pages are rewritten on each run. The index and the
    // feed are missing from the list because nothing in the set has changed since the first run.
    EXPECT_EQ(second.out, QStringLiteral("200403.html\n200404.html\n"));
}

TEST_F(RenderCommand, aFailingMonthAmongGoodOnesIsReportedAndTheOthersAreRendered)
{
    writeEntry(set.path(), "200403/2.qhs", "t\r\n");
    writeEntry(set.path(), "200404/3.qhs", "t\r\n");
    // An entry file of zero bytes is what makes April fail. Day 3 of the same month is good, but
    // the month is refused as a whole instead of being rendered without day 9.
    writeFileBytes(set / "200404/9.qhs", QByteArray());
    writeFileBytes(set / "200404.html", "the earlier page");

    // Four cases in one run: a good month, one that fails while rendering, an argument that is no
    // month, and a month without a folder. The last still gets its page, with header and footer
    // only, and the good months after a failure show that the run goes on.
    const ProgramRun run = runRender({setArgument(), QStringLiteral("200403"), QStringLiteral("200404"),
                               QStringLiteral("2004-5"), QStringLiteral("200405")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("200403.html\n200405.html\n"));
    EXPECT_TRUE(run.err.contains(QStringLiteral("200404.html not written"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(pathText(set / "200404/9.qhs"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("bad month \"2004-5\""))) << run.err.toStdString();
    // A month that fails leaves its page from an earlier run byte for byte as it was.
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("the earlier page"));
    EXPECT_EQ(readFileBytes(set / "200403.html"), cp932("<2004/3 200402.html 200404.html>[2 火曜日 t ]</3>"));
    EXPECT_EQ(readFileBytes(set / "200405.html"), cp932("<2004/5 200404.html 200406.html></5>"));
}

// The reproduction of a page that grows without bound: a 290 KB entry whose
// body holds 100,000 "%T", each to receive a title of 45,000 characters.
TEST_F(RenderCommand, aPageThatWouldPass64MbIsRefusedWithItsReasonAndTheOthersAreRendered)
{
    writeEntry(set.path(), "200403/2.qhs", "t\r\n");
    writeEntry(set.path(), "200404/1.qhs", "t\r\n");
    // The title is 3 characters repeated 15,000 times, 45,000 characters or 90,000 bytes in cp932;
    // with "\r\n" and 200,000 bytes of "%T" the file has 290,002 bytes. Expanded in full it would
    // come to 100,000 times 45,000, that is 4.5 billion characters.
    writeFileBytes(set / "200404/3.qhs",
                   cp932("長い題").repeated(15000) + "\r\n" + QByteArray("%T").repeated(100000));
    writeFileBytes(set / "200404.html", "the earlier page");
    // Taken before the run, so that whatever the refused page might leave behind shows up as a
    // difference afterwards.
    const std::set<std::string> before = everythingIn(set.path());

    // The month to be refused comes first, so the page for 200403 shows that the program carried
    // on after it.
    const ProgramRun run = runRender({setArgument(), QStringLiteral("200404"), QStringLiteral("200403")});

    EXPECT_EQ(run.exitCode, 1) << "a normal exit, not a crash";
    EXPECT_EQ(run.out, QStringLiteral("200403.html\n"));
    EXPECT_EQ(run.err, QString::fromUtf8("vorendel-render: 200404.html not written: "
                                         "2004年4月3日の日記を入れるとページが大きくなりすぎます（64 MB を超えます）。"
                                         "この日のタイトルや本文が長すぎないか、本文やループ部分に %T や %S "
                                         "を繰り返し書いていないか確かめて下さい。\n"));
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("the earlier page"));
    std::set<std::string> after = everythingIn(set.path());
    // The one new name the run may add; with it taken out, the two listings must be equal.
    after.erase("200403.html");
    EXPECT_EQ(after, before) << "no temporary file is left";
}

TEST(RenderCommandSettings, aSetWithoutQhCfgRendersWithTheStartValues)
{
    // A plain folder and not the RenderCommand fixture, whose SetUp would write the QH.cfg that
    // has to be absent here.
    TempFolder set;
    writeEntry(set.path(), "200404/3.qhs", "t\r\n");
    const ProgramRun run = runRender({pathText(set.path()), QStringLiteral("200404")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("200404.html\n"));
    // With the start values the templates contribute nothing, so the page is an empty file. It is
    // still written and still named on standard output.
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray());
}

// A FIFO, a socket, a device or a folder where a file of the set belongs
// is reported as any file that cannot be read is, and the program ends at
// once (a FIFO nobody writes would have held it for good): the runs wait
// for the program only as long as any run here does.
class NonRegularSetFile : public ::testing::TestWithParam<vorendel::tests::UnreadableFile> {
protected:
    // The reason text the program is expected to give after the path. Only two wordings exist:
    // NotARegularFile has its own, and any other problem is expected to be reported as a folder.
    QString reason(const fs::path &path) const
    {
        return pathText(path) + (GetParam().problem == Problem::NotARegularFile
                                     ? QStringLiteral(": 通常のファイルではありません")
                                     : QStringLiteral(": ファイルではなくフォルダです"));
    }

    // Starts out empty, without a QH.cfg, because one of the tests puts the unreadable object in
    // exactly that place.
    TempFolder set;
};

// A QH.cfg that is there but cannot be read must not be treated like an absent one: an absent one
// means the start values and exit code 0, this one means exit code 1 and no page.
TEST_P(NonRegularSetFile, inTheTemplatesPlaceIsReportedAndNoPageIsWritten)
{
    writeEntry(set.path(), "200404/3.qhs", "t\r\n");
    GetParam().make(set / "QH.cfg", {});

    const ProgramRun run = runRender({pathText(set.path()), QStringLiteral("200404")});

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral("vorendel-render: cannot read the templates: ") + reason(set / "QH.cfg") +
                           QStringLiteral("\n"));
    EXPECT_FALSE(fs::exists(set / "200404.html"));
    // The object must also outlive the run: the program may neither replace nor remove what it
    // could not read.
    EXPECT_TRUE(GetParam().isAsMade(set / "QH.cfg", {}));
}

TEST_P(NonRegularSetFile, inTheUploadRecordsPlaceIsReportedAndLeftAlone)
{
    writeEntry(set.path(), "200404/3.qhs", "t\r\n");
    GetParam().make(set / ".vorendel-uploaded", {});

    const ProgramRun run = runRender({pathText(set.path()), QStringLiteral("--changed")});

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("cannot read the upload record: ") + reason(set / ".vorendel-uploaded")))
        << run.err.toStdString();
    EXPECT_TRUE(GetParam().isAsMade(set / ".vorendel-uploaded", {}));
}

// An entry's place holding no regular file holds no entry, as on the
// calendar: the month's page is made from the other days.
TEST_P(NonRegularSetFile, inAnEntrysPlaceIsNoEntryOfThePage)
{
    writeEntry(set.path(), "200404/3.qhs", "t\r\n");
    // Comes after writeEntry, which has made the 200404 folder this object is put in.
    GetParam().make(set / "200404/4.qhs", {});
    // Only Loop is set, so header and footer add nothing and the page is just the list of its
    // days: "[3]" proves that day 4 was passed over.
    settings::FormatSettings daysOnly;
    daysOnly.Loop = QStringLiteral("[%D]");
    ASSERT_TRUE(settings::SaveFormatSettings(set / "QH.cfg", daysOnly));

    const ProgramRun run = runRender({pathText(set.path()), QStringLiteral("200404")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("200404.html\n"));
    EXPECT_EQ(readFileBytes(set / "200404.html"), QByteArray("[3]"));
    EXPECT_TRUE(GetParam().isAsMade(set / "200404/4.qhs", {}));
}

// Runs each of the three tests above once for every kind of object, with the kind in the test's
// name.
INSTANTIATE_TEST_SUITE_P(EveryKind, NonRegularSetFile, ::testing::ValuesIn(vorendel::tests::everyNonRegularFile()),
                         vorendel::tests::UnreadableFileName());

// One refused command line with the exit code and the message it must give.
struct WrongCommandLine {
    const char *name;
    QStringList arguments;  // "SET" stands for the set folder
    // 2 when the line itself is refused, 1 when the set folder, a month or the history asked for
    // is the trouble. A bad month gives 1, but a bad day after --history gives 2.
    int exitCode;
    // UTF-8, and only a part of standard error: it is looked for with contains, so the program may
    // print more around it.
    const char *error;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrongCommandLine. A failing case is then shown by its name.
void PrintTo(const WrongCommandLine &c, std::ostream *os)
{
    *os << c.name;
}

class RenderCommandLine : public ::testing::TestWithParam<WrongCommandLine> {};

TEST_P(RenderCommandLine, isRefusedInPlainWordsAndWritesNothing)
{
    TempFolder set;
    QStringList arguments = GetParam().arguments;
    // Replaces inside each string and not only whole arguments, so "SET/gone" becomes a path below
    // the temporary folder that does not exist. The work is done on a copy because GetParam() is
    // const.
    arguments.replaceInStrings(QStringLiteral("SET"), pathText(set.path()));

    const ProgramRun run = runRender(arguments);

    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().error))) << run.err.toStdString();
    // Holds only because nothing is put in the set before the run, not even a QH.cfg.
    EXPECT_TRUE(fs::is_empty(set.path()));
}

// The values sit just outside what is accepted: 175212 is the month before the first one, 175301,
// and 20040431 has eight digits but April has 30 days. The names become part of the test names, so
// they must be unique and free of spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(
    Refused, RenderCommandLine,
    ::testing::Values(
        WrongCommandLine{"nothing", {}, 2, "no set folder given"},
        WrongCommandLine{"noMonths", {QStringLiteral("SET")}, 2, "no months given"},
        WrongCommandLine{"unknownOption", {QStringLiteral("SET"), QStringLiteral("--every")}, 2,
                         "unknown option --every"},
        WrongCommandLine{"monthsAndAll", {QStringLiteral("SET"), QStringLiteral("200404"), QStringLiteral("--all")},
                         2, "not both"},
        WrongCommandLine{"changedAndMonths", {QStringLiteral("SET"), QStringLiteral("--changed"), QStringLiteral("200404")},
                         2, "give --changed alone"},
        WrongCommandLine{"siteAndAll", {QStringLiteral("SET"), QStringLiteral("--site"), QStringLiteral("--all")}, 2,
                         "give --site alone"},
        WrongCommandLine{"siteAndMonths", {QStringLiteral("SET"), QStringLiteral("--site"), QStringLiteral("200404")},
                         2, "give --site alone"},
        WrongCommandLine{"missingSetFolder", {QStringLiteral("SET/gone"), QStringLiteral("200404")}, 1,
                         "/gone does not exist"},
        WrongCommandLine{"monthThirteen", {QStringLiteral("SET"), QStringLiteral("200413")}, 1,
                         "bad month \"200413\""},
        WrongCommandLine{"yearBeforeTheCalendar", {QStringLiteral("SET"), QStringLiteral("175212")}, 1,
                         "from 175301 to 999912"},
        WrongCommandLine{"sevenDigits", {QStringLiteral("SET"), QStringLiteral("2004041")}, 1,
                         "give six digits YYYYMM"},
        WrongCommandLine{"historyOfNoSuchDay", {QStringLiteral("SET"), QStringLiteral("--history"), QStringLiteral("20040431")},
                         2, "bad day \"20040431\": give eight digits YYYYMMDD, from 17530101 to 99991231"},
        WrongCommandLine{"historyOfAMonth", {QStringLiteral("SET"), QStringLiteral("--history"), QStringLiteral("200404")},
                         2, "bad day \"200404\""},
        WrongCommandLine{"historyWithoutADay", {QStringLiteral("SET"), QStringLiteral("--history")}, 2,
                         "--history needs a day"},
        WrongCommandLine{"historyAndMonths",
                         {QStringLiteral("SET"), QStringLiteral("--history"), QStringLiteral("20040403"), QStringLiteral("200404")},
                         2, "give --history DAY alone"},
        WrongCommandLine{"historyOfASetWithoutOne", {QStringLiteral("SET"), QStringLiteral("--history"), QStringLiteral("20040403")},
                         1, "このセットにはまだ履歴がありません。"}),
    [](const auto &info) { return std::string(info.param.name); });

// A history made by the git command itself, at known moments: the listing
// reads any git repository of a set, in local time.
TEST(RenderHistory, listsTheVersionsOfADayNewestFirstInLocalTime)
{
    // An empty HOME keeps the .gitconfig of whoever runs the tests from changing the commits.
    TempFolder home;
    TempFolder set;
    // Runs one git command in the set as if at the given moment. Both dates are set because git
    // stores an author's and a committer's time separately. The lambda returns nothing, as
    // googletest's ASSERT macros require of the function they stand in.
    const auto gitAt = [&](const char *moment, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), pathText(home.path()));
        environment.insert(QStringLiteral("GIT_AUTHOR_DATE"), QString::fromLatin1(moment));
        environment.insert(QStringLiteral("GIT_COMMITTER_DATE"), QString::fromLatin1(moment));
        process.setProcessEnvironment(environment);
        // The name and address are given on the command line because git will not commit without
        // an identity and the empty HOME supplies none.
        process.start(QStringLiteral("git"), QStringList{QStringLiteral("-C"), pathText(set.path()),
                                                         QStringLiteral("-c"), QStringLiteral("user.name=T"),
                                                         QStringLiteral("-c"), QStringLiteral("user.email=t@example.org")} +
                                                 arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    gitAt("2004-04-03T12:00:00Z", {QStringLiteral("init"), QStringLiteral("-q")});
    writeEntry(set.path(), "200404/3.qhs", "一\r\n");
    gitAt("2004-04-03T12:00:00Z", {QStringLiteral("add"), QStringLiteral("-A")});
    gitAt("2004-04-03T12:00:00Z", {QStringLiteral("commit"), QStringLiteral("-qm"), QString::fromUtf8("日記の履歴を開始")});
    // A commit that touches only day 4. It lies between the two versions of day 3, and the listing
    // for day 3 must leave it out.
    writeEntry(set.path(), "200404/4.qhs", "別の日\r\n");
    gitAt("2004-04-04T08:30:00Z", {QStringLiteral("add"), QStringLiteral("-A")});
    gitAt("2004-04-04T08:30:00Z", {QStringLiteral("commit"), QStringLiteral("-qm"), QString::fromUtf8("2004年4月4日の日記を変更")});
    writeEntry(set.path(), "200404/3.qhs", "二\r\n");
    // "-a" is enough here because 3.qhs is already tracked; the new 4.qhs needed an add of its
    // own.
    gitAt("2004-04-05T21:15:09Z", {QStringLiteral("commit"), QStringLiteral("-qam"), QString::fromUtf8("2004年4月3日の日記を変更")});

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
    // Tokyo is nine hours ahead of UTC, so 21:15:09 on 5 April is listed as 06:15:09 on 6 April,
    // and 12:00:00 on 3 April as 21:00:00 the same day. Without a fixed zone the expected text
    // would depend on the machine.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Tokyo"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VORENDEL_RENDER_PROGRAM),
                  {pathText(set.path()), QStringLiteral("--history"), QStringLiteral("20040403")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray("2004-04-06 06:15:09 2004年4月3日の日記を変更\n"
                                                          "2004-04-03 21:00:00 日記の履歴を開始\n"));
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
}

// Help that was asked for is a success: exit code 0, text on standard output, nothing on standard
// error, and no set folder needed.
TEST(RenderCommandHelp, describesTheCommandOnStandardOutputInTheLanguageOfTheLocale)
{
    // runRender's locale is Japanese.
    const ProgramRun japanese = runRender({QStringLiteral("--help")});
    EXPECT_EQ(japanese.exitCode, 0);
    EXPECT_TRUE(
        japanese.out.startsWith(QString::fromUtf8("使い方: vorendel-render セットのフォルダー YYYYMM [YYYYMM ...]\n")))
        << japanese.out.toStdString();
    for (const char *named : {"--all", "--changed", "--version", "175301 から 999912 まで"})
        EXPECT_TRUE(japanese.out.contains(QString::fromUtf8(named))) << named;
    EXPECT_TRUE(
        japanese.out.contains(QString::fromUtf8("        vorendel-render セットのフォルダー --history YYYYMMDD\n")));
    EXPECT_TRUE(japanese.out.contains(
        QString::fromUtf8("\n  --history YYYYMMDD\n"
                          "             その日の日記の、セットの履歴に残る版を新しい順に表示する\n"
                          "             （日時と、何をしたか）\n")));
    EXPECT_TRUE(japanese.out.contains(QString::fromUtf8("または表示する履歴がセットになければ\n1 で、")));
    EXPECT_TRUE(japanese.err.isEmpty());

    const ProgramRun english = runRender({QStringLiteral("--help")}, QStringLiteral("C.UTF-8"));
    EXPECT_EQ(english.exitCode, 0);
    EXPECT_TRUE(english.out.startsWith(QStringLiteral("Usage: vorendel-render SETFOLDER YYYYMM [YYYYMM ...]\n")))
        << english.out.toStdString();
    EXPECT_TRUE(english.err.isEmpty());
}

// The same usage text as an answer to a mistake: it goes to standard error with exit code 2. The
// "\n\n" before it is the end of the error message and a blank line, so the message has to come
// first.
TEST(RenderCommandHelp, aWrongLineShowsTheUsageInTheLanguageOfTheLocale)
{
    const ProgramRun japanese = runRender({QStringLiteral("--frobnicate")});
    EXPECT_EQ(japanese.exitCode, 2);
    EXPECT_TRUE(japanese.err.contains(QString::fromUtf8("\n\n使い方: vorendel-render "))) << japanese.err.toStdString();
    const ProgramRun english = runRender({QStringLiteral("--frobnicate")}, QStringLiteral("C.UTF-8"));
    EXPECT_EQ(english.exitCode, 2);
    EXPECT_TRUE(english.err.contains(QStringLiteral("\n\nUsage: vorendel-render "))) << english.err.toStdString();
}

}  // namespace
