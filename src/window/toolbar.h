// The toolbar AnNiu(0..8), the seat-shuffle text and the hover pictures that the table surface puts back.
#pragma once

namespace qm {

struct Client;

// The toolbar button's normal and hover picture entries of ButtonPictures.
int ButtonNormalPicture(const Client& c, int index);
int ButtonHoverPicture(const Client& c, int index);

void AnNiu_Click(Client& c, int index);
void AnNiu_MouseMove(Client& c, int index);
void Pic1_MouseMove(Client& c, int button, int shift, float x, float y);
void imgLocation_MouseMove(Client& c);
void TimerShuffle_Timer(Client& c);
// The ready path's seat shuffle: text and panel shown, the timer started, the second web panel's address.
void StartSeatShuffle(Client& c);
void StopSeatShuffle(Client& c);

} // namespace qm
