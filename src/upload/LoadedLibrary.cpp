#include "upload/LoadedLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace vorendel::upload {
namespace {

struct Opened {
    void *handle = nullptr;
    std::string error;
};

Opened open(const char *soname)
{
    Opened opened;
    opened.handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!opened.handle) {
        const char *error = ::dlerror();
        opened.error = error ? error : std::string(soname) + ": cannot be loaded";
    }
    return opened;
}

// Each opened at its first use, and kept open for the rest of the run; the
// names are those of the Debian 12 packages libcurl4 and libssl3.
const Opened &opened(LoadedLibrary library)
{
    switch (library) {
    case LoadedLibrary::Curl: {
        static const Opened curl = open("libcurl.so.4");
        return curl;
    }
    case LoadedLibrary::Ssl: {
        static const Opened ssl = open("libssl.so.3");
        return ssl;
    }
    case LoadedLibrary::Crypto:
        break;
    }
    static const Opened crypto = open("libcrypto.so.3");
    return crypto;
}

}  // namespace

void *loadedFunction(LoadedLibrary library, const char *name)
{
    const Opened &found = opened(library);
    return found.handle ? ::dlsym(found.handle, name) : nullptr;
}

const char *libraryLoadError(LoadedLibrary library)
{
    return opened(library).error.c_str();
}

}  // namespace vorendel::upload
