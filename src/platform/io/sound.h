// Stands in for the DirectSound 8 objects: a sound device and secondary buffers created from WAV files.
// Backends: SDL2_mixer for the program, a recording one for tests that logs every call.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Loop;

// Buffer capability flags and volume limits, with DirectSound's values.
constexpr std::uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr std::int32_t DSBVOLUME_MAX = 0;      // full volume
constexpr std::int32_t DSBVOLUME_MIN = -10000; // silent
constexpr std::uint32_t DSBPLAY_LOOPING = 1;

struct SoundBufferDesc {
    std::uint32_t flags = 0;
    std::string algorithm3d; // empty: the default 3-D algorithm
};

// The format of a WAV file as the buffer takes it.
struct WavInfo {
    int channels = 0;
    int samplesPerSec = 0;
    int bitsPerSample = 0;
    std::size_t dataOffset = 0; // of the PCM bytes within the file
    std::size_t dataSize = 0;
};
// Parses a RIFF WAVE file: PCM, 8 or 16 bit, 1 or 2 channels. False with `error` for anything else.
bool ParseWav(const std::string& bytes, WavInfo& info, std::string* error = nullptr);

// One secondary buffer. The calls return false where DirectSound reports an error.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    virtual bool Play(std::uint32_t flags) = 0; // 0 once, DSBPLAY_LOOPING looping; returns at once
    virtual bool Stop() = 0;                    // keeps the play position
    virtual bool SetCurrentPosition(std::uint32_t bytes) = 0;
    // Hundredths of a decibel, DSBVOLUME_MIN..DSBVOLUME_MAX; outside that range the call fails.
    virtual bool SetVolume(std::int32_t hundredthsDb) = 0;
    virtual std::int32_t Volume() const = 0;
};

// The opened device (DirectSound8 with its cooperative level set).
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // A new buffer holding the whole WAV file; null when the file is missing or unreadable, its format is not
    // PCM 8/16 bit, or a 3-D buffer (DSBCAPS_CTRL3D) is asked for a stereo file. `error` says why.
    virtual std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::filesystem::path& path,
                                                                   const SoundBufferDesc& desc,
                                                                   std::string* error = nullptr) = 0;
};

// The sound service: opens the default output device.
class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    // Null when there is no usable device (the caller then turns sound off).
    virtual std::unique_ptr<SoundDevice> OpenDevice(std::string* error = nullptr) = 0;
};

// SDL2_mixer on the default audio driver (SDL_AUDIODRIVER=dummy works too). With a loop, the audio device is
// closed while nothing plays and opened again by the next buffer or play; without one it stays open. With
// QM_SOUND_TRACE=1 it says on standard error which files it opened, could not open and played.
std::unique_ptr<SoundSystem> MakeMixerSoundSystem(Loop* loop = nullptr);

// Tests: every call is appended to the log as one line, e.g. "Play 1 looping" or "SetVolume 1 -3000".
// Buffers are numbered from 1 in creation order. Files are read and checked as the real backend does.
class RecordingSoundSystem final : public SoundSystem {
public:
    std::unique_ptr<SoundDevice> OpenDevice(std::string* error = nullptr) override;
    // The next OpenDevice calls fail.
    void SetDeviceFails(bool fails) { deviceFails_ = fails; }
    const std::vector<std::string>& Log() const { return *log_; }
    void ClearLog() { log_->clear(); }

private:
    bool deviceFails_ = false;
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<int> nextBuffer_ = std::make_shared<int>(1);
};

} // namespace plat
