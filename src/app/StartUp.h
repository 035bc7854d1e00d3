#pragma once

#include <filesystem>

namespace vorendel::diary {
class frmMain;
}
namespace vorendel::ui {
class Prompts;
}

namespace vorendel::workspace {
struct ProgramState;
}

namespace vorendel::app {

class ClosingRequest;

// Lets the person choose a set, opens its workspace and shows the main
// window. Returns false when no set was chosen, or when the program was
// told to end while the set list window was up (it has closed as by its
// close box): the program then ends without having created or read
// anything but SetList.txt. From then on, being told to end closes the
// main window.
bool startUp(workspace::ProgramState &state, ui::Prompts &prompts, ClosingRequest &closing);

// The main window of the opened set, shown as start-up shows it: wired to
// the desktop's keyring and a transfer control, and deleting itself once
// it has closed.
diary::frmMain *showMainWindow(workspace::ProgramState &state, ui::Prompts &prompts);

}  // namespace vorendel::app
