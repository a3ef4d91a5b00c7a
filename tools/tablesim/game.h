// The simulated table: one human seat (the client on the link) and three bots, driven by the client's packets and
// by time. No sockets here: the server hands packets in and out, tests drive it on their own clock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codec.h"
#include "rules.h"

namespace tablesim {

struct Options {
    std::uint32_t seed = 1;
    int humanSeat = 0;            // seat index 0..3 of the client
    bool watch = false;           // the client only watches seat humanSeat, which a bot plays
    int turnSeconds = 8;          // prompt countdown and the login result's turn limit
    int guardSeconds = 0;         // a silent client's turn or claim is ended after this; 0: turn + 12 (min 20)
    int timeoutLimit = 3;         // login result: own time-outs before the boss key
    int botDelayMs = 700;         // a bot's thinking time
    int gapMs = 120;              // between the packets of a scripted run (seating, deal)
    int pengPercent = 60;         // how often a bot takes a peng it could take
    int kongPercent = 80;         // ... an exposed kong
    int wallReserve = 14;         // tiles left in the wall when the hand is drawn
    int maxDraws = 0;             // >0: the hand is drawn after this many draws in play
    int hands = 0;                // >0: after this many hands (and the client's ready) the run is over
    int firstReadyWaitMs = 20000; // the first hand starts without the client's ready after this
    int readyDelayMs = 1500;      // bots' ready after a hand
    int loginResult = kLoginAccepted;
    bool dropBeforeLogin = false; // close the link when the login arrives, answer nothing
    int dropAfterDiscards = -1;   // >=0: close the link in the first hand after this many discards
    bool refuseReconnect = false;
    bool closeTable = false;     // after the first hand: the table breaks up
    bool userLeft = false;       // after the first hand: a bot leaves, another joins
    bool dealerDecision = false; // pull / sit prompts at every hand
    bool badPackets = false;     // malformed packets in the first hand, after the deal
    int phraseSeat = -1;         // >=0: the bot at this seat says a quick phrase after its first discard of a hand
    int phraseNumber = 5;        // ... this built-in phrase (1..15 without 4)
    bool items = false;          // the table allows the item plug-in: every hand ends with its item score
    int soakSeconds = 0;         // >0: after the login, mutated packets of a hand for this long, then a drawn hand
    int soakRate = 5;            // ... this many a second
    std::uint32_t roomBase = 100;
    std::string tableNotice = "有用户退出，请退出重新开始游戏!";
};

// The item coins the client's seat wins in every hand at a table that allows items.
inline constexpr std::int32_t kItemPrize = 30;

// The malformed packets of the bad-packets scenario: each one has a field a sound client must refuse.
struct BadPacket {
    std::string what;
    Packet packet;
};
std::vector<BadPacket> BuildBadPackets(std::uint8_t humanBit, std::uint8_t otherBit);

class Game {
public:
    struct Sink {
        std::function<void(const Packet&)> send;
        std::function<void()> close; // drop the link (the server closes the socket)
        std::function<void(const std::string&)> log;
        std::function<void(const Packet&)> received; // each client packet, right after its log line
    };

    Game(Options options, Sink sink);

    void OnConnect(std::uint64_t nowMs);
    void OnDisconnect(std::uint64_t nowMs);
    void OnPacket(const Packet& p, std::uint64_t nowMs);
    // Runs every step due at nowMs.
    void Advance(std::uint64_t nowMs);
    std::optional<std::uint64_t> NextDue() const;
    // The run asked for is over (hands played, or the table was closed).
    bool Finished() const { return finished_; }

    // Inspection for tests.
    enum class Phase { Idle, WaitReady, Decision, Turn, Claim, HandOver, Closed };
    Phase CurrentPhase() const { return phase_; }
    int HandsPlayed() const { return handsPlayed_; }
    int Turn() const { return turn_; }
    const std::vector<Tile>& Hand(int seat) const { return seats_[seat].hand; }
    // Tiles in hands, melds, pools and the wall plus the indicator: always 136 in a sound run.
    int TilesAccounted() const;
    const WildSet& Wilds() const { return wilds_; }
    int LastWinner() const { return lastWinner_; }

private:
    struct Meld {
        int op = 0;
        std::array<Tile, 3> tiles{};
    };
    struct Seat {
        std::string account;
        std::string nick;
        std::string avatar;
        std::uint8_t sex = 1;
        std::int64_t coins = 10000;
        std::int32_t wins = 0, losses = 0;
        std::vector<Tile> hand;
        std::vector<Meld> melds;
        std::vector<Tile> pool;
        bool ready = false;
        Tile lastDraw = 0;
        int replacementFor = 0; // the kong whose replacement tile was the last draw; 0 none
    };
    struct PendingClaim {
        int discarder = -1;
        Tile tile = 0;
        int humanOps = 0;
        int botSeat = -1; // best bot claim
        int botOp = 0;
    };

