#include "GitLibraryLoading.h"

#include <dlfcn.h>

#include <string>

namespace vorendel::history {

namespace {

struct LoadedLibrary {
    void *handle = nullptr;
    std::string failure;  // dlerror's words when it could not be loaded
};

// Loaded once, by whichever thread calls first (the others wait), and kept
// for the life of the process: libgit2's own set-up and shutdown count
// their users on top of it. Its functions are bound as each is first
// called, as the program's own libraries are, so loading holds the
// loader (and any plugin the window thread loads meanwhile) for less.
const LoadedLibrary &library()
{
    static const LoadedLibrary loaded = [] {
        LoadedLibrary library;
        library.handle = ::dlopen(VORENDEL_LIBGIT2_SONAME, RTLD_LAZY | RTLD_LOCAL);
        if (!library.handle) {
            const char *words = ::dlerror();
            library.failure = words ? words : VORENDEL_LIBGIT2_SONAME ": cannot be loaded";
        }
        return library;
    }();
    return loaded;
}

}  // namespace

void *gitLibraryFunction(const char *name)
{
    const LoadedLibrary &loaded = library();
    return loaded.handle ? ::dlsym(loaded.handle, name) : nullptr;
}

const git_error *gitLibraryLoadFailure()
{
    static const git_error failure{const_cast<char *>(library().failure.c_str()), GIT_ERROR_NONE};
    return &failure;
}

}  // namespace vorendel::history
