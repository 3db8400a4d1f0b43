// SdlDevice: language from SDL's preferred locales with an environment fallback; URL opening.
#include "platform/sdl/SdlDevice.h"

#include "platform/EnvDevice.h"
#include "platform/Services.h"

namespace platform::sdl {

SdlDevice::SdlDevice(SDL_Window* window, SdlDeviceSettings settings) : window_(window), settings_(std::move(settings)) {}

std::string SdlDevice::systemLanguage() const {
    // The override goes through the same conversion as a system locale, and its result is returned
    // even if empty, with no fallback.
    if (!settings_.languageOverride.empty()) return platform::languageFromLocale(settings_.languageOverride);
    std::string found;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, so this test also covers an
        // empty list.
        if (locales[0].language) found = platform::languageFromLocale(locales[0].language);
        // The list is one allocation, freed once; found is a separate string and stays valid.
        SDL_free(locales);
    }
    return found.empty() ? platform::languageFromEnvironment() : found;
}

int SdlDevice::screenWidth() const {
    // Stays 0 when there is no window, as SDL is then not asked.
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int SdlDevice::screenHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

void SdlDevice::setNeverSleep(bool neverSleep) {
    if (neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// True means that SDL accepted the request, not that a page was loaded.
bool SdlDevice::openUrl(std::string_view url) {
    if (!platform::isOpenableUrl(url)) {
        platform::log().error("URL refused: " + std::string(url));
        return false;
    }
    // A string_view need not end in a null character, which SDL's C interface requires, hence the
    // temporary string.
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        platform::log().error("Cannot open URL " + std::string(url) + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform::sdl
