// The real client shows a bot's quick phrase in a speech bubble at that bot's seat: hallsim starts qmrox against
// tablesim, whose bot across the table says a phrase after its first discard; screenshots under Xvfb at 1280 x 1024
// are checked at pixel probes where the bubble stands. Every wait is bounded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_case.h"

namespace e2e {
namespace {

// One hand of seed 200 (see e2e_test.cpp); the bot across (seat 2) says quick phrase 5 after its first discard.
const std::vector<std::string> kPhraseHand = [] {
    std::vector<std::string> args = kOneHand;
    args.insert(args.end(), {"--phrase", "2:5"});
    return args;
}();

// The cream of the bubble's body, warmer than the tile faces and the call bubbles; never the felt or tile backs.
bool IsBubbleFill(Rgb p) {
    return p.r > 235 && p.g > 220 && p.b > 190 && p.b < 222 && p.r > p.b + 25;
}

// The body of the top seat's bubble: the window stands at (0, 0), the bubble of view 2 at (410, 70) with its tail
// up and left towards that seat's avatar; the phrase is written at its top left, so the probe keeps below it.
double TopBubbleShare(const Shot& s) {
    return s.Share(425, 128, 600, 168, IsBubbleFill);
}
double TailShare(const Shot& s) {
    return s.Share(432, 84, 446, 98, [](Rgb p) { return !IsFelt(p); });
}
// Where the other seats' bubbles would stand: the own (bottom left), the left and the right seat.
double OtherBubbleShare(const Shot& s) {
    return s.Share(115, 585, 280, 625, IsBubbleFill) + s.Share(85, 215, 250, 255, IsBubbleFill) +
           s.Share(775, 215, 940, 255, IsBubbleFill);
}

class E2eBubble : public E2eCase {};

TEST_F(E2eBubble, ABotsQuickPhraseShowsItsBubbleAtThatSeatThenGoes) {
    Bench& b = *bench;
    ASSERT_TRUE(b.StartTable(kPhraseHand));
    ASSERT_TRUE(b.StartHall({"--account", "alice", "--credential-env", "QM_E2E_CREDENTIAL"}));
    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Deal(1)", 20)) << b.Read(b.HallLog());
    const Shot before = b.Screenshot("before-the-phrase");
    ASSERT_TRUE(before.Ok()) << "no screenshot";
    EXPECT_LT(TopBubbleShare(before), 0.1);

    ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Chat(19) seat=4[S2] kind=2 to=0 voice=97 phrase=5", 40));
    Shot bubble;
    ASSERT_TRUE(b.WaitUntil(
        [&] {
            bubble = b.Screenshot("quick-phrase-bubble");
            return bubble.Ok() && TopBubbleShare(bubble) > 0.9;
        },
        20))
        << "no speech bubble at the seat across";
    EXPECT_LT(TailShare(before), 0.1);
    EXPECT_GT(TailShare(bubble), 0.9) << "the bubble's tail is not towards the top seat";
    EXPECT_LT(OtherBubbleShare(bubble), 0.1) << "a bubble at another seat";
    EXPECT_TRUE(IsFelt(bubble.At(500, 330))) << "no table felt at the centre";

    // After its fade the bubble leaves the screen and the table shows there again.
    EXPECT_TRUE(b.WaitUntil(
        [&] {
            const Shot s = b.Screenshot("after-the-bubble");
            return s.Ok() && TopBubbleShare(s) < 0.1;
        },
        20))
        << "the bubble stays";
    EXPECT_TRUE(b.HallProcessRunning()) << b.Read(b.ClientOutput());
}

} // namespace
} // namespace e2e
