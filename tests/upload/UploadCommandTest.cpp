#include "upload/windows/UploadCommand.h"

#include "workspace/ProgramState.h"
#include "support/FtpServer.h"
#include "support/TempFolder.h"
#include "ui/Twips.h"
#include "support/UploadReport.h"
#include "upload/StatusLines.h"
#include "upload/TransferControl.h"
#include "upload/windows/frmSelectFile.h"
#include "upload/windows/frmSendState.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vorendel;
using vorendel::testing::FtpServer;
using vorendel::testing::TempFolder;
using vorendel::testing::cp932;
using vorendel::testing::fullUploadText;
using vorendel::testing::stateLines;
using vorendel::testing::readFileBytes;
using vorendel::testing::writeFileBytes;
using upload::frmSelectFile;
namespace fs = std::filesystem;

namespace {

template <typename T>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

QListWidget *fileList(const frmSelectFile *window)
{
    return child<QListWidget>(window, "fllList");
}

QStringList listedNames(const frmSelectFile *window)
{
    QStringList names;
    for (int row = 0; row < fileList(window)->count(); ++row)
        names.append(fileList(window)->item(row)->text());
    return names;
}

void clickName(frmSelectFile *window, const QString &name)
{
    QListWidget *list = fileList(window);
    QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).value(0);
    if (!item)
        qFatal("%s is not listed", qPrintable(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Answers the file selection window once the Upload command has opened it.
// The window is closed in any case, so a failing test cannot hang in it.
void whenSelectFileOpens(std::function<void(frmSelectFile *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *window = qobject_cast<frmSelectFile *>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll->deleteLater();
        poll->stop();
        answer(window);
        if (window->isVisible()) {
            QTest::qFail("the answer left the file selection window open", __FILE__, __LINE__);
            window->reject();
        }
    });
    poll->start();
}

void pickAndConfirm(const QString &name)
{
    whenSelectFileOpens([name](frmSelectFile *window) {
        clickName(window, name);
        child<QPushButton>(window, "btnOK")->click();
    });
}

QByteArray pageBytes()
{
    QByteArray bytes = cp932("<html><body>四月の日記\r\n");
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes + "\r\n</body></html>\r\n";
}

// A set folder, a real FTP server with a user of the test's own, the
// transfer control set up as the FTP settings set it, and a main window.
struct Fixture {
    explicit Fixture(FtpServer::Options options = {}) : server(std::move(options))
    {
        state.SetName = QString::fromUtf8("日記帳");
        state.SetFolder = folder.path() / state.SetName.toStdString();
        fs::create_directory(state.SetFolder);
        state.FtpSettings = {true, server.url(), QStringLiteral("www"), server.user(), server.password(), false};
        control.setURL(server.url());
        control.setUserName(server.user());
        control.setPassword(server.password());
        QObject::connect(&control, &upload::TransferControl::StateChanged,
                         [this](int state) { command.appendStateLine(state); });
        command.setBeep([this] { ++beeps; });
        serverFolder(QStringLiteral("www"));
        mainWindow.show();
    }

    void serverFolder(const QString &name) const { QDir(QString::fromStdString(server.root().string())).mkpath(name); }
    void page(const char *name, const QByteArray &bytes = pageBytes()) const
    {
        writeFileBytes(state.SetFolder / name, bytes);
    }
    upload::frmSendState *statusWindow() { return command.statusWindow().window(); }
    QString statusText() { return statusWindow() ? statusWindow()->Text() : QString(); }
    bool onServer(const char *relative) const { return fs::exists(server.root() / relative); }
    bool serverIsEmptyBut(const char *folder) const
    {
        for (const auto &entry : fs::recursive_directory_iterator(server.root()))
            if (entry.path() != server.root() / folder)
                return false;
        return true;
    }

    FtpServer server;
    TempFolder folder;
    workspace::ProgramState state;
    QMainWindow mainWindow;
    upload::TransferControl control;
    upload::UploadCommand command{state, control, mainWindow};
    int beeps = 0;
};

}  // namespace

class UploadCommandTest : public QObject {
    Q_OBJECT
private slots:
    // --- the file selection window -------------------------------------

