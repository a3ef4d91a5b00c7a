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
// The dealer-decision button under the pointer gets its normal picture back.
void RestoreDecisionPictures(Client& c);
void TimerShuffle_Timer(Client& c);
// The join set-up's places: the shuffle picture, its text on it and the second web panel under it.
void PlaceSeatShuffle(Client& c);
// The ready path's seat shuffle: text and panel shown, the timer started, the second web panel's address.
void StartSeatShuffle(Client& c);
// Timer off, text, picture and the second web panel hidden.
void StopSeatShuffle(Client& c);
// The seat-draw command's parts of it: running (timer on or text showing), the timer off, text and picture hidden.
bool SeatShuffleRunning(Client& c);
void StopSeatShuffleTimer(Client& c);
void HideSeatShuffle(Client& c);
// Toolbar button AnNiu(button) gets ButtonPictures(picture).
void SetButtonPicture(Client& c, int button, int picture);
// Whether SetButtonPicture(c, button, picture) would leave the button as it is.
bool ButtonShows(Client& c, int button, int picture);

} // namespace qm
