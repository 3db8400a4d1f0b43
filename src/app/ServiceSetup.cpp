// AppServices: the data folder, the log file, the SQLite store and the JSON-lines analytics.
#include "app/ServiceSetup.h"

#include <filesystem>
#include <stdexcept>

#include "platform/AssetTextResources.h"
#include "platform/EnvDevice.h"
#include "platform/FileLog.h"
#include "platform/JsonlAnalytics.h"
#include "platform/LocalFileSystem.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/StdRandom.h"
#include "platform/SystemClock.h"

namespace {

// Creates folder (with its parents) private to the user, or tightens it when it exists; false with
// `error` set when it cannot be made.
bool makePrivateFolder(const std::string& folder, std::string& error) {
    // Errors come back through this code instead of an exception, so a failed creation turns into
    // a false result with text.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error for create_directories, so the path itself is
    // tested too. The test follows links, so a link to a folder passes.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "State folder unusable: " + folder;
        return false;
    }
    platform::makeFolderPrivate(folder);  // 0700, unless it is a shared folder or not the user's
    return true;
}

}  // namespace

// Copies the whole service table before any entry changes, for the destructor to put back. Objects
// are then made in dependency order: the clock before the log and analytics that hold its pointer,
// and the folders before the files placed in them.
AppServices::AppServices(const AppOptions& options) : previous_(platform::services()) {
    // Looked up first, while the table is untouched, so the throw below leaves the previous
    // services installed.
    auto folder = platform::findAssetFolder(options.assetDir);
    if (!folder) {
        const std::string requested = platform::requestedAssetFolder(options.assetDir);
        throw std::runtime_error(requested.empty() ? "cannot find the packaged assets folder"
                                                   : "assets folder not found: " + requested);
    }
    assetDir_ = *folder;
    clock_ = std::make_unique<platform::SystemClock>();
    files_ = std::make_unique<platform::LocalFileSystem>(options.dataDir.empty() ? platform::defaultDataFolder()
                                                                                 : options.dataDir);
    dataDir_ = files_->dataFolder();
    // The data folder is the fallback: it stays the state folder when the options name a data
    // folder, or when the default state folder cannot be made.
    stateDir_ = dataDir_;
    std::string stateError;
    int moved = 0;
    if (options.dataDir.empty()) {
        const std::string state = platform::defaultStateFolder();
        if (makePrivateFolder(state, stateError)) {
            stateDir_ = state;
            // Has to run before the log is made: a file already present under the same name in the
            // state folder would keep the old one from moving. The count and any error text wait
            // in locals until there is a log to write them to.
            moved = moveStateFilesFromDataFolder(dataDir_, stateDir_);
        }
    }
    log_ = std::make_unique<platform::StderrAndFileLog>(stateDir_ + "/" + platform::FileLog::kFileName, clock_.get());
    // These three entries go in ahead of the rest so that the reports just below reach the new
    // log.
    auto& s = platform::services();
    s.log = log_.get();
    s.clock = clock_.get();
    s.files = files_.get();
    if (!files_->ready()) platform::log().error("Data folder unusable: " + dataDir_);
    if (!stateError.empty()) platform::log().error(stateError + "; logs stay in the data folder");
    if (moved > 0) platform::log().info("Moved " + std::to_string(moved) + " log and analytics files to " + stateDir_);
    resources_ = std::make_unique<platform::AssetTextResources>(assetDir_);
    random_ = std::make_unique<platform::StdRandom>();
    prefs_ = std::make_unique<platform::SqlitePreferenceStore>(dataDir_ + "/" +
                                                               platform::SqlitePreferenceStore::kFileName);
    engineAnalytics_ = std::make_unique<platform::JsonlEngineAnalytics>(engineAnalyticsPath(), clock_.get());
    eventAnalytics_ = std::make_unique<platform::JsonlEventAnalytics>(eventAnalyticsPath(), clock_.get());
    s.resources = resources_.get();
    s.random = random_.get();
    s.prefs = prefs_.get();
    s.engineAnalytics = engineAnalytics_.get();
    s.eventAnalytics = eventAnalytics_.get();
    platform::log().info("Data folder " + dataDir_ + ", state folder " + stateDir_ + ", assets " + assetDir_);
}

