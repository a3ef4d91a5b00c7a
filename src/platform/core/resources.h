// Stands in for custom resources compiled into the executable: bytes by numeric id and type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace plat {

struct ResourceEntry {
    int id;
    const char* type; // "GIF", "PNG", "WAV", ...
    const std::uint8_t* data;
    std::size_t size;
};

// The generated table of an executable registers itself at start-up.
void RegisterResources(const ResourceEntry* entries, std::size_t count);
// Bytes of a resource; a missing one is the run-time error (ResourceNotFound).
std::span<const std::uint8_t> LoadResData(int id, std::string_view type);
bool HasResource(int id, std::string_view type);

} // namespace plat
