/*
 * Drives the サイト設定 window through its own widgets and checks what reaches the set's files. For
 * each test init builds a new set, scripted prompts and a wired main window. inSiteWindow then
 * opens the window from the menu and runs the test's lambda while it is up; the lambda has to end
 * by closing the window, or the call does not return. Afterwards the test looks at Site.cfg, at
 * the messages shown and at the pages opened.
 */
#include "app/MainWindowWiring.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "settings/SiteSettings.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/WiredMainWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::cp932;
using vorendel::tests::readFileBytes;
namespace fs = std::filesystem;

// サイト設定 opened from the main window's settings menu over a set with two
// months of entries.
class SiteWindowTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after every test function. The two entries in different
    // months are the ones the preview test expects as rows.
    void init()
    {
        m_set = std::make_unique<tests::SetFixture>();
        QVERIFY(diary::SaveEntry(m_set->setFolder(), QDate(2004, 4, 3), {QString::fromUtf8("三日"), QString()}).ok());
        QVERIFY(diary::SaveEntry(m_set->setFolder(), QDate(2004, 5, 1), {QString::fromUtf8("一日"), QString()}).ok());
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
        m_wiring = &m_main->wire();
        // Takes the place of opening the page for the user: the path is noted and the bytes are
        // read at once, so a later check does not depend on the file still being there.
        m_wiring->outputCommand().setPageOpener([this](const fs::path &page) {
            m_opened.push_back(page);
            m_openedBytes.push_back(readFileBytes(page));
        });
        m_main->window->show();
    }

    void cleanup()
    {
        // The main window goes first, as it was built on the set's state. The prompts stay until
        // the next init replaces them, when no window uses them any more.
        m_main.reset();
        m_set.reset();
        m_opened.clear();
        m_openedBytes.clear();
    }

    void menuItem_comesAfterTheOtherSettings()
    {
        const QList<QAction *> items = m_main->window->findChild<QMenu *>(QStringLiteral("mnuConfig"))->actions();
        QCOMPARE(items.last()->objectName(), QStringLiteral("mnuConfigSite"));
        QCOMPARE(items.last()->text(), QString::fromUtf8("サイト設定(&S)"));
    }

    // OK writes every field to Site.cfg, the address given its "/"; QH.cfg
    // and FTP.cfg stay as they were.
    void ok_savesTheFieldsToTheSiteFileByteForByte()
    {
        // Not real settings, just bytes that would show whether saving this window touches the
        // file.
        m_set->writeFile("QH.cfg", "the set's templates");
        inSiteWindow([](QWidget &window) {
            QCOMPARE(window.windowTitle(), QString::fromUtf8("サイト設定"));
            line(window, "txtSiteUrl")->setText(QStringLiteral("https://example.jp/diary"));
            line(window, "txtSiteTitle")->setText(QString::fromUtf8("旅日記"));
            line(window, "txtSiteAuthor")->setText(QString::fromUtf8("太郎"));
            window.findChild<QCheckBox *>(QStringLiteral("optRuby"))->setChecked(true);
            box(window, "txtIndexHeader")->setPlainText(QStringLiteral("<h1>%IT</h1>"));
            box(window, "txtIndexLoop")->setPlainText(QStringLiteral("<a href=\"%IP\">%IY/%IM</a>\n"));
            box(window, "txtIndexFooter")->setPlainText(QString());
            click(window, "btnOK");
        });
        QCOMPARE(m_prompts->messages.size(), 0);
        // Each template follows its length and is closed by a CR LF that the length leaves out.
        // The loop is 25 characters and a line break; the box's single LF is saved as CR LF, which
        // makes 27. An empty template still has its closing line break, after a length of 0.
        QCOMPARE(m_set->fileBytes("Site.cfg"), cp932("SiteURL = https://example.jp/diary/\r\n"
                                                     "SiteTitle = 旅日記\r\n"
                                                     "SiteAuthor = 太郎\r\n"
                                                     "Ruby = ON\r\n"
                                                     "IndexHeader = 12\r\n<h1>%IT</h1>\r\n"
                                                     "IndexLoop = 27\r\n<a href=\"%IP\">%IY/%IM</a>\r\n\r\n"
                                                     "IndexFooter = 0\r\n\r\n"));
        QCOMPARE(m_set->fileBytes("QH.cfg"), QByteArray("the set's templates"));
        QVERIFY(!fs::exists(m_set->setFolder() / "FTP.cfg"));
    }

    void cancel_keepsTheFile()
    {
        m_set->writeFile("Site.cfg", "SiteURL = https://example.jp/\r\n");
        inSiteWindow([](QWidget &window) {
            // Shows that the window had loaded the file, so that the unchanged bytes at the end
            // mean the new address was dropped.
            QCOMPARE(line(window, "txtSiteUrl")->text(), QStringLiteral("https://example.jp/"));
            line(window, "txtSiteUrl")->setText(QStringLiteral("https://other.example/"));
            click(window, "btnCancel");
        });
        QCOMPARE(m_set->fileBytes("Site.cfg"), QByteArray("SiteURL = https://example.jp/\r\n"));
    }

    // As in any settings window: Enter in a one-line box is OK, Esc is
    // キャンセル, and Enter in a template box is a line break there.
    void enterInALineIsOk_enterInATemplateIsALineBreak_escIsCancel()
    {
        inSiteWindow([](QWidget &window) {
            // Counted first, because the box need not start out empty.
            const qsizetype breaks = box(window, "txtIndexFooter")->toPlainText().count(u'\n');
            QTest::keyClick(box(window, "txtIndexFooter"), Qt::Key_Return);
            QCOMPARE(box(window, "txtIndexFooter")->toPlainText().count(u'\n'), breaks + 1);
            QVERIFY(window.isVisible());
            line(window, "txtSiteTitle")->setText(QString::fromUtf8("旅日記"));
            // This Enter must close the window by itself, as nothing clicks OK here.
            QTest::keyClick(line(window, "txtSiteTitle"), Qt::Key_Return);
        });
        QVERIFY(m_set->fileBytes("Site.cfg").startsWith(cp932("SiteURL = \r\nSiteTitle = 旅日記\r\n")));
        inSiteWindow([](QWidget &window) {
            line(window, "txtSiteTitle")->setText(QString::fromUtf8("別の名前"));
            // The changed title must not be saved, so the file below still has the one from the
            // first opening.
            QTest::keyClick(line(window, "txtSiteTitle"), Qt::Key_Escape);
        });
        QVERIFY(m_set->fileBytes("Site.cfg").startsWith(cp932("SiteURL = \r\nSiteTitle = 旅日記\r\n")));
    }

    void anAddressThatIsNoWebAddressIsRefusedAndTheWindowStays()
    {
        // Set before the window opens, since the refusal shows its message while the click on OK
        // is still being handled.
        m_prompts->answerMessage(QMessageBox::Ok);
        inSiteWindow([](QWidget &window) {
            line(window, "txtSiteUrl")->setText(QStringLiteral("ftp://example.jp/"));
            click(window, "btnOK");
            QVERIFY(window.isVisible());
            // The refused window is still open and has to be closed for inSiteWindow to return.
            click(window, "btnCancel");
        });
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(m_prompts->messages[0].icon, QMessageBox::Critical);
        QVERIFY(!fs::exists(m_set->setFolder() / "Site.cfg"));
    }

    // Without an address the window says that no feed is made, and the note
    // goes while one is typed.
    void withoutAnAddress_theNoteSaysNoFeedIsMade()
    {
        inSiteWindow([](QWidget &window) {
            auto *note = window.findChild<QLabel *>(QStringLiteral("lblFeedNote"));
            QCOMPARE(note->text(), QString::fromUtf8("公開アドレスがないため、フィードは作られません。"));
            // The note follows the text as it changes, with no OK in between, and comes back once
            // the box is empty again.
            line(window, "txtSiteUrl")->setText(QStringLiteral("https://example.jp/"));
            QCOMPARE(note->text(), QString());
            line(window, "txtSiteUrl")->clear();
            QCOMPARE(note->text(), QString::fromUtf8("公開アドレスがないため、フィードは作られません。"));
            click(window, "btnCancel");
        });
    }

    void everyFocusableControlHasAnAccessibleName()
    {
        inSiteWindow([](QWidget &window) {
            for (QWidget *control : window.findChildren<QWidget *>()) {
                // Children without an object name are passed over, so a new control is checked
                // only once it has one.
                if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window) ||
                    control->objectName().isEmpty())
                    continue;
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
                QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
            }
            click(window, "btnCancel");
        });
    }

    // The preview renders the index through the templates in the boxes,
    // outside the set, and leaves Site.cfg unwritten.
    void preview_rendersTheIndexWithTheUnsavedTemplates()
    {
        inSiteWindow([](QWidget &window) {
            line(window, "txtSiteTitle")->setText(QString::fromUtf8("旅日記"));
            box(window, "txtIndexHeader")->setPlainText(QStringLiteral("<h1>%IT</h1>\n"));
            box(window, "txtIndexLoop")->setPlainText(QStringLiteral("<a href=\"%IP\">%IF</a>\n"));
            box(window, "txtIndexFooter")->setPlainText(QStringLiteral("."));
            click(window, "btnPreview");
            click(window, "btnCancel");
        });
        QCOMPARE(m_opened.size(), size_t(1));
        QCOMPARE(m_opened[0].filename().string(), std::string("index.html"));
        // A relative path that begins with ".." leads out of the set's folder.
        QVERIFY(fs::relative(m_opened[0], m_set->setFolder()).string().starts_with(".."));
        // The line breaks typed as LF arrive as CR LF, and nothing is added after the footer's
        // dot.
        QCOMPARE(m_openedBytes[0], cp932("<h1>旅日記</h1>\r\n<a href=\"200404.html\">三日</a>\r\n"
                                         "<a href=\"200405.html\">一日</a>\r\n."));
        QVERIFY(!fs::exists(m_set->setFolder() / "Site.cfg"));
        QVERIFY(!fs::exists(m_set->setFolder() / "index.html"));
    }

