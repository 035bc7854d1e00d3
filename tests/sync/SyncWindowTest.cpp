#include "app/MainWindowWiring.h"
#include "backup/BackupDestination.h"
#include "backup/windows/BackupRun.h"
#include "backup/windows/frmBackup.h"
#include "diary/EntryFiles.h"
#include "history/Commits.h"
#include "history/GitHandles.h"
#include "support/GitRepositories.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/TempFolder.h"
#include "support/WiredMainWindow.h"
#include "sync/SetSync.h"
#include "sync/SyncConflicts.h"
#include "sync/SyncSettings.h"
#include "sync/windows/SyncRun.h"
#include "text/CodePage.h"
#include "text/TextFile.h"
#include "upload/windows/CertificateQuestion.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The sync from the main window: 同期 on the file menu and its states in the
// status line, the conflict window 同期の競合, the sync at the set's
// opening and closing, the remote kept in バックアップと同期. Two machines:
// the window's set (A) and a clone of the remote in a folder of its own (B),
// which synchronises as vorendel --sync does; the remote a bare folder.
using namespace vorendel;
using vorendel::tests::bareGit;
using vorendel::tests::cp932;
using vorendel::tests::git;
using vorendel::tests::readFileBytes;
using vorendel::tests::writeFileBytes;

namespace {

const QDate ConflictDay(2004, 4, 3);
const std::string ConflictFile = "200404/3.qhs";

const QByteArray StartText = cp932("四月三日\r\n最初の本文\r\n");
const QByteArray LocalText = cp932("四月三日\r\nこのパソコンで書いた");
const QByteArray RemoteText = cp932("四月三日\r\n別のパソコンで書いた\r\n");

// The body box of the main window over an entry file: the lines after the
// title, without the last line's end.
QString bodyShown(const QByteArray &entryFile)
{
    QByteArray body = entryFile.mid(entryFile.indexOf("\r\n") + 2);
    if (body.endsWith("\r\n"))
        body.chop(2);
    return text::decode(body).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A save point as the program makes it: the file written, then its version.
void saveAndCommit(const std::filesystem::path &set, const std::string &relative, const QByteArray &bytes)
{
    const history::GitLibrary library;
    std::filesystem::create_directories((set / relative).parent_path());
    QVERIFY(text::writeBytes(set / relative, bytes));
    Result<history::RepositoryHandle> opened = history::openRepository(set);
    QVERIFY(opened);
    QVERIFY(history::commitPath(opened.value().get(), set, relative, bytes, QStringLiteral("保存")));
    QVERIFY(history::updateIndex(opened.value().get(), set, {relative}));
}

void setRemote(const std::filesystem::path &set, const QString &url, sync::SyncAtOpenClose choice)
{
    const Result<backup::Destination> destination = backup::parseDestination(url);
    QVERIFY(destination);
    QVERIFY(sync::writeSyncSettings(set, destination.value(), choice));
}

sync::SyncAtOpenClose choiceOf(const std::filesystem::path &set)
{
    const Result<sync::SyncSettings> settings = sync::readSyncSettings(set);
    return settings ? settings.value().atOpenClose : sync::SyncAtOpenClose::Ask;
}

// Acts on the next modal window once it is up (from inside its own loop).
void whenModal(QObject *owner, std::function<void(QWidget *)> act)
{
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start(5);
}

}  // namespace

class SyncWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void syncMenuItemTellsItsStatesAndSendsTheShownEntry();
    void syncMenuItemIsDisabledWithoutARemote();
    void sameDayOnBothMachinesIsDecidedInTheConflictWindow_data();
    void sameDayOnBothMachinesIsDecidedInTheConflictWindow();
    void conflictWindowClosedWithoutAChoiceAsksAgainAtTheNextOpening();
    void firstOpeningAsksOnceWhetherToSyncAtOpeningAndClosing_data();
    void firstOpeningAsksOnceWhetherToSyncAtOpeningAndClosing();
    void settingsFileOnBothMachinesIsOneTextOrTheOther();
    void dayRemovedHereAndChangedThereIsKeptAndSaidOnce();
    void syncAtClosingHoldsTheCloseUntilItEnds();
    void unreachableRemoteIsToldAndLeavesTheSetAsItWas();
    void backupWindowKeepsTheRemoteWithItsTokenInTheKeyring();

private:
    // Machine A's window over its set, wired and shown.
    app::MainWindowWiring &openWindow();
    void syncFromMenu();
    void waitForSync();
    // The set of both machines holds day 3 of April 2004 as StartText, then
    // B writes RemoteText and synchronises, A writes LocalText.
    void conflictOnBothMachines();
    void syncB();

