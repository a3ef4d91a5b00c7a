/*
 * Builds the sound paths, opens the device and plays wave files through the single buffer in
 * SoundState. BuildSoundTable and InitSound come first; without a device PlayWave creates no
 * buffer, and the stop and volume calls then do nothing. Failures are not reported to the caller:
 * a failed device open, stop, rewind or volume change clears SoundOn.
 */
#include "table/sound.h"

#include <string>

#include "client/client.h"
#include "platform/core/process.h"

namespace qm {

namespace {

// SetVolume needs the volume flag, and choosing a 3-D algorithm needs the 3-D flag.
constexpr std::uint32_t kBufferFlags = plat::DSBCAPS_CTRLVOLUME | plat::DSBCAPS_CTRL3D;
constexpr const char* kNoVirtualization = "DS3DALG_NO_VIRTUALIZATION";

SoundState& S(Client& c) {
    return c.sound;
}

} // namespace

void BuildSoundTable(Client& c) {
    const std::filesystem::path app = c.platform.process->ProgramFolder();
    const std::filesystem::path music = app / ".." / "common" / "music";
    SoundState& s = S(c);
    s.SoundFiles[1] = music / "majiang.wav";
    s.SoundFiles[2] = music / "dapai.wav";
    s.SoundFiles[3] = music / "qupai.wav";
    s.SoundFiles[4] = music / "xipai.wav";
    s.SoundFiles[5] = music / "zhise.wav";
    s.SoundFiles[6] = music / "tishi.wav";
    s.VoiceFolder = app / ".." / "common" / "varrow";
}

void InitSound(Client& c) {
    SoundState& s = S(c);
    plat::SoundSystem* system = c.platform.sound;
    if (system) s.SoundDevice = system->OpenDevice();
    if (!s.SoundDevice) s.SoundOn = 0;
}

void PlayWave(Client& c, const std::filesystem::path& path, bool looping) {
    SoundState& s = S(c);
    if (s.SoundBuffer) {
        // If the stop fails, the old buffer is kept and the new sound is not started.
        if (!s.SoundBuffer->Stop()) {
            s.SoundOn = 0;
            return;
        }
        s.SoundBuffer.reset();
    }
    // Tested after the stop, so an empty path still silences the current sound.
    if (!s.SoundDevice || path.empty()) return;
    plat::SoundBufferDesc desc;
    desc.flags = kBufferFlags;
    s.SoundBuffer = s.SoundDevice->CreateSoundBufferFromFile(path, desc);
    if (!s.SoundBuffer) return;
    // Made a second time without 3-D virtualisation; if that fails the first buffer stays, silent.
    desc.algorithm3d = kNoVirtualization;
    auto plain = s.SoundDevice->CreateSoundBufferFromFile(path, desc);
    if (!plain) return;
    s.SoundBuffer = std::move(plain);
    s.SoundBuffer->Play(looping ? plat::DSBPLAY_LOOPING : 0);
}

void PlaySoundOnce(Client& c, const std::filesystem::path& path, bool stopFirst) {
    if (stopFirst) StopWave(c);
    PlayWave(c, path, false);
    // Set after PlayWave because every sound gets a new buffer, and a volume set earlier would go
    // with the old one.
    SetWaveVolume(c, 3000);
}

void StopWave(Client& c) {
    SoundState& s = S(c);
    if (!s.SoundBuffer) return;
    // The rewind is tried only when the stop succeeded.
    if (!s.SoundBuffer->Stop() || !s.SoundBuffer->SetCurrentPosition(0)) s.SoundOn = 0;
}

void SetWaveVolume(Client& c, Long level) {
    SoundState& s = S(c);
    // 3000 gives 0, no attenuation; 0 gives -3000, which is 30 dB quieter.
    if (!s.SoundBuffer || level < 0 || level > 3000) return;
    if (!s.SoundBuffer->SetVolume(level - 3000)) s.SoundOn = 0;
}

// An empty piece passes, so a player without a voice pack still gets a file name, just a shorter
// one.
bool IsVoiceNamePiece(std::string_view piece) {
    for (char ch : piece) {
        const bool ok = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!ok) return false;
    }
    return true;
}

std::filesystem::path VoicePath(const SoundState& s, const PlayerRec& player, std::string_view clip) {
    // Voice pack and id come from the server and become part of a path: a separator, a dot or anything else
    // could reach outside the voice folder, so such a name loses its sound.
    if (s.VoiceFolder.empty()) return {};
    if (!IsVoiceNamePiece(player.VoicePack) || !IsVoiceNamePiece(player.VoiceId) || !IsVoiceNamePiece(clip)) return {};
    std::string name = "v";
    name += player.VoicePack;
    name += player.VoiceId;
    // to_string writes the byte as digits; appending it directly would add a raw character. Pack
    // "a", id "1", sex 0, digit 2 and clip "01" give "va10201.wav".
    name += std::to_string(player.Sex);
    name += std::to_string(player.VoiceDigit);
    name += clip;
    name += ".wav";
    return s.VoiceFolder / name;
}

std::filesystem::path VoicePath(const Client& c, Integer view, std::string_view clip) {
    return VoicePath(c.sound, c.table.Player[view], clip);
}

} // namespace qm
