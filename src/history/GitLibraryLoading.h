#pragma once

#include <git2/errors.h>

namespace vorendel::history {

// libgit2 is not linked into the programs: it and the libraries it brings
// (OpenSSL, libssh2, mbedTLS, Kerberos) would be loaded and bound before
// the set list could show, for a history that is first needed once a set
// is chosen. Each libgit2 function is defined by the build instead
// (tools/make-libgit2-calls), with its declared signature, and hands the
// call on to libgit2, loaded by the first call of any of them.

// The function of that name in libgit2, loaded the first time this is
// asked; null when libgit2 cannot be loaded or has no such function.
void *gitLibraryFunction(const char *name);

// What git_error_last gives when libgit2 cannot be loaded: why not.
const git_error *gitLibraryLoadFailure();

}  // namespace vorendel::history
