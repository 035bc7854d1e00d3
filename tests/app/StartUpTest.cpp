/*
 * Runs app::startUp on temporary program folders and checks its result, the state it fills, the
 * files it leaves, the boxes it shows and whether a main window appears. Because startUp waits
 * inside itself for the set list window, each test first arms whenSetListShows, whose timer acts
 * on that window from within the wait, and only then calls startUp. Separate processes play
 * another running copy and a killed run, so the set's lock and the recovery copy come from a real
 * second process. Names, messages and file contents are mostly compared whole, so a change of
 * wording or of line ends in the program shows up here.
 */
#include "app/StartUp.h"

#include "app/ClosingRequest.h"

#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "support/Umask.h"
#include "workspace/ProgramState.h"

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
#include <sys/stat.h>

using namespace vorendel;
using vorendel::tests::ScriptedPrompts;
using vorendel::tests::TempFolder;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;
namespace fs = std::filesystem;

namespace {

// Lines end in CRLF, but the last setting has no line end. The text before the Header End marker,
// "<p>%Y</p>", is what a test below expects to find in FormatSettings.Header.
const QByteArray DefaultBytes = "<p>%Y</p>\r\n<!--- Header End --->\r\n%T\r\n<!--- Loop End --->\r\n\r\n"
                                "<!--- Footer End --->\r\nReverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = ON";

QWidget *topLevel(const char *name)
{
    // The visibility check skips a window that has been closed but not yet destroyed.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

// Acts on the set list window once start-up shows it, from inside start-up's wait.
void whenSetListShows(std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer;
    // poll and act are captured by value, because whenSetListShows has long returned when the
    // timer fires. Ticks that find no window do nothing, so the action waits however long start-up
    // needs.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget *window = topLevel("frmSelectSet")) {
            // The timer is inside its own signal here, so it may only be marked for deletion, not
            // deleted directly.
            poll->deleteLater();
            act(window);
        }
    });
    poll->start(10);
}

void openSet(QWidget *window, const QString &name)
{
    auto *list = window->findChild<QListWidget *>(QStringLiteral("lstSetList"));
    // value(0) gives a null pointer when no name matches, where indexing an empty list would be
    // out of range. The item is made current before the click, as the button is to open the chosen
    // set.
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
    window->findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
}

void closeAllWindows()
{
    // Goes by name alone, so a main window that is already closed but still exists is released
    // too. Call it before the test returns: startUp was handed the test's own state and prompts,
    // which end with the test.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmMain"))
            widget->deleteLater();
    QCoreApplication::processEvents();
}

