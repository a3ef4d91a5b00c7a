// The settlement sheet of a hand: the lines in the regional scoring terms (BuildSettlementText, built by a pure
// function from the hand's figures), then the money lines, the statistics, the hero-board row, the window and
// the ready countdown (ShowSettlement). The dispatcher calls the two together once the settlement is complete.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/vb.h"

namespace plat {
class Form;
}

namespace qm {

struct Client;
class ScoreForm;
class HeroForm;
using plat::Byte;
using plat::Integer;
using plat::Long;

// What the regional lines are worked out from, per view position.
struct SettlementFigures {
    std::int64_t RoomBase = 0;
    Integer DrawFlag = 0;
    std::array<Integer, 4> Dealer{};    // -1 the dealer
    std::array<Integer, 4> LaZhuang{};  // 0 none, 1 pulled once, 2 pulled twice, 3 sat as dealer
    std::array<Integer, 4> ZuoZhuang{}; // 1 sat as dealer
    Integer ChanFlag = 0;
    std::array<Integer, 4> HandScore{}; // SeatScore(v, 1), stake units
    std::array<std::array<Integer, 4>, 4> HuFlags{};
    std::array<std::array<Integer, 27>, 4> KongTable{};
    std::array<std::array<Integer, 5>, 4> SettleKongs{}; // 1..4 used
    std::array<Integer, 4> WildTiles{};
    std::array<std::string, 4> Cash; // the money labels as shown before this settlement
};

struct SettlementText {
    std::array<std::vector<std::string>, 4> Lines;
    std::array<Integer, 4> ZuoZhuang{}; // the figures' values with the seats that sat as dealer set
};

// The name of a seat's winning hand from its four win-kind and pattern groups ("" when it has none).
std::string HandName(const std::array<Integer, 4>& huFlags);
// The lines of every seat's column.
SettlementText SettlementLines(const SettlementFigures& f);
// The figures as the shared state holds them now.
SettlementFigures CurrentSettlementFigures(const Client& c);

// Money as the sheet shows it: the shortest decimal form, "-" in front when negative.
std::string MoneyText(double amount);
// The text right-aligned in `width` characters (blanks put in front); unchanged when it is that long already.
std::string RightAlign(const std::string& text, Integer width);
// "金币" for the coin unit 1, "金条" for anything else.
std::string UnitWord(Integer unit);

// The two windows, made on first use (never nullptr).
ScoreForm* ScoreWindow(Client& c);
HeroForm* HeroWindow(Client& c);
// Places the window centred over the table picture of the main window.
void CentreOverTable(Client& c, plat::Form& form);

// Clears the eight lists, writes the columns of State(0..3) and sets ZuoZhuang.
void BuildSettlementText(Client& c);
void ShowSettlement(Client& c);

// The 15 seconds to the next hand, green beside the clock.
void StartReadyCountdown(Client& c);
// BuildSettlementText, then ShowSettlement: the hand's normal sheet.
void ShowSettlementSheet(Client& c);
// What the link does to the two windows: the hand result's clearing of a seat's lists, the boards shown when the
// table breaks up, a seat's name and avatar on them.
void ClearScoreLists(Client& c, int view);
void ShowScoreSheet(Client& c);
void ShowHeroBoard(Client& c);
void SetBoardSeat(Client& c, int view, int avatar, const std::string& nickname, bool scoreAvatar, bool scoreName);

} // namespace qm
