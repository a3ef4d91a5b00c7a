// Stands in for the VB key codes, mouse buttons and shift masks, and turns SDL key events into them.
#pragma once
#include <cstdint>
#include <string_view>

namespace plat {

// Mouse buttons (the Button argument) and shift masks (the Shift argument) as VB numbers them.
constexpr int vbLeftButton = 1;
constexpr int vbRightButton = 2;
constexpr int vbMiddleButton = 4;
constexpr int vbShiftMask = 1;
constexpr int vbCtrlMask = 2;
constexpr int vbAltMask = 4;

// Key codes (KeyCode of KeyDown/KeyUp).
constexpr int vbKeyBack = 8;
constexpr int vbKeyTab = 9;
constexpr int vbKeyReturn = 13;
constexpr int vbKeyShift = 16;
constexpr int vbKeyControl = 17;
constexpr int vbKeyMenu = 18; // Alt
constexpr int vbKeyPause = 19;
constexpr int vbKeyCapital = 20;
constexpr int vbKeyEscape = 27;
constexpr int vbKeySpace = 32;
constexpr int vbKeyPageUp = 33;
constexpr int vbKeyPageDown = 34;
constexpr int vbKeyEnd = 35;
constexpr int vbKeyHome = 36;
constexpr int vbKeyLeft = 37;
constexpr int vbKeyUp = 38;
constexpr int vbKeyRight = 39;
constexpr int vbKeyDown = 40;
constexpr int vbKeyInsert = 45;
constexpr int vbKeyDelete = 46;
constexpr int vbKey0 = 48; // .. vbKey9 = 57
constexpr int vbKeyA = 65; // .. vbKeyZ = 90
constexpr int vbKeyC = 67;
constexpr int vbKeyNumpad0 = 96; // .. 105
constexpr int vbKeyMultiply = 106;
constexpr int vbKeyAdd = 107;
constexpr int vbKeySubtract = 109;
constexpr int vbKeyDecimal = 110;
constexpr int vbKeyDivide = 111;
constexpr int vbKeyF1 = 112; // .. vbKeyF12 = 123
constexpr int vbKeyF2 = 113;
constexpr int vbKeyF3 = 114;
constexpr int vbKeyF4 = 115;
constexpr int vbKeyF5 = 116;
constexpr int vbKeyF6 = 117;
constexpr int vbKeyF12 = 123;

// The VB key code of an SDL key symbol (SDL_Keycode); 0 for keys VB has no code for.
int VbKeyFromSdl(std::int32_t sdlKeycode);
// The Shift argument from SDL modifier bits (SDL_Keymod).
int VbShiftFromSdl(std::uint16_t sdlMod);
// The KeyAscii that a key produces without a text event (Enter 13, Backspace 8, Esc 27, Tab 9), else 0.
int KeyAsciiOfControlKey(int vbKey);
// The KeyAscii of one typed character (UTF-8): ASCII as is, a CJK character as its GBK code read as a signed
// 16-bit number (negative, as VB gives it); 0 for characters GBK cannot hold.
int KeyAsciiOfText(std::string_view utf8char);

} // namespace plat
