// Stands in for GDI painting of a window: draws a form's tree into an RGBA frame in software (back colour, picture,
// painted surface, then each container's windowless layer beneath its windowed layer, in z-order), cuts it to the
// window region (alpha 0 outside), and draws the tooltip. Forms compose only what changed.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/canvas.h"

namespace plat {

class Form;
class ControlContainer;

// Composes the whole form into `out` (resized to the form's client pixels).
void ComposeForm(Form& form, Frame& out);
// Composes again only `area` (form pixels) of a frame of the form's size; the result there is what ComposeForm
// would give.
void ComposeFormArea(Form& form, Frame& out, const RectI& area);
// The same for several areas that do not overlap, at one walk over the controls.
void ComposeFormAreas(Form& form, Frame& out, const std::vector<RectI>& areas);
// Composes when needed and writes the frame as a PNG; false when the file cannot be written.
bool SaveFramePng(Form& form, const std::string& path);

} // namespace plat
