/*
 * Takes the game window from the hall's command line to a running connection, and handles its
 * resize and unload. MainForm_Form_Load drives the rest: it claims the single instance, resets the
 * shared link, window and table state, fits the window to the screen, parses the line, copies the
 * result into the client, builds the login packet from it and then connects directly or through
 * the proxy. The order matters, since the later steps read what the earlier ones stored. A start
 * that cannot go on ends in Fail, which does not return.
 */
#include "window/startup.h"

#include <charconv>
#include <cmath>

#include "client/client.h"
#include "link/hall_link.h"
#include "link/proxy.h"
#include "link/scheduler.h"
#include "platform/core/clock.h"
#include "platform/core/process.h"
#include "platform/core/text.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_box.h"
#include "settle/prop_bridge.h"
#include "table/bubbles.h"
#include "table/layout.h"
#include "table/packet.h"
#include "table/pictures.h"
#include "table/sound.h"
#include "table/tile_flight.h"
#include "window/main_window.h"
#include "window/skin.h"
#include "window/window_controls.h"

namespace qm {

namespace {

// In twips, 15 to a pixel. Less the frame's 420 and 240 they leave 11520 by 15360, which is 768 by
// 1024 pixels for the table.
constexpr float kFramedHeight = 11940; // 796 pixels
constexpr float kFramedWidth = 15600;  // 1040 pixels
// Brings 1024 by 768 down to 800 by 600.
constexpr plat::Single kSmallScale = 0.78125f;

// A whole number in the range, or nothing. An empty field counts as 0, as the hall leaves unused fields empty.
std::optional<long> WholeNumber(const std::string& text, long lo, long hi) {
    const std::string t = plat::Trim(text);
    // With a range of 1 to 65535 an empty field is refused, which makes the server port
    // compulsory; with a range that includes 0 the field is optional.
    if (t.empty()) return lo <= 0 && 0 <= hi ? std::optional<long>(0) : std::nullopt;
    long v = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, v);
    // Trailing text fails too: "80x" stops before the last character, so p differs from last.
    if (ec != std::errc() || p != last || v < lo || v > hi) return std::nullopt;
    return v;
}

// VB's Val of the branded flag: a leading number, anything else 0.
bool IsOne(const std::string& text) {
    const std::string t = plat::Trim(text);
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The end pointer is not checked, so "1abc" counts as 1.
    return ec == std::errc() && v == 1.0;
}

// The box waits for the player and then the process ends with status 0. Callers rely on this not
// returning: the load event dereferences the parsed line right after it.
[[noreturn]] void Fail(Client& c, const std::string& text) {
    plat::MsgBox(*c.platform.desktop, text, plat::vbOKOnly, WarningTitle);
    c.platform.process->End(0);
}

} // namespace

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A room name with a blank may arrive as two arguments; the blank put back here makes it
        // one field again.
        if (i) line += ' ';
        line += args[i];
    }
    return plat::Trim(line);
}

