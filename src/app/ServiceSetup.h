// The real platform services of a run of the game, made from the options and installed globally.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/Services.h"

namespace platform {
class AssetTextResources;
class EnvDevice;
class FileSystem;
class JsonlEngineAnalytics;
class JsonlEventAnalytics;
class LocalFileSystem;
class SqlitePreferenceStore;
class StdRandom;
class StderrAndFileLog;
class SystemClock;
}  // namespace platform

// Owns the services of the run and installs them into platform::services() for its lifetime
// (restoring the previous table on destruction). Made before the window; the device, audio and
// HTTP client come later through the setters because they depend on the backend.
class AppServices {
public:
    // Makes the log (stderr + state folder file), files, assets, random, clock, preference store
    // and analytics. The store lives in the data folder; the log and the analytics files in the
    // XDG state folder, or in the data folder itself when --data-dir names one (a folder given
    // for a second player or a test keeps everything of its run). Throws std::runtime_error when
    // the assets folder cannot be found.
    explicit AppServices(const AppOptions& options);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The packaged assets folder in use (sprites/, sounds/, fonts/, board data).
    const std::string& assetDir() const { return assetDir_; }
    const std::string& dataDir() const { return dataDir_; }
    // The folder of the log and the analytics files.
    const std::string& stateDir() const { return stateDir_; }
    // Paths of the two analytics JSON-lines files, read back by automation.
    std::string engineAnalyticsPath() const;
    std::string eventAnalyticsPath() const;

    // Installs the device, audio and HTTP client (owned here from now on).
    void setDevice(std::unique_ptr<platform::Device> device);
    void setAudio(std::unique_ptr<platform::Audio> audio);
    void setHttp(std::unique_ptr<platform::HttpClient> http);
    platform::Device* device() const { return device_.get(); }
    platform::Audio* audio() const { return audio_.get(); }
    platform::HttpClient* http() const { return http_.get(); }

private:
    platform::Services previous_;
    std::string assetDir_;
    std::string dataDir_;
    std::string stateDir_;
    std::unique_ptr<platform::SystemClock> clock_;
    std::unique_ptr<platform::StderrAndFileLog> log_;
    std::unique_ptr<platform::LocalFileSystem> files_;
    std::unique_ptr<platform::AssetTextResources> resources_;
    std::unique_ptr<platform::StdRandom> random_;
    std::unique_ptr<platform::SqlitePreferenceStore> prefs_;
    std::unique_ptr<platform::JsonlEngineAnalytics> engineAnalytics_;
    std::unique_ptr<platform::JsonlEventAnalytics> eventAnalytics_;
    std::unique_ptr<platform::Device> device_;
    std::unique_ptr<platform::Audio> audio_;
    std::unique_ptr<platform::HttpClient> http_;
};

// Moves the log and analytics files (with their old generations) that earlier versions kept in
// the data folder into the state folder. A file moves only when the state folder has nothing of
// its name, so nothing there is overwritten and a second call moves nothing; only regular files
// move (never what a link points to). Returns the number of files moved.
int moveStateFilesFromDataFolder(const std::string& dataDir, const std::string& stateDir);

// A device whose language is fixed by --lang; everything else comes from the wrapped device.
class LanguageOverrideDevice final : public platform::Device {
public:
    LanguageOverrideDevice(std::unique_ptr<platform::Device> inner, std::string language);
    std::string systemLanguage() const override { return language_; }
    int screenWidth() const override { return inner_->screenWidth(); }
    int screenHeight() const override { return inner_->screenHeight(); }
    void setNeverSleep(bool neverSleep) override { inner_->setNeverSleep(neverSleep); }
    void quit() override { inner_->quit(); }
    bool quitRequested() const override { return inner_->quitRequested(); }
    bool openUrl(std::string_view url) override { return inner_->openUrl(url); }
    std::string packageIdentifier() const override { return inner_->packageIdentifier(); }

private:
    std::unique_ptr<platform::Device> inner_;
    std::string language_;
};

// The device of a headless run: URLs are written to the log and kept, never handed to a program of
// the host, so an automated run that reaches the store page neither opens a browser on the machine
// that runs it nor depends on one being installed. The URL checks are the real device's; refused
// URLs answer false as there. Everything else comes from the wrapped device.
class HeadlessUrlDevice final : public platform::Device {
public:
    explicit HeadlessUrlDevice(std::unique_ptr<platform::Device> inner);
    std::string systemLanguage() const override { return inner_->systemLanguage(); }
    int screenWidth() const override { return inner_->screenWidth(); }
    int screenHeight() const override { return inner_->screenHeight(); }
    void setNeverSleep(bool neverSleep) override { inner_->setNeverSleep(neverSleep); }
    void quit() override { inner_->quit(); }
    bool quitRequested() const override { return inner_->quitRequested(); }
    bool openUrl(std::string_view url) override;
    std::string packageIdentifier() const override { return inner_->packageIdentifier(); }

    // The URLs accepted so far, oldest first.
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    std::unique_ptr<platform::Device> inner_;
    std::vector<std::string> opened_;
};
