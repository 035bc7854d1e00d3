#include "app/BackupCommands.h"
#include "app/ClosingRequest.h"
#include "app/CommandLine.h"
#include "app/GuardedApplication.h"
#include "app/ProgramFolderAtStart.h"
#include "app/StartUp.h"
#include "app/SyncCommand.h"
#include "app/TerminationSignals.h"
#include "base/StartedThread.h"
#include "text/CodePage.h"
#include "text/windows/FileReasons.h"
#include "ui/AppIcon.h"
#include "ui/FocusReturn.h"
#include "ui/Prompts.h"
#include "workspace/ProgramState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Help, version and a wrong command line are answered before any display is needed.
    const vorendel::app::ParsedCommandLine commandLine = vorendel::app::parseCommandLine(argc, argv);
    if (const std::optional<int> exitCode = vorendel::app::answerOnTerminal(commandLine))
        return *exitCode;

    // Without glibc's CP932 converter no diary could be read or written
    // truly: going on would put wrong bytes into the person's files.
    if (const vorendel::Status codePage = vorendel::text::available(); !codePage) {
        std::fprintf(stderr, "%s\n", qPrintable(vorendel::text::failureReason(codePage.failure())));
        return 1;
    }
    // The code page's tables, made behind the set list: the chosen set's
    // QH.cfg, with its Japanese templates, is read with them.
    const vorendel::StartedThread codePageTables(vorendel::text::prepareTables);

    int qtArgumentCount = 1;  // Qt takes none of its own options: the command line is ours
    // A backup from the terminal needs no display.
    if (commandLine.line.backup.any()) {
        const QCoreApplication terminal(qtArgumentCount, argv);
        return *vorendel::app::runBackupCommand(commandLine.line);
    }
    if (commandLine.line.syncSet) {
        const QCoreApplication terminal(qtArgumentCount, argv);
        return *vorendel::app::runSyncCommand(commandLine.line);
    }
    vorendel::app::GuardedApplication application(qtArgumentCount, argv);
    // Told to end from outside, the program closes its window as the person would.
    vorendel::app::ClosingRequest closing;
    vorendel::app::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vorendel::app::TerminationSignals::received, &closing,
                     &vorendel::app::ClosingRequest::request);
    application.setApplicationName(QStringLiteral("Vorendel"));
    application.setDesktopFileName(QStringLiteral("vorendel"));  // the menu entry's icon and name for its windows
    application.setWindowIcon(vorendel::ui::appIcon());
    // The main window ends the program itself, whatever other windows are open.
    application.setQuitOnLastWindowClosed(false);
    vorendel::ui::returnFocusToOwners(application);

    // Standard buttons read 再試行, キャンセル, はい, いいえ as on a Japanese desktop.
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);

    vorendel::ui::DialogPrompts prompts;
    application.setPrompts(&prompts);
    const std::optional<vorendel::workspace::ProgramFolderChoice> folder =
        vorendel::app::openProgramFolder(vorendel::app::factsOfThisRun(commandLine.line.folder), prompts);
    if (!folder)
        return 1;
    vorendel::workspace::ProgramState state;
    state.ProgramFolder = folder->folder;
    state.defaultsFolder = folder->defaultsFolder;
    if (!vorendel::app::startUp(state, prompts, closing))
        return 0;
    return application.exec();
}
