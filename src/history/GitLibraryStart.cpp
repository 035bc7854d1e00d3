#include "GitLibraryStart.h"

#include "history/GitHandles.h"

#include <system_error>

namespace vorendel::history {

GitLibraryStart::GitLibraryStart()
{
    try {
        m_thread = std::thread([] { git_libgit2_init(); });
    } catch (const std::system_error &) {
        // No thread: the history sets libgit2 up itself when it opens.
    }
}

GitLibraryStart::~GitLibraryStart()
{
    if (!m_thread.joinable())
        return;
    m_thread.join();
    git_libgit2_shutdown();
}

}  // namespace vorendel::history
