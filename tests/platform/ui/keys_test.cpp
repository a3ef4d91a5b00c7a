/*
 * Checks how SDL key symbols, modifier masks and typed text turn into VB-style numbers, first
 * through a table of key pairs and then by single calls.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/ui/keys.h"

namespace {

TEST(KeysTest, SdlKeysBecomeVbKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        int vb;
    } cases[] = {
        {SDLK_F1, 112},      {SDLK_F6, 117},      {SDLK_F12, 123}, {SDLK_ESCAPE, 27}, {SDLK_LALT, 18},
        {SDLK_RALT, 18},     {SDLK_c, 67},        {SDLK_a, 65},    {SDLK_z, 90},      {SDLK_RETURN, 13},
        {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_0, 48},    {SDLK_9, 57},      {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},    {SDLK_LEFT, 37},     {SDLK_DOWN, 40}, {SDLK_DELETE, 46}, {SDLK_SPACE, 32},
        {SDLK_LSHIFT, 16},   {SDLK_RCTRL, 17},    {SDLK_TAB, 9},   {SDLK_MENU, 0},
    };
    // Left and right variants share one code (both Alt keys give 18), and SDLK_MENU, which has no
    // code here, gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(plat::VbKeyFromSdl(c.sdl), c.vb) << SDL_GetKeyName(c.sdl);
}

TEST(KeysTest, ModifiersAndKeyAscii) {
    EXPECT_EQ(plat::VbShiftFromSdl(KMOD_LSHIFT | KMOD_RALT), plat::vbShiftMask | plat::vbAltMask);
    EXPECT_EQ(plat::VbShiftFromSdl(KMOD_RCTRL), plat::vbCtrlMask);
    EXPECT_EQ(plat::KeyAsciiOfControlKey(plat::vbKeyReturn), 13);
    EXPECT_EQ(plat::KeyAsciiOfControlKey(plat::vbKeyF1), 0);
    EXPECT_EQ(plat::KeyAsciiOfText("A"), 65);
    // 0xD6D0 is 54992, more than a signed 16-bit value holds, so the expected result is -10544.
    EXPECT_EQ(plat::KeyAsciiOfText("中"), static_cast<std::int16_t>(0xD6D0)); // GBK D6 D0
}

} // namespace
