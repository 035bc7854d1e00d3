// The main window's list of the same day in earlier years, and the
// calendar's Sundays, Saturdays and holidays, on real windows offscreen.
#include "diary/windows/frmMain.h"

#include "support/MainWindowFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>

#include <cstdlib>
#include <sys/stat.h>
#include <memory>

using namespace vorendel;
namespace fs = std::filesystem;

namespace {

// Gives an entry file's bytes: the title, CR LF and the body in CP932. The tests use it both to
// write entries and as the expected content after a save.
QByteArray entryBytes(const char *title, const char *body)
{
    return tests::cp932(title) + "\r\n" + tests::cp932(body);
}

}  // namespace

// Tests the list and the calendar through the real main window. A test usually writes its entry
// files, calls show() with the day to stand on and compares rows() or the calendar's formats. Qt
// Test runs the private slots as tests, with init and cleanup around each one and around each data
// row, so they all start from a new set and window. The helpers stand outside the slots section
// because Qt Test would otherwise try to run them.
class SameDayAndCalendarTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_set = std::make_unique<tests::SetFixture>();
        m_prompts = std::make_unique<tests::ScriptedPrompts>();
        m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
    }
    void cleanup()
    {
        // Released in the reverse order of init: the window was given the prompts and the set's
        // state, so it goes before them.
        m_main.reset();
        m_prompts.reset();
        m_set.reset();
    }

    void listsTheSameDayOfEarlierYearsNewestFirst()
    {
        m_set->writeEntry(QDate(1988, 4, 3), entryBytes("昭和の春", "一行目\r\n二行目"));
        m_set->writeEntry(QDate(2004, 4, 3), entryBytes("%M月%D日(%W)の日記", "桜が咲いた\r\n散歩"));
        m_set->writeEntry(QDate(2019, 4, 3), entryBytes("平成最後", "\r\n空の一行目"));
        m_set->writeEntry(QDate(2020, 4, 3), entryBytes("令和", "lone\nLF"));
        m_set->writeEntry(QDate(2021, 4, 3), entryBytes("同じ年より後", "見えない"));  // a later year
        m_set->writeEntry(QDate(2004, 4, 4), entryBytes("別の日", "見えない"));
        m_set->writeFile("200504", "");  // a file named like a month folder
        show(QDate(2020, 4, 3));
        // A row is the year with its era, the title and the body's first line, parted by
        // full-width blanks. April 2019 is still 平成31年, as 令和 began on 1 May. The placeholders in
        // the 2004 title are filled in for that day, and the empty first line of the 2019 body
        // leaves its row ending in the blank.
        QCOMPARE(rows(), (QStringList{QString::fromUtf8("2019年（平成31年）　平成最後　"),
                                      QString::fromUtf8("2004年（平成16年）　4月3日(土曜日)の日記　桜が咲いた"),
                                      QString::fromUtf8("1988年（昭和63年）　昭和の春　一行目")}));
        QCOMPARE(list()->accessibleName(), QString::fromUtf8("過去の同じ日"));
        auto *label = m_main->child<QLabel>("lblSameDay");
        QCOMPARE(label->text(), QString::fromUtf8("過去の同じ日(&Y)"));
        // The buddy is what makes the label's mnemonic Y move the focus to the list.
        QCOMPARE(label->buddy(), list());
        // The list follows the shown day.
        m_main->window->editor().SelectDate(QDate(2021, 4, 3));
        // Seen from 2021, the entry of 2020 is now an earlier year and comes first, in front of
        // the three rows from before.
        QCOMPARE(rows().size(), 4);
        QVERIFY(rows().front().startsWith(QString::fromUtf8("2020年（令和2年）　令和　lone")));
    }

    void theTwentyNinthOfFebruaryShowsLeapYearsAndADayWithNoneIsEmpty()
    {
        m_set->writeEntry(QDate(2016, 2, 29), entryBytes("閏年", "2016"));
        m_set->writeEntry(QDate(2012, 2, 29), entryBytes("閏年", "2012"));
        m_set->writeEntry(QDate(2019, 2, 28), entryBytes("平年", "28日"));
        // The file name gives a day that February 2019 does not have, so it must not become a row
        // even though its folder is a proper month.
        m_set->writeFile("201902/29.qhs", "");  // no day of 2019
        show(QDate(2020, 2, 29));
        QCOMPARE(rows(), (QStringList{QString::fromUtf8("2016年（平成28年）　閏年　2016"),
                                      QString::fromUtf8("2012年（平成24年）　閏年　2012")}));
        // The 28th exists in ordinary years too, so here the 2019 entry appears, and the leap
        // years' entries of the 29th do not. On 1 March the list must be emptied and not keep the
        // old rows.
        m_main->window->editor().SelectDate(QDate(2020, 2, 28));
        QCOMPARE(rows(), (QStringList{QString::fromUtf8("2019年（平成31年）　平年　28日")}));
        m_main->window->editor().SelectDate(QDate(2020, 3, 1));
        QCOMPARE(rows(), QStringList());
    }

    // A row is the title and the body's first line however long they are;
    // an empty entry file is a day with nothing written, and what is no
    // regular file in an entry's place is left out.
    void rowsOfLongLinesEmptyEntriesAndWhatIsNoEntryFile()
    {
        std::string longTitle;
        std::string longLine;
        for (int i = 0; i < 1000; ++i) {
            longTitle += "題";
            longLine += "行";
        }
        m_set->writeEntry(QDate(2015, 5, 5), entryBytes(longTitle.c_str(), (longLine + "\r\n二行目").c_str()));
        m_set->writeEntry(QDate(2014, 5, 5), "");
        m_set->writeEntry(QDate(2013, 5, 5), entryBytes("本文なし", ""));
        std::filesystem::create_directories(*m_set / "201205/5.qhs");  // a folder in the entry's place
        std::filesystem::create_directory(*m_set / "201105");
        // Opening a FIFO for reading waits until someone opens it for writing. A list that opened
        // it like an ordinary file would hang the window here.
        QCOMPARE(::mkfifo((*m_set / "201105/5.qhs").c_str(), 0600), 0);
        show(QDate(2020, 5, 5));
        // The empty file of 2014 still gives a row, with nothing before or after the second blank.
        // The folder of 2012 and the FIFO of 2011 give none.
        QCOMPARE(rows(), (QStringList{QString::fromUtf8("2015年（平成27年）　" + longTitle + "　" + longLine),
                                      QString::fromUtf8("2014年（平成26年）　　"),
                                      QString::fromUtf8("2013年（平成25年）　本文なし　")}));
    }

    void enterAndDoubleClickGoThereSavingTheShownEntryFirst()
    {
        m_set->writeEntry(QDate(2010, 6, 1), entryBytes("十年前", "雨"));
        m_set->writeEntry(QDate(2015, 6, 1), entryBytes("五年前", "晴れ"));
        m_set->writeEntry(QDate(2020, 6, 1), entryBytes("今年", "本文"));
        show(QDate(2020, 6, 1));
        auto *body = m_main->child<QPlainTextEdit>("txtDiary");
        body->setPlainText(QStringLiteral("書き直した"));
        list()->setFocus();
        // The newest year comes first, so row 0 is 2015 and row 1 is 2010.
        list()->setCurrentRow(1);
        QTest::keyClick(list(), Qt::Key_Return);
        QCOMPARE(m_main->window->editor().CurrentDate(), QDate(2010, 6, 1));
        // The body was changed but never saved by hand, so these bytes show that going to the
        // other day wrote it first.
        QCOMPARE(m_set->entryBytes(QDate(2020, 6, 1)), entryBytes("今年", "書き直した"));
        QCOMPARE(m_main->child<QCalendarWidget>("mvDate")->selectedDate(), QDate(2010, 6, 1));
        QCOMPARE(rows(), QStringList());  // nothing before 2010

        m_main->window->editor().SelectDate(QDate(2020, 6, 1));
        // A real double-click arrives as press, release, double-click, release.
        const QPoint newest = list()->visualItemRect(list()->item(0)).center();
        // Item views take mouse events on their viewport, and visualItemRect answers in the
        // viewport's coordinates, so the events are sent there. This local name hides the rows()
        // helper until the end of the test.
        QWidget *rows = list()->viewport();
        QTest::mouseClick(rows, Qt::LeftButton, {}, newest);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, newest, rows->mapToGlobal(newest), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rows, &doubleClick);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, newest);
        QCOMPARE(m_main->window->editor().CurrentDate(), QDate(2015, 6, 1));
    }

    void onlyAMonthsOwnFolderNameCountsAndALinkToOneIsFollowed()
    {
        const QByteArray entry = entryBytes("題", "本文");
        // None of these is a month folder's name: one has a digit too many although its number
        // reads as 201505, one has a month 13, and one has a hyphen. Each holds a good 5.qhs, so a
        // looser check of names would add a row.
        for (const char *notAMonth : {"0201505", "201513", "2014-05"}) {
            std::filesystem::create_directories(*m_set / notAMonth);
            m_set->writeFile(std::string(notAMonth) + "/5.qhs", entry);
        }
        std::filesystem::create_directories(*m_set / "elsewhere");
        m_set->writeFile("elsewhere/5.qhs", entry);
        // The target is relative and so resolved from the link's own folder, the set. The entry
        // counts through the link's name 201305, while the folder "elsewhere" gives no row under
        // its own.
        std::filesystem::create_directory_symlink("elsewhere", *m_set / "201305");
        show(QDate(2020, 5, 5));
        QCOMPARE(rows(), (QStringList{QString::fromUtf8("2013年（平成25年）　題　本文")}));
    }

    void anEntryWrittenInANewMonthIsFoundFromALaterYear()
    {
        // The window first shows 2020 while the set has no folder for July 2019. The entry created
        // next is saved on leaving its day, so a list of months remembered from the first look
        // would miss it.
        show(QDate(2020, 7, 7));
        m_main->window->editor().SelectDate(QDate(2019, 7, 7));
        m_main->window->editor().Create();
        m_main->window->editor().SelectDate(QDate(2020, 7, 7));
        QCOMPARE(rows().size(), 1);
        // July 2019 lies after the change of era, and its first year is written 元年 and not 1年.
        QVERIFY(rows().front().startsWith(QString::fromUtf8("2019年（令和元年）　7月7日(日曜日)の日記")));
    }

    // Qt Test pairs this with the test of the same name without _data and runs that test once for
    // each row, so the two names have to change together.
    void holidaysAndSundaysAreRedSaturdaysBlueInALightAndADarkPalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void holidaysAndSundaysAreRedSaturdaysBlueInALightAndADarkPalette()
    {
        QFETCH(bool, dark);
        m_set->writeEntry(QDate(2020, 3, 20), entryBytes("春分", ""));
        m_set->writeEntry(QDate(2020, 3, 10), entryBytes("平日", ""));
        show(QDate(2020, 3, 10));
        QCalendarWidget *calendar = m_main->child<QCalendarWidget>("mvDate");
        // The palette is changed after the window is shown, so the calendar has to choose its
        // colours anew at that moment and not just when it is built.
        if (dark) {
            QPalette palette = calendar->palette();
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
            calendar->setPalette(palette);
        }
        // Against the dark base lighter shades are expected; the light palette's red and blue
        // would be hard to read there.
        const QColor red = dark ? QColor(0xff, 0x80, 0x80) : QColor(0xd0, 0x00, 0x00);
        const QColor blue = dark ? QColor(0x80, 0xb0, 0xff) : QColor(0x00, 0x40, 0xd0);
        QCOMPARE(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), red);
        QCOMPARE(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), blue);
        // No brush means that ordinary weekdays have no colour of their own and follow the
        // palette's text.
        QCOMPARE(calendar->weekdayTextFormat(Qt::Monday).foreground().style(), Qt::NoBrush);
        // 春分の日, a Friday with an entry: red, bold and underlined, its name as its tooltip.
        const QTextCharFormat equinox = calendar->dateTextFormat(QDate(2020, 3, 20));
        QCOMPARE(equinox.foreground().color(), red);
        QCOMPARE(equinox.fontWeight(), int(QFont::Bold));
        QVERIFY(equinox.fontUnderline());
        QCOMPARE(cellToolTip(QDate(2020, 3, 20)), QString::fromUtf8("春分の日"));
        // A Tuesday with an entry: bold and underlined like the holiday but without a colour, so
        // the marks for entries and for holidays are independent of each other.
        const QTextCharFormat weekday = calendar->dateTextFormat(QDate(2020, 3, 10));
        QCOMPARE(weekday.foreground().style(), Qt::NoBrush);
        QCOMPARE(weekday.fontWeight(), int(QFont::Bold));
        QVERIFY(weekday.fontUnderline());
        // The painted cells: the holiday's number in red, a Saturday's in blue.
        QVERIFY(cellHasColour(QDate(2020, 3, 20), red));
        QVERIFY(cellHasColour(QDate(2020, 3, 14), blue));
        // The opposite check on an ordinary Wednesday shows that the search for red does not
        // succeed on just any cell.
        QVERIFY(!cellHasColour(QDate(2020, 3, 11), red));
        // Past the published list the name says it is provisional.
        calendar->setCurrentPage(2030, 3);
        QCOMPARE(cellToolTip(QDate(2030, 3, 20)), QString::fromUtf8("春分の日（予定）"));
        QCOMPARE(calendar->dateTextFormat(QDate(2030, 3, 20)).foreground().color(), red);
    }