    void selectFile_listsTheSetsHtmlPagesSortedWithNoneSelected()
    {
        Fixture f;
        f.page("200404.html");
        f.page("200312.html");
        f.page("Index.HTML");
        f.page("notes.txt");
        f.page("200404.htm");
        f.page("200404.html.bak");
        f.page(".hidden.html");
        f.page("QH.cfg");
        fs::create_directory(f.state.SetFolder / "200404");
        fs::create_directory(f.state.SetFolder / "folder.html");

        frmSelectFile window(f.state, &f.mainWindow);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(listedNames(&window),
                 (QStringList{QStringLiteral("200312.html"), QStringLiteral("200404.html"), QStringLiteral("Index.HTML")}));
        QVERIFY(fileList(&window)->selectedItems().isEmpty());
        QVERIFY(!child<QPushButton>(&window, "btnOK")->isEnabled());
    }

    void selectFile_captionButtonsAndLayout()
    {
        Fixture f;
        frmSelectFile window(f.state, &f.mainWindow);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("アップロードするファイルを選択して下さい"));
        QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(window.size(), ui::twipsSize(3240, 3210, &window));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        auto *ok = child<QPushButton>(&window, "btnOK");
        auto *cancel = child<QPushButton>(&window, "btnCancel");
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(cancel->text(), QStringLiteral("キャンセル"));
        QVERIFY(ok->isDefault());
        QCOMPARE(fileList(&window)->geometry(), ui::twipsRect(0, 0, 3255, 2610, &window));
        QCOMPARE(ok->geometry(), ui::twipsRect(360, 2760, 1335, 375, &window));
        QCOMPARE(cancel->geometry(), ui::twipsRect(1800, 2760, 1215, 375, &window));
    }

    void selectFile_okFollowsTheSelectionByKeysOrMouse()
    {
        Fixture f;
        f.page("200403.html");
        f.page("200404.html");
        frmSelectFile window(f.state, &f.mainWindow);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *ok = child<QPushButton>(&window, "btnOK");

        fileList(&window)->setFocus();
        QTest::keyClick(fileList(&window), Qt::Key_Down);
        QVERIFY(ok->isEnabled());
        QCOMPARE(fileList(&window)->selectedItems().size(), 1);
        QCOMPARE(fileList(&window)->selectedItems().first()->text(), QStringLiteral("200403.html"));
        fileList(&window)->clearSelection();
        QVERIFY(!ok->isEnabled());
        clickName(&window, QStringLiteral("200404.html"));
        QVERIFY(ok->isEnabled());
    }

