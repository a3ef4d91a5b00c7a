// Sound and music: the names of the sound files, the sound device and the four playing primitives. Everything
// plays through one buffer: a new sound stops whatever plays, the looping music included, and the music comes
// back only when someone plays it again. The primitives test no switch; their callers do.
#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "platform/io/sound.h"

namespace qm {

struct Client;
struct PlayerRec;
using plat::Integer;
using plat::Long;

// Entries of SoundFiles.
constexpr Integer SoundMusic = 1;   // majiang.wav, the looping background music
constexpr Integer SoundDiscard = 2; // dapai.wav
constexpr Integer SoundTake = 3;    // qupai.wav
constexpr Integer SoundShuffle = 4; // xipai.wav
constexpr Integer SoundDice = 5;    // zhise.wav
constexpr Integer SoundWarning = 6; // tishi.wav, the last seconds of a countdown

struct SoundState {
    // Only 1..6 are filled; the others stay empty.
    plat::VbArray<std::filesystem::path, 0, 100> SoundFiles;
    // The shared folder of the players' voices.
    std::filesystem::path VoiceFolder;

    // The switches (-1 on): set by the start-up, toggled by the sound window. A device error clears SoundOn.
    Integer MusicOn = 0; // background music
    Integer SoundOn = 0; // effects and the players' voices during play
    Integer VoiceOn = 0; // spoken chat phrases

    // The opened device (none before InitSound or after it failed) and the one buffer: empty until the first
    // sound, afterwards the buffer of the last sound played, also while stopped.
    std::unique_ptr<plat::SoundDevice> SoundDevice;
    std::unique_ptr<plat::SoundBuffer> SoundBuffer;
};

// Fills SoundFiles(1..6) and VoiceFolder from the program folder; nothing is checked on disk.
void BuildSoundTable(Client& c);
// Opens the default output device; a failure turns SoundOn off.
void InitSound(Client& c);
// Stops and drops the current sound, then plays the file once or looping. A missing or unplayable file plays
// nothing (the previous sound has been stopped anyway); an empty path is such a file.
void PlayWave(Client& c, const std::filesystem::path& path, bool looping);
// Stops the current sound and rewinds it; nothing before the first sound.
void StopWave(Client& c);
// A sound played once at the level the table plays its sounds (3000), the current one stopped first when asked.
void PlaySoundOnce(Client& c, const std::filesystem::path& path, bool stopFirst);
// Volume level - 3000 hundredths of a decibel for 0 <= level <= 3000; other levels change nothing.
void SetWaveVolume(Client& c, Long level);

// True when the text may be part of a voice file name: only [0-9A-Za-z].
bool IsVoiceNamePiece(std::string_view piece);
// The voice file VoiceFolder/"v" VoicePack VoiceId Sex VoiceDigit clip ".wav" of the player, clip naming the
// utterance ("01" chi, a tile number, ...). The pieces come from the server: when any of them holds another
// character the result is empty, so PlayWave plays nothing.
std::filesystem::path VoicePath(const SoundState& s, const PlayerRec& player, std::string_view clip);
// The same for the player at a view position.
std::filesystem::path VoicePath(const Client& c, Integer view, std::string_view clip);

} // namespace qm
