// The window バックアップと同期 and the offer at closing, as the person
// meets them: real windows offscreen, a real set repository and a real
// backup folder, the boxes answered by a script.
#include "app/MainWindowWiring.h"

#include "backup/BackupSettings.h"
#include "backup/windows/BackupRun.h"
#include "backup/windows/frmBackup.h"
#include "diary/windows/frmMain.h"
#include "support/AnsweredQuestions.h"
#include "support/GitRepositories.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedPrompts.h"
#include "support/SetFixture.h"
#include "support/WiredMainWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace vorendel;
namespace fs = std::filesystem;

class BackupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aTypedDestinationIsBackedUpToAndTheResultShown();
    void aDestinationGoneIsShownInTheWindow();
    void theSettingsMenuEndsWithTheBackupItemThenTheSiteItem();
    void closingOffersAnOverdueBackupAndClosesOnceItEnded();
    void closingWithoutAnOverdueBackupAsksNothing();

private:
    backup::frmBackup *openWindow();
    QString destinationText() const { return QString::fromStdString(m_destination.string()); }

    std::unique_ptr<tests::SetFixture> m_set;
    std::unique_ptr<tests::TempFolder> m_stick;
    fs::path m_destination;
    tests::ScriptedPrompts m_prompts;
    tests::AnsweredQuestions m_questions{false};
    std::unique_ptr<backup::BackupRun> m_run;
    QPointer<backup::frmBackup> m_window;
};

void BackupWindowTest::init()
{
    m_set = std::make_unique<tests::SetFixture>();
    m_stick = std::make_unique<tests::TempFolder>();
    m_destination = m_stick->path() / "diary.git";  // typed key by key
    m_prompts = {};
    tests::makeSetRepository(m_set->setFolder());
    tests::commitFiles(m_set->setFolder(), {{"200404/3.qhs", tests::cp932("三日\r\n")}}, QStringLiteral("2004/04/03"));
    m_run = std::make_unique<backup::BackupRun>(m_set->setFolder(), m_questions, nullptr);
}

void BackupWindowTest::cleanup()
{
    delete m_window.data();
    m_run.reset();
    m_set.reset();
    m_stick.reset();
}

backup::frmBackup *BackupWindowTest::openWindow()
{
    m_window = new backup::frmBackup(m_set->setFolder(), *m_run, nullptr, m_prompts);
    m_window->show();
    return m_window;
}

void BackupWindowTest::aTypedDestinationIsBackedUpToAndTheResultShown()
{
    backup::frmBackup *window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("バックアップと同期"));
    auto *lastBackup = tests::childNamed<QLabel>(window, "lblLastBackup");
    auto *result = tests::childNamed<QLabel>(window, "lblBackupResult");
    QCOMPARE(lastBackup->text(), QStringLiteral("前回のバックアップ: まだありません"));
    QCOMPARE(tests::childNamed<QSpinBox>(window, "spnBackupDays")->value(), 7);
    QCOMPARE(tests::childNamed<QPushButton>(window, "btnBrowse")->text(), QStringLiteral("参照(&F)..."));

    QTest::keyClicks(tests::childNamed<QLineEdit>(window, "txtBackupDestination"), destinationText());
    auto *backUp = tests::childNamed<QPushButton>(window, "btnBackup");
    QCOMPARE(backUp->text(), QStringLiteral("バックアップ(&U)"));
    QTest::mouseClick(backUp, Qt::LeftButton);
    QCOMPARE(result->text(), QStringLiteral("バックアップしています..."));
    QVERIFY(!backUp->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(result->text(), QStringLiteral("バックアップしました。"), 30000);
    QVERIFY(backUp->isEnabled());
    QCOMPARE(tests::bareCommitIds(m_destination), tests::commitIds(m_set->setFolder()));
    const QString expected = QStringLiteral("前回のバックアップ: ") +
                             backup::readBackupSettings(m_set->setFolder()).value().lastBackup->toLocalTime().toString(
                                 QStringLiteral("yyyy/MM/dd HH:mm"));
    QCOMPARE(lastBackup->text(), expected);
    QCOMPARE(tests::git(m_set->setFolder(), {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("backup")}),
             QByteArray::fromStdString(m_destination.string() + "\n"));
    QVERIFY(m_prompts.messages.isEmpty());
}

