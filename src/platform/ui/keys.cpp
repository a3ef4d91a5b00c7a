/*
 * Translates SDL keyboard input into the numbers VB event handlers expect. Key symbols and
 * modifier bits become KeyCode and Shift values, while KeyAscii comes either from a VB key code or
 * from typed text. The functions keep no state, and 0 stands for "nothing to report" in all of
 * them.
 */
#include "platform/ui/keys.h"

#include <SDL.h>

#include "platform/core/text.h"

namespace plat {

int VbKeyFromSdl(std::int32_t sym) {
    // SDL letter symbols are the lowercase characters and VB codes the uppercase ones, so SDLK_c
    // (99) becomes 67.
    if (sym >= SDLK_a && sym <= SDLK_z) return vbKeyA + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return vbKey0 + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return vbKeyF1 + (sym - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so the run starts at 1 and 0 has its own case below.
    // Keypad 5 gives 96 + 1 + 4 = 101.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return vbKeyNumpad0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_BACKSPACE:
        return vbKeyBack;
    case SDLK_TAB:
        return vbKeyTab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return vbKeyReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return vbKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return vbKeyControl;
    case SDLK_LALT:
    case SDLK_RALT:
        return vbKeyMenu;
    case SDLK_PAUSE:
        return vbKeyPause;
    case SDLK_CAPSLOCK:
        return vbKeyCapital;
    case SDLK_ESCAPE:
        return vbKeyEscape;
    case SDLK_SPACE:
        return vbKeySpace;
    case SDLK_PAGEUP:
        return vbKeyPageUp;
    case SDLK_PAGEDOWN:
        return vbKeyPageDown;
    case SDLK_END:
        return vbKeyEnd;
    case SDLK_HOME:
        return vbKeyHome;
    case SDLK_LEFT:
        return vbKeyLeft;
    case SDLK_UP:
        return vbKeyUp;
    case SDLK_RIGHT:
        return vbKeyRight;
    case SDLK_DOWN:
        return vbKeyDown;
    case SDLK_INSERT:
        return vbKeyInsert;
    case SDLK_DELETE:
        return vbKeyDelete;
    case SDLK_KP_0:
        return vbKeyNumpad0;
    case SDLK_KP_MULTIPLY:
        return vbKeyMultiply;
    case SDLK_KP_PLUS:
        return vbKeyAdd;
    case SDLK_KP_MINUS:
        return vbKeySubtract;
    case SDLK_KP_PERIOD:
        return vbKeyDecimal;
    case SDLK_KP_DIVIDE:
        return vbKeyDivide;
    // The punctuation keys have no constant in keys.h; these are the Windows virtual-key codes for
    // a US layout.
    case SDLK_SEMICOLON:
        return 186;
    case SDLK_EQUALS:
        return 187;
    case SDLK_COMMA:
        return 188;
    case SDLK_MINUS:
        return 189;
    case SDLK_PERIOD:
        return 190;
    case SDLK_SLASH:
        return 191;
    case SDLK_BACKQUOTE:
        return 192;
    case SDLK_LEFTBRACKET:
        return 219;
    case SDLK_BACKSLASH:
        return 220;
    case SDLK_RIGHTBRACKET:
        return 221;
    case SDLK_QUOTE:
        return 222;
    default:
        return 0;
    }
}

int VbShiftFromSdl(std::uint16_t mod) {
    int s = 0;
    // Each KMOD mask covers the left and the right key, so either one sets the bit. Ctrl with
    // Shift gives 3.
    if (mod & KMOD_SHIFT) s |= vbShiftMask;
    if (mod & KMOD_CTRL) s |= vbCtrlMask;
    if (mod & KMOD_ALT) s |= vbAltMask;
    return s;
}

int KeyAsciiOfControlKey(int vbKey) {
    switch (vbKey) {
    case vbKeyReturn:
        return 13;
    case vbKeyBack:
        return 8;
    case vbKeyEscape:
        return 27;
    case vbKeyTab:
        return 9;
    default:
        return 0;
    }
}

int KeyAsciiOfText(std::string_view utf8char) {
    if (utf8char.empty()) return 0;
    const unsigned char first = static_cast<unsigned char>(utf8char[0]);
    if (first < 0x80) return first;
    try {
        const unsigned code = AnsiCode(utf8char);
        if (code <= 0xFF) return static_cast<int>(code);
        // Going through 16 bits makes a double-byte code negative: 0xD6D0 is 54992 and comes out
        // as -10544.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(code));
    } catch (const std::exception&) {
        // A character that cannot be converted is reported as no key, so the exception does not
        // reach the event code.
        return 0;
    }
}

} // namespace plat