// The body runs before any member is destroyed, so the store and the log still work here. Members
// then die in reverse order of declaration, which makes the clock outlive the log and analytics
// that point to it.
AppServices::~AppServices() {
    // The player is quitting: writes that failed (a disk that was full) get a last try, and what
    // still cannot be saved is said on stderr, the one place the player can still read.
    if (prefs_ && !prefs_->retryPendingWrites()) {
        // The state is read after the retry, so the reason describes the last attempt.
        const char* why = prefs_->saveState() == platform::PreferenceStore::SaveState::DiskFull   ? "the disk is full"
                          : prefs_->saveState() == platform::PreferenceStore::SaveState::ReadOnly ? "the file cannot be written"
                                                                                                  : "a storage error";
        platform::log().error("Progress could not be saved before quitting (" + std::string(why) + "): " +
                              std::to_string(prefs_->pendingWriteCount()) + " changes are lost");
    }
    // Users of the services are gone by now; uninstall before the objects die.
    platform::services() = previous_;
}

std::string AppServices::engineAnalyticsPath() const {
    return stateDir_ + "/" + platform::JsonlEngineAnalytics::kFileName;
}

std::string AppServices::eventAnalyticsPath() const {
    return stateDir_ + "/" + platform::JsonlEventAnalytics::kFileName;
}

// Tries each base name with four suffixes, at most 12 files, each decided on its own: if the state
// folder holds the current log but no ".1", only the ".1" generation moves.
int moveStateFilesFromDataFolder(const std::string& dataDir, const std::string& stateDir) {
    namespace fs = std::filesystem;
    int moved = 0;
    for (const char* base : {platform::FileLog::kFileName, platform::JsonlEngineAnalytics::kFileName,
                             platform::JsonlEventAnalytics::kFileName}) {
        for (const std::string suffix : {"", ".1", ".2", ".3"}) {
            const fs::path from = fs::path(dataDir) / (base + suffix);
            const fs::path to = fs::path(stateDir) / (base + suffix);
            std::error_code ec;
            // symlink_status looks at the link itself, so links are skipped, and so are missing
            // files.
            if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
            // Needed because rename may silently replace an existing target. Even a dangling link
            // counts as existing here.
            if (fs::exists(fs::symlink_status(to, ec))) continue;
            fs::rename(from, to, ec);
            if (ec == std::errc::cross_device_link) {
                // Another file system: copy, then drop the old file only once the copy is whole.
                ec.clear();
                if (fs::copy_file(from, to, ec) && !ec) fs::remove(from, ec);
            }
            // Counts only files whose last step succeeded. A failure skips that file and the loop
            // goes on.
            if (!ec) ++moved;
        }
    }
    return moved;
}

// A device set earlier is destroyed here, so pointers obtained from device() before the call must
// not be used after it.
void AppServices::setDevice(std::unique_ptr<platform::Device> device) {
    device_ = std::move(device);
    platform::services().device = device_.get();
}

// Replaces and destroys the earlier audio object in the same way.
void AppServices::setAudio(std::unique_ptr<platform::Audio> audio) {
    audio_ = std::move(audio);
    platform::services().audio = audio_.get();
}

void AppServices::setHttp(std::unique_ptr<platform::HttpClient> http) {
    http_ = std::move(http);
    platform::services().http = http_.get();
}

// The language is normalised once, here, so systemLanguage() just returns the stored result.
LanguageOverrideDevice::LanguageOverrideDevice(std::unique_ptr<platform::Device> inner, std::string language)
    : inner_(std::move(inner)), language_(platform::languageFromLocale(language)) {}

HeadlessUrlDevice::HeadlessUrlDevice(std::unique_ptr<platform::Device> inner) : inner_(std::move(inner)) {}

bool HeadlessUrlDevice::openUrl(std::string_view url) {
    // Checked before anything is recorded, so openedUrls() holds accepted URLs only.
    if (!platform::isOpenableUrl(url)) {
        platform::log().error("refusing to open URL: " + std::string(url));
        return false;
    }
    opened_.emplace_back(url);
    platform::log().info("Open URL (headless run, not launched): " + std::string(url));
    return true;
}
