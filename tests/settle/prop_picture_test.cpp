// The chest and prize pictures the plug-in hands back are outside input: one whose header names a picture larger
// than 4096 x 4096 (a GIF of a few dozen bytes can) is no picture, and the plug-in starts as with any other.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/prop_fixture.h"

namespace qm::test {
namespace {

// A one-pixel GIF whose image descriptor names the frame size asked for.
std::string GifWithFrame(unsigned w, unsigned h) {
    std::vector<std::uint8_t> b = {'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,   0,
                                   0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,    0x3B};
    b[24] = static_cast<std::uint8_t>(w & 0xFF);
    b[25] = static_cast<std::uint8_t>(w >> 8);
    b[26] = static_cast<std::uint8_t>(h & 0xFF);
    b[27] = static_cast<std::uint8_t>(h >> 8);
    return std::string(b.begin(), b.end());
}

TEST_F(PropTest, AChestPictureBeyondTheSizeLimitIsNoPicture) {
    InstallModule();
    Script("Initdll", Variant::Boolean(true));
    Script("GetBaoInfo", Variant::Boolean(true),
           {{5, Variant::Picture(GifWithFrame(65535, 65535))}, {7, Variant::Picture(GifWithFrame(1, 1))}});
    EXPECT_TRUE(InitProp(c));
    EXPECT_EQ(c.prop.PropState, 2);
    EXPECT_TRUE(c.prop.ChestPicture.Empty());
    ASSERT_FALSE(c.prop.PrizePicture.Empty());
    EXPECT_EQ(c.prop.PrizePicture.Width(), 1);
}

} // namespace
} // namespace qm::test