    std::unique_ptr<tests::TempFolder> m_work;
    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<tests::ScriptedPrompts> m_prompts;
    std::unique_ptr<tests::MemoryCredentialStore> m_store;
    std::unique_ptr<tests::MainWindowFixture> m_window;
    std::filesystem::path m_remote;
    std::filesystem::path m_b;
};

void SyncWindowTest::init()
{
    m_work = std::make_unique<tests::TempFolder>();
    m_set = std::make_unique<tests::SetFixture>();
    m_prompts = std::make_unique<tests::ScriptedPrompts>();
    m_store = std::make_unique<tests::MemoryCredentialStore>();
    m_remote = m_work->path() / "stick" / "日記.git";
    m_b = m_work->path() / "B" / "日記帳";
    // The stick is there; the first sync makes the remote on it.
    std::filesystem::create_directories(m_remote.parent_path());
    const std::filesystem::path a = m_set->setFolder();
    m_set->writeFile("QH.cfg", cp932("<html>\r\n"));
    m_set->writeEntry(ConflictDay, StartText);
    {
        const history::GitLibrary library;
        Result<history::RepositoryHandle> made = history::prepareRepository(a);
        QVERIFY(made);
        QVERIFY(history::commitEverything(made.value().get(), a, QStringLiteral("日記の履歴を開始")));
    }
    setRemote(a, QString::fromStdString(m_remote.string()), sync::SyncAtOpenClose::Never);
    m_window = std::make_unique<tests::MainWindowFixture>(m_set->state, *m_prompts);
}

void SyncWindowTest::cleanup()
{
    m_window.reset();
    m_set.reset();
    m_work.reset();
}

app::MainWindowWiring &SyncWindowTest::openWindow()
{
    app::MainWindowWiring &wiring = m_window->wire(m_store.get());
    m_window->show();
    return wiring;
}

void SyncWindowTest::syncFromMenu()
{
    m_window->menuItem("mnuFileSync")->trigger();
}

void SyncWindowTest::waitForSync()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->wiring->syncRun().running(), 30000);
}

void SyncWindowTest::syncB()
{
    const Result<sync::SyncOutcome> outcome =
        sync::syncSet(m_b, {}, {QStringLiteral("外部での変更"), QStringLiteral("同期")});
    QVERIFY(outcome);
}

void SyncWindowTest::conflictOnBothMachines()
{
    const Result<sync::SyncOutcome> first =
        sync::syncSet(m_set->setFolder(), {}, {QStringLiteral("外部での変更"), QStringLiteral("同期")});
    QVERIFY(first);
    std::filesystem::create_directories(m_b.parent_path());
    git(m_b.parent_path(),
        {QStringLiteral("-c"), QStringLiteral("core.autocrlf=false"), QStringLiteral("clone"), QStringLiteral("-q"),
         QString::fromStdString(m_remote.string()), QString::fromStdString(m_b.string())});
    saveAndCommit(m_b, ConflictFile, RemoteText);
    syncB();
    saveAndCommit(m_set->setFolder(), ConflictFile, LocalText);
}

