#pragma once

#include "diary/windows/frmMain.h"
#include "workspace/ProgramState.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QTest>

namespace vorendel::app {
class MainWindowWiring;
}
namespace vorendel::credentials {
class CredentialStore;
}

namespace vorendel::tests {

// The child of that name; a missing one ends the test run, naming it.
template <typename T>
T *childNamed(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

// The main window of a set for window tests (with SetFixture's state, say):
// frmMain over the run state, on its own or wired as the program wires it
// (wire() is in support/WiredMainWindow.h, for the tests above the diary's
// windows). It goes with the fixture, unless it deleted itself on closing.
class MainWindowFixture {
public:
    MainWindowFixture(workspace::ProgramState &state, ui::Prompts &prompts) : m_state(state), m_prompts(prompts) {}
    ~MainWindowFixture() { delete window.data(); }
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    // frmMain after its own opening steps, neither wired nor shown; a
    // window made before is deleted first (its closing steps done or not).
    diary::frmMain &make()
    {
        delete window.data();
        wiring = nullptr;
        window = new diary::frmMain(m_state, m_prompts);
        return *window;
    }
    // The window made, then wired to the store given, or to the desktop's
    // keyring without one; the FTP settings are loaded and applied.
    app::MainWindowWiring &wire(const credentials::CredentialStore *store = nullptr);
    // Shows the window (made first when it is not yet); false when it never appeared.
    bool show()
    {
        if (!window)
            make();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.data()))
            return false;
        // What the first frame set off (the opening steps behind the shown
        // window) runs now, as the program runs it before any later event.
        QCoreApplication::sendPostedEvents();
        return true;
    }

    template <typename T>
    T *child(const char *name) const
    {
        return childNamed<T>(window.data(), name);
    }
    QAction *menuItem(const char *name) const { return child<QAction>(name); }
    diary::frmMain *operator->() const { return window.data(); }

    QPointer<diary::frmMain> window;
    app::MainWindowWiring *wiring = nullptr;  // a child of the window

private:
    workspace::ProgramState &m_state;
    ui::Prompts &m_prompts;
};

}  // namespace vorendel::tests
