#include "StartUp.h"

#include "app/ClosingRequest.h"
#include "app/MainWindowWiring.h"
#include "app/StartUpMessages.h"
#include "credentials/KeychainCredentialStore.h"
#include "diary/windows/frmMain.h"
#include "sets/windows/frmSelectSet.h"
#include "ui/Prompts.h"
#include "workspace/ProgramState.h"
#include "workspace/SetOpening.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <optional>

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

// A set that another running copy has open is refused with a box, and the
// set list comes back: the person can choose another set, or close the list
// to end, as at the first choice.
std::optional<workspace::OpenedSet> chooseAndOpenSet(workspace::ProgramState &state, ui::Prompts &prompts,
                                                     ClosingRequest &closing)
{
    for (;;) {
        state.SetName = chooseSet(state, prompts, closing);
        if (state.SetName.isEmpty() || closing.requested())
            return std::nullopt;
        Result<workspace::OpenedSet> opened = workspace::openSetForThisCopy(
            state.ProgramFolder, state.SetName, state.setFolderLock, state.defaultsFolder);
        if (opened)
            return std::move(opened).value();
        prompts.message(nullptr, setInUseMessage(state.SetName));
    }
}

}  // namespace

bool startUp(workspace::ProgramState &state, ui::Prompts &prompts, ClosingRequest &closing)
{
    const std::optional<workspace::OpenedSet> chosen = chooseAndOpenSet(state, prompts, closing);
    if (!chosen)
        return false;
    const workspace::OpenedSet &opened = *chosen;
    state.takeOpenedSet(opened);
    if (!opened.problems.empty())
        prompts.message(nullptr, openingProblemsMessage(opened.problems));
    closing.setMainWindow(*showMainWindow(state, prompts));
    return true;
}

diary::frmMain *showMainWindow(workspace::ProgramState &state, ui::Prompts &prompts)
{
    diary::frmMain *main = newMainWindow(state, prompts);
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    main->activateWindow();
    return main;
}

}  // namespace vorendel::app
