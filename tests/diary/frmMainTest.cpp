/*
 * Drives the main window with mouse, key and menu events and checks what it shows, what it asks
 * and which bytes it leaves on the disk. Each test gets its own diary set, scripted prompts and
 * window fixture from init; files, settings and answers are laid down before the step that should
 * meet them, since openWindow makes the window and a box is answered inside the event that raises
 * it. Clicks on days go through dayCell to the table inside the calendar, and the verify helpers
 * compare a whole view at once. Leaving a day or closing the window is what saves, so many tests
 * click another day or close before they read the files back.
 */
#include "diary/windows/frmMain.h"

#include "diary/CharacterCounts.h"
#include "diary/EntryFiles.h"
#include "settings/FormatSettings.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "text/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorendel;
using vorendel::diary::frmMain;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// The title box shows this for a day without a file. A stored entry may have the very same title,
// so the views are told apart by what is enabled too, not by this text alone.
const QString NoEntryTitle = QStringLiteral("File not exist.");
// The percent codes stand unexpanded both in the title box and in the saved file, so this text
// also serves for comparing bytes.
const QString NewEntryTitle = QString::fromUtf8("%M月%D日(%W)の日記");
// This day and the next share a month folder, so blocking that folder blocks both. They also take
// both ways through dayCell: 5 is looked for from the top of the page, 20 from the bottom.
const QDate January5th(2005, 1, 5);
const QDate January20th(2005, 1, 20);

// Answers boxes from a script, and lets a test look at the disk at the
// moment a box is asked.
class ObservedPrompts final : public ui::Prompts {
public:
    // The hook runs before the script answers. It sees the disk as it was when the box came up,
    // and what it changes there is in place before the window acts on the answer.
    QMessageBox::StandardButton message(QWidget *parent, const ui::Message &content) override
    {
        // Calling an empty std::function throws, and tests that only script answers leave the hook
        // empty.
        if (onMessage)
            onMessage(content);
        return script.message(parent, content);
    }
    // Questions for a text go straight to the script; onMessage does not hear of them.
    QString inputText(QWidget *parent, const QString &title, const QString &prompt, const QString &proposed) override
    {
        return script.inputText(parent, title, prompt, proposed);
    }

    // Public so that a test can queue answers before an action and count and read the messages
    // after it.
    tests::ScriptedPrompts script;
    // Hooks here capture locals of the test by reference, so a hook must not be called once those
    // are gone. Setting it to nullptr turns it off for a second run of the window.
    std::function<void(const ui::Message &)> onMessage;
};

}  // namespace

// Qt Test runs the private slots as tests in the order they are declared, except init and cleanup,
// which surround every test and every data row, and the slots ending in _data, which supply the
// rows for the slot of the same name. Helpers belong in the plain private section below, or they
// would be run as tests.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensWithTheSetNameInTheCaption();
    void controlsAndMenusAreLaidOutAsDesigned();
    void everyControlIsWhollyVisibleAndNoneCoversAnother();
    void theCalendarShowsSevenWeekdaysAndSixWeeksUncut();
    void startsOnTodayInTheNoEntryView();
    void startsOnTodaysEntryInTheEntryView_data();
    void startsOnTodaysEntryInTheEntryView();
    void anEditIsSavedWhenAnotherDayIsClicked();
    void withoutAnEditNothingIsWritten();
    void clickingTheShownDayAgainSavesAndReloadsIt();
    void createThenAnotherDayWritesTheDefaultTitle();
    void doubleClickCreatesInTheNoEntryView();
    void doubleClickAsksToDeleteInTheEntryView();
    void enterOnTheCalendarCreatesAndDeletesNothing();
    void deleteAnsweredNoChangesNothing();
    void deleteAnsweredYesRemovesTheFileAndDropsTheEdits();
    void deleteAfterCreateRemovesNothingAndShowsTheNoEntryView();
    void deleteActsOnTheShownDayNotOnAKeyMovedSelection();
    void aDeleteThatFailsKeepsTheEntry();
    void aSaveThatFailsKeepsTheTextAndTheDay_data();
    void aSaveThatFailsKeepsTheTextAndTheDay();
    void aLoadThatFailsStaysOnTheShownDay();
    void autoCreateFromStartToCloseWritesTodaysEntry();
    void autoCreateCreatesNothingWhenTodayHasAnEntry();
    void autoCreateSwitchReachesQhCfgAtClosing();
    void aQhCfgUnreadableAtStartIsNotWrittenOver();
    void closingStepsRunInOrder_data();
    void closingStepsRunInOrder();
    void closingInTheNoEntryViewWritesNoEntry();
    void aFailedSaveAtClosingIsRetriedOrDroppedOnlyByChoice();
    void textBoxesKeepTheirOwnCopyAndSelectAll();
    void anUnrelatedEditSavesEveryOtherByteAsTheFileHeldIt_data();
    void anUnrelatedEditSavesEveryOtherByteAsTheFileHeldIt();
    void outsideTheTextBoxesCtrlCCreatesAndCtrlASwitches();
    void daysWithEntriesAreBoldOnTheCalendar();
    void characterCountsFollowTheShownEntryAndItsMonth();
    void theCountAfterEveryEditIsTheRecountOfTheBody_data();
    void theCountAfterEveryEditIsTheRecountOfTheBody();

private:
    void openWindow();
    void closeWindow();
    template <typename T>
    T *child(const char *name) const
    {
        return m_main->child<T>(name);
    }
    QAction *menuItem(const char *name) const { return m_main->menuItem(name); }
    // The object outlives its closing: tests still ask it whether it is visible after close().
    frmMain *window() const { return m_main->window.data(); }
    QCalendarWidget *calendar() const { return child<QCalendarWidget>("mvDate"); }
    QLineEdit *title() const { return child<QLineEdit>("txtTitle"); }
    QPlainTextEdit *body() const { return child<QPlainTextEdit>("txtDiary"); }
    // QCalendarWidget draws its days in a table view it keeps as a child. Day clicks and calendar
    // keys have to be sent there, because the calendar widget itself does not take them for its
    // cells.
    QTableView *dayGrid() const { return calendar()->findChild<QTableView *>(); }
    QPoint dayCell(QDate date) const;
    void clickDay(QDate date) const;
    void doubleClickDay(QDate date) const;
    void activateWindow() const;

    fs::path setFolder() const { return m_set->setFolder(); }
    fs::path entryFile(QDate date) const { return m_set->entryFile(date); }
    void writeEntry(QDate date, const QByteArray &bytes) const { m_set->writeEntry(date, bytes); }
    QByteArray entryBytes(QDate date) const { return m_set->entryBytes(date); }
    void verifyNoEntryView(QDate date) const;
    void verifyEntryView(QDate date, const QString &titleText, const QString &bodyText) const;

    // Declared in the order of dependence: the window fixture at the end is built from the set's
    // state and the prompts.
    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<ObservedPrompts> m_prompts;
    std::unique_ptr<tests::MainWindowFixture> m_main;
};

// Only the fixtures are built here. The window is made in openWindow, which leaves a test time to
// write entries or change the state that start-up will look at.
void MainWindowTest::init()
{
    m_set = std::make_unique<tests::SetFixture>();
    m_prompts = std::make_unique<ObservedPrompts>();
    m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
}

// The reverse of init: the window fixture was handed the set's state and the prompts, so it has to
// go while both still exist.
void MainWindowTest::cleanup()
{
    m_main.reset();
    m_prompts.reset();
    m_set.reset();
}

// May be called again after closing, which gives a second run on the same set and state, as
// closingStepsRunInOrder does. A failed QVERIFY in this or another helper marks the test as failed
// but returns from the helper only, so the calling test goes on.
void MainWindowTest::openWindow()
{
    m_main->make();
    QVERIFY(m_main->show());
}

// close() returns false when the window refuses, so this also checks that the closing went
// through.
void MainWindowTest::closeWindow()
{
    QVERIFY(window()->close());
}

