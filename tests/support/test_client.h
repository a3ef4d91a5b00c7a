// The platform's test services and a client built on them exactly as the program builds it: the manual clock and
// a loop that advances it, a headless display with a real Desktop (message boxes answered OK and recorded), a
// private window-message channel and program folder, recording sound and shell, an end handler that throws.
// Pictures that the program's resources lack are stood in by tiny pictures whose colour carries their id, so a
// test can tell which resource a control shows with the real art linked in or not.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "link/scheduler.h"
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
#include "platform/ui/display.h"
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

    TestPlatform() {
        static std::atomic<int> counter{0};
        folder = std::filesystem::temp_directory_path() /
                 ("qm-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        process.ThrowOnEnd();
        process.SetProgramFolder(folder);
        // Before the client is built: its window's design loads pictures.
        EnsureGifResources();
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

// The command line a hall gives: account, credential, a server nobody listens at, the room, a direct link.
inline std::vector<std::string> TestLaunchLine() {
    return {"me$pw$127.0.0.1$9$room$0$"};
}

// Loads the main window as main() does, on a screen of the given size (1024 x 768 lays the table out at full
// scale, 800 x 600 at 0.78125) and the test command line; then the link stands idle (the scheduler off, the
// socket closed) until the test connects or ticks it itself. The hall that started it stands by.
inline void LoadLikeTheProgram(Client& c, TestPlatform& fake, int screenW = 1024, int screenH = 768) {
    fake.process.SetScreenSize(screenW, screenH);
    fake.desktop.SetBackend(std::make_unique<plat::HeadlessDisplay>(screenW, screenH));
    c.window.InstanceName = "qmrox-test-" + fake.folder.filename().string();
    fake.process.SetArguments(TestLaunchLine());
    c.mainForm->Load();
    TimerBong(c).SetEnabled(false);
    c.link.LoginTaskOn = false;
    Winsock1(c).Close();
    fake.boxes.clear();
    fake.OpenHall(c.window.HallTitle);
}

// A client built on the test services `Fake` (a TestPlatform, or one that adds to it) and loaded.
template <class Fake> class ClientOn : public ::testing::Test {
protected:
    explicit ClientOn(int screenW = 1024, int screenH = 768) { LoadLikeTheProgram(c, fake, screenW, screenH); }
    Fake fake;
    // The client holds two 34 KB rings: keep it off the stack.
    std::unique_ptr<Client> client = std::make_unique<Client>(fake.platform);
    Client& c = *client;
    MainForm& F() { return *client->mainForm; }
};

class ClientTest : public ClientOn<TestPlatform> {
protected:
    using ClientOn::ClientOn;
};

} // namespace qm::test
