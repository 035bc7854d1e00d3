#pragma once

#include "base/StartedThread.h"

namespace vorendel::history {

// libgit2 set up on a thread of its own while the main window is built.
// Setting it up loads libgit2 and reads the system's whole store of TLS
// certificates (for a backup over https): two thirds of what making the
// main window cost, when the window thread did it as the set's history
// opened. Begun before the window is built, it is done (or nearly) when
// the history opens, and the history's own GitLibrary only counts one user
// more. The library stays set up while this object lives; its end waits
// for the thread.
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
