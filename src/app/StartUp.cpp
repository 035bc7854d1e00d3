#include "StartUp.h"

#include "app/ClosingRequest.h"
#include "app/MainWindowWiring.h"
#include "app/StartUpMessages.h"
#include "credentials/KeychainCredentialStore.h"
#include "diary/windows/frmMain.h"
#include "sets/windows/frmSelectSet.h"
#include "ui/Prompts.h"
#include "workspace/ProgramState.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vorendel::app {

namespace {

QString chooseSet(workspace::ProgramState &state, ui::Prompts &prompts, ClosingRequest &closing)
{
    const credentials::KeychainCredentialStore store;
    sets::frmSelectSet window(state.ProgramFolder, prompts, store);
    window.show();
    window.activateWindow();  // takes the keyboard even where no window manager gives focus
    // The set list window stays fully usable; this only sleeps until the
    // next event. Between events none of the window's handlers runs, so a
    // request to end closes it here.
    for (;;) {
        closing.closeIfRequested(window);
        if (!window.isVisible())
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return window.SetName();
}

}  // namespace

bool StartUp(workspace::ProgramState &state, ui::Prompts &prompts, ClosingRequest &closing)
{
    state.SetName = chooseSet(state, prompts, closing);
    if (state.SetName.isEmpty() || closing.requested())
        return false;
    workspace::OpenedSet opened = workspace::OpenSetWorkspace(state.ProgramFolder, state.SetName, state.DefaultsFolder);
    state.SetFolder = opened.SetFolder;
    state.FormatSettings = opened.FormatSettings;
    state.KeepFormatSettingsFile = opened.FormatSettingsUnreadable;
    if (!opened.Problems.empty())
        prompts.message(nullptr, openingProblemsMessage(opened.Problems));
    closing.setMainWindow(*ShowMainWindow(state, prompts));
    return true;
}

diary::frmMain *ShowMainWindow(workspace::ProgramState &state, ui::Prompts &prompts)
{
    diary::frmMain *main = NewMainWindow(state, prompts);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    main->activateWindow();
    return main;
}

}  // namespace vorendel::app
