// Speech-bubble windows: a chat line of a seat shows beside its place at the table in a borderless, always-on-top
// window shaped like a comic bubble, which fades in, holds, fades out and then moves off the screen. At most one
// window per view position, made on first use and reused until the table view is reset.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/timer.h"
#include "platform/core/vb.h"
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

struct Client;
using plat::Integer;

// The caption every bubble window has (the game window finds them by it).
inline constexpr const char* SpeakBoxCaption = "speakbox";
// The tag of the bubble of a view position: its digit followed by "speak".
std::string SpeakBoxTag(Integer view);

// One bubble window (the form frmSpeakBox).
class frmSpeakBox : public plat::Form {
public:
    explicit frmSpeakBox(Client& c);

    // Moves the bubble to its place beside the seat (seat 0..3; any other keeps the place), shows the phrase and
    // (re)starts the fade from the beginning: up by fadeIn per tick to perc, held for showTime counter units, down
    // by fadeOut per tick, then off the screen.
    void showMe(Integer seat, std::string phrase, Integer perc, Integer fadeIn, Integer fadeOut, Integer showTime);
    // One tick of the fade.
    void tmrFadeIn_Timer();

    // The bubble pictures of the window design, one per view position, each with its tail towards that seat.
    plat::ControlArray<plat::Image> imgSpeakBox{*this, "imgSpeakBox"};
    // Holds the picture only while the window is shaped.
    plat::PictureBox picSplash{*this, "picSplash"};
    plat::Label labPhrase{*this, "labPhrase"};
    plat::Timer tmrFadeIn;

    // The fade's counter and its parameters; 0 until the first showMe.
    Integer FadeLevel = 0;
    Integer FadePeak = 0;
    Integer FadeInStep = 0;
    Integer FadeOutStep = 0;
    Integer HoldSpan = 0;

private:
    Client& c_;
};

struct BubbleState {
    // Every bubble window made and not yet released; an unloaded one is released when the next is made.
    std::vector<std::unique_ptr<frmSpeakBox>> Windows;
};

// Creates, shapes and shows (off the screen) the bubble window of the view; nothing when one is open.
void ShowSpeakBox(Client& c, Integer view);
// Tags the form with the view's tag and cuts its window region from the view's bubble picture: every pixel of
// colour c (the top-left pixel's when c < 1; c receives it) lies outside. False, and nothing done, when a window
// with that tag is already open.
bool MakeShapedForm(Client& c, frmSpeakBox& form, Integer view, plat::Color& colour);
// Makes the window layered with the opacity (0 transparent .. 255 opaque); an alpha outside that range leaves the
// opacity as it was. Always true.
bool SetAlpha(plat::Form& form, Integer alpha);
// Puts the window into or out of the topmost band without moving or sizing it.
void SetTopmost(plat::Form& form, bool on);

// The open bubble window of the view (found by its tag), or null.
frmSpeakBox* FindSpeakBox(Client& c, Integer view);
// Every open bubble window.
std::vector<frmSpeakBox*> OpenSpeakBoxes(Client& c);
// Unloads every open bubble window (the tags tested in digit order) and releases them: the table-view reset.
void UnloadSpeakBoxes(Client& c);

} // namespace qm