std::optional<LaunchLine> ParseLaunchLine(const std::string& trimmed, std::string* badField) {
    if (badField) badField->clear();
    if (trimmed.empty()) return std::nullopt;
    LaunchLine L;
    // Each field is closed by a '$', so a player's line ends in one. A watcher's line ends in the
    // id of the watched user instead: "a$b$h$5000$r$77" gives five fields and WatchedUserId 77.
    L.Watching = trimmed.back() != '$';
    std::size_t pos = 0;
    std::size_t afterField5 = std::string::npos;
    while (L.Fields.size() < 15) {
        const std::size_t dollar = trimmed.find('$', pos);
        // Text without a closing '$' is not a field, so a watcher's id never lands in Fields.
        if (dollar == std::string::npos) break;
        L.Fields.push_back(trimmed.substr(pos, dollar - pos));
        pos = dollar + 1;
        if (L.Fields.size() == 5) afterField5 = pos;
    }
    // A field that was not sent reads as empty, so a watcher's five-field line gets proxy type 0
    // and the other optional numbers as 0.
    auto field = [&](std::size_t n) -> std::string { return n <= L.Fields.size() ? L.Fields[n - 1] : std::string(); };
    auto bad = [&](const char* name) -> std::optional<LaunchLine> {
        if (badField) *badField = name;
        return std::nullopt;
    };

    L.Account = field(1);
    L.Credential = field(2);
    L.ServerHost = field(3);
    L.RoomText = field(5);
    L.ProxyHost = field(7);
    L.ProxyUser = field(9);
    L.ProxyPassword = field(10);
    // Measured in GBK bytes, as the packet stores them: eight Chinese characters take 16 bytes and
    // just fit.
    if (plat::GbkLength(L.Account) > LoginAccountBytes) return bad("Account");
    if (plat::GbkLength(L.Credential) > LoginCredentialBytes) return bad("Credential");

    const auto port = WholeNumber(field(4), 1, 65535);
    if (!port) return bad("ServerPort");
    L.ServerPort = *port;
    const auto proxyType = WholeNumber(field(6), -32768, 32767);
    if (!proxyType) return bad("ProxyType");
    L.ProxyType = static_cast<plat::Integer>(*proxyType);
    // Proxy type 5 needs a real port, so the lower bound rises to 1 and an empty field is refused.
    const auto proxyPort = WholeNumber(field(8), L.ProxyType == 5 ? 1 : 0, 65535);
    if (!proxyPort) return bad("ProxyPort");
    L.ProxyPort = *proxyPort;
    L.Branded = plat::VbBool(IsOne(field(11)));
    L.HallTitle = field(12);
    L.BrandCaption = field(13);
    const auto propAllowed = WholeNumber(field(14), -32768, 32767);
    if (!propAllowed) return bad("PropAllowed");
    L.PropAllowed = static_cast<plat::Integer>(*propAllowed);
    const auto propInit = WholeNumber(field(15), -32768, 32767);
    if (!propInit) return bad("PropInitArg");
    L.PropInitArg = static_cast<plat::Integer>(*propInit);

    if (L.Watching) {
        const std::string id =
            afterField5 == std::string::npos ? std::string() : plat::Trim(trimmed.substr(afterField5));
        double v = 0;
        auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
        // from_chars also reads "inf" and "nan", hence the isfinite test.
        if (id.empty() || ec != std::errc() || p != id.data() + id.size() || !std::isfinite(v) || v < 0)
            return bad("UserId");
        L.WatchedUserId = v;
    }
    return L;
}

// Account bytes go to 16..31 and credential bytes to 32..271, the packet's last. Shorter texts
// leave zeros behind them, and longer ones are cut at their limit so that neither runs into what
// follows. Both are read from the client, so they must be stored there first.
void BuildLoginPacket(Client& c) {
    auto& p = c.link.LoginPacket; // index i holds byte i - 1
    for (int i = 1; i <= PacketSize; ++i)
        p[i] = 0;
    p[3 + 1] = static_cast<Byte>(CmdLogin);
    p[14 + 1] = 1;
    const std::string account = plat::Utf8ToGbk(c.table.SeatView[0].Account);
    for (std::size_t i = 0; i < account.size() && i < LoginAccountBytes; ++i)
        p[static_cast<int>(16 + i + 1)] = static_cast<Byte>(account[i]);
    const std::string credential = plat::Utf8ToGbk(c.window.PropCredential);
    for (std::size_t i = 0; i < credential.size() && i < LoginCredentialBytes; ++i)
        p[static_cast<int>(32 + i + 1)] = static_cast<Byte>(credential[i]);
}

void FitToScreen(Client& c, int screenWidth, int screenHeight) {
    MainForm& f = MainFormOf(c);
    WindowState& w = c.window;
    // A screen of exactly 1024 by 768 is not small and gets no frame either: the table fills it at
    // scale 1.
    const bool small = screenHeight < 768 || screenWidth < 1024;
    // Each direction on its own: a screen larger than the table that way gets the frame on that side.
    if (screenHeight > 768) {
        f.SetHeight(kFramedHeight);
        f.SetTop(0);
        PaintSkin(c);
        f.Pic1.SetHeight(f.Height() - 420);
        f.Pic1.SetTop(300);
    } else {
        // 15 twips to a pixel: 600 pixels give 9000.
        f.SetHeight(float(screenHeight) * 15.0f);
        f.SetTop(0);
        f.Pic1.SetHeight(f.Height());
        f.Pic1.SetTop(0);
    }
    if (screenWidth > 1024) {
        f.SetWidth(kFramedWidth);
        f.SetLeft(0);
        // Painted again because the frame's pieces are laid out from the width, which has just
        // changed.
        PaintSkin(c);
        f.Pic1.SetWidth(f.Width() - 240);
        f.Pic1.SetLeft(120);
    } else {
        f.SetWidth(float(screenWidth) * 15.0f);
        f.SetLeft(0);
        f.Pic1.SetWidth(f.Width());
        f.Pic1.SetLeft(0);
    }
    if (small) {
        w.ScaleX = kSmallScale;
        w.ScaleY = kSmallScale;
        f.Pic1.SetPicture(f.Pic2.Picture());
        // Sends the table surface behind its sibling controls.
        f.Pic1.ZOrder(1);
        f.Host.Move(6, 192);
        f.Zhuang.Move(45, 192);
        f.Time_Img.Move(6, 223);
        f.Number.Move(53, 224);
    } else {
        w.ScaleX = 1.0f;
        w.ScaleY = 1.0f;
    }
}

