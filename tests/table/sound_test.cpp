/*
 * Runs the table's sound code against a recording sound system, mostly by comparing the log of
 * device calls with the expected one. The fixture gives a test its own temporary folders with tiny
 * WAV files and a client wired to the recorder; calls go in through the client, and results come
 * back from the log, from SoundState or from the current buffer. Buffers are numbered in the order
 * of their creation, and clearing the log does not restart the count, so an expected number
 * depends on the sounds played earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/temp_dir.h"
#include "platform/io/sound.h"
#include "support/test_client.h"
#include "table/sound.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Low byte first, the order RIFF uses: 0x1F40 is appended as 0x40, 0x1F.
void Put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, which keeps all four bytes little-endian; v >> 16 is at most 0xFFFF and
// so fits an int.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<int>(v & 0xFFFF));
    Put16(s, static_cast<int>(v >> 16));
}

// A short 8-bit PCM file.
void WriteWav(const fs::path& path, int channels) {
    const int samples = 64, rate = 8000;
    // 0x80 is the midpoint of unsigned 8-bit PCM, so this is silence: 64 bytes for mono, 128 for
    // stereo.
    std::string data(static_cast<std::size_t>(samples * channels), '\x80');
    std::string f = "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file. The 4 bytes of WAVE, 24 of the fmt
    // chunk and 8 of the data header make 36, so a mono file stores 100.
    Put32(f, static_cast<std::uint32_t>(36 + data.size()));
    f += "WAVEfmt ";
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, channels);
    Put32(f, rate);
    // Bytes per second, then bytes per frame. A sample is one byte, so stereo gives 16000 and 2.
    Put32(f, static_cast<std::uint32_t>(rate * channels));
    Put16(f, channels);
    Put16(f, 8);
    f += "data";
    Put32(f, static_cast<std::uint32_t>(data.size()));
    f += data;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // caller plays it.
    std::ofstream(path, std::ios::binary) << f;
}

class SoundTest : public ::testing::Test {
protected:
    qmtest::TempDir dir;
    test::TestPlatform fake;
    plat::RecordingSoundSystem system;
    // Members are initialised in declaration order: dir, fake and system must stay above client,
    // which uses them here, and c and s below it. Destruction runs the other way, so the client
    // goes before the recorder.
    std::unique_ptr<Client> client = [this] {
        fake.platform.sound = &system;
        fake.process.SetProgramFolder(dir.Path() / "qmrox");
        return std::make_unique<Client>(fake.platform);
    }();
    Client& c = *client;
    SoundState& s = c.sound;

    fs::path Music() const { return dir.Path() / "common" / "music"; }

    void SetUp() override {
        fs::create_directories(dir.Path() / "qmrox");
        for (const char* name : {"majiang.wav", "dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav"})
            WriteWav(Music() / name, 1);
        WriteWav(Music() / "tishi.wav", 2); // stereo: a 3-D buffer refuses it
        // -1 means on for these switches; SoundOn falls to 0 when no device can be opened.
        s.MusicOn = s.SoundOn = s.VoiceOn = -1;
        BuildSoundTable(c);
    }

    // What the game window's start-up does when sound is on.
    void StartUp() {
        InitSound(c);
        // No buffer exists yet at this point, so this call adds nothing to the log.
        StopWave(c);
        PlayWave(c, s.SoundFiles[SoundMusic], true);
        SetWaveVolume(c, 3000);
    }
    // Copies the log before clearing it, so the next check sees only the calls made after this
    // one.
    Lines TakeLog() {
        Lines l = system.Log();
        system.ClearLog();
        return l;
    }
};

TEST_F(SoundTest, FileNamesUnderTheSharedFolders) {
    const fs::path app = dir.Path() / "qmrox";
    // The empty first entry keeps the indices equal to those of SoundFiles, where names start at
    // 1.
    const char* names[] = {"", "majiang.wav", "dapai.wav", "qupai.wav", "xipai.wav", "zhise.wav", "tishi.wav"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(s.SoundFiles[i], app / ".." / "common" / "music" / names[i]) << i;
    EXPECT_TRUE(s.SoundFiles[0].empty());
    EXPECT_TRUE(s.SoundFiles[7].empty());
    EXPECT_TRUE(s.SoundFiles[100].empty());
    EXPECT_EQ(s.VoiceFolder, app / ".." / "common" / "varrow");
    // On POSIX a backslash is an ordinary character of a file name, so one left in the path would
    // name a different file.
    EXPECT_EQ(s.SoundFiles[1].generic_string().find('\\'), std::string::npos);
}

TEST_F(SoundTest, StartUpPlaysTheMusicLoopingAtFullVolume) {
    StartUp();
    // A play creates two buffers: the first is released once the second, with the 3-D algorithm,
    // exists. The one that sounds is therefore number 2.
    EXPECT_EQ(TakeLog(), (Lines{"OpenDevice", "CreateBuffer majiang.wav 0x90 -> 1",
                                "CreateBuffer majiang.wav 0x90 DS3DALG_NO_VIRTUALIZATION -> 2", "Release 1",
                                "Play 2 looping", "SetVolume 2 0"}));
    EXPECT_EQ(s.SoundOn, -1);
}

TEST_F(SoundTest, TheFirstEffectStopsTheMusicForGood) {
    StartUp();
    system.ClearLog();
    PlayWave(c, s.SoundFiles[SoundDiscard], false);
    EXPECT_EQ(TakeLog(),
              (Lines{"Stop 2", "Release 2", "CreateBuffer dapai.wav 0x90 -> 3",
                     "CreateBuffer dapai.wav 0x90 DS3DALG_NO_VIRTUALIZATION -> 4", "Release 3", "Play 4 once"}));
    // Each play uses up two numbers: the music kept 2 and the discard 4, so the dice sound is 6
    // and the music, played again below, is 8. StopWave ends by rewinding buffer 6.
    PlayWave(c, s.SoundFiles[SoundDice], false);
    StopWave(c);
    const Lines later = TakeLog();
    for (const auto& line : later)
        EXPECT_EQ(line.find("majiang"), std::string::npos) << line;
    EXPECT_EQ(later.back(), "SetCurrentPosition 6 0");

    // The music switch turned off and on again is what brings it back.
    StopWave(c);
    PlayWave(c, s.SoundFiles[SoundMusic], true);
    EXPECT_EQ(TakeLog().back(), "Play 8 looping");
}

TEST_F(SoundTest, AFileThatCannotPlayStillStopsWhatPlayed) {
    StartUp();
    system.ClearLog();
    struct Case {
        fs::path file;
        const char* why;
    } cases[] = {
        {Music() / "missing.wav", "a missing file"},
        {s.SoundFiles[SoundWarning], "a stereo file the 3-D buffer refuses"},
        {fs::path(), "an empty name"},
    };
    for (const auto& k : cases) {
        PlayWave(c, k.file, false);
        // rfind with position 0 can match only at the start of the line, so this tests for a
        // prefix.
        for (const auto& line : system.Log())
            EXPECT_EQ(line.rfind("Play", 0), std::string::npos) << k.why;
        system.ClearLog();
    }
    EXPECT_EQ(s.SoundOn, -1);
    // The music was stopped by the first of them and nothing is left to stop, rewind or turn down.
    StopWave(c);
    SetWaveVolume(c, 3000);
    EXPECT_TRUE(system.Log().empty());
}

TEST_F(SoundTest, VolumeOfTheCurrentBuffer) {
    StartUp();
    system.ClearLog();
    // Levels 0 to 3000 are accepted and sent as level - 3000, so 1500 becomes -1500 and 3000
    // becomes 0, full volume. A level outside that range is dropped without a device call, not
    // clamped.
    struct Case {
        Long level;
        const char* logged;
    } cases[] = {
        {0, "SetVolume 2 -3000"}, {1500, "SetVolume 2 -1500"}, {3000, "SetVolume 2 0"}, {3001, nullptr}, {-1, nullptr},
        {-3000, nullptr}};
    for (const auto& k : cases) {
        SetWaveVolume(c, k.level);
        EXPECT_EQ(system.Log(), k.logged ? Lines{k.logged} : Lines{}) << k.level;
        system.ClearLog();
    }
    ASSERT_TRUE(s.SoundBuffer);
    SetWaveVolume(c, 0);
    EXPECT_EQ(s.SoundBuffer->Volume(), -3000);
    // A new buffer starts at full volume again.
    PlayWave(c, s.SoundFiles[SoundTake], false);
    EXPECT_EQ(s.SoundBuffer->Volume(), 0);
}

TEST_F(SoundTest, NothingToStopBeforeTheFirstSound) {
    InitSound(c);
    system.ClearLog();
    StopWave(c);
    SetWaveVolume(c, 3000);
    EXPECT_TRUE(system.Log().empty());
    EXPECT_EQ(s.SoundOn, -1);
}

TEST_F(SoundTest, NoDeviceTurnsSoundOffAndPlaysNothing) {
    // Has to come before StartUp, because InitSound opens the device there.
    system.SetDeviceFails(true);
    StartUp();
    EXPECT_EQ(s.SoundOn, 0);
    EXPECT_EQ(s.MusicOn, -1);
    // The music switch does not depend on SoundOn: it asks, and nothing plays.
    PlayWave(c, s.SoundFiles[SoundMusic], true);
    SetWaveVolume(c, 3000);
    // The failed open is the sole entry: neither of the two plays tries the device again.
    EXPECT_EQ(system.Log(), Lines{"OpenDevice failed"});
}

TEST_F(SoundTest, NoSoundServiceAtAllIsNoDevice) {
    fake.platform.sound = nullptr;
    // The fixture's client was built with the recorder in place, so a second one is built after
    // the pointer is cleared. Its SoundOn starts at -1 to make the 0 checked below a real change.
    Client quiet(fake.platform);
    quiet.sound.SoundOn = -1;
    BuildSoundTable(quiet);
    InitSound(quiet);
    PlayWave(quiet, quiet.sound.SoundFiles[SoundMusic], true);
    EXPECT_EQ(quiet.sound.SoundOn, 0);
    EXPECT_FALSE(quiet.sound.SoundBuffer);
}

TEST_F(SoundTest, VoiceFileNamesTakeOnlyLettersAndDigitsFromTheServer) {
    PlayerRec p;
    p.VoicePack = "27";
    p.VoiceId = "A3";
    p.Sex = 1;
    p.VoiceDigit = 2;
    // The name is v, pack, id, sex, digit and clip in a row: 27, A3, 1, 2 and 01 give
    // v27A31201.wav.
    EXPECT_EQ(VoicePath(s, p, "01"), s.VoiceFolder / "v27A31201.wav");
    p.Sex = 0;
    EXPECT_EQ(VoicePath(s, p, "113"), s.VoiceFolder / "v27A302113.wav");

    // One unacceptable character in the pack, the id or the clip makes the whole path empty;
    // nothing is stripped out. The last id needs its explicit length of 2, since a plain literal
    // would end at the NUL.
    struct Case {
        std::string pack, id, clip;
    } bad[] = {
        {"../../x", "1", "01"},
        {"27", "a/b", "01"},
        {"27", "1", "01.wav"},
        {"2 7", "1", "01"},
        {"27", "..", "01"},
        {"中", "1", "01"},
        {"27", std::string("1\0", 2), "01"},
    };
    for (const auto& k : bad) {
        p.VoicePack = k.pack;
        p.VoiceId = k.id;
        EXPECT_TRUE(VoicePath(s, p, k.clip).empty()) << k.pack << " " << k.id << " " << k.clip;
    }
    // Such a name plays nothing, but it still stops what played: one sound at a time.
    StartUp();
    system.ClearLog();
    p.VoicePack = "../common/music/majiang";
    PlayWave(c, VoicePath(s, p, ""), false);
    EXPECT_EQ(TakeLog(), (Lines{"Stop 2", "Release 2"}));
}

TEST_F(SoundTest, VoiceOfAViewUsesThatSeatsPlayer) {
    c.table.Player[2].VoicePack = "27";
    c.table.Player[2].VoiceId = "5";
    c.table.Player[2].Sex = 1;
    c.table.Player[2].VoiceDigit = 0;
    // Adjacent literals join into v2751034.wav; the split shows where the sex, the digit and the
    // clip begin.
    EXPECT_EQ(VoicePath(c, 2, "34"), s.VoiceFolder / "v275"
                                                     "1"
                                                     "0"
                                                     "34.wav");
    fs::path voice = VoicePath(c, 2, "34");
    fs::create_directories(dir.Path() / "common" / "varrow");
    WriteWav(voice, 1);
    InitSound(c);
    PlayWave(c, voice, false);
    EXPECT_EQ(system.Log().back(), "Play 2 once");
}

} // namespace
} // namespace qm