void SyncWindowTest::syncMenuItemTellsItsStatesAndSendsTheShownEntry()
{
    openWindow();
    QVERIFY(m_window->menuItem("mnuFileSync")->isEnabled());
    // Typed and not yet saved: the sync saves it first.
    m_window->menuItem("mnuFileCreate")->trigger();
    m_window->child<QPlainTextEdit>("txtDiary")->setPlainText(QString::fromUtf8("同期の前に書いた"));
    syncFromMenu();
    QCOMPARE(m_window->window->statusText(), QString::fromUtf8("同期中…"));
    QVERIFY(!m_window->menuItem("mnuFileSync")->isEnabled());
    waitForSync();
    QCOMPARE(m_window->window->statusText(), QString::fromUtf8("同期しました（受信 0 日分、送信 2 日分）"));
    QVERIFY(m_window->menuItem("mnuFileSync")->isEnabled());
    const std::filesystem::path today = diary::EntryPath(m_set->setFolder(), QDate::currentDate());
    const QString todayInRepository = QString::fromStdString(today.lexically_relative(m_set->setFolder()).string());
    QCOMPARE(bareGit(m_remote, {QStringLiteral("show"), QStringLiteral("HEAD:") + todayInRepository}),
             readFileBytes(today));
    QVERIFY(readFileBytes(today).endsWith(cp932("同期の前に書いた")));

    // The other machine's day arrives and is shown once the sync is over.
    std::filesystem::create_directories(m_b.parent_path());
    git(m_b.parent_path(),
        {QStringLiteral("-c"), QStringLiteral("core.autocrlf=false"), QStringLiteral("clone"), QStringLiteral("-q"),
         QString::fromStdString(m_remote.string()), QString::fromStdString(m_b.string())});
    QVERIFY(m_window->window->editor().SelectDate(ConflictDay).ok());
    saveAndCommit(m_b, ConflictFile, RemoteText);
    syncB();
    syncFromMenu();
    waitForSync();
    QCOMPARE(m_window->window->statusText(), QString::fromUtf8("同期しました（受信 1 日分、送信 0 日分）"));
    QCOMPARE(readFileBytes(m_set->setFolder() / ConflictFile), RemoteText);
    QCOMPARE(m_window->child<QPlainTextEdit>("txtDiary")->toPlainText(), bodyShown(RemoteText));
    QVERIFY(m_prompts->messages.isEmpty());
}

void SyncWindowTest::syncMenuItemIsDisabledWithoutARemote()
{
    QVERIFY(sync::writeSyncSettings(m_set->setFolder(), std::nullopt, sync::SyncAtOpenClose::Never));
    openWindow();
    QVERIFY(!m_window->menuItem("mnuFileSync")->isEnabled());
}

void SyncWindowTest::sameDayOnBothMachinesIsDecidedInTheConflictWindow_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("newVersion");
    QTest::newRow("this machine's") << QByteArray("btnKeepLocal") << LocalText << false;
    QTest::newRow("the other machine's") << QByteArray("btnKeepRemote") << RemoteText << true;
    QTest::newRow("both") << QByteArray("btnKeepBoth") << LocalText + "\r\n----\r\n" + RemoteText << true;
}

