// A copy of the program as a person runs it, for the test that kills it
// hard: it opens the set named through the set list window, starts today's
// entry, types the text given into it, says "copied" once the recovery copy
// is on the disk, and then runs on until it is killed.
//     typing_copy PROGRAM-FOLDER SET TEXT
#include "app/ClosingRequest.h"
#include "app/StartUp.h"
#include "support/ScriptedPrompts.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>

using namespace vorendel;

namespace {

QWidget *shownWindow(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    const QString setName = QString::fromLocal8Bit(argv[2]);
    const QString text = QString::fromLocal8Bit(argv[3]);

    workspace::ProgramState state;
    state.ProgramFolder = std::filesystem::path(argv[1]);
    tests::ScriptedPrompts prompts;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (QWidget *list = shownWindow("frmSelectSet")) {
            chooser.stop();
            auto *names = list->findChild<QListWidget *>(QStringLiteral("lstSetList"));
            names->setCurrentItem(names->findItems(setName, Qt::MatchExactly).value(0));
            list->findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
        }
    });
    chooser.start(10);
    app::ClosingRequest closing;
    if (!app::startUp(state, prompts, closing))
        return 3;

    QWidget *main = shownWindow("frmMain");
    main->findChild<QPushButton *>(QStringLiteral("btnCreate"))->click();
    auto *body = main->findChild<QPlainTextEdit *>(QStringLiteral("txtDiary"));
    body->setFocus();
    body->insertPlainText(text);

    const std::filesystem::path copy = state.SetFolder / ".recovery.qhs";
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (std::filesystem::exists(copy)) {
            watcher.stop();
            std::printf("copied\n");
            std::fflush(stdout);
        }
    });
    watcher.start(20);
    return application.exec();
}