// Qt matches menu shortcuts against the active window. Tests that press a shortcut or depend on
// keyboard focus call this first; keys meant for one box are delivered to it directly and do
// without.
void MainWindowTest::activateWindow() const
{
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

// The centre of the date's cell, the calendar turned to its month first
// (turning the page selects nothing). A day number appears twice on a page
// only as a grey day of a neighbouring month: small numbers of the next
// month at the bottom, large ones of the previous month at the top.
QPoint MainWindowTest::dayCell(QDate date) const
{
    // A side effect callers share: after this the calendar shows the date's month, even when the
    // page stood elsewhere.
    calendar()->setCurrentPage(date.year(), date.month());
    QAbstractItemModel *model = dayGrid()->model();
    // The page of January 2005 runs from 26 December to 5 February, so a 5 stands in its second
    // row of days and again in the last cell. From the top January's comes first. For 20 the rows
    // are read from the bottom: 30 to 5, 23 to 29, then 16 to 22, where it is found.
    const bool fromTop = date.day() < 15;
    for (int step = 0; step < model->rowCount(); ++step) {
        const int row = fromTop ? step : model->rowCount() - 1 - step;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // Row 0 holds the weekday names, so days are looked for from row 1 on.
            if (row > 0 && model->data(index, Qt::DisplayRole).toInt() == date.day())
                return dayGrid()->visualRect(index).center();
        }
    }
    // qFatal ends the program, which is why no point is returned after it. A cell that cannot be
    // found means the helper is wrong, not the window.
    qFatal("day not on the page");
}

// The event goes to the viewport because visualRect gives its cells in viewport coordinates; sent
// to the table itself, the click would be off by the frame and any headers.
void MainWindowTest::clickDay(QDate date) const
{
    QTest::mouseClick(dayGrid()->viewport(), Qt::LeftButton, {}, dayCell(date));
}

// A real double-click arrives as press, release, double-click, release.
void MainWindowTest::doubleClickDay(QDate date) const
{
    const QPoint cell = dayCell(date);
    QWidget *grid = dayGrid()->viewport();
    // This first click already selects the day and loads it. The double-click that follows
    // therefore acts on that day's own view: it creates where there is no entry and asks about
    // deletion where there is one.
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell, grid->mapToGlobal(cell), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &doubleClick);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, cell);
}

// The editor's date and the calendar's selection are compared separately because they can part,
// for instance when a key moves the selection. An unchanged entry is part of this view: with
// nothing shown there is nothing to save.
void MainWindowTest::verifyNoEntryView(QDate date) const
{
    QCOMPARE(window()->editor().CurrentDate(), date);
    QCOMPARE(calendar()->selectedDate(), date);
    QCOMPARE(title()->text(), NoEntryTitle);
    QCOMPARE(body()->toPlainText(), QString());
    QVERIFY(!title()->isEnabled());
    QVERIFY(!body()->isEnabled());
    QVERIFY(child<QPushButton>("btnCreate")->isEnabled());
    QVERIFY(menuItem("mnuFileCreate")->isEnabled());
    QVERIFY(!child<QPushButton>("btnDelete")->isEnabled());
    QVERIFY(!menuItem("mnuFileDelete")->isEnabled());
    QVERIFY(!window()->editor().EntryChanged());
}

// Whether the entry counts as changed is left to the caller, since a loaded entry and one just
// created share this view but differ in that.
void MainWindowTest::verifyEntryView(QDate date, const QString &titleText, const QString &bodyText) const
{
    QCOMPARE(window()->editor().CurrentDate(), date);
    QCOMPARE(calendar()->selectedDate(), date);
    QCOMPARE(title()->text(), titleText);
    QCOMPARE(body()->toPlainText(), bodyText);
    QVERIFY(title()->isEnabled());
    QVERIFY(body()->isEnabled());
    QVERIFY(!child<QPushButton>("btnCreate")->isEnabled());
    QVERIFY(!menuItem("mnuFileCreate")->isEnabled());
    QVERIFY(child<QPushButton>("btnDelete")->isEnabled());
    QVERIFY(menuItem("mnuFileDelete")->isEnabled());
}

// The caption joins the program's name and the set's name; the object name and the icon are
// checked along with it.
void MainWindowTest::opensWithTheSetNameInTheCaption()
{
    openWindow();
    QCOMPARE(window()->windowTitle(), QString::fromUtf8("Vorendel - 日記帳"));
    QCOMPARE(window()->objectName(), QStringLiteral("frmMain"));
    QVERIFY(!window()->windowIcon().isNull());
}