private:
    // Finds a box by its object name. A name the window does not have gives a null pointer, which
    // the tests use unchecked.
    static QLineEdit *line(QWidget &window, const char *name)
    {
        return window.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    static QPlainTextEdit *box(QWidget &window, const char *name)
    {
        return window.findChild<QPlainTextEdit *>(QString::fromLatin1(name));
    }
    static void click(QWidget &window, const char *name)
    {
        QTest::mouseClick(window.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    // trigger() does not return while the modal window is open, so the work is queued before it
    // and run by the window's own event loop. A QVERIFY that fails inside the lambda leaves just
    // the lambda; ran then stays false and the check at the end fails the test as well.
    void inSiteWindow(const std::function<void(QWidget &)> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            QVERIFY(window && window->objectName() == QStringLiteral("frmSite"));
            inside(*window);
            ran = true;
        });
        m_main->window->findChild<QAction *>(QStringLiteral("mnuConfigSite"))->trigger();
        QVERIFY(ran);
    }

    // Members are destroyed from last to first, so here too the main window goes before the
    // prompts and the set it uses.
    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MainWindowFixture> m_main;
    app::MainWindowWiring *m_wiring = nullptr;
    std::vector<fs::path> m_opened;
    // Runs parallel to m_opened: the same index gives a page's path and its bytes.
    std::vector<QByteArray> m_openedBytes;
};

// Makes the QApplication the widgets need and runs the private slots. The moc include after it is
// needed because the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(SiteWindowTest)
#include "SiteWindowTest.moc"
