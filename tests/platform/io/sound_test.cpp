// Sound: WAV checks, the recording backend's log, and the SDL2_mixer backend on the dummy audio driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/temp_dir.h"
#include "platform/io/sound.h"

namespace {

namespace fs = std::filesystem;
using plat::SoundBufferDesc;

// Appends the low 16 bits of `v`, low byte first, as WAV files store numbers: 0x1234 goes out as
// 34 12. Higher bits are dropped, which Put32 relies on when it splits a value.
void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so the four bytes end up little-endian too: 44100 is 0xAC44 and is
// written as 44 AC 00 00.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A PCM WAV file of `frames` frames of a quiet saw tooth.
std::string Wav(int channels, int bits, int rate = 22050, int frames = 2205, int formatTag = 1) {
    // Bytes for one sample of each channel, used for both the block size and the byte rate in the
    // header: stereo 16 bit gives 2 * 16 / 8 = 4.
    const int frameBytes = channels * bits / 8;
    std::string data;
    // The counter runs over single samples, so a stereo file gets twice as many as a mono one with
    // the same number of frames.
    for (int i = 0; i < frames * channels; ++i) {
        if (bits == 8)
            data += static_cast<char>(128 + (i % 32));
        else
            Put16(data, static_cast<unsigned>((i % 64) * 64));
    }
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 8 + 16 for the format
    // chunk and 8 for the data chunk's header make the 36.
    Put32(s, static_cast<std::uint32_t>(36 + data.size()));
    s += "WAVEfmt ";
    // Length of the plain PCM format body: the fields up to the "data" tag take 2 + 2 + 4 + 4 + 2
    // + 2 bytes.
    Put32(s, 16);
    Put16(s, static_cast<unsigned>(formatTag));
    Put16(s, static_cast<unsigned>(channels));
    Put32(s, static_cast<std::uint32_t>(rate));
    // Bytes per second; the default mono 16-bit file has 22050 * 2 = 44100.
    Put32(s, static_cast<std::uint32_t>(rate * frameBytes));
    Put16(s, static_cast<unsigned>(frameBytes));
    Put16(s, static_cast<unsigned>(bits));
    s += "data";
    Put32(s, static_cast<std::uint32_t>(data.size()));
    return s + data;
}

// Gives each test its own directory and a buffer description with 3-D and volume control. The
// recording log shows those two flags together as 0x90.
struct SoundFiles : ::testing::Test {
    qmtest::TempDir tmp;
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = tmp / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the caller can read the file at once. Binary mode keeps bytes that look like line ends
        // unchanged.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const SoundBufferDesc desc3d{plat::DSBCAPS_CTRL3D | plat::DSBCAPS_CTRLVOLUME, {}};
};

// Each row changes one property of a file that would otherwise parse, so a failure points at one
// rule. Damage at the tail is tolerated; a wrong format or a missing header is not.
TEST(WavParse, AcceptsPcmAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    std::string oddData = Wav(1, 16);
    // The header still says 4410 data bytes but 4409 remain. An accepted size has to be a multiple
    // of 2, so at most 4408 can be reported.
    oddData.resize(oddData.size() - 1); // the last frame is cut in half
    std::string overrun = Wav(1, 8);
    // 2205 bytes are declared and 2105 are left, so the parser has to cut the size to what is
    // there.
    overrun.resize(overrun.size() - 100); // the data chunk says more than the file holds
    // "not RIFF" swaps only the four-byte tag. "header only" keeps 20 bytes: 12 of RIFF header and
    // the 8 that start the format chunk, without its body.
    const Case cases[] = {
        {"mono 8", Wav(1, 8), true},
        {"mono 16", Wav(1, 16), true},
        {"stereo 16", Wav(2, 16), true},
        {"24 bit", Wav(1, 24), false},
        {"not PCM", Wav(1, 16, 22050, 100, 3), false},
        {"3 channels", Wav(3, 16), false},
        {"no rate", Wav(1, 16, 0), false},
        {"not RIFF", "RIFX" + Wav(1, 8).substr(4), false},
        {"empty", "", false},
        {"header only", Wav(1, 8).substr(0, 20), false},
        {"half frame at the end", oddData, true},
        {"data runs past the end", overrun, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::WavInfo info;
        std::string why;
        EXPECT_EQ(plat::ParseWav(c.bytes, info, &why), c.ok) << why;
        if (c.ok) {
            // A player reads this range straight from the file's bytes, so it must end inside them
            // even when the header claims more.
            EXPECT_LE(info.dataOffset + info.dataSize, c.bytes.size());
            // The data must be whole frames. This is checked for accepted files only, as the frame
            // size used as divisor comes from the parsed format.
            EXPECT_EQ(info.dataSize % static_cast<std::size_t>(info.channels * info.bitsPerSample / 8), 0u);
        }
    }
}

// Drives one buffer through its life and compares the whole log, so an extra, missing or reordered
// entry fails the test.
TEST_F(SoundFiles, RecordingBackendLogsEveryCall) {
    plat::RecordingSoundSystem sound;
    auto device = sound.OpenDevice();
    ASSERT_TRUE(device);
    const fs::path hu = Write("hu.wav", Wav(1, 16));
    auto buffer = device->CreateSoundBufferFromFile(hu, desc3d);
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(buffer->Play(0));
    EXPECT_TRUE(buffer->Stop());
    EXPECT_TRUE(buffer->SetCurrentPosition(0));
    EXPECT_TRUE(buffer->Play(plat::DSBPLAY_LOOPING));
    EXPECT_TRUE(buffer->SetVolume(-3000));
    EXPECT_EQ(buffer->Volume(), -3000);
    // -10001 and 1 lie just outside the two ends of the volume range. Refused calls are logged as
    // well, with "refused" at the end.
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_EQ(buffer->Volume(), -3000) << "a refused volume changes nothing";
    // The buffer has to go before the log is compared, or the closing "Release 1" would not be
    // there yet.
    buffer.reset();
    // The log has the file's name without its directory, which keeps the text independent of the
    // temporary path. The number after the arrow names the buffer in the later entries.
    EXPECT_EQ(sound.Log(), (std::vector<std::string>{
                               "OpenDevice",
                               "CreateBuffer hu.wav 0x90 -> 1",
                               "Play 1 once",
                               "Stop 1",
                               "SetCurrentPosition 1 0",
                               "Play 1 looping",
                               "SetVolume 1 -3000",
                               "SetVolume 1 -10001 refused",
                               "SetVolume 1 1 refused",
                               "Release 1",
                           }));
}

TEST_F(SoundFiles, BuffersAreRefusedWithoutACrash) {
    plat::RecordingSoundSystem sound;
    auto device = sound.OpenDevice();
    const fs::path stereo = Write("stereo.wav", Wav(2, 16));
    // The RIFF and WAVE tags are in place, so the file gets past them and fails for its lack of a
    // format chunk.
    const fs::path broken = Write("broken.wav", "RIFF....WAVEjunk");
    struct Case {
        fs::path path;
        SoundBufferDesc desc;
        const char* why;
    };
    // The last row passes the directory itself: a path that exists but is no regular file counts
    // as not found.
    const Case cases[] = {
        {stereo, desc3d, "a 3-D buffer takes mono only"},
        {tmp / "missing.wav", desc3d, "file not found"},
        {broken, desc3d, "no format chunk"},
        {tmp.Path(), desc3d, "file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string why;
        EXPECT_EQ(device->CreateSoundBufferFromFile(c.path, c.desc, &why), nullptr);
        // Looks for a part of the message, so the backend may add detail around it.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // The same stereo file as in the first row, now without the 3-D flag: the refusal came from
    // the description, not from the file.
    EXPECT_NE(device->CreateSoundBufferFromFile(stereo, SoundBufferDesc{plat::DSBCAPS_CTRLVOLUME, {}}), nullptr)
        << "a stereo file is fine for a plain buffer";
}

TEST(SoundDeviceOpen, AFailingDeviceGivesNoDevice) {
    plat::RecordingSoundSystem sound;
    // Has to be set before OpenDevice, which is the call that fails.
    sound.SetDeviceFails(true);
    std::string why;
    EXPECT_EQ(sound.OpenDevice(&why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(sound.Log(), std::vector<std::string>{"OpenDevice failed"});
}

// Runs the real mixer without sound hardware. The last argument of setenv is 0, so a driver
// already chosen in the environment stays in force.
TEST_F(SoundFiles, MixerBackendPlaysOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto sound = plat::MakeMixerSoundSystem();
    std::string why;
    auto device = sound->OpenDevice(&why);
    ASSERT_TRUE(device) << why;
    // The two files differ in sample size and rate, 8 bit at 11025 and 16 bit at 44100, and both
    // must load on the same open device.
    const fs::path mono8 = Write("mono8.wav", Wav(1, 8, 11025));
    const fs::path mono16 = Write("mono16.wav", Wav(1, 16, 44100));
    auto a = device->CreateSoundBufferFromFile(mono8, desc3d, &why);
    auto b = device->CreateSoundBufferFromFile(mono16, desc3d, &why);
    ASSERT_TRUE(a && b) << why;
    EXPECT_TRUE(a->Play(0));
    EXPECT_TRUE(b->Play(plat::DSBPLAY_LOOPING));
    EXPECT_TRUE(b->SetVolume(plat::DSBVOLUME_MIN));
    // One step below the lowest volume is refused, and the next line checks that the lowest volume
    // is still set.
    EXPECT_FALSE(b->SetVolume(plat::DSBVOLUME_MIN - 1));
    EXPECT_EQ(b->Volume(), plat::DSBVOLUME_MIN);
    EXPECT_TRUE(b->Stop());
    EXPECT_TRUE(b->Play(plat::DSBPLAY_LOOPING)) << "a stopped buffer plays on";
    // Rewinds a buffer that is looping, then plays it once: both must work without a Stop in
    // between.
    EXPECT_TRUE(b->SetCurrentPosition(0));
    EXPECT_TRUE(b->Play(0));
    EXPECT_EQ(device->CreateSoundBufferFromFile(Write("s.wav", Wav(2, 16)), desc3d, &why), nullptr);
    EXPECT_EQ(device->CreateSoundBufferFromFile(tmp / "none.wav", desc3d, &why), nullptr);
    // The buffers may outlive the device object; the mixer closes after the last of them.
    device.reset();
    // The device object is gone here, yet the buffer must still take calls.
    EXPECT_TRUE(a->Stop());
    a.reset();
    b.reset();
    // And the device opens again afterwards.
    EXPECT_TRUE(sound->OpenDevice(&why)) << why;
}

// Asks SDL_mixer itself, not the backend under test. Mix_QuerySpec returns how many times the
// device has been opened, so 0 means closed; the three values it fills in are not used.
bool AudioDeviceOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

TEST_F(SoundFiles, MixerClosesTheAudioDeviceWhileNothingPlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::ManualClock clock;
    // Declared before the sound system, which is given its address, so the loop is destroyed after
    // it.
    plat::Loop loop{clock};
    auto sound = plat::MakeMixerSoundSystem(&loop);
    std::string why;
    auto device = sound->OpenDevice(&why);
    ASSERT_TRUE(device) << why;
    auto b = device->CreateSoundBufferFromFile(Write("loop.wav", Wav(1, 16, 44100)), desc3d, &why);
    ASSERT_TRUE(b) << why;
    EXPECT_TRUE(AudioDeviceOpen());
    // No buffer has been played since the device was opened, so this wait is long enough for it to
    // close.
    loop.Delay(1500);
    EXPECT_FALSE(AudioDeviceOpen()) << "nothing plays: the device is closed";
    EXPECT_TRUE(b->SetVolume(-3000)) << "a closed device keeps the volume for the next play";
    EXPECT_TRUE(b->Stop());
    // Play has to open the device again by itself; the test does not call OpenDevice a second
    // time.
    EXPECT_TRUE(b->Play(plat::DSBPLAY_LOOPING));
    EXPECT_TRUE(AudioDeviceOpen());
    loop.Delay(5000);
    EXPECT_TRUE(AudioDeviceOpen()) << "a looping sound keeps it open";
    EXPECT_TRUE(b->Stop());
    loop.Delay(5000);
    EXPECT_TRUE(AudioDeviceOpen()) << "a stopped buffer can play on";
    // Rewinding gives up the place where the stopped buffer would have gone on. With nothing left
    // to resume, the device may close, unlike after the plain Stop above.
    EXPECT_TRUE(b->SetCurrentPosition(0));
    loop.Delay(1500);
    EXPECT_FALSE(AudioDeviceOpen());
    // Buffers made before the device closed play after it opened again; one made while it is closed opens it.
    EXPECT_TRUE(b->Play(0));
    EXPECT_TRUE(AudioDeviceOpen());
    EXPECT_TRUE(b->SetCurrentPosition(0));
    loop.Delay(1500);
    auto c = device->CreateSoundBufferFromFile(Write("once.wav", Wav(1, 8, 11025)), desc3d, &why);
    EXPECT_TRUE(c && AudioDeviceOpen()) << why;
    // Device first, then the buffers: the same order of release as in the test above, now with a
    // loop attached.
    device.reset();
    b.reset();
    c.reset();
}

} // namespace
