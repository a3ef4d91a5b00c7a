// QM_SOUND_TRACE=1 makes the sound service say on standard error which files it opened and played, and which it
// could not open and why: what a person checking a sound set, or a test of the whole program, can see from outside.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/io/sound_internal.h"

namespace plat::sound_detail {

namespace {

// Every trace line goes through here and so carries the same prefix.
void Say(const std::string& line) {
    std::fprintf(stderr, "sound: %s\n", line.c_str());
}

// Passes each call on to the wrapped buffer and returns its answer unchanged; only Play is
// reported. The path is kept because the buffer interface has no way to ask for it.
class TracedBuffer final : public SoundBuffer {
public:
    TracedBuffer(std::unique_ptr<SoundBuffer> inner, std::filesystem::path path)
        : inner_(std::move(inner)), path_(std::move(path)) {}
    bool Play(std::uint32_t flags) override {
        // The wrapped buffer plays first, since the text depends on the result: "play a.wav once"
        // or "cannot play a.wav once".
        const bool ok = inner_->Play(flags);
        Say(std::string(ok ? "play " : "cannot play ") + path_.string() +
            ((flags & DSBPLAY_LOOPING) ? " looping" : " once"));
        return ok;
    }
    bool Stop() override { return inner_->Stop(); }
    bool SetCurrentPosition(std::uint32_t bytes) override { return inner_->SetCurrentPosition(bytes); }
    bool SetVolume(std::int32_t hundredthsDb) override { return inner_->SetVolume(hundredthsDb); }
    std::int32_t Volume() const override { return inner_->Volume(); }

private:
    std::unique_ptr<SoundBuffer> inner_;
    std::filesystem::path path_;
};

// Wraps each buffer it hands out, so that later plays are traced as well.
class TracedDevice final : public SoundDevice {
public:
    explicit TracedDevice(std::unique_ptr<SoundDevice> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::filesystem::path& path,
                                                           const SoundBufferDesc& desc, std::string* error) override {
        // A local string collects the reason, so it can be printed even when the caller passed no
        // error pointer.
        std::string why;
        auto buffer = inner_->CreateSoundBufferFromFile(path, desc, &why);
        if (error) *error = why;
        if (!buffer) {
            Say("cannot open " + path.string() + ": " + why);
            return nullptr;
        }
        Say("opened " + path.string());
        // The wrapper takes ownership, so destroying it also destroys the real buffer.
        return std::make_unique<TracedBuffer>(std::move(buffer), path);
    }

private:
    std::unique_ptr<SoundDevice> inner_;
};

// The entry to the chain: a traced system yields traced devices, and these yield traced buffers.
class TracedSystem final : public SoundSystem {
public:
    explicit TracedSystem(std::unique_ptr<SoundSystem> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<SoundDevice> OpenDevice(std::string* error) override {
        std::string why;
        auto device = inner_->OpenDevice(&why);
        if (error) *error = why;
        if (!device) {
            Say("no device: " + why);
            return nullptr;
        }
        Say("device open");
        return std::make_unique<TracedDevice>(std::move(device));
    }

private:
    std::unique_ptr<SoundSystem> inner_;
};

} // namespace

std::unique_ptr<SoundSystem> TracedIfAsked(std::unique_ptr<SoundSystem> system) {
    const char* trace = std::getenv("QM_SOUND_TRACE");
    // Only the exact text "1" turns tracing on; with the variable unset or set to "0" or "true"
    // the system comes back unwrapped and nothing is added to its calls.
    if (!trace || std::string_view(trace) != "1") return system;
    return std::make_unique<TracedSystem>(std::move(system));
}

} // namespace plat::sound_detail
