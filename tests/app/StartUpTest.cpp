#include "app/StartUp.h"

#include "app/ClosingRequest.h"

#include "workspace/ProgramState.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <functional>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

const QByteArray DefaultBytes = "<p>%Y</p>\r\n<!--- Header End --->\r\n%T\r\n<!--- Loop End --->\r\n\r\n"
                                "<!--- Footer End --->\r\nReverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = ON";

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

// Acts on the set list window once start-up shows it, from inside start-up's wait.
void whenSetListShows(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget *window = topLevel("frmSelectSet")) {
            poll->deleteLater();
            act(window);
        }
    });
    poll->start(10);
}

void openSet(QWidget *window, const QString &name)
{
    auto *list = window->findChild<QListWidget *>(QStringLiteral("lstSetList"));
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
    window->findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
}

void closeAllWindows()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmMain"))
            widget->deleteLater();
    QCoreApplication::processEvents();
}

// A program folder whose SetList.txt names one set, "diary", not yet opened.
struct ProgramFolder {
    explicit ProgramFolder(bool withDefaults = true, const QByteArray &setList = "diary\r\n")
    {
        if (withDefaults)
            writeFileBytes(folder / "QH.default", DefaultBytes);
        writeFileBytes(folder / "SetList.txt", setList);
        state.ProgramFolder = folder.path();
    }
    TempFolder folder;
    workspace::ProgramState state;
    ScriptedPrompts prompts;
    app::ClosingRequest closing;
};

