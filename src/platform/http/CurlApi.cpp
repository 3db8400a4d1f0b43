// Opens libcurl with dlopen on first use and resolves the entry points the client calls.
#include "platform/http/CurlApi.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

// Sonames tried in order: the OpenSSL build first (the one the Debian -dev package links), then
// the GnuTLS one, then an unversioned development link.
constexpr const char* kLibraryNames[] = {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};

std::atomic<bool> gLoaded{false};

template <class Fn>
bool resolve(void* lib, const char* name, Fn& out, std::string& missing) {
    void* sym = ::dlsym(lib, name);
    if (!sym) {
        missing = name;
        return false;
    }
    out = reinterpret_cast<Fn>(sym);
    return true;
}

struct Loaded {
    CurlApi api;
    bool ok = false;
    std::string error;
};

Loaded openLibrary() {
    Loaded r;
    void* lib = nullptr;
    std::string dlErrors;
    for (const char* name : kLibraryNames) {
        // RTLD_LOCAL: the TLS stack's symbols stay out of the program's namespace.
        lib = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (lib) break;
        if (const char* e = ::dlerror()) dlErrors += std::string(dlErrors.empty() ? "" : "; ") + e;
    }
    if (!lib) {
        r.error = "libcurl is not installed (" + dlErrors + ")";
        return r;
    }
    CurlApi& a = r.api;
    std::string missing;
    const bool all = resolve(lib, "curl_global_init", a.global_init, missing) &&
                     resolve(lib, "curl_easy_init", a.easy_init, missing) &&
                     resolve(lib, "curl_easy_setopt", a.easy_setopt, missing) &&
                     resolve(lib, "curl_easy_getinfo", a.easy_getinfo, missing) &&
                     resolve(lib, "curl_easy_cleanup", a.easy_cleanup, missing) &&
                     resolve(lib, "curl_easy_strerror", a.easy_strerror, missing) &&
                     resolve(lib, "curl_slist_append", a.slist_append, missing) &&
                     resolve(lib, "curl_slist_free_all", a.slist_free_all, missing) &&
                     resolve(lib, "curl_multi_init", a.multi_init, missing) &&
                     resolve(lib, "curl_multi_setopt", a.multi_setopt, missing) &&
                     resolve(lib, "curl_multi_add_handle", a.multi_add_handle, missing) &&
                     resolve(lib, "curl_multi_remove_handle", a.multi_remove_handle, missing) &&
                     resolve(lib, "curl_multi_perform", a.multi_perform, missing) &&
                     resolve(lib, "curl_multi_info_read", a.multi_info_read, missing) &&
                     resolve(lib, "curl_multi_poll", a.multi_poll, missing) &&
                     resolve(lib, "curl_multi_wakeup", a.multi_wakeup, missing) &&
                     resolve(lib, "curl_multi_cleanup", a.multi_cleanup, missing) &&
                     resolve(lib, "curl_multi_fdset", a.multi_fdset, missing) &&
                     resolve(lib, "curl_multi_timeout", a.multi_timeout, missing);
    if (!all) {
        // curl_multi_poll and curl_multi_wakeup arrived in 7.66/7.68; an older library cannot serve.
        r.error = "the installed libcurl is too old (no " + missing + ")";
        ::dlclose(lib);
        return r;
    }
    if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        r.error = "libcurl failed to initialise";
        return r;  // the library stays open: unloading a half-initialised TLS stack is not safe
    }
    // Never closed: libcurl's global state lives until the process ends.
    r.ok = true;
    gLoaded = true;
    return r;
}

}  // namespace

const CurlApi* CurlApi::load(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = openLibrary(); });
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

bool CurlApi::isLoaded() { return gLoaded.load(); }

}  // namespace platform
