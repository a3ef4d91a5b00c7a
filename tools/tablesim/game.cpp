/*
 * Runs one four-seat tile table against a single client as an event-driven state machine. The
 * caller supplies the clock and the input through OnConnect, OnDisconnect, OnPacket and Advance,
 * and results leave through the sink_ callbacks. Delayed work waits in agenda_ by due time and
 * runs only inside Advance. phase_ decides which client packets count, and turnToken_ is raised
 * when a turn or question is opened or settled, so that a timer holding an older value does
 * nothing. A hand runs from StartHand through Deal and BeginPlay, then cycles through StartTurn,
 * Discard, OfferClaims, ResolveClaim and Draw until Win or DrawnHand reaches EndHand, AfterHand
 * and the next ready round. The table state outlives the link, which is what lets a reconnect
 * resume it.
 */
#include "game.h"

#include <algorithm>

#include "soak.h"

namespace tablesim {

namespace {

// Six names: the constructor hands them out in order from the first, and AfterHand wraps its bot
// number round them, so bot 7 gets index (7 - 1) % 6 = 0 again.
const char* const kBotNames[] = {"机器人甲", "机器人乙", "机器人丙", "机器人丁", "机器人戊", "机器人己"};

std::string SeatName(int seat) {
    return "S" + std::to_string(seat);
}

} // namespace

// Each entry pairs a log text with a packet that breaks one or more rules of the layout. Where a
// builder can express the bad value it is used as it is; otherwise a sound packet is built first
// and single bytes are overwritten. Deal sends the list once, between the deal and the first turn.
std::vector<BadPacket> BuildBadPackets(std::uint8_t humanBit, std::uint8_t otherBit) {
    std::vector<BadPacket> out;
    auto add = [&](std::string what, Packet p) { out.push_back({std::move(what), p}); };
    add("unknown command 200", MakePacket(200, humanBit, 1, 2, 3, 4));
    add("unknown command 0", MakePacket(0, humanBit));
    add("unknown command 47", MakePacket(47, otherBit, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    add("draw of a code that is no tile", BuildDraw(humanBit, 0x3A));
    {
        Packet p = BuildDeal(humanBit, 12, std::vector<std::uint8_t>(12, 0x21));
        // Byte 11 is the low half of Arg(1), the tiles per seat.
        p[11] = 13; // not a multiple of four
        add("deal with a count of 13", p);
    }
    {
        Packet p = BuildDeal(humanBit, 12, std::vector<std::uint8_t>(12, 0x21));
        // Body words are little-endian, so byte 17 is the high half of the first tile: 0x21 at
        // byte 16 and 0x80 here read as 0x8021.
        p[17] = 0x80; // high byte of the first tile word
        add("deal with a tile word of 0x8021", p);
    }
    add("new hand with dice 7, 0, 9, 1", BuildNewHand(otherBit, {7, 0, 9, 1}, 1));
    add("wild tiles with codes 0x99, 0x0a, 0xff", BuildWildTiles(otherBit, 9, 0, {0x99, 0x0A, 0xFF}));
    add("discard by seat 0 of code 0", BuildDiscard(0, 0, false));
    add("discard by seat 15 of code 0x6f", BuildDiscard(15, 0x6F, true));
    // The three words are the operation flag 0x2000 with code 0x99, so only the operation number,
    // the seat and the tile code are wrong, not the flag.
    add("operation 3 by seat 5", MakePacket(kCmdOperation, 5, 3, 0x2099, 0x2099, 0x2099));
    add("reveal of codes 0xff", MakePacket(kCmdRevealHand, otherBit, 0xFF, 0xFF, 0xFF, 0xFF));
    add("prompt for seat 3", BuildPrompt(3, 0xFF, 200));
    {
        UserInfo u;
        u.seat = 3;
        u.nickname = "坏";
        u.avatar = "mx";
        u.account = "bad";
        Packet p = BuildUserInfo(u);
        // Byte 103 is the top byte of the little-endian coins at 96-103, and byte 159 the top byte
        // of the signed drops at 156-159. Setting it to 0xFF makes the drops 0xFF000000, which is
        // -16777216.
        p[103] = 0xFF; // coins beyond the double's exact range and a negative long
        p[159] = 0xFF;
        add("user info for seat 3, avatar mx, overflowing numbers", p);
    }
    {
        HandResult r;
        r.seatBit = otherBit;
        Packet p = BuildHandResult(r);
        // Fills all eight bytes of the total (16-23), so the number stays positive as a signed
        // 64-bit value but is far above what 32 bits hold.
        for (int i = 16; i < 24; ++i)
            p[i] = 0x7F;
        add("hand result with a total beyond 32 bits", p);
    }
    {
        // A settlement with oversized fields is counted (they are taken as 0); one without a seat is dropped.
        Packet p = MakePacket(kCmdSettlement, 3, 0x0064, 0x0101, 0xFF00, 0xFF00);
        p[8] = 0; // item 0
        add("settlement for seat 3 with item 0", p);
    }
    {
        Packet p = BuildTableSeated(otherBit, 0);
        // The top byte of the little-endian reconnect id at 268-271; 0xFF there sets the sign bit,
        // while the builder left the other three bytes at 0.
        p[271] = 0xFF;
        p[6] = 0x30; // dealer bit in the high nibble only
        add("seated table state with dealer 0 and a negative reconnect id", p);
    }
    add("dealer decision about seat 0 of kind 9", BuildDealerDecision(0, 9, 5));
    return out;
}

// Members are initialised in the order of their declaration, so opt_ must be declared ahead of
// rng_: the seed is read from opt_ because options has already been moved from.
Game::Game(Options options, Sink sink) : opt_(std::move(options)), sink_(std::move(sink)), rng_(opt_.seed) {
    // Every seats_[opt_.humanSeat] below relies on this range, so a value outside 0..3 falls back
    // to seat 0.
    if (opt_.humanSeat < 0 || opt_.humanSeat > 3) opt_.humanSeat = 0;
    for (int s = 0; s < 4; ++s) {
        // Gives m1, w2, m3, w4 for seats 0 to 3, with the sex byte on the next line matching the
        // letter (1 for m, 0 for w).
        seats_[s].avatar = (s % 2 ? "w" : "m") + std::to_string(s + 1);
        seats_[s].sex = s % 2 ? 0 : 1;
    }
    // Bots are numbered by their own counter, not by seat: with the client in seat 1, seats 0, 2
    // and 3 become bot1, bot2 and bot3. The client's own seat stays unnamed until HandleLogin
    // fills it.
    int bot = 0;
    for (int s = 0; s < 4; ++s) {
        if (IsHuman(s)) continue;
        seats_[s].account = "bot" + std::to_string(bot + 1);
        seats_[s].nick = kBotNames[bot];
        ++bot;
    }
    dealer_ = 0;
}

int Game::SeatOfBit(int bit) const {
    // Only the low nibble counts, and it must hold exactly one seat bit: 4 gives seat 2, while 0,
    // 15 or a mix such as 3 gives -1, which a caller must test before using it as an index.
    switch (bit & 15) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

void Game::Log(const std::string& line) {
    if (sink_.log) sink_.log(line);
}

void Game::Send(const Packet& p) {
    // With the link down a packet is dropped without a log line, so code that may run after a
    // close can call Send without asking first.
    if (!connected_) return;
    // The session code goes into a copy at the last moment, so a packet queued earlier still
    // carries the code that is valid when it leaves. The log line describes the stamped copy, the
    // same bytes the sink gets.
    Packet out = p;
    StampSession(out, session_);
    Log("S>C " + Describe(out, Direction::ToClient));
    if (sink_.send) sink_.send(out);
}

// Sets a timer that counts from now_ and does not wait for the scripted steps queued by Then.
// Timers that can outlive their purpose carry a token or test phase_ when they fire.
void Game::At(std::uint64_t delayMs, std::function<void()> fn) {
    agenda_.emplace(now_ + delayMs, std::move(fn));
}

void Game::Then(std::function<void()> fn) {
    // Each step is due one gap after the later of the previous step and the present, which keeps
    // scripted packets in order. With gapMs 50, now_ 1000 and an idle script, three calls in a row
    // are due at 1050, 1100 and 1150; a call made after a long pause starts from now_ again and
    // not from the old script time.
    scriptAt_ = std::max(scriptAt_, now_) + static_cast<std::uint64_t>(opt_.gapMs);
    agenda_.emplace(scriptAt_, std::move(fn));
}

void Game::ThenSend(Packet p) {
    // The packet is captured by value, so it shows the table as it was when queued, even if the
    // seats change before it goes out.
    Then([this, p] { Send(p); });
}

void Game::ClearAgenda() {
    agenda_.clear();
    // Without this, the next scripted step would still queue up behind the steps just thrown away.
    scriptAt_ = now_;
}

void Game::CloseLink(const std::string& why) {
    Log("# closing the link: " + why);
    // The agenda is emptied first so that no pending step fires after the close. connected_ is
    // cleared before the callback, so if the close is reported back through OnDisconnect, that
    // call returns at once. phase_, the hands and the session are left alone for a later
    // reconnect.
    ClearAgenda();
    connected_ = false;
    if (sink_.close) sink_.close();
}

// Gives the caller the time at which Advance next has work, or nothing when the agenda is empty.
// It can lie in the past if Advance was not called in time.
std::optional<std::uint64_t> Game::NextDue() const {
    if (agenda_.empty()) return std::nullopt;
    return agenda_.begin()->first;
}

void Game::Advance(std::uint64_t nowMs) {
    // The clock never runs backwards: an older time from the caller leaves now_ as it is.
    now_ = std::max(now_, nowMs);
    while (!agenda_.empty() && agenda_.begin()->first <= now_) {
        // The step is moved out and its entry erased before it runs, because the step may add
        // entries or empty the whole agenda (CloseLink does), which would otherwise destroy the
        // function while it executes. The loop then looks at the front afresh, so a step that
        // queues something already due has it run in the same call.
        auto fn = std::move(agenda_.begin()->second);
        agenda_.erase(agenda_.begin());
        fn();
    }
}

void Game::OnConnect(std::uint64_t nowMs) {
    now_ = std::max(now_, nowMs);
    connected_ = true;
    Log("# client connected");
}

void Game::OnDisconnect(std::uint64_t nowMs) {
    now_ = std::max(now_, nowMs);
    if (!connected_) return;
    Log("# client disconnected");
    connected_ = false;
    // Steps still waiting are lost with the link. ResumeAfterReconnect does not replay them but
    // asks again from phase_.
    ClearAgenda();
}

// ---- client packets -----------------------------------------------------------------------------------------

void Game::OnPacket(const Packet& p, std::uint64_t nowMs) {
    now_ = std::max(now_, nowMs);
    Log("C>S " + Describe(p, Direction::FromClient));
    if (sink_.received) sink_.received(p);
    Header h = ReadHeader(p);
    bool login = h.cmd == kCmdLogin || h.cmd == kCmdReconnect;
    // Deviations are only logged; the packet is still handled. The seat check is off (expected
    // seat 0) for logins and until the seating has reached the client, and the session check is
    // off for logins and before one was accepted.
    for (const std::string& issue : CheckClientPacket(p, login || !loggedIn_ || !seatTold_ ? 0 : Bit(opt_.humanSeat),
                                                      session_, loggedIn_ && !login))
        Log("  ! " + issue);
    // h.cmd is byte 3 alone, so without this test a command of 0x0112 would be taken for 18, a
    // login.
    if (h.cmdHigh != 0) return;
    // Logins and reconnects come before the tests below, so they are also taken while nobody is
    // logged in and during a soak.
    switch (h.cmd) {
    case kCmdLogin:
        HandleLogin(p);
        return;
    case kCmdReconnect:
        HandleReconnect(p);
        return;
    default:
        break;
    }
    if (!loggedIn_) {
        Log("  ! packet before the login");
        return;
    }
    if (soaking_) return; // nothing the client says is answered while the soak runs
    // A table-state packet with all four arguments zero is a leave and passes, so a watcher can
    // still leave, chat and send keep-alives.
    if (opt_.watch && (h.cmd == kCmdDiscard || h.cmd == kCmdOperation || h.cmd == kCmdDealerDecision ||
                       (h.cmd == kCmdTableState && h.arg != std::array<std::uint16_t, 4>{}))) {
        Log("  ! play command from the watcher: ignored");
        return;
    }
    switch (h.cmd) {
    case kCmdTableState:
        if (h.arg == std::array<std::uint16_t, 4>{})
            HandleLeave();
        else if (h.arg[3] == 1)
            HandleReady();
        return;
    case kCmdDiscard:
        HandleDiscard(p);
        return;
    case kCmdOperation:
        HandleOperation(p);
        return;
    case kCmdDealerDecision:
        HandleDecision(p);
        return;
    case kCmdChat: {
        Send(BuildChat(Bit(opt_.humanSeat), h.arg, p));
        return;
    }
    case kCmdKeepAlive:
    case kCmdItemRelay44:
    case kCmdItemRelay45:
        return;
    default:
        Log("  ! command the server does not take");
        return;
    }
}

void Game::HandleLogin(const Packet& p) {
    LoginRequest r = ParseLogin(p);
    if (opt_.dropBeforeLogin) {
        CloseLink("scenario: drop before the login is accepted");
        return;
    }
    if (opt_.loginResult != kLoginAccepted) {
        Send(BuildLoginResult(opt_.loginResult, opt_.timeoutLimit, opt_.turnSeconds, ""));
        // Closed makes a later ready or play command fall through its phase test. The link stays
        // open for one more second before CloseLink ends it.
        phase_ = Phase::Closed;
        At(1000, [this] { CloseLink("login refused"); });
        return;
    }
    if (r.account.empty()) {
        Log("  ! login without an account");
        Send(BuildLoginResult(3, 0, 0, ""));
        At(1000, [this] { CloseLink("login refused"); });
        return;
    }
    // A new login starts the table afresh (the hall's connect-now after a leave comes here too).
    ClearAgenda();
    loggedIn_ = true;
    // The 1 + offset keeps both session bytes away from 0 as long as Below(n) stays under n, which
    // the dice rolls rely on as well. Each accepted login draws a new code and a new reconnect id,
    // so a reconnect with the pair of an earlier login is refused.
    session_ = {static_cast<std::uint8_t>(1 + rng_.Below(254)), static_cast<std::uint8_t>(1 + rng_.Below(254))};
    reconnectId_ = static_cast<std::int32_t>(1000 + rng_.Below(90000));
    if (opt_.watch) {
        Log("# " + r.account + " watches " + SeatName(opt_.humanSeat));
    } else {
        Seat& me = seats_[opt_.humanSeat];
        // The account field on the wire is 16 bytes wide. HandleReconnect compares against this
        // stored form, so it must be cut in the same way as the packet's field.
        me.account = r.account.substr(0, 16);
        me.nick = me.account;
    }
    for (Seat& s : seats_) {
        s.ready = false;
        s.hand.clear();
        s.melds.clear();
        s.pool.clear();
    }
    // These flags make the next StartHand send the seating again and keep the seat check off until
    // then. handsPlayed_, dealer_ and the coins are not touched here, so they carry over from one
    // login to the next.
    seatingSent_ = false;
    seatTold_ = false;
    handStartedOnce_ = false;
    phase_ = Phase::WaitReady;
    Send(BuildLoginResult(kLoginAccepted, opt_.timeoutLimit, opt_.turnSeconds, ""));
    SetUpTable();
    if (opt_.soakSeconds > 0 && !opt_.watch) StartSoak();
}

void Game::StartSoak() {
    soaking_ = true;
    const std::vector<Packet> pool = SoakPool(opt_);
    // Held between 1 and 20 packets a second, so the divisions below have no zero divisor.
    const int rate = std::max(1, std::min(opt_.soakRate, 20));
    const int count = opt_.soakSeconds * rate;
    Log("# soak: " + std::to_string(count) + " mutated packets from a hand of " + std::to_string(pool.size()) + ", " +
        std::to_string(rate) + " a second");
    for (int i = 0; i < count && !pool.empty(); ++i) {
        Packet p = Mutate(pool[static_cast<std::size_t>(i) % pool.size()], rng_);
        // All packets are mutated now and queued with fixed times: at a rate of 3 they leave at 0,
        // 333 and 666 ms and then from 1000 ms on. The pool is used in turn, wrapping round when
        // the count exceeds its size.
        At(static_cast<std::uint64_t>(i) * 1000 / static_cast<std::uint64_t>(rate), [this, p] { Send(p); });
    }
    // A quiet moment for the client to take what it still holds, then the end of a (drawn) hand: the client clears
    // its table when it gets ready, as after any hand, and the valid hand starts on that ready.
    At(static_cast<std::uint64_t>(opt_.soakSeconds) * 1000 + 5000, [this] {
        soaking_ = false;
        Log("# soak over: a drawn hand ends it, the next one is valid");
        DrawnHand();
    });
}

void Game::HandleReconnect(const Packet& p) {
    LoginRequest r = ParseLogin(p);
    // The login must still stand and the session code, reconnect id and account must all match.
    // HandleLeave clears loggedIn_, so a client that left the table has to log in anew.
    bool known = loggedIn_ && r.session == session_ && r.reconnectId == reconnectId_ &&
                 r.account == seats_[opt_.humanSeat].account;
    if (opt_.refuseReconnect || !known) {
        if (!known) Log("  ! reconnect for a session this table does not know");
        Send(BuildReconnectResult(false));
        At(1000, [this] { CloseLink("reconnect refused"); });
        return;
    }
    Send(BuildReconnectResult(true));
    ResumeAfterReconnect();
}

// Repeats the question the table was waiting on, since the timers and queued packets went with the
// old link. No hands or melds are sent again. StartTurn, OfferClaims and AskDecision each take a
// new token and set their own timers.
void Game::ResumeAfterReconnect() {
    Log("# resuming the table after a reconnect");
    switch (phase_) {
    case Phase::Turn:
        StartTurn(turn_);
        break;
    case Phase::Claim:
        // Both values are passed by copy; OfferClaims begins by clearing claim_ and would wipe its
        // own arguments if it took references. The bots' kong and peng rolls are made again, so
        // their claim may differ from the one before the drop.
        OfferClaims(claim_.discarder, claim_.tile);
        break;
    case Phase::Decision:
        AskDecision();
        break;
    case Phase::WaitReady:
        CheckAllReady();
        break;
    case Phase::HandOver:
        ScheduleBotsReady();
        CheckAllReady();
        break;
    default:
        break;
    }
}

void Game::HandleReady() {
    Seat& me = seats_[opt_.humanSeat];
    if (phase_ != Phase::WaitReady && phase_ != Phase::HandOver) {
        Log("  ! ready while a hand is played");
        return;
    }
    // A repeated ready is ignored, so it neither sends a second packet nor asks CheckAllReady
    // again.
    if (me.ready) return;
    me.ready = true;
    Send(BuildPlayerReady(Bit(opt_.humanSeat), me.account));
    if (phase_ == Phase::WaitReady && !handStartedOnce_) {
        // The bots sit ready from the start; only the client's ready is awaited before the first hand.
        for (int s = 0; s < 4; ++s)
            if (!IsHuman(s) && !seats_[s].ready) {
                // The flag is set at once while the packet waits in the script. CheckAllReady
                // below therefore sees everyone ready in the same call, and the StartHand it
                // queues still comes after these packets.
                seats_[s].ready = true;
                ThenSend(BuildPlayerReady(Bit(s), seats_[s].account));
            }
    }
    CheckAllReady();
}

void Game::HandleLeave() {
    Log("# the client left the table");
    loggedIn_ = false;
    phase_ = Phase::Idle;
    ClearAgenda();
    // The client closes the link itself after the leave packet; nothing more goes out.
}

// ---- seating --------------------------------------------------------------------------------------------

UserInfo Game::InfoOf(int seat, std::uint8_t seatField) const {
    const Seat& s = seats_[seat];
    UserInfo u;
    u.seat = seatField;
    u.nickname = s.nick;
    u.avatar = s.avatar;
    u.sex = s.sex;
    u.location = "本地";
    u.points = 100;
    // The wire field is unsigned, and a seat's coins may go below zero through EndHand, so a debt
    // is shown as 0.
    u.coins = s.coins > 0 ? static_cast<std::uint64_t>(s.coins) : 0;
    u.level = "新手";
    u.logins = 1;
    u.wins = s.wins;
    u.losses = s.losses;
    u.account = s.account;
    u.title = "玩家";
    u.userId = 10000 + static_cast<std::uint64_t>(seat);
    u.noItems = !opt_.items;
    return u;
}

void Game::SetUpTable() {
    if (opt_.watch) {
        // A watcher gets the four players by their seats (it finds the watched one by the user id) and the table
        // plays at once: four bots, nobody waits for the watcher.
        for (int s = 0; s < 4; ++s)
            ThenSend(BuildUserInfo(InfoOf(s, Bit(s))));
        seatingSent_ = true;
        seatTold_ = true; // a watcher names the watched seat from the login on
        for (Seat& s : seats_)
            s.ready = true;
        CheckAllReady();
        return;
    }
    // The own record first, then the three others arriving without a seat.
    ThenSend(BuildUserInfo(InfoOf(opt_.humanSeat, 15)));
    for (int s = 0; s < 4; ++s)
        if (!IsHuman(s)) ThenSend(BuildUserInfo(InfoOf(s, 0)));
    if (opt_.firstReadyWaitMs >= 0)
        At(static_cast<std::uint64_t>(opt_.firstReadyWaitMs) + 10ull * opt_.gapMs, [this] {
            if (phase_ != Phase::WaitReady || handStartedOnce_ || soaking_) return;
            Log("# no ready from the client: the first hand starts anyway");
            for (Seat& s : seats_)
                s.ready = true;
            CheckAllReady();
        });
}

void Game::SendSeating() {
    // Queues ten packets and then the step that sets seatTold_. StartHand calls this before
    // queueing its own packets, so the new hand reaches the client after its seat is known.
    ThenSend(BuildTableSeated(Bit(dealer_), reconnectId_));
    ThenSend(BuildTableWait(false, false, 0));
    for (int s = 0; s < 4; ++s)
        ThenSend(BuildSeatName(Bit(s), seats_[s].account));
    for (int s = 0; s < 4; ++s)
        ThenSend(BuildUserInfo(InfoOf(s, Bit(s))));
    // Until the seating has gone out the client cannot know its seat, and its keep-alives carry none.
    Then([this] { seatTold_ = true; });
    seatingSent_ = true;
}

// Called after each change of a ready flag; whichever seat becomes ready last starts the hand. The
// run limit is tested here too, so after the last hand the table waits for all four readies before
// it closes.
void Game::CheckAllReady() {
    if (phase_ != Phase::WaitReady && phase_ != Phase::HandOver) return;
    for (const Seat& s : seats_)
        if (!s.ready) return;
    if (opt_.hands > 0 && handsPlayed_ >= opt_.hands) {
        Log("# " + std::to_string(handsPlayed_) + " hands played: the run is over");
        finished_ = true;
        phase_ = Phase::Closed;
        At(500, [this] { CloseLink("run over"); });
        return;
    }
    // Cleared as the hand is queued, so the next ready round starts from nobody ready, and a
    // second call of this method cannot queue a second hand.
    for (Seat& s : seats_)
        s.ready = false;
    phase_ = Phase::Decision; // no further ready counts until the hand is dealt
    Then([this] { StartHand(); });
}

// ---- the hand -------------------------------------------------------------------------------------------

void Game::StartHand() {
    if (!seatingSent_) SendSeating();
    handStartedOnce_ = true;
    discardsThisHand_ = 0;
    drawsThisHand_ = 0;
    phraseSaid_ = false;
    claim_ = {};
    turn_ = -1;
    wall_ = FullSet();
    rng_.Shuffle(wall_);
    // front_ and back_ count the tiles taken from either end of the shuffled wall. They must be
    // reset before TakeBack lifts the indicator below.
    front_ = back_ = 0;
    for (Seat& s : seats_) {
        s.hand.clear();
        s.melds.clear();
        s.pool.clear();
        s.lastDraw = 0;
        s.replacementFor = 0;
    }
    std::array<int, 4> dice{};
    for (int& d : dice)
        d = 1 + static_cast<int>(rng_.Below(6));
    int w0 = 1 + static_cast<int>(rng_.Below(6)), w1 = 1 + static_cast<int>(rng_.Below(6));
    indicator_ = TakeBack();
    wilds_ = WildTilesOf(indicator_);
    Log("# hand " + std::to_string(handsPlayed_ + 1) + ": dealer " + SeatName(dealer_) + ", indicator " +
        TileLabel(indicator_));
    ThenSend(BuildNewHand(Bit(dealer_), dice, 0));
    ThenSend(BuildWildTiles(Bit(dealer_), w0, w1, WildArgsOf(indicator_)));
    // Three rounds of four tiles a seat, beginning with the dealer, give each seat 12 (48 in all).
    // The server holds them at once; the client sees its own twelve only when Deal queues the
    // packet.
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i)
                seats_[(dealer_ + k) % 4].hand.push_back(TakeFront());
    if (opt_.dealerDecision && !opt_.watch) {
        Then([this] { AskDecision(); });
        return;
    }
    Then([this] { Deal(); });
}

void Game::AskDecision() {
    phase_ = Phase::Decision;
    // A client in the dealer's seat is asked the sit question (5, answered by 6), any other the
    // pull question (1, answered by 2).
    decisionKind_ = dealer_ == opt_.humanSeat ? kSitPrompt : kPullPrompt;
    Send(BuildDealerDecision(Bit(opt_.humanSeat), decisionKind_, 0));
    // The client shows the prompt only after its new hand's animation (about 4 s), then declines by itself 8 s
    // later: the table waits well beyond both, so that a click late in the player's countdown still counts.
    int token = ++turnToken_;
    At(20000, [this, token] {
        if (token == turnToken_ && phase_ == Phase::Decision) {
            Log("# no dealer-decision answer: taken as declined");
            FinishDecision(false);
        }
    });
}

void Game::HandleDecision(const Packet& p) {
    Header h = ReadHeader(p);
    // The phase alone is not enough: Decision also covers the wait for StartHand and the whole
    // deal. A decisionKind_ of 0 marks those times, and also the time after an answer, so a second
    // answer is refused.
    if (phase_ != Phase::Decision || decisionKind_ == 0) {
        Log("  ! dealer decision nobody asked for");
        return;
    }
    int expected = decisionKind_ == kSitPrompt ? kSitAnswer : kPullAnswer;
    if (h.arg[1] != expected) {
        Log("  ! dealer decision answers kind " + std::to_string(h.arg[1]) + ", expected " + std::to_string(expected));
        return;
    }
    FinishDecision(h.arg[3] == 1);
}

void Game::FinishDecision(bool accepted) {
    int kind = decisionKind_;
    // Cleared with the token raised before anything is queued, so neither a second answer nor the
    // 20 s timer can start the deal again.
    decisionKind_ = 0;
    ++turnToken_;
    if (kind == kSitPrompt) {
        ThenSend(BuildDealerDecision(Bit(opt_.humanSeat), kSitResult, accepted ? 1 : 0));
    } else {
        ThenSend(BuildDealerDecision(Bit(opt_.humanSeat), kPullResult, accepted ? 1 : 0));
        // One bot always pulls: the client shows its bubble and plays its voice.
        int bot = (opt_.humanSeat + 1) % 4;
        if (bot == dealer_) bot = (bot + 1) % 4;
        ThenSend(BuildDealerDecision(Bit(bot), kPullResult, 1));
    }
    Then([this] { Deal(); });
}

void Game::Deal() {
    // The phase stays Decision until BeginPlay, so a discard or operation sent during the deal
    // finds neither a turn nor a claim and is only logged.
    phase_ = Phase::Decision;
    std::vector<Tile> own = seats_[opt_.humanSeat].hand;
    ThenSend(BuildDeal(Bit(opt_.humanSeat), 12, own));
    // The deal ends with one tile per seat from the dealer round, then the dealer's fourteenth.
    for (int k = 0; k < 5; ++k) {
        int seat = (dealer_ + k) % 4;
        Then([this, seat] {
            Tile t = TakeFront();
            seats_[seat].hand.push_back(t);
            seats_[seat].lastDraw = t;
            Send(BuildDraw(Bit(seat), Shown(seat) ? t : 0));
        });
    }
    if (opt_.badPackets && !opt_.watch && handsPlayed_ == 0) {
        int other = (opt_.humanSeat + 1) % 4;
        for (const BadPacket& b : BuildBadPackets(Bit(opt_.humanSeat), Bit(other))) {
            std::string what = b.what;
            // Each lambda needs its own copy, because the list is a temporary that is gone before
            // the steps run.
            Packet pk = b.packet;
            Then([this, what, pk] {
                Log("# bad packet: " + what);
                Send(pk);
            });
        }
    }
    Then([this] { BeginPlay(); });
}

void Game::BeginPlay() {
    // The dealer already has its fourteenth tile from Deal, so the first turn starts without a
    // Draw.
    StartTurn(dealer_);
}

Tile Game::TakeFront() {
    return wall_[static_cast<std::size_t>(front_++)];
}

Tile Game::TakeBack() {
    // Counted up first, so the first call returns the last tile of the wall and the next one the
    // tile before it.
    ++back_;
    return wall_[wall_.size() - static_cast<std::size_t>(back_)];
}

void Game::Draw(int seat, bool replacement) {
    // The reserve and the draw limit end the hand for ordinary and replacement draws alike. The
    // tiles handed out by Deal do not count towards maxDraws, since they are taken without this
    // method.
    if (WallLeft() <= opt_.wallReserve || (opt_.maxDraws > 0 && drawsThisHand_ >= opt_.maxDraws)) {
        DrawnHand();
        return;
    }
    ++drawsThisHand_;
    Tile t = replacement ? TakeBack() : TakeFront();
    seats_[seat].hand.push_back(t);
    seats_[seat].lastDraw = t;
    // A kong sets replacementFor just before its replacement draw, so that one must keep the mark
    // for Win to name the hand; an ordinary draw starts without it.
    if (!replacement) seats_[seat].replacementFor = 0;
    Send(BuildDraw(Bit(seat), Shown(seat) ? t : 0));
    StartTurn(seat);
}

// Tests a copy of the hand, with the extra tile added when a discard is being considered, so the
// seat itself is unchanged.
bool Game::Complete(int seat, std::optional<Tile> extra) const {
    std::vector<Tile> h = seats_[seat].hand;
    if (extra) h.push_back(*extra);
    return IsCompleteHand(h, wilds_);
}

// The operations offered on a seat's own turn, as a bit mask for the prompt. HandleOperation tests
// the tiles again when the client answers, so the mask informs the client but does not grant
// anything.
int Game::TurnOps(int seat) const {
    const Seat& s = seats_[seat];
    int ops = 0;
    if (Complete(seat, std::nullopt)) ops |= kOpHu;
    for (Tile t : s.hand)
        if (CountOf(s.hand, t) == 4) ops |= kOpConcealedKong;
    for (const Meld& m : s.melds)
        if (m.op == kOpPeng && CountOf(s.hand, m.tiles[0]) > 0) ops |= kOpAddedKong;
    return ops;
}

std::uint64_t Game::GuardMs() const {
    // Without a set value the guard is the turn limit, at least 8 s, plus 12 s: a limit of 5 gives
    // 20 s and one of 15 gives 27 s. It has to be longer than the client's own countdown, or the
    // server would act before the client's time-out move arrives.
    const int seconds = opt_.guardSeconds > 0 ? opt_.guardSeconds : std::max(opt_.turnSeconds, 8) + 12;
    return static_cast<std::uint64_t>(seconds) * 1000;
}

void Game::StartTurn(int seat) {
    phase_ = Phase::Turn;
    turn_ = seat;
    // Taking a new token voids the timer of the turn or claim before this one. It also lets
    // HandleOperation call StartTurn again to repeat a prompt with a full guard time.
    int token = ++turnToken_;
    if (IsHuman(seat)) {
        Send(BuildPrompt(Bit(seat), TurnOps(seat), opt_.turnSeconds));
        // The client's own time-out move discards when its countdown ends; this only guards a silent client.
        At(GuardMs(), [this, token] { HumanTurnTimedOut(token); });
        return;
    }
    Send(BuildPrompt(Bit(seat), 0, opt_.turnSeconds));
    At(static_cast<std::uint64_t>(opt_.botDelayMs), [this, seat, token] {
        if (token == turnToken_ && phase_ == Phase::Turn && turn_ == seat) BotTurn(seat);
    });
}

void Game::HumanTurnTimedOut(int token) {
    if (token != turnToken_ || phase_ != Phase::Turn || !IsHuman(turn_)) return;
    Log("# the client did not discard in time: the server discards its last tile");
    // Drawn tiles are appended to the hand, so right after a draw the last one is the tile just
    // drawn.
    Discard(turn_, seats_[turn_].hand.size() - 1);
}

void Game::BotTurn(int seat) {
    Seat& s = seats_[seat];
    if (Complete(seat, std::nullopt)) {
        Win(seat, -1, s.lastDraw);
        return;
    }
    for (Tile t : s.hand)
        if (CountOf(s.hand, t) == 4 && !IsWild(wilds_, t) && rng_.Chance(opt_.kongPercent)) {
            // The kong erases from the hand this loop walks over, so the return must follow at
            // once. The tile is held by value and stays valid during the call.
            ConcealedKong(seat, t);
            return;
        }
    for (const Meld& m : s.melds)
        if (m.op == kOpPeng && CountOf(s.hand, m.tiles[0]) > 0 && rng_.Chance(opt_.kongPercent)) {
            AddedKong(seat, m.tiles[0]);
            return;
        }
    Discard(seat, ChooseDiscard(s.hand, wilds_));
}

void Game::Discard(int seat, std::size_t index) {
    Seat& s = seats_[seat];
    Tile t = s.hand[index];
    // Must be worked out before the erase. After a chi or peng lastDraw is 0, which matches no
    // tile in the hand, so that discard counts as coming from inside.
    bool fromInside = !(index == s.hand.size() - 1 && t == s.lastDraw);
    s.hand.erase(s.hand.begin() + static_cast<std::ptrdiff_t>(index));
    s.pool.push_back(t);
    s.replacementFor = 0;
    // Ends the turn: the guard timer or bot step set by StartTurn no longer matches.
    ++turnToken_;
    ++discardsThisHand_;
    Send(BuildDiscard(Bit(seat), t, !IsHuman(seat) && fromInside));
    // The count already includes this discard, so a setting of 0 drops the link on the first one
    // and a setting of 3 on the fourth. A negative setting turns the scenario off, and dropped_
    // keeps it from happening twice.
    if (handsPlayed_ == 0 && !dropped_ && opt_.dropAfterDiscards >= 0 && discardsThisHand_ > opt_.dropAfterDiscards) {
        dropped_ = true;
        // The table keeps its state: the client's reconnect login resumes it.
        claim_ = {};
        claim_.discarder = seat;
        claim_.tile = t;
        // Claim with the discarder and tile filled in is what ResumeAfterReconnect needs to offer
        // this discard after the client returns. It must be set here because the return below
        // skips OfferClaims.
        phase_ = Phase::Claim;
        CloseLink("scenario: drop mid-hand after " + std::to_string(discardsThisHand_) + " discards");
        return;
    }
    if (seat == opt_.phraseSeat && !IsHuman(seat) && !phraseSaid_) {
        phraseSaid_ = true;
        Send(BuildQuickPhrase(Bit(seat), opt_.phraseNumber, s.nick));
    }
    OfferClaims(seat, t);
}

// What a seat may do with another's discard. Three matching tiles in the hand allow both peng and
// kong, and a chi is open only to the seat after the discarder: on a discard by seat 3 that is
// seat 0.
int Game::ClaimOps(int seat, Tile tile, int discarder) const {
    const Seat& s = seats_[seat];
    int ops = 0;
    if (Complete(seat, tile)) ops |= kOpHu;
    if (IsWild(wilds_, tile)) return ops; // a wild tile is only good for a win
    int n = CountOf(s.hand, tile);
    if (n >= 2) ops |= kOpPeng;
    if (n >= 3) ops |= kOpKong;
    if (seat == (discarder + 1) % 4) {
        for (auto [a, b] : ChiOptions(s.hand, tile))
            if (!IsWild(wilds_, a) && !IsWild(wilds_, b)) ops |= kOpChi;
    }
    return ops;
}

void Game::OfferClaims(int discarder, Tile tile) {
    claim_ = {};
    claim_.discarder = discarder;
    claim_.tile = tile;
    // The bots' best claim, nearest seat first: a win, then a kong or peng.
    for (int k = 1; k < 4 && claim_.botOp != kOpHu; ++k) {
        int seat = (discarder + k) % 4;
        if (IsHuman(seat)) continue;
        int ops = ClaimOps(seat, tile, discarder);
        if (ops & kOpHu) {
            claim_.botSeat = seat;
            claim_.botOp = kOpHu;
        } else if (claim_.botOp == 0 && (ops & kOpKong) && rng_.Chance(opt_.kongPercent)) {
            claim_.botSeat = seat;
            claim_.botOp = kOpKong;
        } else if (claim_.botOp == 0 && (ops & kOpPeng) && rng_.Chance(opt_.pengPercent)) {
            claim_.botSeat = seat;
            claim_.botOp = kOpPeng;
        }
    }
    if (!opt_.watch && !IsHuman(discarder)) claim_.humanOps = ClaimOps(opt_.humanSeat, tile, discarder);
    int token = ++turnToken_;
    phase_ = Phase::Claim;
    if (claim_.humanOps) {
        Send(BuildPrompt(Bit(opt_.humanSeat), claim_.humanOps | kOpPass, opt_.turnSeconds));
        At(GuardMs(), [this, token] {
            if (token != turnToken_ || phase_ != Phase::Claim) return;
            Log("# no claim answer from the client: taken as a pass");
            ResolveClaim(kOpPass, {});
        });
        return;
    }
    // A discard the client cannot claim is settled after half the bot delay. The 0 stands for a
    // client that was not asked, and ResolveClaim treats it like a pass.
    At(static_cast<std::uint64_t>(opt_.botDelayMs / 2), [this, token] {
        if (token == turnToken_ && phase_ == Phase::Claim) ResolveClaim(0, {});
    });
}

// Settles a discard by fixed rank: the client's win, a bot's win, the client's peng or kong, a
// bot's kong or peng, the client's chi, and otherwise a draw by the next seat. A client's peng
// therefore gives way to a bot's win, and its chi to a bot's peng. The token goes up first, so the
// timer of this claim cannot settle it a second time.
void Game::ResolveClaim(int humanOp, std::array<Tile, 3> humanTiles) {
    ++turnToken_;
    PendingClaim c = claim_;
    int human = opt_.humanSeat;
    Tile t = c.tile;
    auto humanMeld = [&](int op) {
        std::array<Tile, 3> meld{t, t, t};
        if (op == kOpChi) {
            meld = humanTiles;
            std::array<Tile, 3> sorted = meld;
            std::sort(sorted.begin(), sorted.end());
            // The claimed tile must come third and the other two from the hand. For a claimed 0x23
            // with 0x21 and 0x22 the sorted codes rise by one, share the high nibble 2, and both
            // hand tiles must be held and not wild. A refused chi returns false, and the next seat
            // draws as after a pass.
            bool run = meld[2] == t && sorted[0] + 1 == sorted[1] && sorted[1] + 1 == sorted[2] &&
                       (sorted[0] & 0xF0) == (t & 0xF0) && CountOf(seats_[human].hand, meld[0]) > 0 &&
                       CountOf(seats_[human].hand, meld[1]) > 0 && meld[0] != meld[1] && !IsWild(wilds_, meld[0]) &&
                       !IsWild(wilds_, meld[1]);
            if (!run) {
                // A server takes only the chi it offered: a client that names other tiles gets none, so a test
                // sees the fault instead of a repaired claim.
                Log("  ! chi refused: " + TileLabel(meld[0]) + " " + TileLabel(meld[1]) + " " + TileLabel(meld[2]) +
                    " is no run of the hand's own tiles");
                return false;
            }
        }
        ApplyClaim(human, op, t, meld);
        return true;
    };
    if (humanOp == kOpHu) {
        Win(human, c.discarder, t);
        return;
    }
    if (c.botOp == kOpHu) {
        Win(c.botSeat, c.discarder, t);
        return;
    }
    if ((humanOp == kOpPeng || humanOp == kOpKong) && humanMeld(humanOp)) return;
    if (c.botOp == kOpPeng || c.botOp == kOpKong) {
        ApplyClaim(c.botSeat, c.botOp, t, {t, t, t});
        return;
    }
    if (humanOp == kOpChi && humanMeld(kOpChi)) return;
    Then([this, c] { Draw((c.discarder + 1) % 4, false); });
}

// Counts first, so a hand with too few of the tile is left untouched and false comes back.
bool Game::RemoveTiles(int seat, Tile tile, int count) {
    auto& h = seats_[seat].hand;
    if (CountOf(h, tile) < count) return false;
    for (int i = 0; i < count; ++i)
        h.erase(std::find(h.begin(), h.end(), tile));
    return true;
}

void Game::ApplyClaim(int seat, int op, Tile tile, std::array<Tile, 3> meld) {
    Seat& d = seats_[claim_.discarder];
    // The claimed tile moves from the discarder's pool into the meld; left in both, it would be
    // counted twice by TilesAccounted.
    if (!d.pool.empty() && d.pool.back() == tile) d.pool.pop_back();
    if (op == kOpChi) {
        RemoveTiles(seat, meld[0], 1);
        RemoveTiles(seat, meld[1], 1);
    } else {
        // The discard itself is the remaining tile: a kong takes three from the hand and a peng
        // two.
        RemoveTiles(seat, tile, op == kOpKong ? 3 : 2);
    }
    seats_[seat].melds.push_back({op, op == kOpChi ? meld : std::array<Tile, 3>{tile, tile, tile}});
    Send(BuildOperation(Bit(seat), op, meld));
    if (op == kOpKong) {
        seats_[seat].replacementFor = kOpKong;
        Then([this, seat] { Draw(seat, true); });
        return;
    }
    // After a chi or a peng the claimer discards without drawing.
    seats_[seat].lastDraw = 0;
    seats_[seat].replacementFor = 0;
    Then([this, seat] { StartTurn(seat); });
}

void Game::ConcealedKong(int seat, Tile tile) {
    RemoveTiles(seat, tile, 4);
    seats_[seat].melds.push_back({kOpConcealedKong, {tile, tile, tile}});
    ++turnToken_;
    Send(BuildOperation(Bit(seat), kOpConcealedKong, {tile, tile, tile}));
    seats_[seat].replacementFor = kOpConcealedKong;
    Then([this, seat] { Draw(seat, true); });
}

void Game::AddedKong(int seat, Tile tile) {
    RemoveTiles(seat, tile, 1);
    for (Meld& m : seats_[seat].melds)
        if (m.op == kOpPeng && m.tiles[0] == tile) {
            // The peng is turned into the kong in place, so the seat keeps the same number of
            // melds and TilesAccounted now counts four tiles for it.
            m.op = kOpAddedKong;
            break;
        }
    ++turnToken_;
    Send(BuildOperation(Bit(seat), kOpAddedKong, {0, 0, tile}));
    seats_[seat].replacementFor = kOpAddedKong;
    Then([this, seat] { Draw(seat, true); });
}

void Game::HandleDiscard(const Packet& p) {
    Header h = ReadHeader(p);
    int human = opt_.humanSeat;
    if (phase_ != Phase::Turn || turn_ != human) {
        Log("  ! discard out of turn: ignored");
        return;
    }
    // The client sets the discard flag in the high byte, so 0x4025 is cut down to the code 0x25.
    Tile t = static_cast<Tile>(h.arg[3] & 0xFF);
    auto& hand = seats_[human].hand;
    auto it = std::find(hand.begin(), hand.end(), t);
    if (it == hand.end()) {
        Log("  ! discard of " + TileLabel(t) + ", which the hand does not hold: the last tile goes instead");
        Discard(human, hand.size() - 1);
        return;
    }
    // The tile just drawn, when that is the one, so that the echo's "from inside" matches.
    std::size_t index = static_cast<std::size_t>(it - hand.begin());
    if (hand.back() == t) index = hand.size() - 1;
    Discard(human, index);
}

void Game::HandleOperation(const Packet& p) {
    Header h = ReadHeader(p);
    int op = h.arg[0];
    int human = opt_.humanSeat;
    // The low bytes drop the operation flag: 0x2025 becomes 0x25. By the layout of command 7 a
    // concealed kong has its tile in all three places, while an added kong has it only in the
    // last, which is why the two cases below read different entries.
    std::array<Tile, 3> tiles{static_cast<Tile>(h.arg[1] & 0xFF), static_cast<Tile>(h.arg[2] & 0xFF),
                              static_cast<Tile>(h.arg[3] & 0xFF)};
    if (phase_ == Phase::Claim && claim_.humanOps) {
        if (op == kOpPass) {
            ResolveClaim(kOpPass, {});
            return;
        }
        // The mask test alone would let a mix through: 12 (chi and peng) overlaps an offered peng
        // of 8. The second test asks for exactly one known claim.
        if (!(claim_.humanOps & op) || (op != kOpHu && op != kOpPeng && op != kOpKong && op != kOpChi)) {
            Log("  ! claim " + OpsLabel(op) + " was not offered: taken as a pass");
            ResolveClaim(kOpPass, {});
            return;
        }
        ResolveClaim(op, tiles);
        return;
    }
    if (phase_ == Phase::Turn && turn_ == human) {
        switch (op) {
        case kOpPass:
            return; // the time-out move passes before it discards
        case kOpHu:
            if (Complete(human, std::nullopt)) {
                Win(human, -1, seats_[human].lastDraw);
            } else {
                Log("  ! win claimed on a hand that is not complete");
                // An operation the hand does not support leaves the hand as it was, and the turn
                // is prompted again with a new guard time.
                StartTurn(human);
            }
            return;
        case kOpConcealedKong:
            if (CountOf(seats_[human].hand, tiles[0]) == 4) {
                ConcealedKong(human, tiles[0]);
            } else {
                Log("  ! concealed kong without four tiles");
                StartTurn(human);
            }
            return;
        case kOpAddedKong: {
            Tile t = tiles[2];
            bool ok = CountOf(seats_[human].hand, t) > 0 &&
                      std::any_of(seats_[human].melds.begin(), seats_[human].melds.end(),
                                  [t](const Meld& m) { return m.op == kOpPeng && m.tiles[0] == t; });
            if (ok) {
                AddedKong(human, t);
            } else {
                Log("  ! added kong without its peng or tile");
                StartTurn(human);
            }
            return;
        }
        default:
            Log("  ! operation " + OpsLabel(op) + " on the own turn");
            return;
        }
    }
    if (op == kOpPass) return; // a late pass after the claim was settled
    Log("  ! operation with nothing to answer");
}

// ---- end of a hand ------------------------------------------------------------------------------------

void Game::Win(int seat, int discarder, Tile tile) {
    ++turnToken_;
    if (discarder >= 0) {
        Seat& d = seats_[discarder];
        if (!d.pool.empty() && d.pool.back() == tile) d.pool.pop_back();
    }
    // The win's name on the settlement sheet comes from these bytes: only what this table can tell is set.
    WinDraw how = WinDraw::Discard;
    std::string what;
    if (discarder >= 0) {
        what = " on the discard of " + SeatName(discarder);
    } else {
        const Seat& s = seats_[seat];
        // The order of these tests matters: a dealer who wins on a kong's replacement before any
        // discard is named by the kong and not by its first tiles.
        if (s.replacementFor == kOpConcealedKong) {
            how = WinDraw::AfterConcealedKong;
            what = " self-drawn on a concealed kong's replacement";
        } else if (s.replacementFor != 0) {
            how = WinDraw::AfterKong;
            what = " self-drawn on a kong's replacement";
        } else if (seat == dealer_ && discardsThisHand_ == 0 && s.melds.empty()) {
            how = WinDraw::DealersFirstTiles;
            what = " on the tiles as dealt";
        } else {
            how = WinDraw::Plain;
            what = " self-drawn";
        }
    }
    const std::array<std::uint8_t, 4> flags = WinFlags(how);
    Log("# " + SeatName(seat) + " wins" + what);
    Send(BuildOperation(Bit(seat), kOpHu, {0, 0, 0}, flags));
    // The winning tile goes to the end of the hand, where EndHand expects it when it leaves it out
    // of the reveal.
    if (discarder >= 0) seats_[seat].hand.push_back(tile);
    std::array<std::int64_t, 4> totals{};
    if (discarder >= 0) {
        totals[seat] = 4;
        totals[discarder] = -4;
    } else {
        for (int s = 0; s < 4; ++s)
            totals[s] = s == seat ? 6 : -2;
    }
    lastWinner_ = seat;
    EndHand(seat, discarder, totals, flags);
}

// Also reached through the draw limit and at the end of a soak, not just by an empty wall. A
// winner of -1 matches no seat in EndHand, so the totals stay 0 and no win or loss is counted.
void Game::DrawnHand() {
    ++turnToken_;
    Log("# the wall is used up: drawn hand");
    lastWinner_ = -1;
    EndHand(-1, -1, {}, {});
}

// Coins, win counts, handsPlayed_ and the dealer change at once, while the packets about them are
// queued. A link lost in between costs the client those packets but leaves the table's books
// complete.
void Game::EndHand(int winner, int discarder, const std::array<std::int64_t, 4>& totals,
                   const std::array<std::uint8_t, 4>& winFlags) {
    phase_ = Phase::HandOver;
    turn_ = -1;
    // The other seats' hands are shown: four tiles a packet; a discard winner's winning tile is laid by the client.
    for (int s = 0; s < 4; ++s) {
        if (Shown(s)) continue;
        std::vector<Tile> tiles = seats_[s].hand;
        if (s == winner && discarder >= 0 && !tiles.empty()) tiles.pop_back();
        // Steps of four with a shorter last part: 13 tiles go out as 4, 4, 4 and 1.
        for (std::size_t i = 0; i < tiles.size(); i += 4) {
            std::vector<Tile> part(tiles.begin() + static_cast<std::ptrdiff_t>(i),
                                   tiles.begin() + static_cast<std::ptrdiff_t>(std::min(tiles.size(), i + 4)));
            ThenSend(BuildReveal(Bit(s), part));
        }
    }
    std::string line = winner >= 0 ? seats_[winner].nick + "胡了" : "流局";
    for (int s = 0; s < 4; ++s) {
        HandResult r;
        r.seatBit = Bit(s);
        r.total = totals[s];
        r.subtotal = totals[s];
        r.drawn = winner < 0;
        r.winnerLine = line;
        ThenSend(BuildHandResult(r));
    }
    // The item score goes before the settlement: the client asks its plug-in for the figures when the last
    // settlement packet arrives.
    if (opt_.items) ThenSend(BuildItemScore(ItemCoins(winner)));
    for (int s = 0; s < 4; ++s) {
        Settlement st;
        st.seatBit = Bit(s);
        st.score = static_cast<std::int32_t>(totals[s]);
        // Stake units times the room's base: with a roomBase of 100, a discard win brings +400 to
        // the winner and -400 to the discarder.
        st.coins = totals[s] * static_cast<std::int64_t>(opt_.roomBase);
        st.level = "新手";
        // Only kongs made on another's discard count here; concealed and added kongs carry other
        // operation bits.
        st.paidKongs = static_cast<int>(std::count_if(seats_[s].melds.begin(), seats_[s].melds.end(),
                                                      [](const Meld& m) { return m.op == kOpKong; }));
        st.roomBase = opt_.roomBase;
        if (s == winner) st.huFlags = winFlags;
        seats_[s].coins += st.coins;
        if (totals[s] > 0) ++seats_[s].wins;
        if (totals[s] < 0) ++seats_[s].losses;
        ThenSend(BuildSettlement(st));
    }
    ++handsPlayed_;
    // The dealer keeps the deal on a win of its own or a drawn hand.
    if (winner >= 0 && winner != dealer_) dealer_ = (dealer_ + 1) % 4;
    // The bots become ready only from AfterHand, which comes after the queued settlement packets.
    // A client that is ready early therefore cannot start the next hand before they have gone out.
    Then([this] { AfterHand(); });
}

// The plug-in's coins of a hand, by seat: the client's seat always wins some, so that it takes part in the
// chest round; the winner of the hand (or, in a drawn hand, the seat after the client's) pays them.
std::array<std::int32_t, 4> Game::ItemCoins(int winner) const {
    std::array<std::int32_t, 4> coins{};
    // When the client itself wins, the seat after it pays as well: if payer were the client's
    // seat, the second assignment would overwrite its prize.
    const int payer = winner >= 0 && winner != opt_.humanSeat ? winner : (opt_.humanSeat + 1) % 4;
    coins[static_cast<std::size_t>(opt_.humanSeat)] = kItemPrize;
    coins[static_cast<std::size_t>(payer)] = -kItemPrize;
    return coins;
}

void Game::AfterHand() {
    // Both scenarios belong to the first finished hand. Closing the table returns before the other
    // is looked at, so with both set nobody leaves.
    if (opt_.closeTable && handsPlayed_ == 1) {
        Send(BuildTableClosed(opt_.tableNotice));
        finished_ = true;
        phase_ = Phase::Closed;
        At(2000, [this] { CloseLink("scenario: the table was closed"); });
        return;
    }
    if (opt_.userLeft && handsPlayed_ == 1) {
        // Two seats on from the client, so the leaver is never the client's own seat: client 1
        // gives seat 3.
        int leaver = (opt_.humanSeat + 2) % 4;
        Send(BuildUserLeft(Bit(leaver), seats_[leaver].account, false, true));
        // A new bot takes the seat; the seats are given out again before the next hand.
        Seat& s = seats_[leaver];
        s.account = "bot" + std::to_string(nextBotNumber_);
        s.nick = kBotNames[(nextBotNumber_ - 1) % 6];
        ++nextBotNumber_;
        seatingSent_ = false;
        seatTold_ = false; // the client starts over, without a seat, until the seats are given out again
        At(2000, [this, leaver] { Send(BuildUserInfo(InfoOf(leaver, 0))); });
    }
    ScheduleBotsReady();
}

void Game::ScheduleBotsReady() {
    for (int s = 0; s < 4; ++s) {
        if (IsHuman(s)) continue;
        // The delay grows with the seat number: with a readyDelayMs of 500, seat 2 is ready after
        // 1500 ms. The test inside skips a seat that is already ready, so it does no harm if a
        // reconnect schedules the bots a second time.
        At(static_cast<std::uint64_t>(opt_.readyDelayMs) * static_cast<std::uint64_t>(s + 1), [this, s] {
            if (phase_ != Phase::HandOver || seats_[s].ready) return;
            seats_[s].ready = true;
            Send(BuildPlayerReady(Bit(s), seats_[s].account));
            CheckAllReady();
        });
    }
}

// Adds up every place a tile can be, so the sum should stay the same throughout a hand. The
// indicator is added apart because StartHand took it off the back of the wall, and a kong counts
// as four though its meld stores three codes.
int Game::TilesAccounted() const {
    int n = WallLeft() + (indicator_ ? 1 : 0);
    for (const Seat& s : seats_) {
        n += static_cast<int>(s.hand.size() + s.pool.size());
        for (const Meld& m : s.melds)
            n += m.op == kOpChi || m.op == kOpPeng ? 3 : 4;
    }
    return n;
}

} // namespace tablesim
