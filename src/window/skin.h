// The skinned frame of the main window: the frame painted from its picture, the close and minimise buttons with
// their normal, hover and pressed pictures, and the drag bar over the caption.
#pragma once

namespace qm {

struct Client;

void PaintSkin(Client& c);

void ImgClose_Click(Client& c, int index);
void ImgClose_MouseDown(Client& c, int index, int button);
void ImgClose_MouseMove(Client& c, int index);
void ImgClose_MouseUp(Client& c, int index);
void ImgMin_Click(Client& c, int index);
void ImgMin_MouseDown(Client& c, int index, int button);
void ImgMin_MouseMove(Client& c, int index);
void ImgMin_MouseUp(Client& c, int index);
void LbMove_MouseDown(Client& c, int button);
void LbMove_MouseMove(Client& c);
void MainForm_Form_MouseMove(Client& c);
// Puts the normal pictures back on both buttons when one shows its hover picture.
void RestoreChromePictures(Client& c);

} // namespace qm
