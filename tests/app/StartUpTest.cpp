#include "app/StartUp.h"

#include "app/ClosingRequest.h"

#include "workspace/ProgramState.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace vorendel;
using vorendel::testing::ScriptedPrompts;
using vorendel::testing::TempFolder;
using vorendel::testing::readFileBytes;
using vorendel::testing::writeFileBytes;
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
    explicit ProgramFolder(bool withDefaults = true)
    {
        if (withDefaults)
            writeFileBytes(folder / "QH.default", DefaultBytes);
        writeFileBytes(folder / "SetList.txt", "diary\r\n");
        state.ProgramFolder = folder.path();
    }
    TempFolder folder;
    workspace::ProgramState state;
    ScriptedPrompts prompts;
    app::ClosingRequest closing;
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
        QVERIFY(!app::StartUp(state, prompts, closing));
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
        QVERIFY(app::StartUp(state, prompts, closing));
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
        QVERIFY(app::StartUp(state, prompts, closing));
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
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
