// A client with its main window laid out on a headless desktop, the link's controls made, the small windows'
// events and hooks wired, a private program folder, and message boxes answered and recorded.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../table/table_fixture.h"
#include "link/scheduler.h"
#include "platform/core/text.h"
#include "table/packet.h"
#include "window/small_windows.h"

namespace qm::test {

// The dialog buttons beyond the table fixture's stand-ins (switch pressed, the fourth switch).
inline void EnsureDialogButtonResources() {
    static std::vector<std::uint8_t> store[2] = {IdBitmap(136), IdBitmap(137)};
    static std::vector<plat::ResourceEntry> entries;
    if (!entries.empty() || plat::HasResource(137, "GIF")) return;
    entries = {{136, "GIF", store[0].data(), store[0].size()}, {137, "GIF", store[1].data(), store[1].size()}};
    plat::RegisterResources(entries.data(), entries.size());
}

class SmallWindowTest : public TableTest {
protected:
    SmallWindowTest() {
        EnsureDialogButtonResources();
        folder = std::filesystem::temp_directory_path() /
                 ("qm-smallwin-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        fake.process.SetProgramFolder(folder);
        fake.desktop.SetMessageBoxHandler([this](const std::string& prompt, const std::string&, int) {
            messages.push_back(prompt);
            return 1;
        });
        LayOut(c, 1.0f);
        c.table.SeatView[0].SeatFlag = 2;
        c.table.Player[0].Nickname = "我";
    }
    ~SmallWindowTest() override {
        client.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The packets queued for the server, oldest first (taken out of the send ring).
    std::vector<Packet> Sent() {
        std::vector<Packet> out;
        Packet p;
        while (TakeQueuedPacket(c, p))
            out.push_back(p);
        return out;
    }
    static std::string ChatBody(const Packet& p) { return plat::GbkFieldToUtf8(p.data() + ChatTextBodyStart, 256); }
    static int Arg(const Packet& p, int j) { return p[8 + 2 * j] * 256 + p[9 + 2 * j]; }

    static inline int counter = 0;
    std::filesystem::path folder;
    std::vector<std::string> messages;
};

} // namespace qm::test
