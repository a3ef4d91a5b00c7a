// The countdown the link shows beside the clock picture: the label `Number` (caption and colour, 255 red /
// 65280 green) and `Time_Img`, shown and brought to the front together.
#pragma once
#include <string>

namespace qm {

struct Client;

void ShowCountdown(Client& c, bool visible);
void SetCountdown(Client& c, const std::string& caption, long color);

} // namespace qm
