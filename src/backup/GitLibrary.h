#pragma once

#include "base/Result.h"

#include <git2.h>

#include <memory>

namespace vorendel::backup {

// libgit2 for as long as one of these lives; the library counts its users,
// so every operation holds one of its own.
class GitLibrary {
public:
    GitLibrary() { git_libgit2_init(); }
    ~GitLibrary() { git_libgit2_shutdown(); }
    GitLibrary(const GitLibrary &) = delete;
    GitLibrary &operator=(const GitLibrary &) = delete;
};

// libgit2's objects, freed by their own functions.
struct GitFree {
    void operator()(git_repository *object) const { git_repository_free(object); }
    void operator()(git_remote *object) const { git_remote_free(object); }
    void operator()(git_config *object) const { git_config_free(object); }
    void operator()(git_reference *object) const { git_reference_free(object); }
    void operator()(git_reference_iterator *object) const { git_reference_iterator_free(object); }
    void operator()(git_odb *object) const { git_odb_free(object); }
};
template <typename T>
using GitPointer = std::unique_ptr<T, GitFree>;

// What libgit2 said of its last failure on this thread.
Failure gitFailure();

}  // namespace vorendel::backup
