// Every window as a person meets it by keyboard or with a screen reader:
// Tab leaves every multi-line box as it leaves the other controls, and
// every control that takes the focus has a name to be read out.
#include "diary/windows/frmMain.h"
#include "diary/windows/frmSearch.h"
#include "history/windows/frmHistory.h"
#include "sets/windows/frmSelectSet.h"
#include "settings/SiteSettings.h"
#include "settings/windows/frmConfig.h"
#include "settings/windows/frmFTP.h"
#include "settings/windows/frmSite.h"
#include "support/MainWindowFixture.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "sync/windows/frmSyncConflict.h"
#include "upload/windows/frmSelectFile.h"
#include "upload/windows/frmSendState.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;

namespace {

// Asks through Qt's accessibility interface, where a screen reader gets its names too. A control
// without such an interface counts as nameless.
QString nameReadOut(QWidget *control)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(control);
    return interface ? interface->text(QAccessible::Name) : QString();
}

// Every control of the window that takes the focus, hidden ones too (the
// calendar's year box shows only while the year is edited); a control whose
// focus goes to another (its proxy) is that other one.
QList<QWidget *> focusTakers(QWidget *window)
{
    QList<QWidget *> takers;
    // findChildren goes down through all levels but leaves out the window itself. Children that
    // are windows of their own are skipped.
    for (QWidget *control : window->findChildren<QWidget *>())
        if (control->focusPolicy() != Qt::NoFocus && !control->focusProxy() && !control->isWindow())
            takers.append(control);
    return takers;
}

}  // namespace

