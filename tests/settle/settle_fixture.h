// A client with a main window on a headless desktop, the picture tables built, a private program folder for
// info.qv, and four seated players; helpers to read the settlement sheet's lists back.
#pragma once
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settle/round_history.h"
#include "settle/score_forms.h"
#include "settle/settlement.h"
#include "table/table_fixture.h"

namespace qm::test {

using Lines = std::vector<std::string>;

// Returns the lines as a copy that stays valid when the list is cleared or refilled.
inline Lines ListLines(const plat::ListBox& list) {
    Lines out;
    for (int i = 0; i < list.ListCount(); ++i)
        out.push_back(list.List(i));
    return out;
}

class SettleTest : public TableTest {
protected:
    SettleTest() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the tests within one program.
        folder = std::filesystem::temp_directory_path() /
                 ("qm-settle-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run could otherwise bring an old
        // info.qv into the test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        fake.process.SetProgramFolder(folder);
        LayOut(c, 1.0f);
        const char* names[] = {"我自己", "左家", "对家", "右家"};
        for (int v = 0; v <= 3; ++v) {
            c.seats.PlayerInfo[v].Name = names[v];
            // Avatar numbers are text here: "0", "5", "10" and "15".
            c.seats.PlayerInfo[v].PicIndex = std::to_string(v * 5);
            c.table.Player[v].Nickname = names[v];
            c.table.Player[v].Coins = 1000;
            c.table.Player[v].Points = 50;
            f.Cash[v].SetCaption("1000金币");
            c.link.SeatScore(v, 13) = 1;
        }
        c.table.Winner = -1;
        c.link.RoomBase = 10;
    }
    ~SettleTest() override {
        // The client goes first, so it no longer exists when its program folder is deleted.
        client.reset();
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    ScoreForm& Score() { return *ScoreWindow(c); }
    HeroForm& Hero() { return *HeroWindow(c); }
    Lines Column(int j) { return ListLines(Score().State[j]); }
    std::filesystem::path History() const { return folder / "info.qv"; }

    std::filesystem::path folder;
    // Being inline, this is one counter for all sources that include the header, so folder names
    // do not repeat between them.
    static inline int counter = 0;
};

} // namespace qm::test
