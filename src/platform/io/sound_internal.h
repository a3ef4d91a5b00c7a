// Shared by the sound backends: reading and checking a WAV file for a buffer.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/io/sound.h"

namespace plat::sound_detail {

// Reads the file and checks it against the buffer description; false with `error` when the buffer is refused.
bool LoadWavFile(const std::filesystem::path& path, const SoundBufferDesc& desc, std::string& bytes, WavInfo& info,
                 std::string* error);

// The system itself, or when QM_SOUND_TRACE=1 the system saying on standard error what it opens and plays.
std::unique_ptr<SoundSystem> TracedIfAsked(std::unique_ptr<SoundSystem> system);

} // namespace plat::sound_detail
