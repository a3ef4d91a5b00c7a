// Shared by the sound backends: reading and checking a WAV file for a buffer.
#pragma once
#include <filesystem>
#include <string>

#include "platform/io/sound.h"

namespace plat::sound_detail {

// Reads the file and checks it against the buffer description; false with `error` when the buffer is refused.
bool LoadWavFile(const std::filesystem::path& path, const SoundBufferDesc& desc, std::string& bytes, WavInfo& info,
                 std::string* error);

} // namespace plat::sound_detail
