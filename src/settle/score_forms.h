// The settlement window `Score` and the hero board `Hero`: their controls as the window design leaves them.
// Both are single instances, made on first use and hidden when closed; their event procedures live in
// settlement.cpp and round_history.cpp and are wired by InstallScoreEvents / InstallHeroEvents.
#pragma once
#include "platform/ui/control_array.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace qm {

// Pixel geometry of the two designs (the forms count their controls in pixels).
inline constexpr int ScoreWidthPx = 760;
inline constexpr int ScoreHeightPx = 560;
inline constexpr int HeroWidthPx = 560;
inline constexpr int HeroHeightPx = 400;

class ScoreForm : public plat::Form {
public:
    explicit ScoreForm(plat::Desktop& desktop);

    // State(v): the column of view position v; State(v + 4): its final-score line.
    plat::ControlArray<plat::ListBox> State;
    plat::ControlArray<plat::Image> Tou;
    plat::ControlArray<plat::Label> ID;
    plat::Label Title;
    plat::Image Image1; // close button
};

class HeroForm : public plat::Form {
public:
    explicit HeroForm(plat::Desktop& desktop);

    plat::ListBox Num;
    plat::ControlArray<plat::ListBox> Grade;
    plat::ControlArray<plat::Label> sumScore;
    plat::ControlArray<plat::Image> Tou;
    plat::ControlArray<plat::Label> ID;
    plat::Label Label1;
    plat::Label Label2;
    plat::Label Label3;
    plat::Image Image1; // close button
};

// The close button's picture: a red square with a white cross.
plat::Picture ClosePicture(int size);

} // namespace qm
