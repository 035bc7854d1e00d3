// The help menu of the wired main window: the manual opened in the browser
// from the menu or F1, and the version box.
#include "app/MainWindowWiring.h"

#include "app/InstalledFolders.h"
#include "app/ManualPage.h"
#include "diary/windows/frmMain.h"
#include "support/MemoryCredentialStore.h"
#include "support/OpenerOnPath.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QtTest>

using namespace vorendel;
namespace fs = std::filesystem;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

}  // namespace

// Each test gets its own set, with an entry for today, and its own wired main window. The prompts
// and the credential store are shared by all tests of the run.
class HelpMenuTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_set = std::make_unique<tests::SetFixture>(QStringLiteral("set"));
        m_set->writeEntry(QDate::currentDate(), "today\r\nbody");
        m_main = std::make_unique<tests::MainWindowFixture>(m_set->state, m_prompts);
        m_main->wire(&m_store);
        QVERIFY(m_main->show());
    }
    void cleanup()
    {
        // The window goes before the set whose state it was built on. The messages are cleared
        // because m_prompts lives on, and a test that expects exactly one box would count those of
        // the test before.
        m_main.reset();
        m_set.reset();
        m_prompts.messages.clear();
    }

    void theManualOpensInTheBrowserFromTheMenuAndFromF1()
    {
        // The expected path is worked out from the folder of the running test program, so the test
        // does not depend on where the build lies.
        const QByteArray manual = QByteArray::fromStdString(
            app::manualPagePath(QCoreApplication::applicationDirPath().toStdString(), app::InstalledDataFolder)
                .string());
        QVERIFY(manual.endsWith("/manual.html"));
        {
            // The inner scope ends this opener before the one for F1 is made, so each way of
            // opening is checked on an opener of its own.
            const tests::OpenerOnPath browser(0);
            m_main->menuItem("mnuHelpManual")->trigger();
            // The arguments may arrive after trigger has returned, so the comparison is repeated
            // while events are handled, until it holds or time runs out.
            QTRY_COMPARE(browser.arguments(), manual + '\n');
        }
        // F1 while the person types in the body.
        const tests::OpenerOnPath browser(0);
        auto *body = m_main->child<QPlainTextEdit>("txtDiary");
        QVERIFY(body->isEnabled());
        // A widget gets the keyboard focus only in an active window, so the window is activated
        // first.
        m_main->window->activateWindow();
        body->setFocus();
        QTest::keyClick(body, Qt::Key_F1);
        QTRY_COMPARE(browser.arguments(), manual + '\n');
        // Leaves a late failure box 50 ms to turn up; a check made at once could pass merely by
        // being early.
        QTest::qWait(50);
        QVERIFY(m_prompts.messages.isEmpty());
    }

    // Without a browser the box names the manual, to be opened by hand.
    void aManualThatDoesNotOpenIsNamedInABox()
    {
        const tests::OpenerOnPath noBrowser(tests::OpenerOnPath::Missing);
        m_prompts.answerMessage(QMessageBox::Ok);
        m_main->menuItem("mnuHelpManual")->trigger();
        // Waits, since a failed opening may be told after trigger has returned. The version box
        // below is expected at once.
        QTRY_COMPARE(m_prompts.messages.size(), 1);
        QVERIFY(m_prompts.messages.front().text.contains(QStringLiteral("manual.html")));
    }

    void theVersionBoxNamesTheProgramItsLicenceAndTheProgramFolder()
    {
        m_prompts.answerMessage(QMessageBox::Ok);
        m_main->menuItem("mnuHelpAbout")->trigger();
        QCOMPARE(m_prompts.messages.size(), 1);
        const ui::Message &box = m_prompts.messages.first();
        QCOMPARE(box.title, u8("バージョン情報"));
        // The version is a macro joined to the literals when this is compiled, while the folder
        // differs with each run's fixture and is added at the end.
        QCOMPARE(box.text, u8("Vorendel " VORENDEL_PROJECT_VERSION "\r\n日本語の日記ソフト\r\n\r\n"
                              "Vorendel はフリーソフトウェアです。GNU General Public License（GNU 一般公衆利用"
                              "許諾書）バージョン 3、またはそれ以降のバージョンの条件のもとで、再配布や改変が"
                              "できます。無保証です。全文: https://www.gnu.org/licenses/gpl-3.0.html\r\n\r\n"
                              "プログラムフォルダー:\r\n") +
                               QString::fromStdString(m_set->programFolder().string()));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void theManualIsFoundBesideTheProgramElseInTheInstalledDataFolder()
    {
        tests::TempFolder program;
        const fs::path installed = "/usr/share/vorendel";
        // The program folder is still empty here, so the installed path is expected, even on a
        // machine where nothing is installed there. Once the file is written beside the program,
        // the same call has to give that one.
        QCOMPARE(app::manualPagePath(program.path(), installed), installed / "manual.html");
        tests::writeFileBytes(program / "manual.html", "<!DOCTYPE html>");
        QCOMPARE(app::manualPagePath(program.path(), installed), program / "manual.html");
    }

    // The build puts the manual beside the program, as an install does:
    // a UTF-8 page with the four parts a newcomer looks for.
    void theBuiltProgramHasItsManualBesideIt()
    {
        const QByteArray shipped = tests::readFileBytes(fs::path(VORENDEL_PROGRAM_FOLDER) / "manual.html");
        // Compared byte for byte with the source, so an outdated copy beside the program fails.
        QCOMPARE(shipped, tests::readFileBytes(fs::path(VORENDEL_SOURCE_FOLDER) / "data" / "manual.html"));
        QVERIFY(shipped.contains("<meta charset=\"UTF-8\">"));
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Storing the result in a QString is what runs the decoding, so hasError has to be asked
        // after this line.
        const QString page = utf8(shipped);
        QVERIFY(!utf8.hasError());
        // Looks for the word as the whole text of a heading that has an attribute, such as
        // ">ファイル</h2>, so that a mention in the running text does not count.
        for (const char *part : {"はじめに", "ファイル", "公開する", "キーボード"})
            QVERIFY2(page.contains(u8("\">") + u8(part) + u8("</h2>")), part);
    }

private:
    std::unique_ptr<tests::SetFixture> m_set;
    tests::ScriptedPrompts m_prompts;
    tests::MemoryCredentialStore m_store;
    std::unique_ptr<tests::MainWindowFixture> m_main;
};

QTEST_MAIN(HelpMenuTest)
#include "HelpMenuTest.moc"
