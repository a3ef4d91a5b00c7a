// The SDL2_mixer backend: the device is the opened mixer, each buffer a chunk on a channel of its own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <vector>

#include "platform/core/loop.h"
#include "platform/io/sound.h"
#include "platform/io/sound_internal.h"

namespace plat {

namespace {

constexpr int kChannels = 16;
// How often a session with a loop looks whether anything still plays.
constexpr long long kIdleCheckMs = 1000;

// Keeps the mixer while the device or any of its buffers lives. With a loop, the audio device itself is open only
// while something plays: an open device's thread wakes the process some 40 times a second even in silence, and a
// paused one does too. Chunks keep the format asked for (no changes allowed), so they play on after a reopen.
struct MixerSession {
    std::vector<bool> used = std::vector<bool>(kChannels, false);
    Loop* loop = nullptr;
    bool open = false;
    Loop::Id idleCheck = 0;

    ~MixerSession() {
        if (idleCheck) loop->Cancel(idleCheck);
        Close();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Open(std::string* error) {
        if (open) return true;
        if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            if (error) *error = Mix_GetError();
            return false;
        }
        Mix_AllocateChannels(kChannels);
        open = true;
        WatchIdle();
        return true;
    }
    void Close() {
        if (!open) return;
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        open = false;
    }
    // Closes the device at the first look that finds nothing playing (a stopped buffer that can play on counts
    // as playing).
    void WatchIdle() {
        if (!loop || idleCheck) return;
        idleCheck = loop->After(kIdleCheckMs, [this] {
            idleCheck = 0;
            if (!open) return;
            if (Mix_Playing(-1) == 0)
                Close();
            else
                WatchIdle();
        });
    }
    int TakeChannel() {
        for (int i = 0; i < kChannels; ++i) {
            if (!used[static_cast<std::size_t>(i)]) {
                used[static_cast<std::size_t>(i)] = true;
                return i;
            }
        }
        return -1;
    }
    void GiveBack(int ch) { used[static_cast<std::size_t>(ch)] = false; }
};

int MixerVolume(std::int32_t hundredthsDb) {
    const double amplitude = std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0);
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * amplitude));
}

class MixerBuffer final : public SoundBuffer {
public:
    MixerBuffer(std::shared_ptr<MixerSession> session, Mix_Chunk* chunk, int channel)
        : session_(std::move(session)), chunk_(chunk), channel_(channel) {
        Mix_Volume(channel_, MIX_MAX_VOLUME);
    }
    ~MixerBuffer() override {
        if (session_->open) Mix_HaltChannel(channel_);
        Mix_FreeChunk(chunk_);
        session_->GiveBack(channel_);
    }
    bool Play(std::uint32_t flags) override {
        if (!session_->Open(nullptr)) return false; // watched for idleness from the opening on
        Mix_Volume(channel_, MixerVolume(volume_)); // a reopened device starts every channel at full volume
        const bool looping = (flags & DSBPLAY_LOOPING) != 0;
        // A stopped buffer goes on from where it stopped, unless it was rewound.
        if (paused_ && looping == looping_ && Mix_Paused(channel_)) {
            Mix_Resume(channel_);
            paused_ = false;
            return true;
        }
        paused_ = false;
        looping_ = looping;
        return Mix_PlayChannel(channel_, chunk_, looping ? -1 : 0) >= 0;
    }
    bool Stop() override {
        if (!session_->open) return true; // closed: nothing plays
        if (Mix_Playing(channel_) && !Mix_Paused(channel_)) {
            Mix_Pause(channel_);
            paused_ = true;
        }
        return true;
    }
    bool SetCurrentPosition(std::uint32_t bytes) override {
        if (bytes != 0) return false; // only a rewind is needed
        if (session_->open) Mix_HaltChannel(channel_);
        paused_ = false;
        return true;
    }
    bool SetVolume(std::int32_t v) override {
        if (v < DSBVOLUME_MIN || v > DSBVOLUME_MAX) return false;
        volume_ = v;
        if (session_->open) Mix_Volume(channel_, MixerVolume(v));
        return true;
    }
    std::int32_t Volume() const override { return volume_; }

private:
    std::shared_ptr<MixerSession> session_;
    Mix_Chunk* chunk_;
    int channel_;
    bool paused_ = false;
    bool looping_ = false;
    std::int32_t volume_ = DSBVOLUME_MAX;
};

class MixerDevice final : public SoundDevice {
public:
    explicit MixerDevice(std::shared_ptr<MixerSession> s) : session_(std::move(s)) {}
    std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::filesystem::path& path,
                                                           const SoundBufferDesc& desc, std::string* error) override {
        std::string bytes;
        WavInfo info;
        if (!sound_detail::LoadWavFile(path, desc, bytes, info, error)) return nullptr;
        // Loading converts to the device's format, which needs the device open.
        if (!session_->Open(error)) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            if (error) *error = Mix_GetError();
            return nullptr;
        }
        const int channel = session_->TakeChannel();
        if (channel < 0) {
            Mix_FreeChunk(chunk);
            if (error) *error = "no free channel";
            return nullptr;
        }
        return std::make_unique<MixerBuffer>(session_, chunk, channel);
    }

private:
    std::shared_ptr<MixerSession> session_;
};

class MixerSystem final : public SoundSystem {
public:
    explicit MixerSystem(Loop* loop) : loop_(loop) {}
    std::unique_ptr<SoundDevice> OpenDevice(std::string* error) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        auto session = std::make_shared<MixerSession>();
        session->loop = loop_;
        // Opened once now, so that a missing device is known at once; closed again while nothing plays.
        if (!session->Open(error)) return nullptr; // the session gives the subsystem back
        return std::make_unique<MixerDevice>(std::move(session));
    }

private:
    Loop* loop_;
};

} // namespace

std::unique_ptr<SoundSystem> MakeMixerSoundSystem(Loop* loop) {
    return sound_detail::TracedIfAsked(std::make_unique<MixerSystem>(loop));
}

} // namespace plat