void MainForm_Form_Load(Client& c) {
    plat::Process& process = *c.platform.process;
    LinkState& L = c.link;
    WindowState& w = c.window;
    TableState& t = c.table;
    MainForm& f = MainFormOf(c);

    // Comes first, so a second copy stops before it touches sound, controls or the link.
    if (!process.AcquireSingleInstance(w.InstanceName)) Fail(c, SecondCopyText);
    ResetRings(c);
    L.NotYetStarted = -1;
    L.JuNum = 0;
    L.TurnLimit = 8;
    L.HoldDispatch = 0;

    // Must come before WireChrome and FitToScreen, since PaintSkin raises an error without these
    // controls.
    if (!c.parts.Controls) c.parts.Controls = std::make_unique<WindowControls>(f, *c.platform.loop);
    WireChrome(c);
    f.SetKeyPreview(true);
    f.WebBrowser2.SetVisible(false);
    w.ChromeNormal = -1;

    FitToScreen(c, c.platform.desktop->ScreenWidth(), c.platform.desktop->ScreenHeight());
    w.AdNavigateFailed = 0;

    // The tasks stay off while the state is being filled in; the connect step below turns the
    // login task on.
    L.SendTaskOn = L.ReceiveTaskOn = L.LoginTaskOn = L.BlinkTaskOn = false;
    L.LinkCheckOn = L.TurnTimerOn = L.ReadyTimerOn = L.ClockTaskOn = false;
    L.LinkCheckTicks = 0;
    L.LoginTaskTicks = 0;
    w.ClockStart = w.ClockSeconds = c.platform.clock->SecondsSinceMidnight();

    L.CallWordOn = false;
    w.ChatReady = -1;
    L.NoDataTicks = 0;
    L.Connecting = 0;

    c.sound.MusicOn = c.sound.SoundOn = c.sound.VoiceOn = -1;
    BuildSoundTable(c);
    if (c.sound.SoundOn != 0) {
        InitSound(c);
        // Tested again so that a switch-off made by InitSound is respected.
        if (c.sound.SoundOn != 0) {
            StopWave(c);
            PlayWave(c, c.sound.SoundFiles[SoundMusic], true);
            SetWaveVolume(c, 3000);
        }
    }

    L.ReconnectAllowed = 0;
    L.ShuffleStep = 0;
    c.parts.Controls->TimerShuffle.SetEnabled(false);
    c.parts.Controls->LblShuffle.SetVisible(false);
    c.parts.Controls->ImgShuffle.SetVisible(false);
    L.ShufflePending = 0;
    w.ShuffleTexts[0] = "正在随机换座中..";
    w.ShuffleTexts[1] = "正在随机换座中...";
    w.ShuffleTexts[2] = "正在随机换座中....";
    w.ShuffleTexts[3] = "正在随机换座中.....";

    L.TableReset = 0;
    L.ChatBlinkCount = 0;
    L.OthersSeated = 0;
    L.InGame = 0;
    w.WhisperPrefix.clear();
    w.WhisperSeat = 0;

    BuildPictureTables(c);
    LayoutTable(c);

    L.JuNum = 0;
    L.HandInProgress = 0;
    t.LastTileImage = -1;
    L.BlinkImage = -15;

    // The command line. The copy in the process's arguments is overwritten as soon as it is read.
    const std::string line = JoinArguments(process.Arguments());
    std::string badField;
    const std::optional<LaunchLine> parsed = ParseLaunchLine(line, &badField);
    // Done before the result is checked, so a refused line is overwritten too, before Fail's box
    // waits for the player.
    process.ScrubArguments();
    if (!parsed) Fail(c, badField.empty() ? std::string(NoLaunchLineText) : BadLaunchFieldText + badField);
    const LaunchLine& ll = *parsed;
    L.Watching = plat::VbBool(ll.Watching);
    t.SeatView[0].Account = ll.Account;
    w.PropUser = ll.Account;
    w.PropCredential = ll.Credential;
    L.ServerHost = ll.ServerHost;
    L.ServerPort = static_cast<plat::Long>(ll.ServerPort);
    if (w.ScaleX < 1) f.Location.SetFontSize(10);
    // Names of more than 10 characters are set two sizes smaller, so 10 becomes 8 on a small
    // screen.
    if (plat::Len(ll.RoomText) > 10) f.Location.SetFontSize(f.Location.FontSize() - 2);
    f.Location.SetCaption(ll.RoomText);
    f.Location.ZOrder(0);
    if (ll.Watching) t.Player[0].UserId = ll.WatchedUserId;
    L.ProxyType = ll.ProxyType;
    L.ProxyHost = ll.ProxyHost;
    L.ProxyPort = static_cast<plat::Long>(ll.ProxyPort);
    L.ProxyUser = ll.ProxyUser;
    w.ProxyUserLen = static_cast<plat::Byte>(plat::GbkLength(ll.ProxyUser));
    L.ProxyPassword = ll.ProxyPassword;
    w.ProxyPasswordLen = static_cast<plat::Byte>(plat::GbkLength(ll.ProxyPassword));
    w.Branded = ll.Branded;
    if (w.Branded) w.HallTitle = ll.HallTitle;
    w.BrandCaption = ll.BrandCaption;
    w.PropAllowed = ll.PropAllowed;
    w.PropInitArg = ll.PropInitArg;

    f.Sysmsg[0].Clear();
    f.Sysmsg[0].AddItem(ConnectingText);
    TimerBong(c).SetEnabled(false);
    L.LinkUp = true;

    // Needs the account and credential stored above.
    BuildLoginPacket(c);

    if (L.ProxyType == 0) {
        plat::WinsockControl& sock = Winsock1(c);
        sock.SetRemoteHost(L.ServerHost);
        sock.SetRemotePort(static_cast<std::int32_t>(L.ServerPort));
        ++L.ConnectSeq;
        try {
            sock.Connect();
        } catch (const plat::RuntimeError&) {
            // The login task sees a socket that is not connecting and reports the failed connection.
        }
        // Started even when Connect raised an error, because the login task is what reports the
        // failure.
        TimerBong(c).SetEnabled(true);
        L.LoginTaskOn = true;
        L.LoginTaskTicks = 0;
    } else if (L.ProxyType == 5) {
        L.LoginTaskOn = false;
        ProxyConnect(c);
    }

    f.Show();
    if (w.Branded) {
        f.SetCaption(w.BrandCaption);
        L.TurnLimit = 1;
    } else {
        w.HallTitle = DefaultHallTitle;
    }
    LayoutTable2(c);
    t.SeatView[0].SeatFlag = 0;
    L.Reconnected = 0;
    L.PlayerLeft = 0;
    InstallHallWndProc(c);
}

