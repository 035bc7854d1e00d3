#pragma once

#include "app/StartUp.h"
#include "credentials/KeychainCredentialStore.h"
#include "diary/EntryFiles.h"
#include "diary/windows/frmMain.h"
#include "support/FtpServer.h"
#include "support/SetFixture.h"
#include "upload/Uploader.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

// A set opened as start-up opens it: the program's own main window (it
// deletes itself once closed) over a real FTP server and the test session's
// keyring, and what its closing steps must leave behind.
namespace vorendel::tests {

template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

inline const settings::FormatSettings OpenedSetFormat{QStringLiteral("<h1>%Y年%M月</h1>"),
                                                      QStringLiteral("<p>%D日 %T</p>\r\n%S"),
                                                      QStringLiteral("</body>"), false, true, false};

struct OpenedSet {
    // With AutoUpload on, HTML出力 uploads its page; off, the Upload item is enabled.
    OpenedSet(ui::Prompts &prompts, bool autoUpload) : autoUpload(autoUpload)
    {
        QDir(QString::fromStdString(server.root().string())).mkpath(QStringLiteral("www"));
        state.FormatSettings = OpenedSetFormat;
        set.writeFile("FTP.cfg", ftpFile());
        if (!keyring.write(key, server.password()))
            qFatal("the test session's keyring cannot be written");
        window = app::showMainWindow(state, prompts);
        if (!QTest::qWaitForWindowExposed(window.data()))
            qFatal("the main window was not shown");
        // The closing must store the password again.
        if (!keyring.remove(key))
            qFatal("the test session's keyring cannot be changed");
    }
    ~OpenedSet() { static_cast<void>(keyring.remove(key)); }

    // Starts today's entry and types its body; only the closing saves it.
    void typeTodaysEntry()
    {
        child<QAction>(window, "mnuFileCreate")->trigger();
        child<QPlainTextEdit>(window, "txtDiary")->setPlainText(QString::fromUtf8("閉じる前に書いた日記\n二行目"));
    }
    void trigger(const char *menuItem) { child<QAction>(window, menuItem)->trigger(); }
    upload::Uploader &inetFTP() const { return *child<upload::Uploader>(window, "inetFTP"); }

    QString monthPageName() const
    {
        return diary::MonthKey(QDate::currentDate().year(), QDate::currentDate().month()) + QStringLiteral(".html");
    }
    QByteArray ftpFile() const
    {
        return "UseFTP = ON\r\n" + server.url().toUtf8() + "\r\nwww\r\n" + server.user().toUtf8() +
               "\r\n\r\nAutoUpload = " + (autoUpload ? "ON" : "OFF") + "\r\n";
    }
    bool onServer(const QString &page) const { return std::filesystem::exists(serverPage(page)); }
    std::filesystem::path serverPage(const QString &page) const { return server.root() / "www" / page.toStdString(); }

    // The closing steps in full: QH.cfg, the typed entry, FTP.cfg and the password.
    void checkClosingSteps() const
    {
        QVERIFY(window.isNull());
        QCOMPARE(readFileBytes(state.SetFolder / "QH.cfg"),
                 cp932("<h1>%Y年%M月</h1>\r\n<!--- Header End --->\r\n<p>%D日 %T</p>\r\n%S\r\n"
                       "<!--- Loop End --->\r\n</body>\r\n<!--- Footer End --->\r\n"
                       "Reverse = OFF\r\nAutoCreate = OFF\r\nReturnToBR = ON"));
        QCOMPARE(readFileBytes(diary::EntryPath(state.SetFolder, QDate::currentDate())),
                 cp932("%M月%D日(%W)の日記\r\n閉じる前に書いた日記\r\n二行目"));
        QCOMPARE(readFileBytes(state.SetFolder / "FTP.cfg"), ftpFile());
        const Result<std::optional<QString>> stored = keyring.read(key);
        QVERIFY(stored);
        QCOMPARE(stored.value(), std::optional<QString>(server.password()));
    }

    const bool autoUpload;
    FtpServer server;
    SetFixture set;
    workspace::ProgramState &state = set.state;
    const credentials::KeychainCredentialStore keyring;
    const QString key = credentials::setPasswordKey(set.setFolder());
    QPointer<diary::frmMain> window;
};

// Runs the program's event loop, as main does, with start as its first
// event, until the closing ends it; its exit code (99 after two minutes: a hang).
inline int runProgramLoop(const std::function<void()> &start)
{
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, start);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(120000);
    const int code = QCoreApplication::exec();
    // The closed window deletes itself once the loop has let go of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

// Acts on the modal windows as they open: the first act on the first one,
// the next on the next one, and so on, for as long as owner lives.
inline void onModalWindows(QObject *owner, std::vector<std::function<void(QWidget *)>> acts)
{
    auto *poll = new QTimer(owner);
    auto remaining = std::make_shared<std::vector<std::function<void(QWidget *)>>>(std::move(acts));
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, remaining, last] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last->data())
            return;
        *last = modal;
        const std::function<void(QWidget *)> act = remaining->front();
        remaining->erase(remaining->begin());
        if (remaining->empty())
            poll->deleteLater();
        act(modal);
    });
    poll->start(5);
}

}  // namespace vorendel::tests