    static std::uint8_t Bit(int seat) { return static_cast<std::uint8_t>(1 << seat); }
    int SeatOfBit(int bit) const;
    bool IsHuman(int seat) const { return !opt_.watch && seat == opt_.humanSeat; }
    // The seat whose tiles the client is sent: its own, or the watched one.
    bool Shown(int seat) const { return seat == opt_.humanSeat; }

    void Log(const std::string& line);
    void Send(const Packet& p);
    void At(std::uint64_t delayMs, std::function<void()> fn);
    // Scripted runs: each call lands gapMs after the previous one.
    void Then(std::function<void()> fn);
    void ThenSend(Packet p);
    void ClearAgenda();
    void CloseLink(const std::string& why);

    void HandleLogin(const Packet& p);
    void StartSoak();
    void HandleReconnect(const Packet& p);
    void HandleReady();
    void HandleLeave();
    void HandleDiscard(const Packet& p);
    void HandleOperation(const Packet& p);
    void HandleDecision(const Packet& p);

    UserInfo InfoOf(int seat, std::uint8_t seatField) const;
    std::array<std::int32_t, 4> ItemCoins(int winner) const;
    void SetUpTable();
    void SendSeating();
    void StartHand();
    void Deal();
    void AskDecision();
    void FinishDecision(bool accepted);
    void BeginPlay();
    void Draw(int seat, bool replacement);
    void StartTurn(int seat);
    void BotTurn(int seat);
    void HumanTurnTimedOut(int token);
    int TurnOps(int seat) const;
    std::uint64_t GuardMs() const;
    void Discard(int seat, std::size_t index);
    void OfferClaims(int discarder, Tile tile);
    int ClaimOps(int seat, Tile tile, int discarder) const;
    void ResolveClaim(int humanOp, std::array<Tile, 3> humanTiles);
    void ApplyClaim(int seat, int op, Tile tile, std::array<Tile, 3> meld);
    void ConcealedKong(int seat, Tile tile);
    void AddedKong(int seat, Tile tile);
    void Win(int seat, int discarder, Tile tile);
    void DrawnHand();
    void EndHand(int winner, int discarder, const std::array<std::int64_t, 4>& totals,
                 const std::array<std::uint8_t, 4>& winFlags);
    void AfterHand();
    void ScheduleBotsReady();
    void ResumeAfterReconnect();
    void CheckAllReady();
    bool RemoveTiles(int seat, Tile tile, int count);
    bool Complete(int seat, std::optional<Tile> extra) const;
    Tile TakeFront();
    Tile TakeBack();
    int WallLeft() const { return static_cast<int>(wall_.size()) - front_ - back_; }

    Options opt_;
    Sink sink_;
    Rng rng_;
    std::uint64_t now_ = 0;
    std::uint64_t scriptAt_ = 0;
    std::multimap<std::uint64_t, std::function<void()>> agenda_;

    bool connected_ = false;
    bool soaking_ = false;
    bool loggedIn_ = false;
    bool finished_ = false;
    std::array<std::uint8_t, 2> session_{};
    std::int32_t reconnectId_ = 0;
    Phase phase_ = Phase::Idle;
    bool seatingSent_ = false;
    bool seatTold_ = false; // the seating went out since the login: the client's packets must carry its seat
    bool handStartedOnce_ = false;
    int handsPlayed_ = 0;
    int discardsThisHand_ = 0;
    int drawsThisHand_ = 0;
    bool phraseSaid_ = false; // this hand
    bool dropped_ = false;
    int lastWinner_ = -1;
    int nextBotNumber_ = 4;

    std::array<Seat, 4> seats_;
    int dealer_ = 0;
    std::vector<Tile> wall_;
    int front_ = 0, back_ = 0;
    Tile indicator_ = 0;
    WildSet wilds_{};
    int turn_ = -1;
    int turnToken_ = 0;
    PendingClaim claim_;
    int decisionKind_ = 0; // prompt kind sent to the client and not answered yet
};

} // namespace tablesim
