// The start-up layout of the table: fits every table control to the chosen scale, loads the run-time elements of
// the control arrays, gives the toolbar, claim buttons and dice their pictures, hides what only play shows and
// sets a few start values. Each procedure runs once per process, from the start-up of the game window.
#pragma once

namespace qm {

struct Client;

// Wild-tile panel, avatars, toolbar, seat labels, ready marks, bubbles, dealer-decision and bank buttons.
// Runs after the picture tables are built, before the connection opens.
void LayoutTable(Client& c);
// The seat labels and the own-seat strip at the bottom; called by LayoutTable.
void LayoutSeatInfo(Client& c);
// Countdown, claim buttons, the 135 further tile pictures, dice, message lists, chat box, advertisement panel and
// the multiplier displays. Runs after the window is shown and the hall caption set.
void LayoutTable2(Client& c);

} // namespace qm