void MainForm_Form_Resize(Client& c) {
    MainForm& f = MainFormOf(c);
    if (f.WindowState() == plat::vbMinimized) {
        for (frmSpeakBox* box : OpenSpeakBoxes(c))
            if (box->Caption() == SpeakBoxCaption) box->Hide();
        return;
    }
    // Switching topmost on and off brings the restored window to the front without keeping it
    // above other programs.
    f.SetTopmost(true);
    f.SetTopmost(false);
    if (c.link.BossKeyed != 0) {
        c.link.TurnLimit = 8;
        c.link.BossKeyed = 0;
    }
    MinimizeHallWindow(c);
    c.link.TimeoutCount = 0;
    if (PropActive(c)) PropFixBuffPos(c);
    if (c.link.JuNum > 0) {
        for (frmSpeakBox* box : OpenSpeakBoxes(c)) {
            if (box->Caption() != SpeakBoxCaption) continue;
            // The fade is stopped before the box is made transparent and hidden, so its timer
            // cannot go on raising the alpha.
            box->tmrFadeIn.SetEnabled(false);
            SetAlpha(*box, 0);
            box->Hide();
            SetTopmost(*box, true);
        }
    }
}

void MainForm_Form_Unload(Client& c, int& cancel) {
    // Zero lets the unload go ahead.
    cancel = 0;
    RemoveHallWndProc(c);
    if (c.sound.SoundOn != 0) StopWave(c);
    if (PropActive(c)) CloseProp(c, 1);
    ReleasePropPlugin(c);
    // Comes last because nothing after it would run: the hook, the sound and the prop plugin are
    // released first.
    c.platform.process->End(0);
}

} // namespace qm