// A program folder whose SetList.txt names one set, "diary", not yet opened.
struct ProgramFolder {
    // Without withDefaults the folder has no QH.default. setList is written as raw bytes, so a
    // test decides on the names and the line ends itself.
    explicit ProgramFolder(bool withDefaults = true, const QByteArray &setList = "diary\r\n")
    {
        if (withDefaults)
            writeFileBytes(folder / "QH.default", DefaultBytes);
        writeFileBytes(folder / "SetList.txt", setList);
        state.ProgramFolder = folder.path();
    }
    // The tests unpack these members with structured bindings, which go by declaration order, so
    // adding or moving one means changing those lines as well. Destruction runs the other way: the
    // state, with its set lock, goes while the folder still exists.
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
        // Waits for one whole line. waitForReadyRead returns false after 30 seconds without output
        // or when the process ends, which also leaves the loop; m_firstLine then does not read
        // "held" and holdsTheSet() is false.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        m_firstLine = QString::fromLatin1(m_process.readLine()).trimmed();
    }
    ~OtherCopy()
    {
        // The holder keeps the lock until it is ended, so it is killed and waited for. The tests
        // declare OtherCopy after ProgramFolder, so it is destroyed first and the process is gone
        // before the folder is.
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    // A constructor cannot fail a test, so the tests check this right after construction;
    // otherwise a holder that did not start would look like a set nobody has open.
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
        // The new set's settings are a byte-for-byte copy of QH.default, down to the missing last
        // line end.
        QCOMPARE(readFileBytes(folder / "diary" / "QH.cfg"), DefaultBytes);
        QCOMPARE(state.FormatSettings.Header, QStringLiteral("<p>%Y</p>"));
        QVERIFY(prompts.messages.isEmpty());
        QWidget *main = topLevel("frmMain");
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QStringLiteral("Vorendel - diary"));
        closeAllWindows();
    }

    // A set made with 新規 and opened: its folder (and the month folder of
    // its first entry) let in the owner only, even in a program folder that
    // every user may enter.
    void aNewSetsFolderIsMadeForItsOwnerOnly()
    {
        // With this mask a folder made with the usual 0777 would come out as 0755, so the 0700
        // expected below must be asked for by the program. An ordinary file made with 0666 comes
        // out as 0644, as checked for QH.cfg.
        const tests::Umask usual(022);
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        // Opens the program folder to every user, so that the protection has to come from the
        // set's own folder and not from the one around it. The last permission check makes sure
        // that start-up left this mode alone.
        QCOMPARE(::chmod(folder.path().c_str(), 0755), 0);
        // Queued before startUp, because the New button asks for the name in the middle of the
        // wait.
        prompts.answerInput(QString::fromUtf8("旅行記"));
        whenSetListShows([](QWidget *window) {
            // The click has to come first: openSet looks the name up in the list, where it appears
            // only once the set has been made.
            window->findChild<QPushButton *>(QStringLiteral("btnNew"))->click();
            openSet(window, QString::fromUtf8("旅行記"));
        });

        QVERIFY(app::startUp(state, prompts, closing));

        QCOMPARE(state.SetFolder, folder / "旅行記");
        QCOMPARE(tests::permissionsOf(state.SetFolder.c_str()), mode_t(0700));
        QCOMPARE(tests::permissionsOf((state.SetFolder / "QH.cfg").c_str()), mode_t(0644));
        QWidget *main = topLevel("frmMain");
        QVERIFY(main);
        // Makes an entry and gives it a title, so that closing the window has something to save;
        // the save is what creates the month folder checked below.
        main->findChild<QPushButton *>(QStringLiteral("btnCreate"))->click();
        main->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setText(QStringLiteral("t"));
        main->close();
        QCoreApplication::processEvents();
        // The month folder has two digits for the month, but the file has no leading zero for the
        // day: an entry of 5 March 2024 would be 202403/5.qhs.
        const fs::path month = state.SetFolder / QDate::currentDate().toString(QStringLiteral("yyyyMM")).toStdString();
        QVERIFY(fs::exists(month / (std::to_string(QDate::currentDate().day()) + ".qhs")));
        QCOMPARE(tests::permissionsOf(month.c_str()), mode_t(0700));
        QCOMPARE(tests::permissionsOf(folder.path().c_str()), mode_t(0755));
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
        // What follows the file name is the reason for the failure and is not compared.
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
        // Gives the held set a settings file. Together with the lock file it makes up the exact
        // list of names expected at the end, so anything start-up wrote into the refused set would
        // show.
        writeFileBytes(folder / "diary" / "QH.cfg", DefaultBytes);
        whenSetListShows([](QWidget *window) {
            openSet(window, QStringLiteral("diary"));
            // Armed from inside the first action, after the click. Armed beforehand, both timers
            // would act on the list's first showing, not on the one that comes back after the
            // refusal.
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
        // The lock held now must be that of the second set, since the other process still holds
        // the first one.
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
        // A recovery copy is the date in ISO form, the title and the text, separated by CRLF. The
        // offer shows the date without leading zeros, so 2004-04-03 has to appear as 2004年4月3日.
        writeFileBytes(folder / "diary" / ".recovery.qhs", "2004-04-03\r\nTitle\r\nunsaved");
        // Retry is the answer that takes the copy back: the title and text boxes must then hold
        // what the file holds.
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
        // An environment given to QProcess replaces the inherited one, so this starts from a copy
        // of the system's. The offscreen platform lets the child run without a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        killed.setProcessEnvironment(environment);
        const QString typed = QString::fromUtf8("三十分かけて書いた日記\n二行目");
        killed.start(QStringLiteral(VORENDEL_TYPING_COPY),
                     {QString::fromStdString(folder.path().string()), QStringLiteral("diary"), typed});
        // Upper bound: the copy is due three seconds after the typing.
        while (!killed.canReadLine() && killed.waitForReadyRead(60000)) {
        }
        // The child's line is the sign that the recovery copy has been written. Killing it earlier
        // could leave nothing to offer.
        QCOMPARE(QString::fromLatin1(killed.readLine()).trimmed(), QStringLiteral("copied"));
        ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
        // Waits until the process is really gone, because its hold on the set ends only with it.
        // CrashExit then confirms that it died by the signal and did not leave in the ordinary
        // way.
        QVERIFY(killed.waitForFinished(30000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        // The lock file outlives the killed process, yet the set must open below: what counts is a
        // lock held by a living process, not that the file exists.
        QVERIFY(fs::exists(folder / "diary" / ".vorendel.lock"));

        // The copy's day, whose title "%M月%D日(%W)の日記" the box shows as the page does.
        const QDate day = QDate::fromString(
            QString::fromLatin1(readFileBytes(folder / "diary" / ".recovery.qhs").left(10)), Qt::ISODate);
        // The day is read from the copy's first ten characters, the length of "2004-04-03", and
        // not taken from the clock, so a run that passes midnight still compares the right day.
        QVERIFY(day.isValid());
        // Traced for 3 April 2004, a Saturday: month 4, day 3 and the long Japanese day name give
        // 4月3日(土曜日)の日記.
        const QString shownTitle = QStringLiteral("%1月%2日(%3)の日記")
                                       .arg(day.month())
                                       .arg(day.day())
                                       .arg(QLocale(QLocale::Japanese).dayName(day.dayOfWeek()));

        prompts.answerMessage(QMessageBox::Retry);
        whenSetListShows([](QWidget *window) { openSet(window, QStringLiteral("diary")); });
        QVERIFY(app::startUp(state, prompts, closing));
        QCOMPARE(prompts.messages.size(), 1);
        // The line ends on both sides make sure that the title fills a line of its own in the
        // message and is not just part of a longer one.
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
        // The first action runs into the refusal; the second closes the list that comes back.
        // Start-up must then end as if no set had been chosen: no name, no lock, no main window.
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

    // A FIFO where a file of the set belongs (a FIFO nobody writes would
    // hold an ordinary open for good): the main window opens all the same,
    // the reason is told as for any file that cannot be read, and the FIFO
    // is still there, untouched, after the window has closed.
    void aFifoWhereAFileOfTheSetBelongsIsToldAndLeftAsItIs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");  // how the box starts; empty: no box
        QTest::newRow("QH.cfg") << QStringLiteral("diary/QH.cfg")
                                << QString::fromUtf8("QH.cfg を読めないため、書式設定は空のまま始めます。"
                                                     "QH.cfg は終了時にも上書きしません。\r\n");
        QTest::newRow("QH.default") << QStringLiteral("QH.default")
                                    << QString::fromUtf8("既定の書式設定 QH.default を読めないため、"
                                                         "書式設定は空のまま始めます。\r\n");
        // As a copy that cannot be read: nothing to offer back.
        QTest::newRow(".recovery.qhs") << QStringLiteral("diary/.recovery.qhs") << QString();
        // No entry on the calendar, as for any name that holds no regular file.
        const QDate today = QDate::currentDate();
        // For 5 March 2024 this gives diary/202403/5.qhs, the same naming the program uses for its
        // entries.
        QTest::newRow("today's entry")
            << QStringLiteral("diary/%1/%2.qhs").arg(today.toString(QStringLiteral("yyyyMM"))).arg(today.day())
            << QString();
    }

    void aFifoWhereAFileOfTheSetBelongsIsToldAndLeftAsItIs()
    {
        QFETCH(QString, file);
        QFETCH(QString, told);
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        const fs::path fifo = folder / file.toStdString();
        // Makes the set or month folder the row needs. For QH.default the parent is the program
        // folder itself, which exists, so nothing happens.
        fs::create_directories(fifo.parent_path());
        // mkfifo fails if the name is taken, and ProgramFolder has already written a regular
        // QH.default. For the other rows there is nothing to remove, which is not an error.
        fs::remove(fifo);
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        whenSetListShows([](QWidget *window) { openSet(window, QStringLiteral("diary")); });

        QVERIFY(app::startUp(state, prompts, closing));

        QWidget *main = topLevel("frmMain");
        QVERIFY(main);
        if (told.isEmpty()) {
            QCOMPARE(prompts.messages.size(), 0);
        } else {
            QCOMPARE(prompts.messages.size(), 1);
            // The whole text is compared: the row's opening, the file's full path and the reason
            // that it is not a regular file.
            QCOMPARE(prompts.messages.first().text, told + QString::fromStdString(fifo.string()) +
                                                        QString::fromUtf8(": 通常のファイルではありません"));
        }
        main->close();
        QCoreApplication::processEvents();
        // Checked after the close, because closing is when the window writes its files.
        // symlink_status does not follow links, so a link in the FIFO's place would not pass, and
        // it looks without opening, which on a FIFO could block.
        QVERIFY(fs::is_fifo(fs::symlink_status(fifo)));
        closeAllWindows();
    }

    void aFifoAsTheSetListIsToldAndLeftAsItIs()
    {
        ProgramFolder p;
        auto &[folder, state, prompts, closing] = p;
        // ProgramFolder wrote a regular list here, and mkfifo needs the name to be free.
        fs::remove(folder / "SetList.txt");
        QCOMPARE(::mkfifo((folder / "SetList.txt").c_str(), 0600), 0);
        whenSetListShows([](QWidget *window) { window->close(); });

        QVERIFY(!app::startUp(state, prompts, closing));

        QCOMPARE(prompts.messages.size(), 1);
        // Only the end of the message is compared, the full path and the reason; the sentence
        // before it is left open.
        QVERIFY2(prompts.messages.first().text.endsWith(QString::fromStdString((folder / "SetList.txt").string()) +
                                                        QString::fromUtf8(": 通常のファイルではありません")),
                 qPrintable(prompts.messages.first().text));
        // Closing the set list must not replace the FIFO with a newly written list.
        QVERIFY(fs::is_fifo(fs::symlink_status(folder / "SetList.txt")));
        QVERIFY(!topLevel("frmMain"));
    }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