private:
    // Choosing the day before the window is shown keeps the tests independent of the real date. A
    // failing QVERIFY leaves only this helper; the test that called it goes on.
    void show(QDate today)
    {
        m_main->make();
        m_main->window->editor().SelectDate(today);
        QVERIFY(m_main->show());
    }
    QListWidget *list() const { return m_main->child<QListWidget>("lstSameDay"); }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts << list()->item(row)->text();
        return texts;
    }
    // QCalendarWidget offers no access to its grid, so the table view inside it is looked up as a
    // child.
    QTableView *dayGrid() const { return m_main->child<QCalendarWidget>("mvDate")->findChild<QTableView *>(); }
    // The grid also shows days of the months before and after, so a number can occur twice. Those
    // at the top are high, such as 29, and those at the bottom low, such as 4. Searching for days
    // below 15 from the top and for the others from the bottom therefore meets the shown month
    // first. Row 0 holds the weekday names and is skipped. Only the month on show can be searched,
    // so the page has to be turned beforehand.
    QModelIndex cellOf(QDate date) const
    {
        QAbstractItemModel *model = dayGrid()->model();
        const bool fromTop = date.day() < 15;
        for (int step = 0; step < model->rowCount(); ++step) {
            const int row = fromTop ? step : model->rowCount() - 1 - step;
            for (int column = 0; column < model->columnCount(); ++column)
                if (row > 0 && model->data(model->index(row, column), Qt::DisplayRole).toInt() == date.day())
                    return model->index(row, column);
        }
        // An invalid index has no data, so a day that is not found gives an empty tooltip.
        return {};
    }
    QString cellToolTip(QDate date) const { return cellOf(date).data(Qt::ToolTipRole).toString(); }
    // Looks for one pixel close to the colour, since the smoothed edges of a digit blend into the
    // background. Each channel may differ by up to 23: for a red of 208, 0, 0 a pixel with red
    // from 185 to 231 and green and blue up to 23 will do.
    bool cellHasColour(QDate date, QColor colour) const
    {
        const QImage grab = dayGrid()->viewport()->grab(dayGrid()->visualRect(cellOf(date))).toImage();
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x) {
                const QColor pixel = grab.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 24 && std::abs(pixel.green() - colour.green()) < 24 &&
                    std::abs(pixel.blue() - colour.blue()) < 24)
                    return true;
            }
        return false;
    }

    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<tests::ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MainWindowFixture> m_main;
};

// The test class is declared in a .cpp file, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(SameDayAndCalendarTest)
#include "SameDayAndCalendarTest.moc"