void BackupWindowTest::aDestinationGoneIsShownInTheWindow()
{
    QVERIFY(backup::writeBackupSettings(m_set->setFolder(), backup::parseDestination(destinationText()).value(), 7,
                                        QDateTime::currentDateTimeUtc()));
    QVERIFY(backup::recordBackupTime(m_set->setFolder(), QDateTime(QDate(2024, 5, 1), QTime(1, 2), Qt::UTC)));
    backup::frmBackup *window = openWindow();
    QCOMPARE(tests::childNamed<QLineEdit>(window, "txtBackupDestination")->text(), destinationText());
    QCOMPARE(tests::childNamed<QLabel>(window, "lblLastBackup")->text(),
             QStringLiteral("前回のバックアップ: ") +
                 QDateTime(QDate(2024, 5, 1), QTime(1, 2), Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));

    QTest::mouseClick(tests::childNamed<QPushButton>(window, "btnBackup"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(tests::childNamed<QLabel>(window, "lblBackupResult")->text(),
                              QStringLiteral("バックアップ先が見つかりません。\n") + destinationText(), 30000);
    QVERIFY(!fs::exists(m_destination));
}

void BackupWindowTest::theSettingsMenuEndsWithTheBackupItemThenTheSiteItem()
{
    tests::MainWindowFixture main(m_set->state, m_prompts);
    const tests::MemoryCredentialStore store;
    main.wire(&store);
    auto *menu = main.child<QMenu>("mnuConfig");
    QAction *item = menu->actions().at(menu->actions().size() - 2);
    QCOMPARE(item->objectName(), QStringLiteral("mnuConfigBackup"));
    QCOMPARE(menu->actions().constLast()->objectName(), QStringLiteral("mnuConfigSite"));
    QCOMPARE(item->text(), QStringLiteral("バックアップと同期(&B)"));
}

void BackupWindowTest::closingOffersAnOverdueBackupAndClosesOnceItEnded()
{
    QVERIFY(backup::writeBackupSettings(m_set->setFolder(), backup::parseDestination(destinationText()).value(), 7,
                                        QDateTime::currentDateTimeUtc().addDays(-30)));
    QVERIFY(backup::recordBackupTime(m_set->setFolder(), QDateTime::currentDateTimeUtc().addDays(-10).addSecs(-60)));
    QVERIFY(fs::create_directory(m_destination));
    tests::bareGit(m_destination, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")});
    tests::MainWindowFixture main(m_set->state, m_prompts);
    const tests::MemoryCredentialStore store;
    main.wire(&store);
    QVERIFY(main.show());
    m_prompts.answerMessage(QMessageBox::Yes);

    main->close();

    QCOMPARE(m_prompts.messages.size(), 1);
    const ui::Message &question = m_prompts.messages.constFirst();
    QCOMPARE(question.title, QStringLiteral("QH"));
    QCOMPARE(question.text, QStringLiteral("前回のバックアップから 10 日たちました。今バックアップしますか？"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QVERIFY(main->isVisible());  // held while the backup runs
    QTRY_VERIFY_WITH_TIMEOUT(!main.window || !main->isVisible(), 30000);
    QCOMPARE(tests::bareCommitIds(m_destination), tests::commitIds(m_set->setFolder()));
    QCOMPARE(m_prompts.messages.size(), 1);
}

void BackupWindowTest::closingWithoutAnOverdueBackupAsksNothing()
{
    QVERIFY(backup::writeBackupSettings(m_set->setFolder(), backup::parseDestination(destinationText()).value(), 7,
                                        QDateTime::currentDateTimeUtc()));
    tests::MainWindowFixture main(m_set->state, m_prompts);
    const tests::MemoryCredentialStore store;
    main.wire(&store);
    QVERIFY(main.show());

    main->close();

    QVERIFY(!main->isVisible());
    QVERIFY(m_prompts.messages.isEmpty());
    QVERIFY(!fs::exists(m_destination));
}

QTEST_MAIN(BackupWindowTest)
#include "BackupWindowTest.moc"
