// Resources compiled in by qm_add_resources (see this folder's CMakeLists.txt) and registered before main().
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/resources.h"
#include "platform/core/runtime_error.h"

namespace {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/tests/platform/core/fixture/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AsString(std::span<const std::uint8_t> s) {
    return std::string(s.begin(), s.end());
}

TEST(ResourcesTest, EmbeddedFilesAreFoundByIdAndTypeWithTheirExactBytes) {
    struct Case {
        int id;
        std::string type;
        std::string file;
    };
    const Case cases[] = {
        {101, "GIF", "pictures/101.gif"}, // every byte value, quotes, backslashes, NUL
        {605, "GIF", "pictures/605.gif"},
        {101, "gif", "pictures/101.gif"}, // types ignore case
        {7, "WAV", "sounds/7.wav"},       // no TYPE given: the extension
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::HasResource(c.id, c.type)) << c.id << c.type;
        std::string want = Fixture(c.file);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(AsString(plat::LoadResData(c.id, c.type)), want) << c.file;
    }
}

TEST(ResourcesTest, AMissingResourceIsTheRunTimeError) {
    struct Case {
        int id;
        std::string type;
    };
    // 102 was never there; 12a.gif and notes.txt have no numeric name; 7 is a WAV, 101 a GIF.
    for (const Case& c : {Case{102, "GIF"}, Case{12, "GIF"}, Case{7, "GIF"}, Case{101, "WAV"}, Case{0, ""}}) {
        EXPECT_FALSE(plat::HasResource(c.id, c.type));
        try {
            plat::LoadResData(c.id, c.type);
            ADD_FAILURE() << c.id << " " << c.type << " was found";
        } catch (const plat::RuntimeError& e) {
            EXPECT_EQ(e.Number(), plat::ErrNo::ResourceNotFound);
        }
    }
}

TEST(ResourcesTest, TablesRegisteredLaterAreFoundToo) {
    static const std::uint8_t bytes[] = {1, 2, 3};
    static const plat::ResourceEntry entries[] = {{9001, "PNG", bytes, sizeof bytes}};
    EXPECT_FALSE(plat::HasResource(9001, "PNG"));
    plat::RegisterResources(entries, 1);
    EXPECT_EQ(AsString(plat::LoadResData(9001, "png")), std::string("\1\2\3"));
}

} // namespace
