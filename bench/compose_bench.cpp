// Composing a full 1024 x 768 table frame in software: 200 overlapping pictures (a third with transparent pixels)
// and 30 labels, beside a memcpy of the same frame; composing again after one tile moved; and what an idle window
// costs per pump (nothing is composed when nothing changed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/ui/ui.h"

namespace {

struct Table : plat::Form {
    std::vector<std::unique_ptr<plat::Image>> images;
    std::vector<std::unique_ptr<plat::Label>> labels;
    explicit Table(plat::Desktop& d) : plat::Form(d, "Table") {
        SetScaleMode(plat::ScaleMode::Pixels);
        Move(0, 0, 1024 * 15, 768 * 15);
        SetPicture(plat::Picture::Solid(1024, 768, {0, 90, 40, 255}));
        std::vector<plat::Rgba> tile(44 * 64, plat::Rgba{250, 250, 240, 255});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 44; ++x)
                if (x < 2 || y < 2) tile[static_cast<std::size_t>(y * 44 + x)].a = 0;
        const plat::Picture opaque = plat::Picture::Solid(44, 64, {250, 250, 240, 255});
        const plat::Picture clear = plat::Picture::FromRgba(44, 64, tile);
        for (int i = 0; i < 200; ++i) {
            auto img = std::make_unique<plat::Image>(*this, "MJ_Image", i);
            img->SetPicture(i % 3 == 0 ? clear : opaque);
            img->Move(float((i * 37) % 980), float((i * 53) % 700));
            images.push_back(std::move(img));
        }
        for (int i = 0; i < 30; ++i) {
            auto l = std::make_unique<plat::Label>(*this, "lbl", i);
            l->SetBackStyle(0);
            l->SetForeColor(plat::RGB(255, 255, 0));
            l->SetCaption("玩家" + std::to_string(i) + " 得分 1234");
            l->Move(float((i * 97) % 900), float((i * 61) % 740), 120, 20);
            labels.push_back(std::move(l));
        }
        FinishDesign();
    }
};

// The table shown and composed once: glyphs cached, as after the first frame of a running table.
struct ShownTable {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Desktop desktop{loop};
    Table t{desktop};
    ShownTable() {
        t.Show();
        t.ComposedFrame();
    }
};

void BM_ComposeFullFrame(benchmark::State& state) {
    ShownTable shown;
    Table& t = shown.t;
    for (auto _ : state) {
        t.Invalidate(); // the whole frame again
        benchmark::DoNotOptimize(t.ComposedFrame().Data());
    }
}
BENCHMARK(BM_ComposeFullFrame)->Unit(benchmark::kMillisecond);

// The floor of any full composition: copying the frame's 3 MiB once.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<plat::Rgba> from(1024 * 768, plat::Rgba{1, 2, 3, 255}), to(1024 * 768);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(plat::Rgba));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

// A tile moved (a discard, a tile flying): only its old and new place are composed again.
void BM_ComposeAfterOneTileMoved(benchmark::State& state) {
    ShownTable shown;
    Table& t = shown.t;
    int i = 0;
    for (auto _ : state) {
        plat::Image& tile = *t.images[static_cast<std::size_t>(i++ % 200)];
        tile.Move(float((i * 41) % 980), float((i * 29) % 700));
        benchmark::DoNotOptimize(t.ComposedFrame().Data());
    }
}
BENCHMARK(BM_ComposeAfterOneTileMoved)->Unit(benchmark::kMillisecond);

void BM_IdleWindowPump(benchmark::State& state) {
    ShownTable shown;
    Table& t = shown.t;
    for (auto _ : state) {
        shown.loop.Pump();
        benchmark::DoNotOptimize(t.ComposedFrame().Data());
    }
    if (t.ComposeCount() != 1) state.SkipWithError("an idle window was composed again");
}
BENCHMARK(BM_IdleWindowPump);

} // namespace
