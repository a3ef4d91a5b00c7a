// State of the server link, its scheduler and the dispatcher: the rings, the received packet, the session, the
// scheduler's tasks and countdowns, and the hand and table flags the dispatcher writes for every other folder.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "link/command_table.h"
#include "link/link_controls.h"
#include "platform/core/vb.h"
#include "platform/core/vb_array.h"
#include "platform/io/window_link.h"
#include "table/packet.h"
#include "table/table_state.h"

namespace qm {

// Size of the SOCKS5 handshake buffer.
constexpr Long ProxyBufferSize = 1024;

struct LinkState {
    // ---- the socket and the two timers of the link (made with the client) ----
    std::unique_ptr<LinkControls> Controls;
    // The per-user window-message channel (the platform's; none: no hall is ever found), the main window
    // made findable on it, and the procedure HallWndProc replaced.
    plat::WindowLink* Windows = nullptr;
    std::unique_ptr<plat::FindableForm> FindableMain;
    plat::WndProc OldWndProc;

    // ---- rings ----
    // Received bytes wait here until the receive task takes them a packet at a time.
    plat::VbArray<plat::Byte, 0, RingSize - 1> ReceiveRing;
    plat::Long ReceiveRead = 0;
    plat::Long ReceiveWrite = 0;
    // The SOCKS5 handshake's bytes while the tunnel is not up.
    plat::VbArray<plat::Byte, 0, ProxyBufferSize - 1> ProxyBuffer;
    Long ProxyWriteIndex = 0;
    Long ProxyReadIndex = 0;
    // 1 greeting next, 2 method reply awaited, 3 user/password next, 4 its status awaited, 5 CONNECT next,
    // 6 CONNECT reply awaited.
    Byte ProxyStep = 0;
    Integer InProxy = 0;
    // True: received bytes go to the receive ring; false: to the proxy buffer (handshake).
    bool LinkUp = true;

    // ---- the packet being dispatched ----
    Packet RecvPacket;
    CommandRecord RecvCommand;
    // The server's session code, copied into every packet sent.
    plat::VbArray<plat::Byte, 0, 1> SessionCode;
    // User-left packets that arrived while a hand result waited for its settlement, in arrival order.
    // They are dispatched as soon as HoldDispatch clears; the packets behind them are not held back.
    std::deque<Packet> DeferredUserLeft;

    // ---- scheduler tasks: switch and tick counter ----
    bool SendTaskOn = false;
    plat::Integer SendTaskTicks = 0;
    bool ReceiveTaskOn = false;
    Integer ReceiveTaskTicks = 0;
    bool LoginTaskOn = false;
    Integer LoginTaskTicks = 0;
    bool BlinkTaskOn = false;
    Integer BlinkTaskTicks = 0;
    bool TurnTimerOn = false;
    Integer TurnTimerTicks = 0;
    bool ReadyTimerOn = false;
    Integer ReadyTimerTicks = 0;
    bool LinkCheckOn = false;
    Integer LinkCheckTicks = 0;
    bool CallWordOn = false;
    Integer CallWordTicks = 0;
    Integer CallWordIndex = 0; // the Speak element that carries the call word
    // Speech bubbles of views 1..3: shown flag and ticks left.
    plat::VbArray<Integer, 0, 3> BubbleState;
    plat::VbArray<Integer, 0, 3> BubbleTicks;
    // Dealer decision waiting for the own answer: 0 none, 1 the pull prompt, 2 the sit prompt; ticks left.
    Integer DecisionKind = 0;
    Integer DecisionTicks = 0;
    // Leaves in progress (SendLeaveTable, ResetTableForHall): both wait, and a hall message inside them is only
    // answered, so that no second leave packet goes out.
    Integer Leaving = 0;
    // Times the link stopped TimerBong: a tick that stopped it (leaving the table) does not start it again.
    std::uint64_t SchedulerStops = 0;
    // Runs of the receive task without a dispatched packet while a hand is played.
    Long NoDataTicks = 0;
    // Blinking of the tile in play and the chat-history button.
    Integer BlinkImage = -15;
    Integer ChatBlinkCount = 0;

    // ---- item packets held back between a hand result and the next hand ----
    Integer HoldPacket1 = 0;
    Integer HoldPacket2 = 0;
    Packet HeldPacket1;
    Packet HeldPacket2;
    // Set from a hand result until its settlement: user-left commands wait (see DeferredUserLeft).
    Integer HoldDispatch = 0;

    // ---- countdowns ----
    Integer Countdown = 0;    // seconds left, shown in Number
    Integer TurnLimit = 8;    // seconds the own seat gets for a decision
    Integer OwnCountdown = 0; // -1 while the running countdown belongs to the own seat
    Integer InputState = 0;   // 0 waiting, 1 a choice row is open, 2 acted, 3 timed out
    Integer OpSent = 0;       // -1 once the own answer to the current prompt was sent
    Integer AllowedOps = 0;   // operations the own seat may take in the current prompt
    Integer TimeoutCount = 0; // own time-outs in a row
    Integer TimeoutLimit = 0; // time-outs after which the table hides as by the boss key; 0 never
    Integer BossKeyed = 0;    // the boss key hides the game

