/*
 * Lays out the settlement window and the hero board in code: position, size, font and colour of
 * their controls. Each constructor first sets up the frame with DesignFrame, then places its
 * controls through the small design helpers, one column per view position, and ends with
 * FinishDesign. No events are wired and no game data is read here; the owners of the windows do
 * that after construction.
 */
#include "settle/score_forms.h"

#include <vector>

namespace qm {

namespace {

constexpr plat::Color kWindowGreen = plat::RGB(22, 70, 44);
constexpr plat::Color kPaper = plat::RGB(250, 246, 232);
constexpr plat::Color kGold = plat::RGB(255, 220, 120);
constexpr plat::Color kWhite = plat::RGB(255, 255, 255);

// Alignment follows Visual Basic: 0 left, 1 right, 2 centre. Back style 0 is transparent, so the
// form's green shows through.
void DesignCaption(plat::Label& lb, float left, float top, float width, float height, float points, plat::Color colour,
                   int alignment = 0) {
    lb.SetBackStyle(0);
    lb.SetForeColor(colour);
    lb.SetFontSize(points);
    lb.SetAlignment(alignment);
    lb.Move(left, top, width, height);
}

void Sheet(plat::ListBox& list, float left, float top, float width, float height) {
    list.Move(left, top, width, height);
    list.SetBackColor(kPaper);
    list.SetForeColor(0);
    list.SetFontSize(9);
}

void Avatar(plat::Image& im, float left, float top, float width, float height) {
    im.SetStretch(true);
    im.Move(left, top, width, height);
}

// Borderless, translucent once loaded, counted in pixels.
void DesignFrame(plat::Form& f, int widthPx, int heightPx) {
    f.SetBorderless(true);
    f.SetShowInTaskbar(false);
    f.SetBackColor(kWindowGreen);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    // The form's own size is given in twips although its controls are counted in pixels. At 15
    // twips a pixel, 760 by 560 becomes 11400 by 8400.
    f.Move(0, 0, static_cast<float>(widthPx * 15), static_cast<float>(heightPx * 15));
}

} // namespace

plat::Picture ClosePicture(int size) {
    std::vector<plat::Rgba> px(static_cast<std::size_t>(size * size), plat::Rgba{196, 40, 32, 255});
    // With size 20, rows 3 to 16 are drawn. Row 3 paints columns 2, 3 and 4 and their mirror
    // images 17, 16 and 15, so each stroke is three pixels wide. A size of 6 or less stays plain
    // red.
    for (int i = 3; i < size - 3; ++i)
        for (int d = -1; d <= 1; ++d) {
            const int j = i + d;
            if (j < 0 || j >= size) continue;
            px[static_cast<std::size_t>(i * size + j)] = plat::Rgba{255, 255, 255, 255};
            px[static_cast<std::size_t>(i * size + (size - 1 - j))] = plat::Rgba{255, 255, 255, 255};
        }
    return plat::Picture::FromRgba(size, size, std::move(px));
}

ScoreForm::ScoreForm(plat::Desktop& desktop)
    : plat::Form(desktop, "Score"), State(*this, "State"), Tou(*this, "Tou"), ID(*this, "ID"), Title(*this, "Title"),
      Image1(*this, "Image1") {
    DesignFrame(*this, ScoreWidthPx, ScoreHeightPx);
    SetCaption("结算");
    SetKeyPreview(true); // the boss key works whichever list has the focus
    DesignCaption(Title, 0, 8, ScoreWidthPx, 22, 14, kGold, 2);
    Title.SetCaption("本 局 结 算");
    Image1.SetPicture(ClosePicture(20));
    Image1.Move(ScoreWidthPx - 28, 8);
    for (int v = 0; v <= 3; ++v) {
        // The columns start at 10, 197, 384 and 571; the last one ends at 751, inside the 760
        // pixel width.
        const float x = 10.0f + 187.0f * static_cast<float>(v);
        Avatar(Tou.Design(v), x + 4, 36, 56, 60);
        DesignCaption(ID.Design(v), x + 66, 58, 114, 20, 10, kWhite);
        Sheet(State.Design(v), x, 104, 180, 406);
        Sheet(State.Design(v + 4), x, 516, 180, 20);
    }
    FinishDesign();
}

HeroForm::HeroForm(plat::Desktop& desktop)
    : plat::Form(desktop, "Hero"), Num(*this, "Num"), Grade(*this, "Grade"), sumScore(*this, "sumScore"),
      Tou(*this, "Tou"), ID(*this, "ID"), Label1(*this, "Label1"), Label2(*this, "Label2"), Label3(*this, "Label3"),
      Image1(*this, "Image1") {
    DesignFrame(*this, HeroWidthPx, HeroHeightPx);
    SetCaption("战绩");
    DesignCaption(Label1, 10, 112, 100, 16, 9, kGold, 2);
    Label1.SetCaption("局数");
    DesignCaption(Label2, 120, 8, 400, 22, 14, kGold, 2);
    Label2.SetCaption("战 绩 榜");
    DesignCaption(Label3, 10, 346, 100, 18, 10, kGold, 2);
    Label3.SetCaption("合计");
    Image1.SetPicture(ClosePicture(20));
    Image1.Move(HeroWidthPx - 28, 8);
    // Num has the same top, height and font as the Grade lists below, so equal row numbers line up
    // across the board.
    Sheet(Num, 10, 130, 100, 206);
    for (int i = 0; i <= 3; ++i) {
        const float x = 120.0f + 108.0f * static_cast<float>(i);
        Avatar(Tou.Design(i), x + 26, 36, 48, 52);
        DesignCaption(ID.Design(i), x, 92, 100, 16, 9, kWhite, 2);
        Sheet(Grade.Design(i), x, 130, 100, 206);
        DesignCaption(sumScore.Design(i), x, 346, 100, 18, 10, kWhite, 1);
    }
    FinishDesign();
}

} // namespace qm
