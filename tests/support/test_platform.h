// The platform's test services: the manual clock and a loop that advances it, a headless-ready Desktop (message
// boxes answered OK and recorded), a private window-message channel and program folder, recording sound and shell,
// an end handler that throws, and a stand-in hall window. Free of gtest, so that the fuzz targets build on it too.
// Pictures that the program's resources lack are stood in by tiny pictures whose colour carries their id, so a
// test can tell which resource a control shows with the real art linked in or not.
#pragma once
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/shell.h"
#include "platform/io/sound.h"
#include "platform/io/window_link.h"
#include "platform/platform.h"
#include "platform/ui/desktop.h"
#include "table/pictures.h"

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

// The test services. Each test gets its own program folder and window-message channel, removed at its end.
struct TestPlatform {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Random random{clock};
    plat::RecordingShell shell;
    plat::RecordingSoundSystem sound;
    plat::Desktop desktop{loop, &process};
    std::filesystem::path folder;
    std::unique_ptr<plat::WindowLink> windows;
    plat::Platform platform;
    // The texts of the message boxes shown, oldest first.
    std::vector<std::string> boxes;
    // The hall that started the client: a findable window with its caption, and what it got (message, wParam).
    std::unique_ptr<plat::MessageWindow> hall;
    std::vector<std::pair<unsigned, long>> hallGot;
    // What the hall does when a message reaches it (nothing unless a test says).
    std::function<void(unsigned msg, long wParam)> hallReacts;
    void OpenHall(const std::string& caption) {
        hall = std::make_unique<plat::MessageWindow>(*windows, caption, [this](unsigned msg, long w, long) {
            hallGot.emplace_back(msg, w);
            if (hallReacts) hallReacts(msg, w);
            return 0L;
        });
    }

    // Where the program folder goes and whether missing pictures are stood in for.
    struct Options {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string prefix = "qm-test-";
        bool standInPictures = true;
    };

    TestPlatform() : TestPlatform(Options{}) {}
    explicit TestPlatform(const Options& options) {
        static std::atomic<int> counter{0};
        folder = options.base / (options.prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        process.ThrowOnEnd();
        process.SetProgramFolder(folder);
        // Before the client is built: its window's design loads pictures.
        if (options.standInPictures) EnsureGifResources();
        desktop.SetMessageBoxHandler([this](const std::string& text, const std::string&, int) {
            boxes.push_back(text);
            return plat::vbOK;
        });
        windows = std::make_unique<plat::WindowLink>(loop, folder / "wm");
        platform = {&clock, &loop, &process, &random, &shell, &desktop, &sound, windows.get()};
    }
    ~TestPlatform() {
        hall.reset();
        process.ReleaseSingleInstance();
        windows.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;
};

} // namespace qm::test