void SyncWindowTest::sameDayOnBothMachinesIsDecidedInTheConflictWindow()
{
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, kept);
    QFETCH(bool, newVersion);
    conflictOnBothMachines();
    openWindow();
    QVERIFY(m_window->window->editor().SelectDate(ConflictDay).ok());
    QString shownDay, message, local, remote, localLabel, remoteLabel;
    bool bothEnabled = false;
    whenModal(this, [&](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("frmSyncConflict"));
        QCOMPARE(modal->windowTitle(), QString::fromUtf8("同期の競合"));
        shownDay = tests::childNamed<QLabel>(modal, "lblDay")->text();
        message = tests::childNamed<QLabel>(modal, "lblMessage")->text();
        local = tests::childNamed<QPlainTextEdit>(modal, "txtLocal")->toPlainText();
        remote = tests::childNamed<QPlainTextEdit>(modal, "txtRemote")->toPlainText();
        localLabel = tests::childNamed<QLabel>(modal, "lblLocal")->text();
        remoteLabel = tests::childNamed<QLabel>(modal, "lblRemote")->text();
        bothEnabled = tests::childNamed<QPushButton>(modal, "btnKeepBoth")->isEnabled();
        QCOMPARE(tests::childNamed<QPushButton>(modal, "btnKeepLocal")->text(),
                 QString::fromUtf8("このパソコンの日記(&L)"));
        QCOMPARE(tests::childNamed<QPushButton>(modal, "btnKeepRemote")->text(),
                 QString::fromUtf8("別のパソコンの日記(&R)"));
        QCOMPARE(tests::childNamed<QPushButton>(modal, "btnKeepBoth")->text(), QString::fromUtf8("両方を残す(&B)"));
        tests::childNamed<QPushButton>(modal, button.constData())->click();
    });
    syncFromMenu();
    waitForSync();
    QCOMPARE(shownDay, QString::fromUtf8("2004年4月3日"));
    QCOMPARE(message, QString::fromUtf8("この日の日記は別のパソコンでも変更されています"));
    QCOMPARE(local, QString::fromUtf8("四月三日\nこのパソコンで書いた"));
    QCOMPARE(remote, QString::fromUtf8("四月三日\n別のパソコンで書いた\n"));
    QCOMPARE(localLabel, QString::fromUtf8("このパソコン"));
    QCOMPARE(remoteLabel, QString::fromUtf8("別のパソコン"));
    QVERIFY(bothEnabled);

    QCOMPARE(readFileBytes(m_set->setFolder() / ConflictFile), kept);
    m_window->wiring->history().waitForBackground();
    QVERIFY(sync::pendingConflicts(m_set->setFolder()).value().empty());
    const QByteArray subject =
        git(m_set->setFolder(), {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")});
    if (newVersion)
        QCOMPARE(subject, QString::fromUtf8("2004年4月3日の日記を変更\n").toUtf8());
    QCOMPARE(git(m_set->setFolder(),
                 {QStringLiteral("show"), QStringLiteral("HEAD:") + QString::fromStdString(ConflictFile)}),
             kept);
    QVERIFY(git(m_set->setFolder(), {QStringLiteral("status"), QStringLiteral("--porcelain")}).isEmpty());
    // The shown day is the chosen text.
    QCOMPARE(m_window->child<QPlainTextEdit>("txtDiary")->toPlainText(), bodyShown(kept));

    // The decision travels: the next syncs bring the other machine in step.
    syncFromMenu();
    waitForSync();
    syncB();
    QCOMPARE(readFileBytes(m_b / ConflictFile), kept);
    QVERIFY(sync::pendingConflicts(m_b).value().empty());
}

void SyncWindowTest::conflictWindowClosedWithoutAChoiceAsksAgainAtTheNextOpening()
{
    conflictOnBothMachines();
    openWindow();
    whenModal(this, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    syncFromMenu();
    waitForSync();
    m_window->wiring->history().waitForBackground();
    QCOMPARE(sync::pendingConflicts(m_set->setFolder()).value(), std::vector<std::filesystem::path>{ConflictFile});
    QCOMPARE(readFileBytes(m_set->setFolder() / ConflictFile), LocalText);

    // The next opening shows it again, without a sync.
    m_window->window->close();
    m_window->make();
    QString shownDay;
    whenModal(this, [&](QWidget *modal) {
        shownDay = tests::childNamed<QLabel>(modal, "lblDay")->text();
        tests::childNamed<QPushButton>(modal, "btnKeepRemote")->click();
    });
    openWindow();
    QTRY_COMPARE(shownDay, QString::fromUtf8("2004年4月3日"));
    QTRY_COMPARE(readFileBytes(m_set->setFolder() / ConflictFile), RemoteText);
    m_window->wiring->history().waitForBackground();
    QVERIFY(sync::pendingConflicts(m_set->setFolder()).value().empty());
}

void SyncWindowTest::firstOpeningAsksOnceWhetherToSyncAtOpeningAndClosing_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<sync::SyncAtOpenClose>("kept");
    QTest::addColumn<QString>("status");
    QTest::newRow("はい") << QMessageBox::Yes << sync::SyncAtOpenClose::Always
                          << QString::fromUtf8("同期しました（受信 0 日分、送信 1 日分）");
    QTest::newRow("いいえ") << QMessageBox::No << sync::SyncAtOpenClose::Never << QString();
}

void SyncWindowTest::firstOpeningAsksOnceWhetherToSyncAtOpeningAndClosing()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(sync::SyncAtOpenClose, kept);
    QFETCH(QString, status);
    setRemote(m_set->setFolder(), QString::fromStdString(m_remote.string()), sync::SyncAtOpenClose::Ask);
    m_prompts->answerMessage(answer);
    openWindow();
    QTRY_COMPARE(m_prompts->messages.size(), 1);
    const ui::Message asked = m_prompts->messages.first();
    QCOMPARE(asked.title, QStringLiteral("QH"));
    QCOMPARE(asked.text, QString::fromUtf8("このセットを開くときと閉じるときに同期しますか？"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QCOMPARE(choiceOf(m_set->setFolder()), kept);
    waitForSync();
    QCOMPARE(m_window->window->statusText(), status);

    // Asked once: the next opening keeps the answer.
    m_window->window->close();
    waitForSync();
    m_window->make();
    openWindow();
    QTest::qWait(50);
    waitForSync();
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(choiceOf(m_set->setFolder()), kept);
}

void SyncWindowTest::settingsFileOnBothMachinesIsOneTextOrTheOther()
{
    // As the closing writes QH.cfg, so that writing it back changes no byte.
    const QByteArray remoteTemplates =
        cp932("<html>別のパソコンの書式\r\n<!--- Header End --->\r\n\r\n<!--- Loop End --->\r\n"
              "\r\n<!--- Footer End --->\r\nReverse = OFF\r\nAutoCreate = OFF\r\n"
              "ReturnToBR = OFF");
    conflictOnBothMachines();
    saveAndCommit(m_b, "QH.cfg", remoteTemplates);
    syncB();
    saveAndCommit(m_set->setFolder(), "QH.cfg", cp932("<html>このパソコンの書式\r\n"));
    openWindow();
    QStringList named;
    QList<bool> bothEnabled;
    const auto decide = [&](QWidget *modal) {
        named.append(tests::childNamed<QLabel>(modal, "lblDay")->text());
        bothEnabled.append(tests::childNamed<QPushButton>(modal, "btnKeepBoth")->isEnabled());
        tests::childNamed<QPushButton>(modal, "btnKeepRemote")->click();
    };
    whenModal(this, [&, decide](QWidget *modal) {
        decide(modal);
        whenModal(this, decide);
    });
    syncFromMenu();
    waitForSync();
    QTRY_COMPARE(named, (QStringList{QString::fromUtf8("2004年4月3日"), QStringLiteral("QH.cfg")}));
    QCOMPARE(bothEnabled, (QList<bool>{true, false}));
    QCOMPARE(m_set->fileBytes("QH.cfg"), remoteTemplates);
    // The run's record holds it too, so closing writes it back unchanged.
    m_window->window->close();
    QCOMPARE(m_set->fileBytes("QH.cfg"), remoteTemplates);
}

void SyncWindowTest::dayRemovedHereAndChangedThereIsKeptAndSaidOnce()
{
    conflictOnBothMachines();
    // A removes the day it had changed; B's text was changed there.
    std::filesystem::remove(m_set->setFolder() / ConflictFile);
    {
        const history::GitLibrary library;
        Result<history::RepositoryHandle> opened = history::openRepository(m_set->setFolder());
        QVERIFY(opened);
        QVERIFY(history::commitPath(opened.value().get(), m_set->setFolder(), ConflictFile, std::nullopt,
                                    QStringLiteral("削除")));
        QVERIFY(history::updateIndex(opened.value().get(), m_set->setFolder(), {ConflictFile}));
    }
    openWindow();
    whenModal(this, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    syncFromMenu();
    waitForSync();
    QCOMPARE(readFileBytes(m_set->setFolder() / ConflictFile), RemoteText);
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(m_prompts->messages.first().title, QStringLiteral("QH"));
    QCOMPARE(m_prompts->messages.first().text,
             QString::fromUtf8(
                 "次の日記は一方のパソコンで削除され、もう一方で変更されていたので、変更された日記を残しました。\n"
                 "2004年4月3日"));
    // Said once: the next sync has nothing more to say.
    syncFromMenu();
    waitForSync();
    QCOMPARE(m_prompts->messages.size(), 1);
}

void SyncWindowTest::syncAtClosingHoldsTheCloseUntilItEnds()
{
    setRemote(m_set->setFolder(), QString::fromStdString(m_remote.string()), sync::SyncAtOpenClose::Always);
    openWindow();
    waitForSync();
    QVERIFY(m_window->window->editor().SelectDate(ConflictDay).ok());
    m_window->child<QPlainTextEdit>("txtDiary")->setPlainText(QString::fromUtf8("閉じる前に書いた"));
    QPointer<diary::frmMain> window = m_window->window;
    window->close();
    // Held: the closing saves are made and the sync runs.
    QVERIFY(window->isVisible());
    QCOMPARE(window->statusText(), QString::fromUtf8("同期中…"));
    QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible(), 30000);
    const QByteArray sent =
        bareGit(m_remote, {QStringLiteral("show"), QStringLiteral("HEAD:") + QString::fromStdString(ConflictFile)});
    QCOMPARE(sent, cp932("四月三日\r\n閉じる前に書いた"));
    QCOMPARE(readFileBytes(m_set->setFolder() / ConflictFile), sent);
    QVERIFY(m_prompts->messages.isEmpty());
}

void SyncWindowTest::unreachableRemoteIsToldAndLeavesTheSetAsItWas()
{
    // A folder remote inside a file can be neither reached nor made.
    writeFileBytes(m_work->path() / "not-a-folder", "x");
    setRemote(m_set->setFolder(), QString::fromStdString((m_work->path() / "not-a-folder" / "日記.git").string()),
              sync::SyncAtOpenClose::Never);
    const QByteArray before = git(m_set->setFolder(), {QStringLiteral("log"), QStringLiteral("--format=%H %s")});
    openWindow();
    syncFromMenu();
    waitForSync();
    const QString told = m_window->window->statusText();
    QVERIFY2(told.startsWith(QString::fromUtf8("同期できませんでした。")) ||
                 told.startsWith(QString::fromUtf8("同期先が見つかりません。")),
             qPrintable(told));
    QCOMPARE(git(m_set->setFolder(), {QStringLiteral("log"), QStringLiteral("--format=%H %s")}), before);
    QCOMPARE(readFileBytes(m_set->setFolder() / ConflictFile), StartText);
    QVERIFY(m_window->menuItem("mnuFileSync")->isEnabled());
}

void SyncWindowTest::backupWindowKeepsTheRemoteWithItsTokenInTheKeyring()
{
    upload::PromptedTrustQuestions questions(*m_prompts, nullptr);
    backup::BackupRun run(m_set->setFolder(), questions, m_store.get());
    QVERIFY(sync::writeSyncSettings(m_set->setFolder(), std::nullopt, sync::SyncAtOpenClose::Ask));
    auto *window = new backup::frmBackup(m_set->setFolder(), run, m_store.get(), *m_prompts);
    window->show();
    auto *remote = tests::childNamed<QLineEdit>(window, "txtSyncRemote");
    auto *atOpenClose = tests::childNamed<QCheckBox>(window, "chkSyncAtOpenClose");
    QCOMPARE(atOpenClose->text(), QString::fromUtf8("開くときと閉じるときに同期する(&O)"));
    QVERIFY(!atOpenClose->isChecked());
    remote->setText(QStringLiteral("https://taro:secret-token@git.example.org/taro/diary.git"));
    tests::childNamed<QPushButton>(window, "btnOK")->click();
    // Left alone, the choice is still to be asked.
    Result<sync::SyncSettings> settings = sync::readSyncSettings(m_set->setFolder());
    QVERIFY(settings);
    QVERIFY(!settings.value().remote.contains(QStringLiteral("secret-token")));
    QCOMPARE(settings.value().atOpenClose, sync::SyncAtOpenClose::Ask);
    QCOMPARE(m_store->entries.at(sync::syncTokenKey(m_set->setFolder())), QStringLiteral("secret-token"));
    QVERIFY(!git(m_set->setFolder(), {QStringLiteral("config"), QStringLiteral("--list")}).contains("secret-token"));
    delete window;

    window = new backup::frmBackup(m_set->setFolder(), run, m_store.get(), *m_prompts);
    QCOMPARE(tests::childNamed<QLineEdit>(window, "txtSyncRemote")->text(), settings.value().remote);
    tests::childNamed<QCheckBox>(window, "chkSyncAtOpenClose")->setChecked(true);
    tests::childNamed<QPushButton>(window, "btnOK")->click();
    QCOMPARE(choiceOf(m_set->setFolder()), sync::SyncAtOpenClose::Always);
    delete window;
}

QTEST_MAIN(SyncWindowTest)
#include "SyncWindowTest.moc"
