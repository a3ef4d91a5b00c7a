// A client with the picture tables built, and optionally the table laid out at either scale.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "client/client.h"
#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/platform.h"
#include "platform/ui/desktop.h"
#include "support/test_client.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "window/main_form.h"

namespace qm::test {

// True when the picture has the pixels of the GIF resource.
inline bool SamePicture(const plat::Picture& shown, int id) {
    plat::Picture ref = DecodeResourcePicture(id, "GIF");
    if (shown.Empty() || ref.Empty()) return false;
    return shown.Data()->width == ref.Data()->width && shown.Data()->height == ref.Data()->height &&
           shown.Data()->pixels == ref.Data()->pixels;
}
inline bool ShowsFace(const plat::Image& im, int face) {
    return SamePicture(im.Picture(), TileResourceBase + face);
}

// The table is laid out by the start-up at the scale of the screen; a test names the scale it relies on.
inline void LayOut(Client& c, float scale) {
    EXPECT_EQ(c.window.ScaleX, scale) << "the fixture's screen gives another scale";
}

// The screen whose start-up lays the table out at the scale: 800 x 600 for 0.78125, else 1024 x 768.
inline int ScreenWidthFor(float scale) {
    return scale < 1.0f ? 800 : 1024;
}
inline int ScreenHeightFor(float scale) {
    return scale < 1.0f ? 600 : 768;
}

class TableTest : public ClientTest {
protected:
    using ClientTest::ClientTest;
    explicit TableTest(float scale) : ClientTest(ScreenWidthFor(scale), ScreenHeightFor(scale)) {}
    // Runs `probe` every millisecond of the manual clock from now on, that is inside every wait that pumps,
    // until StopProbe. (A task that posts itself again would keep the waits from moving the clock on.)
    void AtEveryPump(std::function<void()> probe) {
        probe_ = std::move(probe);
        probing_ = true;
        fake.loop.After(1, [this] { ProbeTick(); });
    }
    void StopProbe() { probing_ = false; }

    MainForm& f = *c.mainForm;

private:
    void ProbeTick() {
        if (!probing_) return;
        probe_();
        fake.loop.After(1, [this] { ProbeTick(); });
    }
    std::function<void()> probe_;
    bool probing_ = false;
};

// Laid out at the scale given by the test parameter.
class ScaledTableTest : public TableTest, public ::testing::WithParamInterface<float> {
protected:
    ScaledTableTest() : TableTest(ScreenWidthFor(GetParam()), ScreenHeightFor(GetParam())) {}
    bool Small() const { return GetParam() < 1.0f; }
};

} // namespace qm::test