// Another running copy of the program that has the set open: a process that
// holds the set's lock until the test ends it.
class OtherCopy {
public:
    explicit OtherCopy(const fs::path &setFolder)
    {
        fs::create_directories(setFolder);
        m_process.start(QStringLiteral(VORENDEL_SET_LOCK_HOLDER), {QString::fromStdString(setFolder.string())});
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        m_firstLine = QString::fromLatin1(m_process.readLine()).trimmed();
    }
    ~OtherCopy()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    bool holdsTheSet() const { return m_firstLine == QLatin1String("held"); }

private:
    QProcess m_process;
    QString m_firstLine;
};

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void closingTheSetListEndsWithoutCreatingAnything()
    {
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        whenSetListShows([](QWidget *window) { window->close(); });
        QVERIFY(!app::startUp(state, prompts, closing));
        QCOMPARE(state.SetName, QString());
        QVERIFY(!fs::exists(folder / "diary"));
        QCOMPARE(readFileBytes(folder / "SetList.txt"), QByteArray("diary\r\n"));
        QVERIFY(!topLevel("frmMain"));
    }

    void openingANewSetCreatesItsFolderWithTheDefaultsAndShowsTheMainWindow()
    {
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        whenSetListShows([](QWidget *window) { openSet(window, QStringLiteral("diary")); });
        QVERIFY(app::startUp(state, prompts, closing));
        QCOMPARE(state.SetName, QStringLiteral("diary"));
        QCOMPARE(state.SetFolder, folder / "diary");
        QCOMPARE(readFileBytes(folder / "diary" / "QH.cfg"), DefaultBytes);
        QCOMPARE(state.FormatSettings.Header, QStringLiteral("<p>%Y</p>"));
        QVERIFY(prompts.messages.isEmpty());
        QWidget *main = topLevel("frmMain");
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QStringLiteral("Vorendel - diary"));
        closeAllWindows();
    }

    void aMissingDefaultFileIsToldOnceAndTheSetStillOpens()
    {
        ProgramFolder p(false);
        auto &[folder, state, prompts, closing] = p;
        whenSetListShows([](QWidget *window) { openSet(window, QStringLiteral("diary")); });
        QVERIFY(app::startUp(state, prompts, closing));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.first().title, QStringLiteral("QH"));
        QVERIFY2(prompts.messages.first().text.startsWith(
                     QString::fromUtf8("既定の書式設定 QH.default を読めないため、書式設定は空のまま始めます。\r\n")),
                 qPrintable(prompts.messages.first().text));
        QVERIFY(prompts.messages.first().text.contains(QStringLiteral("QH.default: ")));
        QVERIFY(fs::is_directory(folder / "diary"));
        QVERIFY(topLevel("frmMain"));
        closeAllWindows();
    }

    void aSetOpenInAnotherCopyIsRefusedAndTheSetListComesBack()
    {
        ProgramFolder p(true, "diary\r\ntravel\r\n");
        auto &[folder, state, prompts, closing] = p;
        OtherCopy other(folder / "diary");
        QVERIFY(other.holdsTheSet());
        writeFileBytes(folder / "diary" / "QH.cfg", DefaultBytes);
        whenSetListShows([](QWidget *window) {
            openSet(window, QStringLiteral("diary"));
            whenSetListShows([](QWidget *again) { openSet(again, QStringLiteral("travel")); });
        });
        QVERIFY(app::startUp(state, prompts, closing));

        QCOMPARE(prompts.messages.size(), 1);
        const ui::Message &refusal = prompts.messages.first();
        QCOMPARE(refusal.title, QStringLiteral("QH"));
        QCOMPARE(refusal.text, QString::fromUtf8("セット「diary」は、ほかに起動している Vorendel で開いています。\r\n"
                                                 "同じセットを二つの Vorendel で開くと互いの日記や設定を上書きしてしまうため、"
                                                 "ここでは開けません。\r\n\r\n"
                                                 "そちらの Vorendel を終了してから開くか、ほかのセットを選んで下さい。"));
        QCOMPARE(refusal.icon, QMessageBox::Warning);
        QCOMPARE(refusal.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(state.SetName, QStringLiteral("travel"));
        QCOMPARE(state.SetFolder, folder / "travel");
        QVERIFY(state.setFolderLock.held());
        QCOMPARE(topLevel("frmMain")->windowTitle(), QStringLiteral("Vorendel - travel"));
        // The refused set was left as the other copy has it.
        QCOMPARE(vorendel::tests::everythingIn(folder / "diary"),
                 (std::set<std::string>{".vorendel.lock", "QH.cfg"}));
        closeAllWindows();
    }

    void aRecoveryCopyLeftByAKilledRunIsOfferedAsTheSetOpens()
    {
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        fs::create_directories(folder / "diary");
        writeFileBytes(folder / "diary" / ".recovery.qhs", "2004-04-03\r\nTitle\r\nunsaved");
        prompts.answerMessage(QMessageBox::Retry);
        whenSetListShows([](QWidget *window) { openSet(window, QStringLiteral("diary")); });
        QVERIFY(app::startUp(state, prompts, closing));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.first().text.contains(QString::fromUtf8("2004年4月3日\r\nTitle\r\n")));
        QWidget *main = topLevel("frmMain");
        QVERIFY(main);
        QCOMPARE(main->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->text(), QStringLiteral("Title"));
        QCOMPARE(main->findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"))->toPlainText(), QStringLiteral("unsaved"));
        closeAllWindows();
    }

    // The program killed with SIGKILL while the person types: the next start
    // finds the set free and offers what was typed.
    void whatWasTypedBeforeAKill9IsOfferedAtTheNextStart()
    {
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        QProcess killed;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        killed.setProcessEnvironment(environment);
        const QString typed = QString::fromUtf8("三十分かけて書いた日記\n二行目");
        killed.start(QStringLiteral(VORENDEL_TYPING_COPY),
                     {QString::fromStdString(folder.path().string()), QStringLiteral("diary"), typed});
        // Upper bound: the copy is due three seconds after the typing.
        while (!killed.canReadLine() && killed.waitForReadyRead(60000)) {
        }
        QCOMPARE(QString::fromLatin1(killed.readLine()).trimmed(), QStringLiteral("copied"));
        ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished(30000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QVERIFY(fs::exists(folder / "diary" / ".vorendel.lock"));

        // The copy's day, whose title "%M月%D日(%W)の日記" the box shows as the page does.
        const QDate day = QDate::fromString(
            QString::fromLatin1(readFileBytes(folder / "diary" / ".recovery.qhs").left(10)), Qt::ISODate);
        QVERIFY(day.isValid());
        const QString shownTitle = QStringLiteral("%1月%2日(%3)の日記")
                                       .arg(day.month())
                                       .arg(day.day())
                                       .arg(QLocale(QLocale::Japanese).dayName(day.dayOfWeek()));

        prompts.answerMessage(QMessageBox::Retry);
        whenSetListShows([](QWidget *window) { openSet(window, QStringLiteral("diary")); });
        QVERIFY(app::startUp(state, prompts, closing));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages.first().text.contains(u'\n' + shownTitle + QStringLiteral("\r\n")),
                 qPrintable(prompts.messages.first().text));
        QWidget *main = topLevel("frmMain");
        QVERIFY(main);
        QCOMPARE(main->findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"))->toPlainText(), typed);
        QVERIFY(state.setFolderLock.held());
        closeAllWindows();
    }

    void closingTheSetListAfterARefusalEndsWithoutAMainWindow()
    {
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        OtherCopy other(folder / "diary");
        QVERIFY(other.holdsTheSet());
        whenSetListShows([](QWidget *window) {
            openSet(window, QStringLiteral("diary"));
            whenSetListShows([](QWidget *again) { again->close(); });
        });
        QVERIFY(!app::startUp(state, prompts, closing));
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(state.SetName, QString());
        QVERIFY(!state.setFolderLock.held());
        QVERIFY(!topLevel("frmMain"));
        QCOMPARE(readFileBytes(folder / "SetList.txt"), QByteArray("diary\r\n"));
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
