// RecordingAudio's sources: remember the clip name and append a Play for each play().
#include "platform/headless/RecordingAudio.h"

namespace platform::headless {

class RecordingAudio::Source final : public AudioSource {
public:
    Source(RecordingAudio& owner, int number) : owner_(owner), number_(number) {}
    void setClip(std::string_view name) override { clip_ = std::string(name); }
    std::string clip() const override { return clip_; }
    void play() override { owner_.plays_.push_back({clip_, owner_.now_ ? owner_.now_() : 0.0, number_}); }
    void stop() override {}

private:
    RecordingAudio& owner_;
    int number_;
    std::string clip_;
};

std::unique_ptr<AudioSource> RecordingAudio::createSource() {
    return std::make_unique<Source>(*this, ++sources_);
}

}  // namespace platform::headless