    // ---- treasure-chest choice ----
    Integer ChestActive = 0;
    Integer ChestTicks = 0;
    Integer ChestSeconds = 0;
    Integer ChestPicked = 0;

    // ---- session ----
    // The login packet: index i holds packet byte i - 1. The reconnect login is made from it in place.
    plat::VbArray<Byte, 1, PacketSize> LoginPacket;
    // The login packet as it was before the first reconnect login overwrote it: a connection the hall orders
    // later logs in afresh with it, not with a stale session code.
    plat::VbArray<Byte, 1, PacketSize> StartupLoginPacket;
    bool StartupLoginKept = false;
    Integer LoggedIn = 0;
    Integer Connecting = 0;
    Integer ReconnectAllowed = 0;
    Integer Reconnected = 0;
    Long ReconnectId = 0;
    Integer ReconnectAttempts = 0;
    Integer ReconnectCountdown = 0;
    // While a connection is being made: the moment by which the peer must have answered the last request (a SOCKS5
    // request, the login); 0 when no answer is awaited.
    std::uint64_t AnswerDueMs = 0;
    // Changes at every connection the client starts and every return to the hall, so that a wait for the
    // socket that ran while another connection started (or the table was left) gives up quietly.
    std::uint64_t ConnectSeq = 0;
    // The ConnectSeq of the connection on which the login packet last went out: until it matches, the send task
    // holds the queue, so that nothing reaches the server before the login.
    std::uint64_t LoginSentSeq = 0;

    // ---- settings from the command line ----
    std::string ServerHost;
    Long ServerPort = 0;
    Integer ProxyType = 0; // 0 direct, 5 SOCKS5, anything else no connection
    std::string ProxyHost;
    Long ProxyPort = 0;
    std::string ProxyUser;
    std::string ProxyPassword;
    Integer Watching = 0;

    // ---- hand and table flags ----
    Integer TableReset = 0; // -1 once the table was cleared for the next hand
    Integer InGame = 0;     // 1 once a hand has started
    Integer HallInGame = 0; // a hand is being played
    Integer HandInProgress = 0;
    Integer JoinPending = 0;
    Integer SeatDrawPending = 0;
    Integer MsgSeqCount = 0;
    Integer ResultCount = 0;
    Integer SettlementParts = 0;
    Integer PlayerLeft = 0;
    Integer JuNum = 0;
    Integer OthersSeated = 0;
    Integer NotYetStarted = -1;
    // The seat shuffle that follows the ready countdown.
    Integer ShufflePending = 0;
    Integer ShuffleMode = 0;
    Integer ShuffleStep = 0;
    // Account names of the seat-name commands, by absolute seat index.
    plat::VbArray<std::string, 0, 3> SeatNames;
    Long WealthFactor = 0;
    plat::VbArray<Long, 0, 3> SeatWealthFactor;
    plat::VbArray<std::int64_t, 0, 3> Subtotal;
    plat::VbArray<std::int64_t, 0, 3> RoundScore; // coins of the hand, signed
    plat::VbArray2<Integer, 0, 3, 0, 16> SeatScore;
    plat::VbArray2<Integer, 0, 3, 0, 17> SettleKongs;
    // Settlement groups per seat, cleared by the wall building of every hand.
    plat::VbArray2<double, 0, 3, 0, 12> SettleGroups;
    // The item plug-in's settlement state, cleared by the layout and the table-view reset.
    Integer ClosePropAfterSettle = 0;
    Integer PropSettlePhase = 0;
    Integer UsePropSettlement = 0;
    Integer PropShowCleared = 0;
    // The hall window's last handle, refreshed when a wall is built.
    plat::Long HallWindow = 0;
    // ---- play commands ----
    // Per claim button Operation(0..4): 2 offered in the current prompt, else 0.
    plat::VbArray<Integer, 0, 4> OfferedOps;
    Integer ChanFlag = 0;
    Integer SpecialDiscardVoice = 0;
    Integer AnimateDiscards = 0;
    // The four bytes that describe a win, for the win voice.
    plat::VbArray<Byte, 0, 3> HuKind;

    // ---- new hand, wild tiles, table info ----
    plat::VbArray<Integer, 0, 3> Dice;
    Integer DiceDouble = 0;
    Byte DealerSeat = 0;
    plat::VbArray<Integer, 0, 1> JoinDice;
    Integer SitDealerView = 4; // the view that sat as dealer; 4 none
    Integer PropSeatReset = 0;
    // The ready countdown's clock, switched off when the table fills.
    bool ClockTaskOn = false;
    std::string WealthRate;

    // ---- hand result and settlement ----
    Integer DrawFlag = 0;
    plat::VbArray<Integer, 0, 3> Capped;
    std::string WinnerLine;
    Long RoomBase = 0;
    plat::VbArray2<Byte, 0, 3, 0, 3> HuFlags;
    Integer SettlementPending = 0;

    // ---- login result ----
    plat::VbArray<double, 0, 3> SessionScore;
    std::string ServerAdUrl;
    std::string ShuffleAdUrl;

    // ---- dealer decisions ----
    Integer DecisionRound = 0;
    Integer DecisionHover = 0;
    plat::VbArray<Integer, 0, 3> LaZhuang;
    plat::VbArray<Integer, 0, 3> ZuoZhuang;
};

} // namespace qm
