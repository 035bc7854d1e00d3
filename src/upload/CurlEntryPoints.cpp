// The libcurl functions the program calls, each passing the call on to
// libcurl once it is loaded (LoadedLibrary.h). Should libcurl be missing,
// each fails as libcurl itself fails for want of memory: no handle, an
// error code, and for the error texts the loader's reason. Freeing nothing
// is answered here as libcurl answers it, so that a transfer control that
// never transferred does not load libcurl as it goes.
#include "upload/LoadedLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

using vorendel::upload::LoadedLibrary;
using vorendel::upload::libraryLoadError;
using vorendel::upload::resolveFunction;

// The lookup sits in a function-local static, so it runs at the first call of the enclosing
// function and its result is kept for the life of the process. A null result is kept too, so a
// failed lookup is not tried again. The stringified name is the symbol looked up.
#define VORENDEL_CURL_FUNCTION(name) static const auto real = resolveFunction(LoadedLibrary::Curl, #name, &name)

// The option's value, read as libcurl reads it: the option's number says
// its type.
template <typename Real, typename Handle, typename Option>
auto passOption(Real real, Handle *handle, Option option, va_list value)
{
    // libcurl numbers its options in bands of 10000 by type, so the tests must stay in ascending
    // order. CURLOPT_URL, 10002, is past the first test and below the second, hence read as an
    // object pointer; CURLOPT_WRITEFUNCTION, 20011, is read as a function pointer. Reading with a
    // type of another size or kind would be undefined behaviour.
    const long type = static_cast<long>(option);
    if (type < CURLOPTTYPE_OBJECTPOINT)
        return real(handle, option, va_arg(value, long));
    if (type < CURLOPTTYPE_FUNCTIONPOINT)
        return real(handle, option, va_arg(value, void *));
    if (type < CURLOPTTYPE_OFF_T)
        return real(handle, option, va_arg(value, void (*)()));
    // curl_off_t has 64 bits even where long has 32, so it needs a branch of its own.
    if (type < CURLOPTTYPE_BLOB)
        return real(handle, option, va_arg(value, curl_off_t));
    // A blob option takes a pointer to a curl_blob, so it travels like an object pointer.
    return real(handle, option, va_arg(value, void *));
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    VORENDEL_CURL_FUNCTION(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void)
{
    VORENDEL_CURL_FUNCTION(curl_easy_init);
    return real ? real() : nullptr;
}

CURLcode curl_easy_setopt(CURL *handle, CURLoption option, ...)
{
    VORENDEL_CURL_FUNCTION(curl_easy_setopt);
    // This test comes before va_start, so the early return leaves no argument list open.
    if (!real)
        return CURLE_FAILED_INIT;
    va_list value;
    va_start(value, option);
    // The real function is variadic as well, so the value must reach it with the type that
    // passOption read.
    const CURLcode result = passOption(real, handle, option, value);
    va_end(value);
    return result;
}

CURLcode curl_easy_getinfo(CURL *handle, CURLINFO info, ...)
{
    VORENDEL_CURL_FUNCTION(curl_easy_getinfo);
    if (!real)
        return CURLE_FAILED_INIT;
    // Every piece of information is written through a pointer.
    va_list value;
    va_start(value, info);
    const CURLcode result = real(handle, info, va_arg(value, void *));
    va_end(value);
    return result;
}

CURLcode curl_easy_perform(CURL *handle)
{
    VORENDEL_CURL_FUNCTION(curl_easy_perform);
    return real ? real(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL *handle)
{
    // The null test must stay above the lookup, which would load libcurl on its first run.
    if (!handle)
        return;
    VORENDEL_CURL_FUNCTION(curl_easy_cleanup);
    if (real)
        real(handle);
}

const char *curl_easy_strerror(CURLcode code)
{
    VORENDEL_CURL_FUNCTION(curl_easy_strerror);
    // Without libcurl the code is ignored: whichever error is asked about, the text is why loading
    // failed.
    return real ? real(code) : libraryLoadError(LoadedLibrary::Curl);
}

void curl_free(void *pointer)
{
    if (!pointer)
        return;
    VORENDEL_CURL_FUNCTION(curl_free);
    if (real)
        real(pointer);
}

curl_slist *curl_slist_append(curl_slist *list, const char *text)
{
    VORENDEL_CURL_FUNCTION(curl_slist_append);
    // Null means that nothing was appended; a list passed in is still the caller's to free, so the
    // old pointer must not be overwritten unchecked.
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist *list)
{
    if (!list)
        return;
    VORENDEL_CURL_FUNCTION(curl_slist_free_all);
    if (real)
        real(list);
}

CURLM *curl_multi_init(void)
{
    VORENDEL_CURL_FUNCTION(curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_setopt(CURLM *multi, CURLMoption option, ...)
{
    VORENDEL_CURL_FUNCTION(curl_multi_setopt);
    if (!real)
        return CURLM_OUT_OF_MEMORY;
    va_list value;
    va_start(value, option);
    // Multi options share the number bands of the easy ones: CURLMOPT_SOCKETFUNCTION is 20001 and
    // CURLMOPT_SOCKETDATA 10002, so the same reading serves both.
    const CURLMcode result = passOption(real, multi, option, value);
    va_end(value);
    return result;
}

CURLMcode curl_multi_add_handle(CURLM *multi, CURL *handle)
{
    VORENDEL_CURL_FUNCTION(curl_multi_add_handle);
    return real ? real(multi, handle) : CURLM_OUT_OF_MEMORY;
}

CURLMcode curl_multi_remove_handle(CURLM *multi, CURL *handle)
{
    VORENDEL_CURL_FUNCTION(curl_multi_remove_handle);
    return real ? real(multi, handle) : CURLM_OUT_OF_MEMORY;
}

CURLMcode curl_multi_cleanup(CURLM *multi)
{
    // Unlike the cleanups that return nothing, this one has a code to give for a null handle.
    if (!multi)
        return CURLM_BAD_HANDLE;
    VORENDEL_CURL_FUNCTION(curl_multi_cleanup);
    // Without the function there is nothing to close, so this reports success where the other
    // multi calls with a code report an error.
    return real ? real(multi) : CURLM_OK;
}

CURLMsg *curl_multi_info_read(CURLM *multi, int *left)
{
    VORENDEL_CURL_FUNCTION(curl_multi_info_read);
    // Null is also libcurl's sign for no message left, so a loop reading messages simply ends. The
    // count behind left is then not written.
    return real ? real(multi, left) : nullptr;
}

CURLMcode curl_multi_socket_action(CURLM *multi, curl_socket_t socket, int events, int *running)
{
    VORENDEL_CURL_FUNCTION(curl_multi_socket_action);
    // On failure running is not written. CurlEventDriver sets it to 0 beforehand, so it then sees
    // no transfer to wake.
    return real ? real(multi, socket, events, running) : CURLM_OUT_OF_MEMORY;
}

// Deprecated, but the event driver needs it (CurlEventDriver::runEveryTransfer).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
CURLMcode curl_multi_socket_all(CURLM *multi, int *running)
{
    VORENDEL_CURL_FUNCTION(curl_multi_socket_all);
    return real ? real(multi, running) : CURLM_OUT_OF_MEMORY;
}
#pragma GCC diagnostic pop

const char *curl_multi_strerror(CURLMcode code)
{
    VORENDEL_CURL_FUNCTION(curl_multi_strerror);
    return real ? real(code) : libraryLoadError(LoadedLibrary::Curl);
}

CURLU *curl_url(void)
{
    VORENDEL_CURL_FUNCTION(curl_url);
    return real ? real() : nullptr;
}

void curl_url_cleanup(CURLU *url)
{
    if (!url)
        return;
    VORENDEL_CURL_FUNCTION(curl_url_cleanup);
    if (real)
        real(url);
}

CURLUcode curl_url_get(CURLU *url, CURLUPart what, char **part, unsigned int flags)
{
    VORENDEL_CURL_FUNCTION(curl_url_get);
    // When the function is missing, part is not written, so the code must be checked before the
    // text is used or freed.
    return real ? real(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU *url, CURLUPart what, const char *part, unsigned int flags)
{
    VORENDEL_CURL_FUNCTION(curl_url_set);
    return real ? real(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

const char *curl_url_strerror(CURLUcode code)
{
    VORENDEL_CURL_FUNCTION(curl_url_strerror);
    return real ? real(code) : libraryLoadError(LoadedLibrary::Curl);
}

}  // extern "C"