void MainWindowTest::controlsAndMenusAreLaidOutAsDesigned()
{
    openWindow();
    // Fixed single border with a minimise button and no maximise button.
    QCOMPARE(window()->minimumSize(), window()->maximumSize());
    QVERIFY(window()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    struct Control {
        const char *name;
        QString toolTip;
    };
    const QList<Control> controls{
        {"mvDate", QString::fromUtf8("クリックで選択、ダブルクリックで作成or削除")},
        {"txtTitle", QString::fromUtf8("タイトル")},
        {"txtDiary", QString()},
        {"btnCreate", QString()},
        {"btnDelete", QString()},
    };
    // An empty expected text is a check as well: the body box and the two buttons must have no
    // tool tip.
    for (const Control &control : controls)
        QCOMPARE(child<QWidget>(control.name)->toolTip(), control.toolTip);
    QCOMPARE(child<QPushButton>("btnCreate")->text(), QString::fromUtf8("作成(Ctrl+C)"));
    QCOMPARE(child<QPushButton>("btnDelete")->text(), QString::fromUtf8("削除(Ctrl+D)"));
    QCOMPARE(calendar()->minimumDate(), QDate(1753, 1, 1));
    QCOMPARE(calendar()->maximumDate(), QDate(9999, 12, 31));
    QCOMPARE(body()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Qt tries the families in the order given, so the second is used where the first is not
    // installed.
    QCOMPARE(body()->font().families(),
             (QStringList{QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")}));
    QCOMPARE(body()->font().pointSize(), 9);

    struct Item {
        const char *name;
        QString caption;
        QKeySequence shortcut;
    };
    // The first item of each list is the menu itself and the rest are its actions from top to
    // bottom. An empty caption stands for a separator.
    const QList<QList<Item>> menus{
        {{"mnuFile", QString::fromUtf8("ファイル(&F)"), {}},
         {"mnuFileCreate", QString::fromUtf8("この日の日記の作成(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C)},
         {"mnuFileDelete", QString::fromUtf8("現在の文章を削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D)},
         {"mnuFileSearch", QString::fromUtf8("検索(&S)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         {"mnuFileHistory", QString::fromUtf8("履歴(&I)..."), {}},
         {"mnuFileSync", QString::fromUtf8("同期(&Y)"), {}},
         {"mnuFilePicture", QString::fromUtf8("画像を挿入(&P)..."), {}},
         {"mnuSeparate1", QString(), {}},
         {"mnuFileOutput", QString::fromUtf8("HTML出力(&O)"), QKeySequence(Qt::CTRL | Qt::Key_H)},
         {"mnuFileUpload", QString::fromUtf8("FTPアップロード(&U)"), {}},
         {"mnuFileUploadChanged", QString::fromUtf8("変更した月をアップロード(&A)"), {}},
         {"mnuSeparate2", QString(), {}},
         {"mnuFileQuit", QString::fromUtf8("終了(&Q)"), QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {{"mnuConfig", QString::fromUtf8("設定(&C)"), {}},
         {"mnuConfigFormat", QString::fromUtf8("&HTML書式設定"), QKeySequence(Qt::CTRL | Qt::Key_F)},
         {"mnuConfigFTP", QString::fromUtf8("&FTP設定"), {}},
         {"mnuSeparate3", QString(), {}},
         {"mnuConfigAutoCreate", QString::fromUtf8("起動した日の日記を自動作成(&A)"),
          QKeySequence(Qt::CTRL | Qt::Key_A)},
         {"mnuConfigBackup", QString::fromUtf8("バックアップと同期(&B)"), {}},
         {"mnuConfigSite", QString::fromUtf8("サイト設定(&S)"), {}}},
        {{"mnuHelp", QString::fromUtf8("ヘルプ(&H)"), {}},
         {"mnuHelpManual", QString::fromUtf8("使い方(&M)"), QKeySequence(Qt::Key_F1)},
         {"mnuHelpAbout", QString::fromUtf8("バージョン情報(&A)"), {}}},
    };
    const QList<QAction *> bar = window()->menuBar()->actions();
    QCOMPARE(bar.size(), menus.size());
    for (qsizetype m = 0; m < menus.size(); ++m) {
        const QList<Item> &expected = menus.at(m);
        QCOMPARE(bar.at(m)->objectName(), QString::fromLatin1(expected.first().name));
        QCOMPARE(bar.at(m)->text(), expected.first().caption);
        const QList<QAction *> items = bar.at(m)->menu()->actions();
        // The menu's own item is not among its actions: the File list has 13 items for 12 actions.
        // The same shift makes action i answer to expected item i + 1 below.
        QCOMPARE(items.size(), expected.size() - 1);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item &item = expected.at(i + 1);
            QCOMPARE(items.at(i)->objectName(), QString::fromLatin1(item.name));
            // Compared in both directions, so a separator where a caption is expected fails, and
            // so does an ordinary action that has lost its text.
            QCOMPARE(items.at(i)->isSeparator(), item.caption.isEmpty());
            QCOMPARE(items.at(i)->text(), item.caption);
            QCOMPARE(items.at(i)->shortcut(), item.shortcut);
        }
    }
    QVERIFY(!window()->uploadMenuItem()->isEnabled());
    QVERIFY(!menuItem("mnuFileUploadChanged")->isEnabled());
    // Pointers are compared: the accessor has to hand out the action that sits in the menu, not
    // another one with the same caption.
    QCOMPARE(window()->uploadMenuItem(), menuItem("mnuFileUpload"));
    QVERIFY(menuItem("mnuFileOutput")->isEnabled());
    QVERIFY(menuItem("mnuConfigFormat")->isEnabled());
    QVERIFY(menuItem("mnuConfigFTP")->isEnabled());
    QVERIFY(menuItem("mnuConfigAutoCreate")->isCheckable());
}

void MainWindowTest::everyControlIsWhollyVisibleAndNoneCoversAnother()
{
    openWindow();
    // A widget's geometry is given in its parent's coordinates, so comparing it with this
    // rectangle holds as long as the controls are direct children of the central widget.
    const QRect client = window()->centralWidget()->rect();
    const QStringList names{QStringLiteral("mvDate"), QStringLiteral("txtTitle"), QStringLiteral("txtDiary"),
                            QStringLiteral("btnCreate"), QStringLiteral("btnDelete"), QStringLiteral("lblCount")};
    QList<QWidget *> widgets;
    for (const QString &name : names) {
        auto *widget = window()->findChild<QWidget *>(name);
        QVERIFY(widget);
        QVERIFY2(widget->isVisible(), qPrintable(name));
        QVERIFY2(client.contains(widget->geometry()), qPrintable(name));
        widgets.append(widget);
    }
    // Each pair is tested once; the six controls make fifteen pairs.
    for (qsizetype a = 0; a < widgets.size(); ++a)
        for (qsizetype b = a + 1; b < widgets.size(); ++b)
            QVERIFY2(!widgets[a]->geometry().intersects(widgets[b]->geometry()),
                     qPrintable(names[a] + QStringLiteral(" covers ") + names[b]));

    // The calendar at the left with the two buttons under it; the title
    // above the body at the right.
    const QRect calendarPlace = calendar()->geometry();
    for (const char *button : {"btnCreate", "btnDelete"}) {
        const QRect place = child<QPushButton>(button)->geometry();
        // QRect::bottom() is the last pixel row inside the rectangle. That the button does not
        // share this row with the calendar was settled by the pairwise check above.
        QVERIFY(place.top() >= calendarPlace.bottom());
        QVERIFY(place.right() <= calendarPlace.right());
    }
    QVERIFY(child<QPushButton>("btnCreate")->geometry().bottom() < child<QPushButton>("btnDelete")->geometry().top());
    QVERIFY(title()->geometry().left() > calendarPlace.right());
    QVERIFY(title()->geometry().bottom() < body()->geometry().top());
    // Equal left edges and equal widths together make both edges of the title and the body line
    // up.
    QCOMPARE(title()->geometry().left(), body()->geometry().left());
    QCOMPARE(title()->width(), body()->width());

    // Captions and the title's line are not cut off.
    for (const char *name : {"btnCreate", "btnDelete"}) {
        auto *button = child<QPushButton>(name);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
        QVERIFY2(button->fontMetrics().height() < button->height(), name);
    }
    QVERIFY(title()->fontMetrics().height() <= title()->height());
    QVERIFY2(body()->height() > 20 * body()->fontMetrics().lineSpacing(), "the body box holds a long entry in view");
}

void MainWindowTest::theCalendarShowsSevenWeekdaysAndSixWeeksUncut()
{
    openWindow();
    // Puts a known month on the page, so the cells do not depend on the day the test is run.
    clickDay(January5th);
    QAbstractItemModel *model = dayGrid()->model();
    QCOMPARE(model->columnCount(), 7);
    QCOMPARE(model->rowCount(), 7);  // the weekday names, then six weeks
    const QRect visible = dayGrid()->viewport()->rect();
    const QFontMetrics metrics = dayGrid()->fontMetrics();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QRect cell = dayGrid()->visualRect(index);
            const QString text = model->data(index, Qt::DisplayRole).toString();
            // A cell that could be reached only by scrolling would lie partly outside the viewport
            // and fail here.
            QVERIFY2(visible.contains(cell), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(column)));
            QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(column)));
            // Measured with the table's own font against each cell, so a number or weekday name
            // too wide or too tall for its place is caught.
            QVERIFY2(metrics.horizontalAdvance(text) <= cell.width() && metrics.height() <= cell.height(),
                     qPrintable(text));
        }
    }
    // The week runs from Sunday to Saturday. Comparing the two ends is enough, as there are seven
    // columns.
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QString::fromUtf8("日"));
    QCOMPARE(model->data(model->index(0, 6), Qt::DisplayRole).toString(), QString::fromUtf8("土"));
}

void MainWindowTest::startsOnTodayInTheNoEntryView()
{
    openWindow();
    // The set is fresh and holds no entry, so today has to open in this view.
    verifyNoEntryView(QDate::currentDate());
    QVERIFY(!menuItem("mnuConfigAutoCreate")->isChecked());
    QCOMPARE(m_prompts->script.messages.size(), 0);
}

void MainWindowTest::startsOnTodaysEntryInTheEntryView_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("titleText");
    QTest::addColumn<QString>("bodyText");
    // The first line of the file is the title and the rest is the body. The box shows every CR LF
    // as a single line feed, so the blank line in the file comes out as two of them in a row.
    QTest::newRow("title and body") << cp932("晴れ\r\n一行目\r\n\r\n三行目") << QString::fromUtf8("晴れ")
                                    << QString::fromUtf8("一行目\n\n三行目");
    // The file exists, so the boxes have to be enabled although the title reads like that of a day
    // without an entry. The view must follow the file, not the text.
    QTest::newRow("the title typed as the no-entry text")
        << QByteArray("File not exist.\r\nbody") << NoEntryTitle << QStringLiteral("body");
    // The one line end closes an empty title and leaves an empty body.
    QTest::newRow("two-byte empty entry") << QByteArray("\r\n") << QString() << QString();
    // Only another program makes an empty file; it shows as an empty entry.
    QTest::newRow("zero bytes") << QByteArray() << QString() << QString();
}

void MainWindowTest::startsOnTodaysEntryInTheEntryView()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, titleText);
    QFETCH(QString, bodyText);
    // Written before the window is made, because today's entry is loaded at start-up.
    writeEntry(QDate::currentDate(), file);
    openWindow();
    verifyEntryView(QDate::currentDate(), titleText, bodyText);
    QVERIFY(!window()->editor().EntryChanged());
    QCOMPARE(m_prompts->script.messages.size(), 0);
}

void MainWindowTest::anEditIsSavedWhenAnotherDayIsClicked()
{
    writeEntry(January5th, QByteArray("Old\r\nold body"));
    writeEntry(January20th, cp932("二十日\r\n本文"));
    openWindow();
    clickDay(January5th);
    verifyEntryView(January5th, QStringLiteral("Old"), QStringLiteral("old body"));

    title()->setFocus();
    // With the old title selected, the typed letters replace it instead of being added to it.
    title()->selectAll();
    QTest::keyClicks(title(), QStringLiteral("New"));
    body()->setFocus();
    body()->moveCursor(QTextCursor::End);
    QTest::keyClick(body(), Qt::Key_Return);
    QTest::keyClicks(body(), QStringLiteral("second line"));
    QVERIFY(window()->editor().EntryChanged());
    // nothing is written while typing
    QCOMPARE(entryBytes(January5th), QByteArray("Old\r\nold body"));

    clickDay(January20th);
    // The Return typed into the body is written as CR LF between the two lines, and the title line
    // is closed the same way.
    QCOMPARE(entryBytes(January5th), QByteArray("New\r\nold body\r\nsecond line"));
    verifyEntryView(January20th, QString::fromUtf8("二十日"), QString::fromUtf8("本文"));
    QVERIFY(!window()->editor().EntryChanged());
}

void MainWindowTest::withoutAnEditNothingIsWritten()
{
    writeEntry(January5th, QByteArray("Title\r\nbody\r\n"));
    // The time of writing tells apart a file left alone and one written again with the same bytes,
    // which the comparison of contents cannot.
    const auto written = fs::last_write_time(entryFile(January5th));
    openWindow();
    clickDay(January5th);
    clickDay(January20th);
    // Passing through an empty day must leave nothing behind either; the check for its file comes
    // after closing, the last point at which something could be saved.
    verifyNoEntryView(January20th);
    clickDay(January5th);
    closeWindow();
    QCOMPARE(entryBytes(January5th), QByteArray("Title\r\nbody\r\n"));
    QCOMPARE(fs::last_write_time(entryFile(January5th)), written);
    QVERIFY(!fs::exists(entryFile(January20th)));
    // One file in the folder: neither a second entry nor a copy or temporary file was left next to
    // it.
    QCOMPARE(std::distance(fs::directory_iterator(entryFile(January5th).parent_path()), {}), 1);
}

void MainWindowTest::clickingTheShownDayAgainSavesAndReloadsIt()
{
    writeEntry(January5th, QByteArray("T\r\na"));
    openWindow();
    clickDay(January5th);
    body()->setFocus();
    body()->moveCursor(QTextCursor::End);
    QTest::keyClick(body(), Qt::Key_Return);
    QCOMPARE(body()->toPlainText(), QStringLiteral("a\n"));
    // The selected date does not change with this click, so QCalendarWidget reports no change of
    // selection. Saving and reloading have to hang on the click itself.
    clickDay(January5th);
    QCOMPARE(entryBytes(January5th), QByteArray("T\r\na\r\n"));
    // The reading rule drops the line end at the very end of the file.
    verifyEntryView(January5th, QStringLiteral("T"), QStringLiteral("a"));
    QVERIFY(!window()->editor().EntryChanged());
}

void MainWindowTest::createThenAnotherDayWritesTheDefaultTitle()
{
    openWindow();
    clickDay(January5th);
    verifyNoEntryView(January5th);
    QTest::mouseClick(child<QPushButton>("btnCreate"), Qt::LeftButton);
    verifyEntryView(January5th, NewEntryTitle, QString());
    // Creating marks the entry as changed although nobody has typed. Without that, leaving the day
    // would lose it.
    QVERIFY(window()->editor().EntryChanged());
    QVERIFY2(!fs::exists(entryFile(January5th)), "nothing is written on Create");
    clickDay(January20th);
    // The title, its line end and an empty body.
    QCOMPARE(entryBytes(January5th), cp932("%M月%D日(%W)の日記\r\n"));
    verifyNoEntryView(January20th);
}

void MainWindowTest::doubleClickCreatesInTheNoEntryView()
{
    openWindow();
    doubleClickDay(January5th);
    verifyEntryView(January5th, NewEntryTitle, QString());
    QVERIFY(window()->editor().EntryChanged());
    // Neither click of the two may raise a box: the first meets an empty day, the second creates.
    QCOMPARE(m_prompts->script.messages.size(), 0);
}

void MainWindowTest::doubleClickAsksToDeleteInTheEntryView()
{
    writeEntry(January5th, QByteArray("T\r\nb"));
    openWindow();
    // The answer is queued before the click because the box is asked and answered while the click
    // is still being handled.
    m_prompts->script.answerMessage(QMessageBox::No);
    doubleClickDay(January5th);
    QCOMPARE(m_prompts->script.messages.size(), 1);
    QCOMPARE(m_prompts->script.messages.first().text, QString::fromUtf8("この日の記述を削除しますか？"));
    // The first half of the double-click loaded the entry, and No leaves it just as loaded.
    verifyEntryView(January5th, QStringLiteral("T"), QStringLiteral("b"));

    m_prompts->script.answerMessage(QMessageBox::Yes);
    doubleClickDay(January5th);
    QVERIFY(!fs::exists(entryFile(January5th)));
    verifyNoEntryView(January5th);
}

void MainWindowTest::enterOnTheCalendarCreatesAndDeletesNothing()
{
    writeEntry(January20th, QByteArray("T\r\nb"));
    openWindow();
    activateWindow();
    // QCalendarWidget emits activated for Enter as well as for a double-click. The spy shows that
    // the signal did go out, so the checks below prove that the window does not act on it, not
    // merely that the key went astray.
    QSignalSpy activated(calendar(), &QCalendarWidget::activated);
    clickDay(January5th);
    dayGrid()->setFocus();
    QTest::keyClick(dayGrid(), Qt::Key_Return);
    QCOMPARE(activated.size(), 1);
    verifyNoEntryView(January5th);

    clickDay(January20th);
    // The key on the number pad has its own key code, hence the second try with Key_Enter.
    QTest::keyClick(dayGrid(), Qt::Key_Enter);
    QCOMPARE(activated.size(), 2);
    // no delete question
    QCOMPARE(m_prompts->script.messages.size(), 0);
    verifyEntryView(January20th, QStringLiteral("T"), QStringLiteral("b"));
}

void MainWindowTest::deleteAnsweredNoChangesNothing()
{
    writeEntry(January5th, QByteArray("T\r\nb"));
    openWindow();
    clickDay(January5th);
    // Setting a line edit's text leaves the cursor at its end, so the title becomes "Tx". The edit
    // is there to show that answering No keeps unsaved typing as well as the file.
    QTest::keyClicks(title(), QStringLiteral("x"));
    m_prompts->script.answerMessage(QMessageBox::No);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);

    QCOMPARE(m_prompts->script.messages.size(), 1);
    const ui::Message &asked = m_prompts->script.messages.first();
    QCOMPARE(asked.title, QString::fromUtf8("削除確認"));
    QCOMPARE(asked.text, QString::fromUtf8("この日の記述を削除しますか？"));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    // With No as the default, a stray Enter on the box deletes nothing.
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QCOMPARE(entryBytes(January5th), QByteArray("T\r\nb"));
    verifyEntryView(January5th, QStringLiteral("Tx"), QStringLiteral("b"));
    QVERIFY(window()->editor().EntryChanged());
}

void MainWindowTest::deleteAnsweredYesRemovesTheFileAndDropsTheEdits()
{
    writeEntry(January5th, QByteArray("T\r\nb"));
    openWindow();
    clickDay(January5th);
    QTest::keyClicks(title(), QStringLiteral("edited"));
    m_prompts->script.answerMessage(QMessageBox::Yes);
    menuItem("mnuFileDelete")->trigger();
    QVERIFY(!fs::exists(entryFile(January5th)));
    QVERIFY2(fs::is_directory(entryFile(January5th).parent_path()), "the month folder stays");
    verifyNoEntryView(January5th);
    // Closing is a point at which changes are saved. An edit that had outlived the deletion would
    // bring the file back here.
    closeWindow();
    QVERIFY2(!fs::exists(entryFile(January5th)), "nothing is saved for it afterwards");
}

void MainWindowTest::deleteAfterCreateRemovesNothingAndShowsTheNoEntryView()
{
    openWindow();
    clickDay(January5th);
    // The entry exists in the boxes only, so the deletion finds no file and has to take that as
    // done, not as a failure.
    menuItem("mnuFileCreate")->trigger();
    m_prompts->script.answerMessage(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);
    // the question only, no error
    QCOMPARE(m_prompts->script.messages.size(), 1);
    verifyNoEntryView(January5th);
    closeWindow();
    // Not even the month folder has been made, neither by creating, nor by deleting, nor by
    // closing.
    QVERIFY(!fs::exists(entryFile(January5th).parent_path()));
}

void MainWindowTest::deleteActsOnTheShownDayNotOnAKeyMovedSelection()
{
    writeEntry(January5th, QByteArray("five\r\n"));
    writeEntry(January5th.addDays(1), QByteArray("six\r\n"));
    openWindow();
    clickDay(January5th);
    dayGrid()->setFocus();
    // The arrow key moves the calendar's own selection to the 6th while the window goes on showing
    // the 5th, the state in which deleting by the calendar's selection would hit the wrong file.
    QTest::keyClick(dayGrid(), Qt::Key_Right);
    QCOMPARE(calendar()->selectedDate(), January5th.addDays(1));
    // keys select no date in the window's sense
    QCOMPARE(window()->editor().CurrentDate(), January5th);

    m_prompts->script.answerMessage(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);
    QVERIFY(!fs::exists(entryFile(January5th)));
    QCOMPARE(entryBytes(January5th.addDays(1)), QByteArray("six\r\n"));
    // This also asks that the calendar's selection is back on the 5th, so that after the deletion
    // both agree again.
    verifyNoEntryView(January5th);
}

void MainWindowTest::aDeleteThatFailsKeepsTheEntry()
{
    // The file is made read-only next. Removing a file needs write permission on its folder, not
    // on the file itself, so the system alone would let it go; the deletion has to be refused by
    // the program.
    writeEntry(January5th, QByteArray("T\r\nb"));
    ::chmod(entryFile(January5th).c_str(), 0444);
    openWindow();
    clickDay(January5th);
    QTest::keyClicks(title(), QStringLiteral("x"));
    m_prompts->script.answerMessage(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>("btnDelete"), Qt::LeftButton);

    // First the question, answered Yes, then the error.
    QCOMPARE(m_prompts->script.messages.size(), 2);
    const ui::Message &error = m_prompts->script.messages.at(1);
    QCOMPARE(error.title, QStringLiteral("QH"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QVERIFY2(error.text.startsWith(QString::fromUtf8("2005年1月5日の日記を削除できませんでした。")), qPrintable(error.text));
    QCOMPARE(entryBytes(January5th), QByteArray("T\r\nb"));
    verifyEntryView(January5th, QStringLiteral("Tx"), QStringLiteral("b"));
    QVERIFY(window()->editor().EntryChanged());
}

void MainWindowTest::aSaveThatFailsKeepsTheTextAndTheDay_data()
{
    QTest::addColumn<int>("blocker");
    // A plain file with the folder's name makes creating the folder fail for root as well, which
    // taking away permissions would not.
    QTest::newRow("a file where the month folder must be") << 0;
    QTest::newRow("the set folder is gone") << 1;
}

void MainWindowTest::aSaveThatFailsKeepsTheTextAndTheDay()
{
    QFETCH(int, blocker);
    openWindow();
    clickDay(January5th);
    menuItem("mnuFileCreate")->trigger();
    QTest::keyClicks(body(), QStringLiteral("keep me"));
    const fs::path monthFolder = entryFile(January5th).parent_path();
    if (blocker == 0)
        writeFileBytes(monthFolder, QByteArray("not a folder"));
    else
        fs::remove_all(setFolder());

    // The shown day is saved before the other one is loaded. When the save fails, the change of
    // day stops there, and the calendar has to go back to the 5th.
    clickDay(January20th);
    QCOMPARE(m_prompts->script.messages.size(), 1);
    const ui::Message &error = m_prompts->script.messages.first();
    QCOMPARE(error.title, QStringLiteral("QH"));
    QCOMPARE(error.buttons, QMessageBox::Ok);
    QVERIFY2(error.text.startsWith(QString::fromUtf8("2005年1月5日の日記を保存できませんでした。\r\n")),
             qPrintable(error.text));
    // The reason after the first line has to name the path that stood in the way, so the person
    // can find it.
    QVERIFY2(error.text.contains(QString::fromStdString(monthFolder.filename().string())), qPrintable(error.text));
    verifyEntryView(January5th, NewEntryTitle, QStringLiteral("keep me"));
    QVERIFY(window()->editor().EntryChanged());

    // Once the cause is gone, the next selection saves the kept text.
    if (blocker == 0)
        fs::remove(monthFolder);
    else
        fs::create_directory(setFolder());
    clickDay(January20th);
    // Still the one message from the first try: this save raised none.
    QCOMPARE(m_prompts->script.messages.size(), 1);
    QCOMPARE(entryBytes(January5th), cp932("%M月%D日(%W)の日記\r\nkeep me"));
    verifyNoEntryView(January20th);
}

void MainWindowTest::aLoadThatFailsStaysOnTheShownDay()
{
    // A regular file that even root cannot open for reading.
    const fs::path unreadable = "/sys/bus/pci/rescan";
    // Some machines and containers do not have this file, and there the test is skipped instead of
    // failing.
    if (!fs::is_regular_file(unreadable) || ::access(unreadable.c_str(), F_OK) != 0)
        QSKIP("no write-only system file here to stand for an unreadable entry");
    fs::create_directories(entryFile(January20th).parent_path());
    // The link gives the 20th an entry that exists but cannot be read, so the day must not pass
    // for one without an entry.
    fs::create_symlink(unreadable, entryFile(January20th));
    writeEntry(January5th, QByteArray("T\r\nb"));
    openWindow();
    clickDay(January5th);
    QTest::keyClicks(title(), QStringLiteral("x"));

    clickDay(January20th);
    QCOMPARE(m_prompts->script.messages.size(), 1);
    QVERIFY2(m_prompts->script.messages.first().text.startsWith(
                 QString::fromUtf8("2005年1月20日の日記を読み込めませんでした。\r\n")),
             qPrintable(m_prompts->script.messages.first().text));
    // the shown entry was saved first
    QCOMPARE(entryBytes(January5th), QByteArray("Tx\r\nb"));
    // The calendar was clicked on the 20th and must be back on the 5th. The edit is still shown
    // but no longer counts as a change, because it reached the disk before the loading failed.
    verifyEntryView(January5th, QStringLiteral("Tx"), QStringLiteral("b"));
    QVERIFY(!window()->editor().EntryChanged());
}

void MainWindowTest::autoCreateFromStartToCloseWritesTodaysEntry()
{
    // Set before the window is made, because start-up is where it is acted on.
    m_set->state.FormatSettings.AutoCreate = true;
    openWindow();
    // Taken from the window, so every later check speaks of the day it started on.
    const QDate today = window()->editor().CurrentDate();
    verifyEntryView(today, NewEntryTitle, QString());
    QVERIFY(window()->editor().EntryChanged());
    QVERIFY(menuItem("mnuConfigAutoCreate")->isChecked());
    QVERIFY(!fs::exists(entryFile(today)));
    closeWindow();
    QCOMPARE(entryBytes(today), cp932("%M月%D日(%W)の日記\r\n"));
}

void MainWindowTest::autoCreateCreatesNothingWhenTodayHasAnEntry()
{
    m_set->state.FormatSettings.AutoCreate = true;
    // The setting is on, but the day already has a file: start-up must load it and not put the
    // default title in its place.
    writeEntry(QDate::currentDate(), QByteArray("Mine\r\n"));
    openWindow();
    verifyEntryView(QDate::currentDate(), QStringLiteral("Mine"), QString());
    QVERIFY(!window()->editor().EntryChanged());
    closeWindow();
    QCOMPARE(entryBytes(QDate::currentDate()), QByteArray("Mine\r\n"));
}

void MainWindowTest::autoCreateSwitchReachesQhCfgAtClosing()
{
    openWindow();
    QAction *autoCreate = menuItem("mnuConfigAutoCreate");
    // Three switches in all: on, off and on again. The state follows each at once, while the file
    // waits for closing and holds the last value.
    autoCreate->trigger();
    QVERIFY(autoCreate->isChecked());
    QVERIFY(m_set->state.FormatSettings.AutoCreate);
    QVERIFY2(!fs::exists(setFolder() / "QH.cfg"), "written only at closing");
    autoCreate->trigger();
    QVERIFY(!m_set->state.FormatSettings.AutoCreate);
    autoCreate->trigger();
    closeWindow();
    Result<settings::FormatSettings> saved = settings::LoadFormatSettings(setFolder() / "QH.cfg");
    QVERIFY(saved);
    QVERIFY(saved.value().AutoCreate);
    QVERIFY2(!fs::exists(entryFile(QDate::currentDate())), "the switch creates nothing by itself");
}

void MainWindowTest::aQhCfgUnreadableAtStartIsNotWrittenOver()
{
    writeFileBytes(setFolder() / "QH.cfg", "templates start-up could not read");
    // Set by hand in place of a start-up that failed to read the file. It tells closing to leave
    // the file alone.
    m_set->state.keepFormatSettingsFile = true;
    openWindow();
    // Changes a setting, so that closing would have something to write if it did not heed the
    // flag.
    menuItem("mnuConfigAutoCreate")->trigger();
    closeWindow();
    QCOMPARE(readFileBytes(setFolder() / "QH.cfg"), QByteArray("templates start-up could not read"));
}

void MainWindowTest::closingStepsRunInOrder_data()
{
    QTest::addColumn<bool>("byQuitShortcut");
    QTest::newRow("close box") << false;
    QTest::newRow("Ctrl+Q") << true;
}

void MainWindowTest::closingStepsRunInOrder()
{
    QFETCH(bool, byQuitShortcut);
    m_set->state.FormatSettings.Header = QStringLiteral("<html>");
    openWindow();
    clickDay(January5th);
    menuItem("mnuFileCreate")->trigger();
    QTest::keyClicks(body(), QStringLiteral("typed"));

    // QH.cfg is written before the entry is saved.
    bool entryWrittenBeforeQhCfg = true;
    // The flag starts as true and is cleared only when a box comes up and the entry is not yet on
    // the disk. A run in which no box appears therefore fails instead of passing unnoticed.
    m_prompts->onMessage = [&](const ui::Message &) { entryWrittenBeforeQhCfg = fs::exists(entryFile(January5th)); };
    fs::create_directory(setFolder() / "QH.cfg");  // the settings cannot be saved: the person is told
    if (byQuitShortcut) {
        activateWindow();
        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    } else {
        closeWindow();
    }
    QVERIFY(!window()->isVisible());
    // One message only: failed settings do not keep the window open, and the entry is still saved
    // after them, as the bytes below show.
    QCOMPARE(m_prompts->script.messages.size(), 1);
    QVERIFY2(m_prompts->script.messages.first().text.startsWith(QString::fromUtf8("書式設定 QH.cfg を保存できませんでした。")),
             qPrintable(m_prompts->script.messages.first().text));
    QVERIFY(!entryWrittenBeforeQhCfg);
    QCOMPARE(entryBytes(January5th), cp932("%M月%D日(%W)の日記\r\ntyped"));

    // With QH.cfg writable, both files are written.
    fs::remove(setFolder() / "QH.cfg");
    m_prompts->onMessage = nullptr;
    // A second run on the same set. The entry now comes from the disk, so the edit is made on what
    // the first run saved.
    openWindow();
    clickDay(January5th);
    QTest::keyClicks(title(), QStringLiteral("!"));
    closeWindow();
    QCOMPARE(entryBytes(January5th), cp932("%M月%D日(%W)の日記!\r\ntyped"));
    // The expected bytes are made from the state in memory, so the whole file is compared without
    // spelling out its format here.
    QCOMPARE(readFileBytes(setFolder() / "QH.cfg"),
             text::encode(settings::formatSettingsText(m_set->state.FormatSettings)));
}

void MainWindowTest::closingInTheNoEntryViewWritesNoEntry()
{
    openWindow();
    clickDay(January5th);
    closeWindow();
    QVERIFY(!fs::exists(entryFile(January5th).parent_path()));
    QVERIFY(!fs::exists(entryFile(QDate::currentDate()).parent_path()));
    // The settings are written at every such closing, even when there is no entry to save.
    QVERIFY(fs::is_regular_file(setFolder() / "QH.cfg"));
}

void MainWindowTest::aFailedSaveAtClosingIsRetriedOrDroppedOnlyByChoice()
{
    openWindow();
    clickDay(January5th);
    menuItem("mnuFileCreate")->trigger();
    QTest::keyClicks(body(), QStringLiteral("precious"));
    const fs::path monthFolder = entryFile(January5th).parent_path();
    writeFileBytes(monthFolder, QByteArray("blocker"));

    // Retry while it still fails asks again; the last Retry, with the cause gone, saves.
    int asked = 0;
    // The first box leaves the blocker where it is, so the retry fails and asks again. During the
    // second box the blocker is removed, and the retry that follows it saves. That makes two
    // messages for two answers, with no third box.
    m_prompts->onMessage = [&](const ui::Message &) {
        if (++asked == 2)
            fs::remove(monthFolder);
    };
    m_prompts->script.answerMessage(QMessageBox::Retry);
    m_prompts->script.answerMessage(QMessageBox::Retry);
    closeWindow();
    QCOMPARE(m_prompts->script.messages.size(), 2);
    for (const ui::Message &asked : m_prompts->script.messages) {
        QCOMPARE(asked.title, QStringLiteral("QH"));
        QCOMPARE(asked.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        // With Retry as the default, a stray Enter does not throw the text away; that takes a
        // choice of Cancel.
        QCOMPARE(asked.defaultButton, QMessageBox::Retry);
        QVERIFY(asked.text.startsWith(QString::fromUtf8("2005年1月5日の日記を保存できませんでした。")));
    }
    QCOMPARE(entryBytes(January5th), cp932("%M月%D日(%W)の日記\r\nprecious"));

    // Cancel closes without saving.
    m_prompts->onMessage = nullptr;
    // Starts the count again, so the one message expected below belongs to the second run.
    m_prompts->script.messages.clear();
    openWindow();
    clickDay(January20th);
    menuItem("mnuFileCreate")->trigger();
    // The first run has made a real folder here with the entry in it, so it is removed with its
    // contents before a file can take its name. The 20th lies in the same month and is blocked by
    // it too.
    fs::remove_all(monthFolder);
    writeFileBytes(monthFolder, QByteArray("blocker"));
    m_prompts->script.answerMessage(QMessageBox::Cancel);
    closeWindow();
    QCOMPARE(m_prompts->script.messages.size(), 1);
    QVERIFY(!window()->isVisible());
    // The blocker is as it was: giving up the entry did not clear anything out of its way.
    QCOMPARE(readFileBytes(monthFolder), QByteArray("blocker"));
}

// The text box knows a single kind of line break, so the kind each one had in the file has to be
// remembered apart from the shown text. The rows mix lone CR, lone LF and CR LF and edit either
// the title or the body; apart from the typed character the file has to come back byte for byte.
void MainWindowTest::anUnrelatedEditSavesEveryOtherByteAsTheFileHeldIt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typedIn");  // "title" or "body", typed at its end
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("loneCr") << QByteArray("T\r\na\rb\r\nc") << "body" << QByteArray("T\r\na\rb\r\nc!");
    QTest::newRow("loneLf") << QByteArray("T\na\nb\n\nc") << "body" << QByteArray("T\na\nb\n\nc!");
    QTest::newRow("crCrLf") << QByteArray("T\r\na\r\r\nb") << "body" << QByteArray("T\r\na\r\r\nb!");
    // The line end after the title is a lone LF and must stay one, although it is the title line
    // that is edited.
    QTest::newRow("lineEndsOfTheBodyWhenTheTitleIsEdited")
        << QByteArray("T\na\rb\nc\r\r\nd") << "title" << QByteArray("T!\na\rb\nc\r\r\nd");
    // Longer than 32767 characters, the length at which a QLineEdit cuts its text unless told
    // otherwise. A title cut on loading would be saved short.
    const QByteArray longTitle(40000, 'x');
    QTest::newRow("titleOf40000CharactersEdited") << longTitle + "\r\nbody" << "title" << longTitle + "!\r\nbody";
}

void MainWindowTest::anUnrelatedEditSavesEveryOtherByteAsTheFileHeldIt()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typedIn);
    QFETCH(QByteArray, saved);
    writeEntry(January5th, file);
    openWindow();
    clickDay(January5th);
    if (typedIn == QLatin1String("title")) {
        title()->setFocus();
        // The argument false moves the cursor to the end without selecting, so that the typed
        // character is added and replaces nothing.
        title()->end(false);
        QTest::keyClicks(title(), QStringLiteral("!"));
    } else {
        body()->setFocus();
        body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(body(), QStringLiteral("!"));
    }
    // Leaving the day is what writes the file.
    clickDay(January20th);
    QCOMPARE(entryBytes(January5th), saved);
}

void MainWindowTest::textBoxesKeepTheirOwnCopyAndSelectAll()
{
    writeEntry(January5th, QByteArray("Copy me\r\nline one\r\nline two"));
    openWindow();
    // Ctrl+C and Ctrl+A are also shortcuts of the menus. In an active window those shortcuts are
    // live, so the boxes really have to win the keys here.
    activateWindow();
    clickDay(January5th);
    // What an earlier test or program left on the clipboard could otherwise pass for a copy.
    QApplication::clipboard()->clear();

    title()->setFocus();
    title()->selectAll();
    QTest::keyClick(title(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Copy me"));

    body()->setFocus();
    QTest::keyClick(body(), Qt::Key_A, Qt::ControlModifier);
    // QTextCursor gives a paragraph break as U+2029 and not as a line feed.
    QCOMPARE(body()->textCursor().selectedText(), QStringLiteral("line one\u2029line two"));
    QVERIFY(!menuItem("mnuConfigAutoCreate")->isChecked());
    QVERIFY(!m_set->state.FormatSettings.AutoCreate);

    // Ctrl+D is no editing key of a text box: it deletes, from anywhere.
    m_prompts->script.answerMessage(QMessageBox::No);
    QTest::keyClick(body(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m_prompts->script.messages.size(), 1);
}

void MainWindowTest::outsideTheTextBoxesCtrlCCreatesAndCtrlASwitches()
{
    openWindow();
    activateWindow();
    clickDay(January5th);
    dayGrid()->setFocus();
    // With the focus on the calendar no text box claims the key, so it reaches the menu item.
    QTest::keyClick(dayGrid(), Qt::Key_C, Qt::ControlModifier);
    verifyEntryView(January5th, NewEntryTitle, QString());

    // The button can take the focus because the entry just created has enabled it.
    child<QPushButton>("btnDelete")->setFocus();
    QTest::keyClick(child<QPushButton>("btnDelete"), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(menuItem("mnuConfigAutoCreate")->isChecked());
    QVERIFY(m_set->state.FormatSettings.AutoCreate);
}

void MainWindowTest::daysWithEntriesAreBoldOnTheCalendar()
{
    const QDate february1st(2005, 2, 1);
    writeEntry(January20th, QByteArray("T\r\n"));
    writeEntry(february1st, QByteArray("T\r\n"));
    openWindow();
    // Reads the format set for one date on the calendar. Dates without one come back with the
    // default weight.
    const auto bold = [this](QDate date) { return calendar()->dateTextFormat(date).fontWeight() == QFont::Bold; };
    clickDay(January5th);
    QVERIFY(bold(January20th));
    QVERIFY2(bold(february1st), "the next month's first days are on the page");
    QVERIFY(!bold(January5th));

    menuItem("mnuFileCreate")->trigger();
    // Leaving the day saves the new entry. The page is not turned here, so the mark has to come
    // from the save itself.
    clickDay(January5th.addDays(1));
    QVERIFY2(bold(January5th), "marked once saved");

    clickDay(January20th);
    m_prompts->script.answerMessage(QMessageBox::Yes);
    menuItem("mnuFileDelete")->trigger();
    QVERIFY(!bold(January20th));

    // Turning the page reads the months of the new page only.
    calendar()->setCurrentPage(2005, 4);
    // April's page runs from 27 March to 7 May, so 1 February is not on it and has lost its mark.
    QVERIFY(!bold(february1st));
    const QDate february27th(2005, 2, 27);
    // Written past the window, straight to the disk. Turning to March has to look at the folders
    // again, and that page begins with 27 February.
    writeEntry(february27th, QByteArray("T\r\n"));
    calendar()->setCurrentPage(2005, 3);
    QVERIFY2(bold(february27th), "a grey day of the previous month on the page");
}

// Line breaks are not counted, a character beyond the BMP counts once; the
// month's count holds the shown body as typed in place of its file.
void MainWindowTest::characterCountsFollowTheShownEntryAndItsMonth()
{
    const QDate january25th(2005, 1, 25);
    const QDate february1st(2005, 2, 1);
    // Three characters with the line break left out. With the one of the 25th, January holds 4.
    writeEntry(January20th, cp932("T\r\nあい\r\nう\r\n"));
    writeEntry(january25th, cp932("T\r\n鮭\r\n"));
    writeEntry(february1st, cp932("T\r\nabcde\r\n"));
    openWindow();
    auto *count = child<QLabel>("lblCount");
    const auto counts = [](int entry, int month) {
        return QString::fromUtf8("文字数: %1（この月: %2）").arg(entry).arg(month);
    };
    QVERIFY(count->isVisible());
    QVERIFY(count->geometry().top() > body()->geometry().bottom());
    QCOMPARE(count->geometry().left(), body()->geometry().left());
    // Tried with numbers far larger than those of the test, so that the label has room for a long
    // entry and a full month.
    QVERIFY(count->fontMetrics().horizontalAdvance(counts(10000, 100000)) < count->width());

    clickDay(January5th);
    QCOMPARE(count->text(), counts(0, 4));
    clickDay(January20th);
    QCOMPARE(count->text(), counts(3, 4));
    body()->moveCursor(QTextCursor::End);
    body()->insertPlainText(QString::fromUtf8("😀\nx"));
    // The character beyond the BMP and the x add two, and the line feed nothing: 3 + 2 = 5 for the
    // entry. With the one of the 25th the month has 6, although the file still holds the old text.
    QCOMPARE(count->text(), counts(5, 6));
    QTest::keyClick(body(), Qt::Key_Backspace);
    QCOMPARE(count->text(), counts(4, 5));

    clickDay(february1st);
    // A new month: only its own entry counts, so both numbers are 5.
    QCOMPARE(count->text(), counts(5, 5));
    // CP932 has no 😀: the saved January 20th holds "&#128512;" in its place.
    clickDay(january25th);
    // The saved reference has nine characters, so the 20th now counts 3 + 9 = 12, and the 25th
    // adds 1.
    QCOMPARE(count->text(), counts(1, 13));
    m_prompts->script.answerMessage(QMessageBox::Yes);
    menuItem("mnuFileDelete")->trigger();
    // The deleted entry leaves both numbers at once: 1 - 1 = 0 and 13 - 1 = 12.
    QCOMPARE(count->text(), counts(0, 12));
}

using BodyEdit = std::function<void(QPlainTextEdit &)>;

void MainWindowTest::theCountAfterEveryEditIsTheRecountOfTheBody_data()
{
    // Without an anchor this only places the caret. With one, the caret is set at the anchor first
    // and then moved to the position with the anchor kept, which selects what lies between them.
    const auto caretAt = [](QPlainTextEdit &box, int position, int anchor = -1) {
        QTextCursor caret = box.textCursor();
        caret.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0)
            caret.setPosition(position, QTextCursor::KeepAnchor);
        box.setTextCursor(caret);
    };
    // The body "one\rtwo\nthree\r\nfour": each kind of line break the file can hold.
    QTest::addColumn<QList<BodyEdit>>("steps");
    // The first Backspace takes back the line break, which was never counted, and the second takes
    // the "c", which was.
    QTest::newRow("typing and deleting at the end") << QList<BodyEdit>{
        [](QPlainTextEdit &box) {
            box.moveCursor(QTextCursor::End);
            QTest::keyClicks(&box, QStringLiteral("abc"));
        },
        [](QPlainTextEdit &box) { QTest::keyClick(&box, Qt::Key_Return); },
        [](QPlainTextEdit &box) { QTest::keyClick(&box, Qt::Key_Backspace); },
        [](QPlainTextEdit &box) { QTest::keyClick(&box, Qt::Key_Backspace); },
    };
    QTest::newRow("backspace and delete across line breaks") << QList<BodyEdit>{
        [=](QPlainTextEdit &box) {
            caretAt(box, 4);  // start of "two", after the lone CR
            QTest::keyClick(&box, Qt::Key_Backspace);
        },
        [](QPlainTextEdit &box) {
            box.moveCursor(QTextCursor::EndOfLine);
            QTest::keyClick(&box, Qt::Key_Delete);  // the lone LF
        },
        [=](QPlainTextEdit &box) {
            // The two joins have made the first line "onetwothree", so the break is at 11 and
            // "four" starts at 12. Positions 1 to 12 cover "netwothree" and the break, and "ofour"
            // is left.
            caretAt(box, 12, 1);  // from "n" of "one" into "four"
            QTest::keyClick(&box, Qt::Key_Delete);
        },
    };
    QTest::newRow("a paste of lines over a selection, undone and redone") << QList<BodyEdit>{
        [=](QPlainTextEdit &box) {
            QApplication::clipboard()->setText(QString::fromUtf8("x\ny😀\rz\r\n"));
            // From before the "e" of "one" at 2 to after the "t" of "three" at 9. The paste takes
            // away two line breaks and puts in others of different kinds, in a single change.
            caretAt(box, 9, 2);
            box.paste();
        },
        [](QPlainTextEdit &box) { box.undo(); },
        [](QPlainTextEdit &box) { box.redo(); },
        [](QPlainTextEdit &box) { box.undo(); },
    };
    QTest::newRow("characters beyond the BMP, and one split") << QList<BodyEdit>{
        [](QPlainTextEdit &box) {
            box.moveCursor(QTextCursor::Start);
            // Each of the two takes two UTF-16 units: the first positions 0 to 2, the second 2 to
            // 4. The count must go up by two, not by four.
            box.insertPlainText(QString::fromUtf8("𠮷😀"));
        },
        [=](QPlainTextEdit &box) {
            caretAt(box, 3);  // between the halves of 😀
            // The two halves now stand apart with a letter between them. The characters around a
            // change are altered by it too, so looking at the inserted text alone does not give
            // the difference.
            box.insertPlainText(QStringLiteral("a"));
        },
        [=](QPlainTextEdit &box) {
            caretAt(box, 4, 3);  // the "a" again: the halves meet once more
            QTest::keyClick(&box, Qt::Key_Delete);
        },
        [](QPlainTextEdit &box) {
            box.moveCursor(QTextCursor::Start);
            // Takes the first character away with both of its units.
            QTest::keyClick(&box, Qt::Key_Delete);
        },
    };
    QTest::newRow("an input method's preedit, then its commit over a selection") << QList<BodyEdit>{
        [=](QPlainTextEdit &box) {
            // The end of "two": its letters have the positions 4 to 6, and the break follows at 7.
            caretAt(box, 7);
            // Preedit text is shown in the box but does not belong to the document, so the count
            // must stay as it was.
            QInputMethodEvent preedit(QString::fromUtf8("にっき"), {});
            QApplication::sendEvent(&box, &preedit);
        },
        [](QPlainTextEdit &box) {
            QInputMethodEvent commit;
            // Counted from the caret at 7: three back is 4, and three units from there are
            // replaced. Two characters take the place of three.
            commit.setCommitString(QString::fromUtf8("日記"), -3, 3);  // in place of "two"
            QApplication::sendEvent(&box, &commit);
        },
        [](QPlainTextEdit &box) { box.undo(); },
    };
    // Shift and Return put in a line separator within the paragraph instead of starting a new one,
    // so the count meets a line break of another make.
    QTest::newRow("everything selected and typed over") << QList<BodyEdit>{
        [](QPlainTextEdit &box) {
            box.selectAll();
            QTest::keyClicks(&box, QStringLiteral("q"));
        },
        [](QPlainTextEdit &box) { QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier); },
        [](QPlainTextEdit &box) { box.undo(); },
        [](QPlainTextEdit &box) { box.undo(); },
    };
}

// The count follows each change by its difference; after every step it is
// what counting the whole body again gives, and the month's count moves
// with it.
void MainWindowTest::theCountAfterEveryEditIsTheRecountOfTheBody()
{
    QFETCH(QList<BodyEdit>, steps);
    writeEntry(January20th, cp932("T\r\none\rtwo\nthree\r\nfour\r\n"));
    writeEntry(January5th, cp932("T\r\nあい\r\n"));
    openWindow();
    clickDay(January20th);
    auto *count = child<QLabel>("lblCount");
    const auto recounted = [this] {
        // Counted afresh from the entry the editor would save. The 2 is for the two characters of
        // 5 January, the only other entry of the month.
        const qint64 entry = diary::countCharacters(window()->editor().shownEntry().Body);
        return diary::characterCountText(entry, entry + 2);
    };
    // Before any step: 3 + 3 + 5 + 4 = 15 characters for the entry and 17 for the month.
    QCOMPARE(count->text(), recounted());
    for (qsizetype step = 0; step < steps.size(); ++step) {
        // The steps work on the same box one after another, so each starts from the text the one
        // before has left, and a wrong difference would be carried along to the next check.
        steps[step](*body());
        QVERIFY2(count->text() == recounted(),
                 qPrintable(
                     QStringLiteral("after step %1: %2, recounted %3").arg(step + 1).arg(count->text(), recounted())));
    }
    // Holds for every row, also for those in which the last undo brings back the text that was
    // loaded.
    QVERIFY(window()->editor().EntryChanged());
}

// Makes the application object and runs the slots. The moc file is included after the class
// because a class with Q_OBJECT defined in a .cpp file needs its meta-object code in the same
// translation unit.
QTEST_MAIN(MainWindowTest)
#include "frmMainTest.moc"
