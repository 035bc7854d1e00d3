#include "GitLibraryStart.h"

#include "history/GitHandles.h"

namespace vorendel::history {

GitLibraryStart::GitLibraryStart() : m_setUp([] { git_libgit2_init(); }) {}

GitLibraryStart::~GitLibraryStart()
{
    // Without a thread the history sets libgit2 up itself when it opens.
    if (m_setUp.join())
        git_libgit2_shutdown();
}

}  // namespace vorendel::history
