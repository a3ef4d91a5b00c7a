// A client with a main window on a headless desktop, the picture tables built, and optionally the table laid out
// at either scale. Pictures that the program's resources lack are stood in by tiny pictures whose colour carries
// their id, so a test can tell which resource a control shows with the real art linked in or not.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/platform.h"
#include "platform/ui/desktop.h"
#include "table/client_fixture.h"
#include "table/layout.h"
#include "table/pictures.h"
#include "window/client.h"
#include "window/main_form.h"

namespace qm::test {

// A 2 x 2 uncompressed BMP whose colour names the id.
inline std::vector<std::uint8_t> IdBitmap(int id) {
    std::vector<std::uint8_t> b(54 + 16, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    put32(34, 16);
    for (int row = 0; row < 2; ++row)
        for (int px = 0; px < 2; ++px) {
            const std::size_t at = 54 + row * 8 + px * 3;
            b[at] = 0x5A;                                     // blue
            b[at + 1] = static_cast<std::uint8_t>(id >> 8);   // green
            b[at + 2] = static_cast<std::uint8_t>(id & 0xFF); // red
        }
    return b;
}

// Without the program's art linked in, registers a stand-in for every GIF id the picture tables name. With the
// art present nothing is registered: the table is process-wide and other tests rely on the real one.
inline void EnsureGifResources() {
    static std::deque<std::vector<std::uint8_t>> store;
    static std::vector<plat::ResourceEntry> entries;
    static bool done = false;
    if (done) return;
    done = true;
    if (plat::HasResource(TileResourceBase, "GIF")) return;
    const int ranges[][2] = {{101, 120}, {126, 135}, {144, 158}, {161, 176}, {184, 200}, {201, 398}, {401, 410},
                             {420, 428}, {430, 437}, {440, 442}, {500, 503}, {550, 551}, {600, 605}};
    for (const auto& r : ranges)
        for (int id = r[0]; id <= r[1]; ++id) {
            store.push_back(IdBitmap(id));
            entries.push_back({id, "GIF", store.back().data(), store.back().size()});
        }
    plat::RegisterResources(entries.data(), entries.size());
}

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

// The fake services with a headless desktop.
struct TablePlatform : FakePlatform {
    plat::Desktop desktop{loop, &process};

    TablePlatform() {
        // Before the window is built: its design loads pictures too.
        EnsureGifResources();
        platform.desktop = &desktop;
    }
};

// The start-up's part before and between the two layout calls, as far as the table relies on it.
inline void LayOut(Client& c, float scale) {
    c.window.ScaleX = scale;
    c.window.ScaleY = scale;
    MainForm& f = *c.mainForm;
    if (scale < 1.0f) {
        // An 800 x 600 screen: the window and the table area cover it.
        f.Move(0, 0, 800 * 15, 600 * 15);
        f.Pic1.Move(0, 0, 800 * 15, 600 * 15);
        f.Pic1.SetPicture(f.Pic2.Picture());
        f.Host.Move(6, 192);
        f.Zhuang.Move(45, 192);
        f.Time_Img.Move(6, 223);
        f.Number.Move(53, 224);
    }
    BuildPictureTables(c);
    LayoutTable(c);
    LayoutTable2(c);
}

class TableTest : public ClientOn<TablePlatform> {
protected:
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
    void SetUp() override { LayOut(c, GetParam()); }
    bool Small() const { return GetParam() < 1.0f; }
};

} // namespace qm::test
