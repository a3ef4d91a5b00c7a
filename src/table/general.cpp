/*
 * Looks up own-hand pictures in the seat record of view 0, passes waits to the platform loop, and
 * measures and wraps text by character, not by byte.
 */
#include "table/general.h"

#include "client/client.h"
#include "platform/core/loop.h"
#include "platform/core/text.h"
#include "platform/ui/controls.h"

namespace qm {

Integer HandSlotOf(const Client& c, Integer image) {
    const SeatViewRec& own = c.table.SeatView[0];
    // The scan covers only the concealed run: first 4 with count 10 means slots 4 to 13.
    const int first = own.FirstConcealed;
    const int end = first + own.ConcealedCount;
    for (int i = first; i < end; ++i)
        if (own.Slot[i].ImageIndex == image) return static_cast<Integer>(i);
    return -1;
}

bool IsHandImage(const Client& c, Integer image) {
    return HandSlotOf(c, image) >= 0;
}

void SleepSeconds(Client& c, Single seconds) {
    c.platform.loop->SleepSeconds(seconds);
}

// Messages handled during this wait can change the table, so the dice roll compares TableEpoch
// after it.
void WaitSeconds(Client& c, Single seconds) {
    c.platform.loop->WaitSeconds(seconds);
}

bool IsHalfWidth(std::string_view ch) {
    return plat::IsHalfWidthChar(ch);
}

std::string PadRight(std::string_view s, Integer n) {
    std::string out(s);
    // The signed comparison makes a negative n add nothing.
    for (std::size_t len = plat::Len(s); static_cast<long>(len) < n; ++len)
        out += ' ';
    return out;
}

std::vector<std::string> WrapLines(std::string_view text, Integer width) {
    std::u32string chars = plat::ToU32(text);
    if (auto nul = chars.find(U'\0'); nul != std::u32string::npos) chars.resize(nul);
    const std::size_t n = chars.size();
    std::vector<std::string> lines;
    if (n == 0) return lines;
    // 1-based positions as the wrap is defined; `piece(a, b)` is characters a..b.
    auto piece = [&](std::size_t a, std::size_t b) {
        return plat::FromU32(std::u32string_view(chars).substr(a - 1, b - a + 1));
    };
    std::size_t start = 1;
    long col = 0;
    // With width 4, "abcdefghij" gives "abcde", " fgh" and " ij". The first break keeps character
    // i; later breaks move it to the next row.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i == n || col >= width) {
            if (start == 1) {
                lines.push_back(piece(start, i));
                start = i + 1;
            } else if (i == n) {
                lines.push_back(" " + piece(start, n));
            } else {
                lines.push_back(" " + piece(start, i - 1));
                start = i;
            }
            col = 0;
        }
        const char32_t ch = chars[i - 1];
        // Counted after the reset, so the character that triggered a break already fills columns
        // of the new row.
        col += IsHalfWidth(plat::FromU32(std::u32string_view(&ch, 1))) ? 1 : 2;
    }
    return lines;
}

void AddWrapped(plat::ListBox& list, std::string_view text, Integer width) {
    // Empty text yields no lines, so the list gains no item.
    for (std::string& line : WrapLines(text, width))
        list.AddItem(std::move(line));
}

} // namespace qm