    void selectFile_escapeLeavesItOpenAndEnterTakesTheSelection()
    {
        Fixture f;
        f.page("200404.html");
        frmSelectFile window(f.state, &f.mainWindow);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(fileList(&window), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QTest::keyClick(fileList(&window), Qt::Key_Return);  // nothing selected: OK is disabled
        QVERIFY(window.isVisible());
        QCOMPARE(f.state.UploadFileName, QString());

        clickName(&window, QStringLiteral("200404.html"));
        QTest::keyClick(fileList(&window), Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(f.state.UploadFileName, QStringLiteral("200404.html"));
    }

    // Enter goes to the button that has the focus, so a person who tabs to
    // Cancel and presses Enter uploads nothing.
    void selectFile_enterOnAFocusedCancelCancels()
    {
        Fixture f;
        f.page("200404.html");
        frmSelectFile window(f.state, &f.mainWindow);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        clickName(&window, QStringLiteral("200404.html"));
        auto *cancel = child<QPushButton>(&window, "btnCancel");
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Return);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(f.state.UploadFileName, QString());
    }

    // --- the Upload command ------------------------------------------------

    void upload_fromPickToTheFileOnTheServer()
    {
        Fixture f;
        f.page("200404.html");
        f.page("200403.html", "other month");
        bool watched = false;
        // What the person sees while the transfer runs.
        QObject::connect(&f.control, &upload::TransferControl::StateChanged, &f.mainWindow, [&] {
            if (watched)
                return;
            watched = true;
            QVERIFY(!f.mainWindow.isEnabled());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(f.statusWindow()->isVisible());
            QVERIFY(f.statusWindow()->isEnabled());
        });

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.Upload();

        QVERIFY(watched);
        QCOMPARE(readFileBytes(f.server.root() / "www" / "200404.html"), pageBytes());
        QVERIFY(!f.onServer("www/200403.html"));
        QCOMPARE(f.state.UploadFileName, QStringLiteral("200404.html"));
        QCOMPARE(f.statusText(), fullUploadText());
        QVERIFY(f.statusWindow()->isVisible());
        QVERIFY(f.mainWindow.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(f.beeps, 0);
    }

    void upload_landsInTheDirectoryOrTheLoginDirectory_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("landsAt");
        QTest::addColumn<bool>("refused");
        QTest::newRow("directory") << QStringLiteral("www") << QStringLiteral("www/200404.html") << false;
        QTest::newRow("empty directory") << QString() << QStringLiteral("200404.html") << false;
        QTest::newRow("refused directory") << QStringLiteral("private") << QStringLiteral("200404.html") << true;
        QTest::newRow("missing directory") << QStringLiteral("nowhere") << QStringLiteral("200404.html") << true;
    }

    void upload_landsInTheDirectoryOrTheLoginDirectory()
    {
        QFETCH(QString, directory);
        QFETCH(QString, landsAt);
        QFETCH(bool, refused);
        FtpServer::Options options;
        options.refusedFolders = {QStringLiteral("private")};
        Fixture f(options);
        f.state.FtpSettings.Directory = directory;
        f.page("200404.html");

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.Upload();

        QCOMPARE(readFileBytes(f.server.root() / landsAt.toStdString()), pageBytes());
        const QStringList shown = f.statusText().split(QStringLiteral("\r\n"));
        const qsizetype error = shown.indexOf(QString::fromUtf8("エラーが発生しました！"));
        QCOMPARE(error >= 0, refused);
        if (refused) {
            // The reason follows the four blanks: the server's refusal.
            QVERIFY2(shown[error + 1].startsWith(QStringLiteral("    ")) && shown[error + 1].contains(QLatin1String("550")),
                     qPrintable(shown[error + 1]));
            QCOMPARE(shown.indexOf(QString::fromUtf8("**ファイルを転送します**")), error + 2);
        }
        QVERIFY(f.statusText().endsWith(upload::FileTransferLine() + stateLines({5, 6, 7, 8, 9, 10, 12})));
        QCOMPARE(f.beeps, 0);
    }

    void upload_cancelledOrClosedPick_uploadsNothingAndShowsNoStatusWindow_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("afterAnUpload");
        QTest::newRow("cancel") << false << false;
        QTest::newRow("close box") << true << false;
        QTest::newRow("cancel after an upload") << false << true;
        QTest::newRow("close box after an upload") << true << true;
    }

