// SdlAudio: device set-up, WAV loading and conversion, a mixer of one clip per source.
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstring>

#include "platform/LocalFileSystem.h"
#include "platform/Services.h"

namespace platform::sdl {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

bool isPlainName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '\\' || c == '\0'; });
}

}  // namespace

class SdlAudio::Source final : public AudioSource {
public:
    explicit Source(SdlAudio& owner) : owner_(owner) {
        if (owner_.device_) SDL_LockAudioDevice(owner_.device_);
        owner_.voices_.push_back(&voice_);
        if (owner_.device_) SDL_UnlockAudioDevice(owner_.device_);
    }
    ~Source() override {
        if (owner_.device_) SDL_LockAudioDevice(owner_.device_);
        owner_.voices_.erase(std::remove(owner_.voices_.begin(), owner_.voices_.end(), &voice_), owner_.voices_.end());
        if (owner_.device_) SDL_UnlockAudioDevice(owner_.device_);
    }
    void setClip(std::string_view name) override { name_ = std::string(name); }
    std::string clip() const override { return name_; }
    void play() override {
        auto samples = owner_.clip(name_);
        owner_.prepareToPlay(samples);
        if (owner_.device_) SDL_LockAudioDevice(owner_.device_);
        voice_.clip = std::move(samples);  // replaces (cuts) the sound in progress
        voice_.position = 0;
        voice_.playing = voice_.clip != nullptr;
        if (owner_.device_) SDL_UnlockAudioDevice(owner_.device_);
    }
    void stop() override {
        if (owner_.device_) SDL_LockAudioDevice(owner_.device_);
        voice_.playing = false;
        if (owner_.device_) SDL_UnlockAudioDevice(owner_.device_);
    }

private:
    SdlAudio& owner_;
    std::string name_;
    Voice voice_;
};

// The audio system and its device start with the first sound played, not with the app: start-up
// does not wait for them and a silent run never opens them.
SdlAudio::SdlAudio(std::string soundDir, bool openDevice, Uint64 keepOpenMs)
    : soundDir_(std::move(soundDir)), reopenable_(openDevice), keepOpenMs_(keepOpenMs) {}

bool SdlAudio::openOutput() {
    if (!initialised_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            platform::log().info(std::string("No audio available, sounds are off: ") + SDL_GetError());
            return false;
        }
        initialised_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants, the mixer sees one format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (!device_) {
        platform::log().info(std::string("No audio device, sounds are off: ") + SDL_GetError());
        quitSubsystem();  // its hot-plug thread would poll for devices for the rest of the run
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::prepareToPlay(const std::shared_ptr<const Samples>& clip) {
    if (!clip) return;
    if (!device_ && reopenable_ && !openOutput()) reopenable_ = false;  // logged; sounds stay off
    const Uint64 ms = static_cast<Uint64>(clip->size() / kChannels) * 1000 / kRate;
    busyUntilMs_ = std::max(busyUntilMs_, SDL_GetTicks64() + ms);
}

double SdlAudio::releaseWhenSilent() {
    if (!device_) return -1;
    const Uint64 now = SDL_GetTicks64();
    // An idle device stays open a while after the last sound, so a run of taps does not reopen it.
    const Uint64 release = busyUntilMs_ + keepOpenMs_;
    if (now < release) return static_cast<double>(release - now) / 1000.0;
    // No source may be mid-clip when the device goes: a later play restarts from the clip's start.
    SDL_LockAudioDevice(device_);
    for (Voice* v : voices_) v->playing = false;
    SDL_UnlockAudioDevice(device_);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // The subsystem goes with the device: an initialised audio subsystem keeps a hot-plug thread
    // (ALSA: SDLHotplugALSA) polling for devices ten times a second even with no device open.
    // Starting it again with the next sound takes a few milliseconds (bench_AudioReopenBench).
    quitSubsystem();
    return -1;
}

void SdlAudio::quitSubsystem() {
    if (!initialised_) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    quitSubsystem();
}

std::unique_ptr<AudioSource> SdlAudio::createSource() { return std::make_unique<Source>(*this); }

std::shared_ptr<const SdlAudio::Samples> SdlAudio::clip(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const Samples> result;
    if (!isPlainName(name)) {
        platform::log().error("Sound name refused (not a plain name): \"" + name + "\"");
    } else {
        const std::string path = soundDir_ + "/" + name + ".wav";
        SDL_AudioSpec wav{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!platform::isRegularFile(path)) {
            // Missing, or a FIFO or device that would block the main thread when opened.
            platform::log().error("Sound file missing or not a regular file: " + path);
        } else if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
            platform::log().error("Sound file missing or unreadable: " + path + " (" + SDL_GetError() + ")");
        } else if (const Uint32 frameBytes = Uint32(SDL_AUDIO_BITSIZE(wav.format) / 8 * std::max<int>(wav.channels, 1));
                   data == nullptr || length < frameBytes) {
            // A file cut after its header: nothing to play, and no data to copy.
            platform::log().error("Sound file has no samples: " + path);
            SDL_FreeWAV(data);
        } else {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, kChannels, kRate) < 0) {
                platform::log().error("Sound format not supported: " + path + " (" + SDL_GetError() + ")");
            } else {
                std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
                std::memcpy(buffer.data(), data, length);
                cvt.buf = buffer.data();
                cvt.len = static_cast<int>(length);
                if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
                    platform::log().error("Sound conversion failed: " + path + " (" + SDL_GetError() + ")");
                } else {
                    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
                    auto samples = std::make_shared<Samples>(bytes / sizeof(Sint16));
                    std::memcpy(samples->data(), buffer.data(), samples->size() * sizeof(Sint16));
                    result = std::move(samples);
                }
            }
            SDL_FreeWAV(data);
        }
    }
    clips_.emplace(name, result);
    return result;
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    std::memset(stream, 0, static_cast<std::size_t>(len));
    static_cast<SdlAudio*>(self)->mixInto(reinterpret_cast<Sint16*>(stream), static_cast<std::size_t>(len) / sizeof(Sint16));
}

// On SDL's audio thread this runs with the device locked, so voices_ cannot change meanwhile.
void SdlAudio::mixInto(Sint16* out, std::size_t samples) {
    for (Voice* v : voices_) {
        if (!v->playing || !v->clip) continue;
        const Samples& clip = *v->clip;
        const std::size_t n = std::min(samples, clip.size() - std::min(v->position, clip.size()));
        for (std::size_t i = 0; i < n; ++i) {
            const int mixed = out[i] + clip[v->position + i];
            out[i] = static_cast<Sint16>(std::clamp(mixed, -32768, 32767));
        }
        v->position += n;
        if (v->position >= clip.size()) v->playing = false;
    }
}

}  // namespace platform::sdl
