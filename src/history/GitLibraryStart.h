#pragma once

#include "base/StartedThread.h"

namespace vorendel::history {

// libgit2 set up on a thread of its own once the main window is drawn.
// Setting it up loads libgit2 and reads the system's whole store of TLS
// certificates (for a backup over https): two thirds of what making the
// main window cost, when the window thread did it as the set's history
// opened. Begun beside the history's opening, the window thread's first
// libgit2 call (the sync's settings) at most waits for it, and the
// library stays set up between such calls. Loading it while the window
// was built slowed the build: both threads wait for the same loader lock.
// The library stays set up while this object lives; its end waits for the
// thread.
class GitLibraryStart {
public:
    GitLibraryStart();
    ~GitLibraryStart();
    GitLibraryStart(const GitLibraryStart &) = delete;
    GitLibraryStart &operator=(const GitLibraryStart &) = delete;

private:
    StartedThread m_setUp;
};

}  // namespace vorendel::history