    void upload_cancelledOrClosedPick_uploadsNothingAndShowsNoStatusWindow()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, afterAnUpload);
        Fixture f;
        f.page("200404.html");
        QString textBefore;
        if (afterAnUpload) {
            pickAndConfirm(QStringLiteral("200404.html"));
            f.command.Upload();
            fs::remove(f.server.root() / "www" / "200404.html");
            child<QPushButton>(f.statusWindow(), "btnClose")->click();
            textBefore = f.statusText();
        }

        whenSelectFileOpens([closeBox](frmSelectFile *window) {
            clickName(window, QStringLiteral("200404.html"));
            if (closeBox)
                window->close();
            else
                child<QPushButton>(window, "btnCancel")->click();
        });
        f.command.Upload();

        QCOMPARE(f.state.UploadFileName, QString());
        QVERIFY(f.serverIsEmptyBut("www"));
        if (afterAnUpload) {
            QVERIFY(!f.statusWindow()->isVisible());
            QCOMPARE(f.statusText(), textBefore);
        } else {
            QVERIFY(!f.statusWindow());
        }
        QVERIFY(f.mainWindow.isEnabled());
    }

    void upload_thatCannotStart_givesTheFailureLineABeepAndAnEnabledWindow()
    {
        Fixture f;
        f.page("200404.html");
        const settings::FtpSettings settingsBefore = f.state.FtpSettings;

        whenSelectFileOpens([&f](frmSelectFile *window) {
            clickName(window, QStringLiteral("200404.html"));
            fs::remove(f.state.SetFolder / "200404.html");  // gone before it is sent
            child<QPushButton>(window, "btnOK")->click();
        });
        f.command.Upload();

        const QStringList shown = f.statusText().split(QStringLiteral("\r\n"));
        QCOMPARE(shown.value(shown.size() - 3), QString::fromUtf8("**ファイルを転送します**"));
        const QString failure = shown.value(shown.size() - 2);
        QVERIFY2(failure.startsWith(QStringLiteral("!!!")) && failure.contains(QLatin1String("200404.html")) &&
                     failure.endsWith(QStringLiteral("(37)")),
                 qPrintable(failure));
        QCOMPARE(shown.last(), QString());
        QCOMPARE(f.beeps, 1);
        QVERIFY(f.mainWindow.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.statusWindow()->isVisible());
        QCOMPARE(f.state.UploadFileName, QStringLiteral("200404.html"));
        QCOMPARE(f.state.FtpSettings, settingsBefore);
        QVERIFY(!f.onServer("www/200404.html"));
    }

    void upload_secondStartsWithOnlyItsFirstLineInTheSameWindow()
    {
        Fixture f;
        f.page("200404.html");
        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.Upload();
        upload::frmSendState *first = f.statusWindow();

        f.page("200404.html", "changed");
        QString textAtFirstState;
        QObject::connect(&f.control, &upload::TransferControl::StateChanged, &f.mainWindow, [&] {
            if (textAtFirstState.isEmpty())
                textAtFirstState = f.statusText();
        });
        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.Upload();

        QCOMPARE(textAtFirstState, upload::DirectoryChangeLine() + upload::StateLine(1));
        QCOMPARE(f.statusText(), fullUploadText());
        QCOMPARE(f.statusWindow(), first);
        QCOMPARE(readFileBytes(f.server.root() / "www" / "200404.html"), QByteArray("changed"));
    }

    void upload_goesOnWhenTheStatusWindowIsHiddenMeanwhile()
    {
        Fixture f;
        f.page("200404.html");
        QObject::connect(&f.control, &upload::TransferControl::StateChanged, &f.mainWindow, [&](int state) {
            if (state == 2)
                child<QPushButton>(f.statusWindow(), "btnClose")->click();
        });

        pickAndConfirm(QStringLiteral("200404.html"));
        f.command.Upload();

        QVERIFY(!f.statusWindow()->isVisible());
        QCOMPARE(f.statusText(), fullUploadText());
        QCOMPARE(readFileBytes(f.server.root() / "www" / "200404.html"), pageBytes());
    }

    void stateLines_areAppendedAlsoWithoutAnUpload()
    {
        Fixture f;
        f.command.appendStateLine(99);
        f.command.appendStateLine(6);
        QVERIFY(!f.statusWindow()->isVisible());
        QCOMPARE(f.statusText(), QString::fromUtf8("\r\nデータ送受信中\r\n"));
    }
};

QTEST_MAIN(UploadCommandTest)
#include "UploadCommandTest.moc"
