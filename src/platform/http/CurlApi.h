// The libcurl entry points the HTTP client uses, resolved from the shared library on first use.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform {

// Function table of libcurl. The program does not link libcurl: the library (and the TLS stack it
// pulls in, close to a hundred shared objects) is opened with dlopen the first time a request is
// made, so start-up never pays for it. Only types and constants come from curl.h.
struct CurlApi {
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    CURLMcode (*multi_fdset)(CURLM*, fd_set*, fd_set*, fd_set*, int*) = nullptr;
    CURLMcode (*multi_timeout)(CURLM*, long*) = nullptr;

    // Opens libcurl and runs its global initialisation, once per process (thread-safe); later calls
    // return the same table. Null when no usable libcurl is installed; `error` then says why (the
    // same text on every call).
    static const CurlApi* load(std::string& error);
    // Whether load() has opened the library in this process (for the start-up checks).
    static bool isLoaded();
};

}  // namespace platform
