#include "platform/core/resources.h"

#include <map>
#include <string>
#include <utility>

#include "platform/core/runtime_error.h"

namespace plat {

namespace {

// Resource types compare without regard to case, as the system's resource names do.
std::string TypeKey(std::string_view type) {
    std::string k(type);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// Built on first use: the generated tables register from static constructors in any order.
std::map<std::pair<int, std::string>, std::span<const std::uint8_t>>& Table() {
    static std::map<std::pair<int, std::string>, std::span<const std::uint8_t>> table;
    return table;
}

} // namespace

void RegisterResources(const ResourceEntry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Table()[{entries[i].id, TypeKey(entries[i].type)}] =
            std::span<const std::uint8_t>(entries[i].data, entries[i].size);
}

std::span<const std::uint8_t> LoadResData(int id, std::string_view type) {
    auto it = Table().find({id, TypeKey(type)});
    if (it == Table().end())
        Raise(ErrNo::ResourceNotFound,
              "Resource with identifier '" + std::to_string(id) + "' of type '" + std::string(type) + "' not found");
    return it->second;
}

bool HasResource(int id, std::string_view type) {
    return Table().count({id, TypeKey(type)}) != 0;
}

} // namespace plat
