/*
 * Reads and checks PCM WAV files for the sound backends, and supplies the sound system that logs
 * calls instead of playing them. Loading goes from the path to the whole file in memory, then
 * through the parser, then to a check against the buffer description; a refusal returns false with
 * a short reason. The logging system, its devices and their buffers share one log and one buffer
 * counter through shared pointers, so a buffer can still log its release after the system is gone.
 */
#include "platform/io/sound.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/io/sound_internal.h"

namespace plat {

namespace {

// Builds the value from little-endian bytes, whatever the host's byte order. The casts to unsigned
// char stop bytes from 0x80 up from being sign-extended over the higher bits. The caller must
// already know that four bytes are there.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Returns false itself, so that a check can refuse in one return statement; a null error drops the
// reason.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

} // namespace

// Walks the chunks until the first data chunk that follows a valid format. The result is filled on
// the way, so after a failure it may hold the values of a refused format; use it only when this
// returns true.
bool ParseWav(const std::string& b, WavInfo& info, std::string* error) {
    info = WavInfo{};
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return Fail(error, "not a RIFF WAVE file");
    bool haveFmt = false;
    std::size_t at = 12;
    // A chunk header is 8 bytes. With that many left, body is at most the file size and the
    // subtraction below cannot wrap.
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = Le32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) {
            // A data chunk whose size overruns the file: take what is there, as players do.
            if (id != "data") return Fail(error, "chunk runs past the end of the file");
        }
        const std::size_t avail = std::min(size, b.size() - body);
        if (id == "fmt ") {
            if (avail < 16) return Fail(error, "format chunk too short");
            const std::uint16_t tag = Le16(b, body);
            info.channels = Le16(b, body + 2);
            info.samplesPerSec = static_cast<int>(Le32(b, body + 4));
            info.bitsPerSample = Le16(b, body + 14);
            if (tag != 1) return Fail(error, "not PCM");
            if (info.channels < 1 || info.channels > 2) return Fail(error, "unsupported channel count");
            if (info.bitsPerSample != 8 && info.bitsPerSample != 16) return Fail(error, "not 8 or 16 bit");
            if (info.samplesPerSec < 1000 || info.samplesPerSec > 200000) return Fail(error, "bad sample rate");
            haveFmt = true;
        } else if (id == "data") {
            // The frame size below comes from the format; with zero channels the remainder would
            // be a division by zero.
            if (!haveFmt) return Fail(error, "data before format");
            info.dataOffset = body;
            info.dataSize = avail;
            const std::size_t frame = static_cast<std::size_t>(info.channels * info.bitsPerSample / 8);
            // Cuts off an incomplete last frame: 16-bit stereo has 4-byte frames, so 10 bytes
            // become 8.
            info.dataSize -= info.dataSize % frame;
            return true;
        }
        // Chunk bodies are padded to an even length, so a 5-byte body moves on by 6. Chunks with
        // other ids are skipped here.
        at = body + avail + (avail & 1);
    }
    return Fail(error, haveFmt ? "no data chunk" : "no format chunk");
}

namespace sound_detail {

bool LoadWavFile(const std::filesystem::path& path, const SoundBufferDesc& desc, std::string& bytes, WavInfo& info,
                 std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(error, "file not found");
    // Sound files are short effects and voices; anything this large is not one of them.
    constexpr std::uintmax_t kMaxWavBytes = 64u * 1024 * 1024;
    // Checked before reading, so that an oversized file is not pulled into memory first.
    if (std::filesystem::file_size(path, ec) > kMaxWavBytes || ec) return Fail(error, "file too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "file not found");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Fail(error, "file unreadable");
    bytes = ss.str();
    if (!ParseWav(bytes, info, error)) return false;
    // The channel count is known only once the header is parsed, so this check comes last.
    if ((desc.flags & DSBCAPS_CTRL3D) && info.channels != 1) return Fail(error, "a 3-D buffer takes mono only");
    return true;
}

} // namespace sound_detail

namespace {

class RecordingBuffer final : public SoundBuffer {
public:
    RecordingBuffer(std::shared_ptr<std::vector<std::string>> log, int id) : log_(std::move(log)), id_(id) {}
    // Logged on destruction, which lets a test see when the owner let the buffer go.
    ~RecordingBuffer() override { Write("Release"); }
    bool Play(std::uint32_t flags) override {
        Write("Play", (flags & DSBPLAY_LOOPING) ? "looping" : "once");
        return true;
    }
    bool Stop() override {
        Write("Stop");
        return true;
    }
    bool SetCurrentPosition(std::uint32_t bytes) override {
        Write("SetCurrentPosition", std::to_string(bytes));
        return true;
    }
    // A refused volume is logged too, as in "SetVolume 1 5 refused", and the previous volume stays
    // in force.
    bool SetVolume(std::int32_t v) override {
        const bool ok = v >= DSBVOLUME_MIN && v <= DSBVOLUME_MAX;
        Write("SetVolume", std::to_string(v) + (ok ? "" : " refused"));
        if (ok) volume_ = v;
        return ok;
    }
    std::int32_t Volume() const override { return volume_; }

private:
    void Write(const char* call, const std::string& arg = {}) {
        log_->push_back(std::string(call) + " " + std::to_string(id_) + (arg.empty() ? "" : " " + arg));
    }
    std::shared_ptr<std::vector<std::string>> log_;
    int id_;
    std::int32_t volume_ = DSBVOLUME_MAX;
};

class RecordingDevice final : public SoundDevice {
public:
    RecordingDevice(std::shared_ptr<std::vector<std::string>> log, std::shared_ptr<int> next)
        : log_(std::move(log)), next_(std::move(next)) {}
    std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::filesystem::path& path,
                                                           const SoundBufferDesc& desc, std::string* error) override {
        std::string bytes, why;
        WavInfo info;
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%X", desc.flags);
        // With both capability flags set and no algorithm, a line starts like "CreateBuffer a.wav
        // 0x90".
        std::string line = "CreateBuffer " + path.filename().string() + " " + flags +
                           (desc.algorithm3d.empty() ? "" : " " + desc.algorithm3d);
        if (!sound_detail::LoadWavFile(path, desc, bytes, info, &why)) {
            log_->push_back(line + " failed: " + why);
            if (error) *error = why;
            return nullptr;
        }
        // Only a successful load takes a number, so failed files leave no gap in the numbering.
        const int id = (*next_)++;
        log_->push_back(line + " -> " + std::to_string(id));
        return std::make_unique<RecordingBuffer>(log_, id);
    }

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::shared_ptr<int> next_;
};

} // namespace

std::unique_ptr<SoundDevice> RecordingSoundSystem::OpenDevice(std::string* error) {
    if (deviceFails_) {
        log_->push_back("OpenDevice failed");
        if (error) *error = "no sound device";
        return nullptr;
    }
    log_->push_back("OpenDevice");
    // Each device gets the same log and counter, so numbering goes on across devices.
    return std::make_unique<RecordingDevice>(log_, nextBuffer_);
}

} // namespace plat
