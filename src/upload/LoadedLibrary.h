#pragma once

#include <bit>

namespace vorendel::upload {

// A shared library opened at the first call into it rather than with the
// program. libcurl and OpenSSL bring two dozen libraries of their own
// (GnuTLS, Kerberos, LDAP, SSH...); loading and setting them up before the
// first window costs a third of the start and several MiB, and most runs
// never upload. The program calls them through the entry points in
// CurlEntryPoints.cpp and OpenSslEntryPoints.cpp, which look each function
// up here once.
enum class LoadedLibrary { Curl, Ssl, Crypto };

// The function's address in the library, or null when the library or the
// function cannot be found.
void *loadedFunction(LoadedLibrary library, const char *name);

// Why the library could not be opened, for the reason a failed request gives.
const char *libraryLoadError(LoadedLibrary library);

// The address as the entry point's own type, given only to fix the type.
template <typename Function>
Function resolveFunction(LoadedLibrary library, const char *name, Function)
{
    return std::bit_cast<Function>(loadedFunction(library, name));
}

}  // namespace vorendel::upload