// The set's windows, each built as the program builds it, over a set whose
// today has an entry (so the main window shows its entry view).
class KeyboardAndScreenReaderTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_set = std::make_unique<tests::SetFixture>();
        m_set->writeEntry(QDate::currentDate(), "title\r\nbody");
        m_set->writeFile("200404.html", "a page");
        m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, m_prompts);
        m_main->make();
    }
    void cleanup()
    {
        // The main window was built on the set's state, so it goes first.
        m_main.reset();
        m_set.reset();
    }

    // Qt Test calls this once, before init has run for the first row, so m_main and m_set are not
    // there yet. The rows therefore hold functions that read them when called, and each row opens
    // its window on the fixtures init has just made. Each lambda is wrapped in std::function
    // because the type of a value must match the type of its column exactly.
    void everyControlThatTakesTheFocusHasAName_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("open");
        // This window belongs to its fixture, so it does not go through keep, which would make a
        // second owner.
        QTest::newRow("frmMain") << std::function<QWidget *()>([this] { return m_main->window.data(); });
        QTest::newRow("frmSearch") << std::function<QWidget *()>(
            [this] { return keep(new diary::frmSearch(m_set->setFolder(), m_main->window->editor())); });
        QTest::newRow("frmSelectSet") << std::function<QWidget *()>(
            [this] { return keep(new sets::frmSelectSet(m_set->programFolder(), m_prompts, m_store)); });
        QTest::newRow("frmConfig") << std::function<QWidget *()>([this] {
            return keep(new settings::frmConfig(m_set->state.FormatSettings, m_set->state.FtpSettings, m_prompts));
        });
        QTest::newRow("frmFTP") << std::function<QWidget *()>(
            [this] { return keep(new settings::frmFTP(m_set->state.FtpSettings)); });
        QTest::newRow("frmSendState") << std::function<QWidget *()>(
            [this] { return keep(new upload::frmSendState()); });
        QTest::newRow("frmSelectFile") << std::function<QWidget *()>(
            [this] { return keep(new upload::frmSelectFile(m_set->setFolder())); });
        QTest::newRow("frmHistory") << std::function<QWidget *()>([this] {
            const history::Version version{QString(40, u'0'), QDateTime::currentDateTime(),
                                           QString::fromUtf8("2004年4月3日の日記を変更"), false, "t\r\nb"};
            return keep(new history::frmHistory(QDate(2004, 4, 3), {version}));
        });
        QTest::newRow("frmSite") << std::function<QWidget *()>(
            [this] { return keep(new settings::frmSite(settings::shippedSiteSettings(), m_prompts)); });
        QTest::newRow("frmSyncConflict") << std::function<QWidget *()>([this] {
            return keep(new sync::frmSyncConflict({"200404/3.qhs", QByteArray("here\r\n"), QByteArray("there\r\n")}));
        });
    }

    void everyControlThatTakesTheFocusHasAName()
    {
        QFETCH(std::function<QWidget *()>, open);
        QWidget *window = open();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QList<QWidget *> takers = focusTakers(window);
        // With an empty list the loop below would pass without having checked anything.
        QVERIFY(!takers.isEmpty());
        for (QWidget *control : takers)
            QVERIFY2(!nameReadOut(control).isEmpty(),
                     qPrintable(control->objectName() + QStringLiteral(" (") +
                                QString::fromLatin1(control->metaObject()->className()) +
                                QStringLiteral(") has no name")));
    }

    void theControlsWithoutWordsOfTheirOwnAreNamedForWhatTheyAreFor()
    {
        settings::frmConfig config(m_set->state.FormatSettings, m_set->state.FtpSettings, m_prompts);
        settings::frmFTP ftp(m_set->state.FtpSettings);
        // The names beginning with qt_calendar_ are those Qt itself gives the parts of its
        // calendar widget, so these rows lean on Qt's internals. The test above is content with
        // any name; this one wants the exact words.
        const std::pair<QWidget *, std::vector<std::pair<const char *, const char *>>> windows[] = {
            {m_main->window.data(),
             {{"txtDiary", "本文"},
              {"txtTitle", "タイトル"},
              {"qt_calendar_prevmonth", "前の月"},
              {"qt_calendar_nextmonth", "次の月"},
              {"qt_calendar_monthbutton", "月"},
              {"qt_calendar_yearbutton", "年"}}},
            {&config, {{"txtHeader", "ヘッダ"}, {"txtLoop", "ループ部分"}, {"txtFooter", "フッタ"}}},
            {&ftp, {{"txtURL", "URL"}, {"txtDirectory", "ディレクトリ"}, {"txtPassword", "パスワード"}}},
        };
        for (const auto &[window, names] : windows)
            for (const auto &[objectName, name] : names) {
                auto *control = tests::childNamed<QWidget>(window, objectName);
                QVERIFY2(nameReadOut(control) == QString::fromUtf8(name), objectName);
            }
    }

    // Ten Tabs in a template box once typed ten tab characters, and only an
    // access key led out of the window's boxes.
    void tabAndShiftTabLeaveEveryMultiLineBoxAndTypeNothing_data()
    {
        // The columns are the window to open, the box to start in and the control one Tab must
        // reach. The rows follow the tab order, so moving a control in it means changing next
        // here. The three rows that share config still get a window each, as the function runs
        // once for each row.
        QTest::addColumn<std::function<QWidget *()>>("open");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");
        const auto main = std::function<QWidget *()>([this] { return m_main->window.data(); });
        const auto config = std::function<QWidget *()>([this] {
            return keep(new settings::frmConfig(m_set->state.FormatSettings, m_set->state.FtpSettings, m_prompts));
        });
        const auto status = std::function<QWidget *()>([this] { return keep(new upload::frmSendState()); });
        QTest::newRow("body") << main << QStringLiteral("txtDiary") << QStringLiteral("btnDelete");
        QTest::newRow("header") << config << QStringLiteral("txtHeader") << QStringLiteral("txtLoop");
        QTest::newRow("loop part") << config << QStringLiteral("txtLoop") << QStringLiteral("txtFooter");
        QTest::newRow("footer") << config << QStringLiteral("txtFooter") << QStringLiteral("optCrLfToBR");
        QTest::newRow("transfer status") << status << QStringLiteral("txtStatus") << QStringLiteral("btnClose");
    }

    void tabAndShiftTabLeaveEveryMultiLineBoxAndTypeNothing()
    {
        QFETCH(std::function<QWidget *()>, open);
        QFETCH(QString, box);
        QFETCH(QString, next);
        QWidget *window = open();
        window->show();
        window->activateWindow();
        // The application has a focus widget only while one of its windows is active, so the
        // checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *text = window->findChild<QPlainTextEdit *>(box);
        QVERIFY(text && text->isEnabled());
        // Taken before the first key, as the text the box must still hold at the end.
        const QString before = text->toPlainText();

        text->setFocus(Qt::TabFocusReason);
        QTest::keyClick(text, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        // Qt names Shift+Tab Key_Backtab, so that is the key to send, and it goes to the control
        // the Tab has just reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), text);
        for (int press = 0; press < 10; ++press) {
            QTest::keyClick(text, Qt::Key_Tab);
            // Each Tab moves the focus away, so it is put back before the next press. A box that
            // took the key as text would end up with ten more characters than before.
            text->setFocus(Qt::BacktabFocusReason);
        }
        QCOMPARE(text->toPlainText(), before);
    }

    // A tab character is still one key away, as in a Windows dialog's box.
    void ctrlTabTypesATabIntoTheBodyAndTheTemplates()
    {
        settings::frmConfig config(m_set->state.FormatSettings, m_set->state.FtpSettings, m_prompts);
        for (QPlainTextEdit *box : {tests::childNamed<QPlainTextEdit>(m_main->window.data(), "txtDiary"),
                                    tests::childNamed<QPlainTextEdit>(&config, "txtLoop")}) {
            box->setPlainText(QStringLiteral("ab"));
            // setPlainText leaves the cursor at the start, where the tab would give "\tab" in
            // place of the expected "ab\t".
            box->moveCursor(QTextCursor::End);
            QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(box->toPlainText(), QStringLiteral("ab\t"));
        }
        // The body belongs to an entry, so the typed tab must also have reached the editor's
        // record and not only the box on the screen.
        QCOMPARE(m_main->window->editor().shownEntry().Body, QStringLiteral("ab\t"));
    }

private:
    // Takes over the window and returns the same pointer, so a row can build, hand over and return
    // a window in one expression.
    QWidget *keep(QWidget *window)
    {
        m_windows.emplace_back(window);
        return window;
    }

    std::unique_ptr<tests::SetFixture> m_set;
    ScriptedPrompts m_prompts;
    tests::MemoryCredentialStore m_store;
    std::unique_ptr<tests::MainWindowFixture> m_main;
    // Declared last so that it is destroyed first: the windows in it were given references to the
    // prompts and the store above.
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// Makes a QApplication before the tests run, which widgets need.
QTEST_MAIN(KeyboardAndScreenReaderTest)
#include "KeyboardAndScreenReaderTest.moc"
