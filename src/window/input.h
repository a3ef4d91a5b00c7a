// Tile and claim input on the main window: the hand tiles, the claim buttons, the kong and chi choices, the
// dealer-decision buttons and the right click on the table surface.
#pragma once

namespace qm {

struct Client;

void MJ_Image_MouseDown(Client& c, int index, int button);
void MJ_Image_MouseMove(Client& c, int index);
void Operation_Click(Client& c, int index);
void Gang_Click(Client& c, int index);
void Chi_Click(Client& c, int index);
void operZ_Click(Client& c, int index);
void operZ_MouseMove(Client& c, int index);
void Pic1_MouseDown(Client& c, int button);

} // namespace qm
