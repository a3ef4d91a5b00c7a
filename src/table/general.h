// Small helpers every table procedure calls: the own-hand picture look-up, the two waits in seconds, and the
// word wrap that adds long text to a list box. They keep no state of their own.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/vb.h"

namespace plat {
class ListBox;
}

namespace qm {

struct Client;
using plat::Integer;
using plat::Single;

// True when the picture shows one of the own concealed tiles (melded tiles never match).
bool IsHandImage(const Client& c, Integer image);
// The own concealed slot showing the picture, -1 if none; the first match in slot order decides.
Integer HandSlotOf(const Client& c, Integer image);

// Blocks for the seconds (rounded to whole milliseconds) without running anything: no repaint, no timer.
void SleepSeconds(Client& c, Single seconds);
// Waits until more than the seconds have passed, processing window messages meanwhile; <= 0 returns at once.
void WaitSeconds(Client& c, Single seconds);

// True when the first character takes one column: its ANSI code has at most two hex digits.
bool IsHalfWidth(std::string_view ch);
// The string with blanks appended up to n characters; unchanged when it has n or more.
std::string PadRight(std::string_view s, Integer n);
// The lines AddWrapped adds: the text (cut at its first NUL) in rows of `width` columns, a double-byte character
// counting two. The first line has no indent and may run one character past the width; later lines start with a
// blank.
std::vector<std::string> WrapLines(std::string_view text, Integer width);
// Adds the wrapped text to the end of the list box, one item per line.
void AddWrapped(plat::ListBox& list, std::string_view text, Integer width);

} // namespace qm
