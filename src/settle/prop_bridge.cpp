/*
 * Connects the table to the item plug-in, an object whose members are called by name with Variant
 * arguments. InitProp creates and starts it, PropQueueStep fetches what it has queued and carries
 * that out on the table, SettlementStep lets it change the hand's scores before they are shown,
 * and CloseProp stops it. PropState steers all of this: below 1 the plug-in is not running, 1
 * means running and 2 running with chests. What comes back is checked for type and range before it
 * reaches the client's state.
 */
#include "settle/prop_bridge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

#include "client/client.h"
#include "link/link_state.h"
#include "link/table_commands.h"
#include "platform/core/files.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/runtime_error.h"
#include "platform/core/text.h"
#include "platform/io/plugin_host.h"
#include "settle/prop_chest.h"
#include "window/chat_input.h"
#include "window/keys.h"
#include "window/player_card.h"
#include "window/talk.h"

namespace qm {

using plat::Integer;
using plat::Long;
using plat::Variant;
using plat::VariantArray;
using plat::VariantType;

namespace {

// Counted in characters, not in the display columns of DisplayWidth.
constexpr int TickerWidth = 45;

// Makes the host on first use. A registry already set in the state is used as it is; otherwise one
// is created and owned here. The host is built on that registry, so the registry must stay as long
// as the host does.
plat::PluginHost& HostOf(Client& c) {
    PropBridgeState& P = c.prop;
    if (!P.Host) {
        if (!P.Registry) {
            P.OwnRegistry = std::make_unique<plat::Registry>();
            P.Registry = P.OwnRegistry.get();
        }
        P.Host = std::make_unique<plat::PluginHost>(*P.Registry, c.platform.process->TrustedProgramFolder());
    }
    return *P.Host;
}

// Whole-number element (i, j) of an array the plug-in filled; 0 when it is not there or not a number.
long long IntAt(const Variant& v, int i, int j = 0) {
    if (v.Type() != VariantType::Array) return 0;
    const VariantArray& a = v.GetArray();
    // A negative offset means the indexes lie outside the array, so a smaller array than expected
    // reads as zeros.
    if (a.Offset(i, j) < 0) return 0;
    const VariantType t = a.ElementType();
    if (t == VariantType::String) return 0;
    if (t == VariantType::Single || t == VariantType::Double) {
        const double r = a.GetReal(i, j);
        // Keeps the conversion below in range; infinities and NaN become 0. Halves round to the
        // even neighbour: 2.5 gives 2 and 3.5 gives 4.
        if (!std::isfinite(r) || std::fabs(r) > 2147483647.0) return 0;
        return static_cast<long long>(plat::RoundHalfEven(r));
    }
    return a.GetInt(i, j);
}

// Like IntAt, but keeps fractions. Whole-number arrays are widened, and a value that is not finite
// becomes 0.
double RealAt(const Variant& v, int i, int j = 0) {
    if (v.Type() != VariantType::Array) return 0;
    const VariantArray& a = v.GetArray();
    if (a.Offset(i, j) < 0) return 0;
    const VariantType t = a.ElementType();
    if (t == VariantType::String) return 0;
    const double r =
        (t == VariantType::Single || t == VariantType::Double) ? a.GetReal(i, j) : static_cast<double>(a.GetInt(i, j));
    return std::isfinite(r) ? r : 0;
}

// Elements of an array of another type are not converted to text; they read as an empty string.
std::string StringAt(const Variant& v, int i, int j = 0) {
    if (v.Type() != VariantType::Array) return {};
    const VariantArray& a = v.GetArray();
    if (a.Offset(i, j) < 0 || a.ElementType() != VariantType::String) return {};
    return a.GetString(i, j);
}

// Saturates instead of wrapping, so an oversized coordinate stays large with the same sign.
// ClampInteger does the same for 16 bits: 40000 becomes 32767.
Long ClampLong(long long v) {
    return static_cast<Long>(
        std::clamp<long long>(v, std::numeric_limits<Long>::min(), std::numeric_limits<Long>::max()));
}
Integer ClampInteger(long long v) {
    return static_cast<Integer>(std::clamp<long long>(v, -32768, 32767));
}

// An upper bound of 1-dimensional array, or -1 when the variable holds none.
int UpperBound(const Variant& v) {
    // An array of two dimensions also gives -1, so comparing the result with an expected bound
    // checks type, dimensions and length in one step.
    if (v.Type() != VariantType::Array || v.GetArray().Dimensions() != 1) return -1;
    return v.GetArray().UBound(1);
}

// VariantArray takes a lower bound and a count, so LongArray(2) has the elements 0 and 1, and
// LongArray2(4, 2) runs from (0, 0) to (3, 1).
Variant LongArray(int count) {
    return Variant::Array(VariantArray(VariantType::Long, 0, count));
}
Variant LongArray2(int count1, int count2) {
    return Variant::Array(VariantArray(VariantType::Long, 0, count1, 0, count2));
}

// A whole number the plug-in answered; nothing for a text, an array or an empty answer.
std::optional<long long> WholeOf(const Variant& v) {
    switch (v.Type()) {
    case VariantType::Boolean:
    case VariantType::Byte:
    case VariantType::Integer:
    case VariantType::Long:
        return v.RawInt();
    case VariantType::Single:
    case VariantType::Double:
        // The same limit as in IntAt, but here an unusable number gives no value, so the caller
        // picks its own default.
        if (!std::isfinite(v.RawReal()) || std::fabs(v.RawReal()) > 2147483647.0) return std::nullopt;
        return static_cast<long long>(plat::RoundHalfEven(v.RawReal()));
    default:
        return std::nullopt;
    }
}

// Plug-in coins as the sheet keeps them: whole coins, within what a sum of four seats can hold.
std::int64_t CoinsOf(double amount) {
    // Four seats at the limit make 4e15, far inside 64 bits. The amount must not be NaN, which
    // clamp would let through; RealAt has already turned that into 0.
    constexpr double Limit = 1e15;
    return static_cast<std::int64_t>(std::llround(std::clamp(amount, -Limit, Limit)));
}

// A picture the component hands back that cannot be had (undecodable, too large, no memory left) is no picture.
plat::Picture PictureOf(const Variant& v) {
    if (v.Type() != VariantType::Picture || v.PictureBytes().empty()) return {};
    const std::string& b = v.PictureBytes();
    try {
        return plat::TryLoadPicture(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// VB's Val for a queue entry's number: leading blanks, an optional sign, digits; anything out of the Integer
// range gives nothing.
std::optional<Integer> IntegerValue(const std::string& text) {
    // "  12ab" gives 12, "-5" gives -5, a text without digits gives 0 and "40000" gives nothing.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long long v = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars reads a minus sign but no plus sign, so the plus is skipped by hand.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    if (end == first) return Integer{0};
    if (v < -32768 || v > 32767) return std::nullopt;
    return static_cast<Integer>(v);
}

void LabelHidden(MainForm& f) {
    f.LbProp.SetCaption("");
    f.LbProp.SetVisible(false);
}

// The chest pictures removed: the loaded ones unloaded, the designed one hidden and disabled.
void RemoveChestPictures(Client& c) {
    // Element 0 belongs to the control array's design and cannot be unloaded; the others were
    // loaded by InitProp.
    PropControls* k = PropControlsOf(c);
    if (!k) return;
    for (int i : k->ImgProp.Indices())
        if (i != 0) k->ImgProp.Unload(i);
    k->ImgProp[0].SetVisible(false);
    k->ImgProp[0].SetEnabled(false);
}

// Expects the nine arguments of GetBaoInfo in the order InitProp builds them; 5 and 7 are
// pictures, the others number arrays. Elements the plug-in left out are stored as 0, and values
// too large for their field are clamped.
void TakeChestGeometry(PropBridgeState& P, const std::vector<Variant>& a) {
    for (int i = 0; i <= ChestUpper; ++i)
        for (int j = 0; j <= 1; ++j)
            P.ChestPos(i, j) = ClampLong(IntAt(a[0], i, j));
    for (int j = 0; j <= 1; ++j) {
        P.ChestCentre[j] = ClampLong(IntAt(a[1], j));
        P.ChestLabelPos[j] = ClampLong(IntAt(a[3], j));
        P.ChestTiming[j] = ClampInteger(IntAt(a[4], j));
        P.ChestSize[j] = ClampLong(IntAt(a[6], j));
        P.PrizeSize[j] = ClampLong(IntAt(a[8], j));
    }
    for (int v = 0; v <= 3; ++v)
        for (int j = 0; j <= 1; ++j)
            P.SeatPrizePos(v, j) = ClampLong(IntAt(a[2], v, j));
    P.ChestPicture = PictureOf(a[5]);
    P.PrizePicture = PictureOf(a[7]);
}

} // namespace

// ---- calls into the component ----

Variant CallProp(Client& c, std::string_view member, std::vector<Variant*> args) {
    std::shared_ptr<plat::PluginObject> obj = c.prop.PropPlugin; // kept alive across a call that closes it
    if (!obj) return {};
    try {
        // The arguments go in as pointers, which lets the component write its answers into the
        // caller's variables. A missing plug-in and a failed call both return an empty Variant, so
        // callers that need an answer supply a default.
        return obj->Invoke(member, std::span<Variant* const>(args.data(), args.size()));
    } catch (const plat::RuntimeError&) {
        return {};
    }
}

void PropRecMsg(Client& c, Packet& packet) {
    // The plug-in gets a copy of the bytes; the caller's packet stays unchanged.
    Variant bytes = Variant::Array(VariantArray::FromBytes(std::vector<std::uint8_t>(packet.begin(), packet.end())));
    CallProp(c, "Rec_MSG", {&bytes});
}

void PropRecState(Client& c, int kind, bool on, std::optional<int> view) {
    // Without a view the member is called with two arguments, not with a placeholder for the
    // third.
    Variant k = Variant::Integer(static_cast<Integer>(kind)), s = Variant::Boolean(on);
    if (view) {
        Variant v = Variant::Integer(static_cast<Integer>(*view));
        CallProp(c, "rec_state", {&k, &s, &v});
    } else {
        CallProp(c, "rec_state", {&k, &s});
    }
}

void PropSetKeyDown(Client& c, int keyCode) {
    Variant k = Variant::Integer(ClampInteger(keyCode));
    CallProp(c, "SetKeyDown", {&k});
}
void PropSetBankState(Client& c, int state) {
    Variant s = Variant::Integer(ClampInteger(state));
    CallProp(c, "setbankstate", {&s});
}
void PropUpdataMyProp(Client& c, bool on) {
    Variant v = Variant::Boolean(on);
    CallProp(c, "UpdataMyProp", {&v});
}
void PropFixBuffPos(Client& c) {
    CallProp(c, "FixBuffPos", {});
}
void PropInitShowNext(Client& c, bool on) {
    Variant v = Variant::Boolean(on);
    CallProp(c, "InitShowNext", {&v});
}
void PropShowGif(Client& c, bool on) {
    Variant one = Variant::Integer(1), v = Variant::Boolean(on);
    CallProp(c, "ShowGif", {&one, &v});
}
void ClearUser(Client& c, Integer view) {
    Variant v = Variant::Integer(view);
    CallProp(c, "ClearUser", {&v});
}
void InitShowEnd(Client& c) {
    CallProp(c, "InitShowEnd", {});
}

// Empties the plug-in's score lines, amounts and chest texts. ClearPropShow clears the first two
// as well but leaves the chest texts alone.
void ClearPropScoreData(Client& c) {
    c.settle.PropLines.Fill("");
    c.settle.PropScore.Fill(0);
    c.prop.ChestData.Fill("");
}

// ---- starting and closing ----

bool InitProp(Client& c) {
    // Returns true when the plug-in is running and polling is on. An object left over from an
    // earlier start skips creation and registration and goes straight to Initdll; CloseProp leaves
    // such an object behind until ReleasePropPlugin drops it.
    PropBridgeState& P = c.prop;
    MainForm& f = MainFormOf(c);
    f.Bank.SetVisible(true);
    f.Bank.ZOrder(0);
    f.SetKeyPreview(true);
    c.platform.random->Randomize();
    P.RewardNames.Fill("");

    if (!P.PropPlugin) {
        if (c.link.LoggedIn == 0) {
            P.PropState = -1;
            return false;
        }
        const std::filesystem::path folder = c.platform.process->TrustedProgramFolder();
        // The empty folder is tested first, because joined to it a relative module name would be
        // looked up from the current directory.
        if (folder.empty() || !plat::FileExists(folder / PropModuleFile)) {
            P.PropState = -1;
            return false;
        }
        plat::PluginHost& host = HostOf(c);
        // Registration stands in for the installer's registration run; its result shows in the creation.
        const bool registered = host.RegisterModule(folder / PropModuleFile);
        // Copied before the creation attempt, so the message below gives the registration's own
        // error whatever creation leaves in the host.
        const std::string why = host.LastError();
        try {
            P.PropPlugin = host.CreateObject(PropProgId);
        } catch (const plat::RuntimeError&) {
            // The next user-information command tries again, registration included. A registration that failed
            // (a store that cannot be written, a refused module) is said once, not left as "not registered".
            if (!registered && why != P.ReportedRegistrationError) {
                c.platform.process->WriteError("qmrox: the item plug-in cannot be registered: " + why);
                P.ReportedRegistrationError = why;
            }
            return false;
        }
        // Companions are optional: a missing file is passed over and a failed registration does
        // not stop the start.
        for (const char* companion : PropCompanionModules)
            if (plat::FileExists(folder / companion)) host.RegisterModule(folder / companion);
    }
    // Catches the case the block above skips: an object that already exists while nobody is logged
    // in.
    if (!P.PropPlugin || c.link.LoggedIn == 0) {
        P.PropState = -1;
        return false;
    }

    // Nothing calls the plug-in while it starts.
    P.PropState = -1;
    try {
        Variant user = Variant::String(c.window.PropUser);
        Variant credential = Variant::String(c.window.PropCredential);
        Variant dll = Variant::String("DLL");
        Variant hwnd = Variant::Long(f.hWnd());
        Variant config = Variant::String(PropConfigName);
        Variant self = Variant::Object(P.PropPlugin);
        // Initdll takes its arguments by position: six values, seven omitted ones, then the scale
        // and the init argument, fifteen in all. Changing the number of omitted ones would shift
        // the last two.
        std::vector<Variant> omitted(7, Variant::Missing());
        // 1 stands for an unscaled window and 2 for any other vertical scale.
        Variant scale = Variant::Integer(c.window.ScaleY == 1.0f ? 1 : 2);
        Variant initArg = Variant::Integer(c.window.PropInitArg);
        std::vector<Variant*> args = {&user, &credential, &dll, &hwnd, &config, &self};
        for (Variant& o : omitted)
            args.push_back(&o);
        args.push_back(&scale);
        args.push_back(&initArg);
        // A reference of its own keeps the object alive through both calls even if P.PropPlugin is
        // reset meanwhile.
        std::shared_ptr<plat::PluginObject> obj = P.PropPlugin;
        const bool started = obj->Invoke("Initdll", std::span<Variant* const>(args.data(), args.size())).AsBoolean();
        self = Variant();
        if (!started) {
            // A refused start drops the object, so the next InitProp creates a new one.
            P.PropPolling = 0;
            P.PropState = 0;
            P.PropPlugin.reset();
            return false;
        }
        // Arrays are sized beforehand for the plug-in to fill, and the two pictures start empty.
        // TakeChestGeometry reads these entries by index, so the order must match there.
        std::vector<Variant> bao = {LongArray2(ChestCount, 2),
                                    LongArray(2),
                                    LongArray2(4, 2),
                                    LongArray(2),
                                    Variant::Array(VariantArray(VariantType::Integer, 0, 2)),
                                    Variant(),
                                    LongArray(2),
                                    Variant(),
                                    LongArray(2)};
        std::vector<Variant*> baoArgs;
        for (Variant& v : bao)
            baoArgs.push_back(&v);
        const bool chests =
            obj->Invoke("GetBaoInfo", std::span<Variant* const>(baoArgs.data(), baoArgs.size())).AsBoolean();
        // The geometry is stored before PropState rises, so whatever tests the state finds the
        // positions in place.
        TakeChestGeometry(P, bao);
        P.PropState = chests ? 2 : 1;
    } catch (const plat::RuntimeError&) {
        // The failing call leaves the plug-in off for good, and a half-started object is not kept: nothing may call
        // it later (the user information, the seats) as if it had started.
        P.PropPolling = 0;
        // PropState still holds the -1 set before the try, also when Initdll succeeded and
        // GetBaoInfo failed.
        P.PropPlugin.reset();
        return false;
    }

    if (PropControls* k = PropControlsOf(c)) {
        k->ImgProp[0].SetVisible(false);
        k->ImgProp[0].SetEnabled(false);
        for (int i = 1; i <= ChestUpper; ++i) {
            // An earlier start may have left the element loaded, and loading an existing index
            // again is an error in a VB control array.
            plat::Image& im = k->ImgProp.Exists(i) ? k->ImgProp[i] : k->ImgProp.Load(i);
            im.SetVisible(false);
            im.SetEnabled(false);
        }
    }
    // Polling goes on last, when state, geometry and pictures are ready.
    P.PropPolling = -1;
    return true;
}

void CloseProp(Client& c, Integer reason) {
    PropBridgeState& P = c.prop;
    // Lets one InitExit through per start: a second call finds PropState at 0 and returns.
    if (P.PropState < 1) return;
    Variant r = Variant::Integer(reason);
    // Sent while the plug-in still counts as running; the state drops afterwards, and then the
    // timer, the chest round and the pictures are shut down.
    CallProp(c, "InitExit", {&r});
    P.PropState = 0;
    P.PropPolling = 0;
    ++P.CloseCount;
    if (PropControls* k = PropControlsOf(c)) k->TimerProp.SetEnabled(false);
    c.link.ChestActive = 0;
    P.RewardRunning = 0;
    RemoveChestPictures(c);
    LabelHidden(MainFormOf(c));
}

void ReleasePropPlugin(Client& c) {
    c.prop.PropPlugin.reset();
}

// ---- what it shows ----

void ClearPropShow(Client& c) {
    // Runs once, then stays idle until PropShowCleared is set back to 0.
    if (c.link.PropShowCleared != 0) return;
    c.link.PropShowCleared = plat::VbTrue;
    if (PropControls* k = PropControlsOf(c)) {
        for (plat::Image* im : k->ImgProp.Elements()) {
            if (im->Visible() || im->Enabled()) {
                im->SetVisible(false);
                im->SetEnabled(false);
            }
        }
    }
    if (MainFormOf(c).LbProp.Visible()) LabelHidden(MainFormOf(c));
    if (c.prop.PropState > 0) PropInitShowNext(c, true);
    c.settle.PropLines.Fill("");
    c.settle.PropScore.Fill(0);
}

void ShowPropLabel(Client& c, const std::string& text, const plat::VbArray<Long, 0, 3>& rect,
                   const plat::VbArray<Long, 0, 4>& style) {
    PropBridgeState& P = c.prop;
    plat::Label& lb = MainFormOf(c).LbProp;
    // Hidden while it is moved and restyled, so no half-changed label is seen.
    lb.SetVisible(false);
    // rect holds width, height, left and top, while Move wants left and top first. Negative sizes
    // become 0.
    lb.Move(static_cast<float>(rect[2]), static_cast<float>(rect[3]), static_cast<float>(std::max<Long>(rect[0], 0)),
            static_cast<float>(std::max<Long>(rect[1], 0)));
    // A size outside the range keeps the label's present font size.
    if (style[2] >= 1 && style[2] <= 2048) lb.SetFontSize(static_cast<float>(style[2]));
    // Keeps the three colour bytes and drops the highest byte.
    lb.SetForeColor(static_cast<plat::Color>(style[3] & 0xFFFFFF));
    lb.SetAlignment(style[4] >= 0 && style[4] <= 2 ? static_cast<int>(style[4]) : 0);
    lb.SetCaption(text);
    lb.SetVisible(true);
    lb.ZOrder(0);
    if (style[1] < 1 || style[0] < 1) return; // stays until something else hides it
    // style(0) is the timer interval in milliseconds, capped at 65535, the most a VB timer takes.
    // style(1) goes to PropLabelTime, and the tick count starts again from 0.
    if (PropControls* k = PropControlsOf(c))
        k->TimerProp.SetInterval(static_cast<int>(std::min<Long>(style[0], 65535)));
    P.PropLabelTime = ClampInteger(style[1]);
    P.PropLabelTicks = 0;
    P.PropLabelTimed = plat::VbTrue;
    if (PropControls* k = PropControlsOf(c)) k->TimerProp.SetEnabled(true);
}

void AddPropHistory(Client& c, const std::string& line) {
    AddChatHistoryLine(c, line);
}

void AddTickerLine(Client& c, const std::string& line) {
    auto& s = MainFormOf(c).Sysmsg;
    // Two lines are kept, the older in s[0]. Lines A, B and C in turn show A, then A and B, then B
    // and C.
    if (s[1].ListCount() == 0) {
        if (s[0].ListCount() == 0) {
            s[0].AddItem(line);
        } else {
            s[1].Clear();
            s[1].AddItem(line);
        }
        return;
    }
    // Must be read before s[1] is cleared.
    const std::string older = s[1].List(0);
    s[0].Clear();
    s[0].AddItem(older);
    s[1].Clear();
    s[1].AddItem(line);
}

void PropMessage(Client& c, std::string& text) {
    // The history gets the whole text before it is cut. The cut is made in the caller's string,
    // which holds the short form afterwards.
    AddPropHistory(c, text);
    text = plat::Left(text, TickerWidth);
    AddTickerLine(c, text);
}

Integer DisplayWidth(std::string_view text) {
    long width = 0;
    const std::size_t n = plat::Len(text);
    // CharAt counts from 1. A half-width letter followed by a full-width character gives 1 + 2 =
    // 3.
    for (std::size_t i = 1; i <= n; ++i)
        width += plat::IsHalfWidthChar(plat::CharAt(text, i)) ? 1 : 2;
    return ClampInteger(width);
}

// ---- the scheduler's steps ----

bool PropQueueStep(Client& c) {
    PropBridgeState& P = c.prop;
    // A plug-in that is not running is no failure here; false is kept for one that stops while its
    // entries are being handled.
    if (P.PropState < 1) return true;
    const long long queued = WholeOf(CallProp(c, "CheckSendBuff", {})).value_or(0);
    // Limits the work of one step. No answer, or a count of 0 or less, runs no round at all.
    const long long n = std::min<long long>(queued, PropQueueLimit);
    for (long long e = 0; e < n; ++e) {
        P.PropKind = -1;
        // Handling the previous entry may have closed the plug-in, so the state is tested again
        // before each fetch.
        if (P.PropState < 1) return false;
        Variant picture;
        Variant notice = Variant::String(P.PropNotice);
        // The buffers are made anew for each entry, so nothing from the previous one can be taken
        // for an answer.
        Variant packet = Variant::Array(VariantArray(VariantType::Byte, 0, PacketSize));
        Variant kind = Variant::Integer(P.PropKind);
        Variant rect = Variant::Array(VariantArray(VariantType::Long, 0, 4));
        Variant style = Variant::Array(VariantArray(VariantType::Long, 0, 5));
        CallProp(c, "GetSendBuff", {&picture, &notice, &packet, &kind, &rect, &style});
        P.PropPicture = picture;
        P.PropNotice = notice.Type() == VariantType::String ? notice.AsString() : std::string();
        // A kind that is not a number becomes -1, and an oversized one is clamped.
        P.PropKind = ClampInteger(WholeOf(kind).value_or(-1));
        switch (P.PropKind) {
        case PropKindText:
            if (!P.PropNotice.empty()) {
                PropMessage(c, P.PropNotice);
                P.PropNotice.clear();
            }
            break;
        case PropKindLabel:
            // The rectangle must have exactly four elements. The style is not measured: elements
            // missing from it read as 0, which leaves the font size alone and the label without a
            // time limit.
            if (!P.PropNotice.empty() && UpperBound(rect) == 3) {
                for (int i = 0; i <= 3; ++i)
                    P.PropLabelRect[i] = ClampLong(IntAt(rect, i));
                for (int i = 0; i <= 4; ++i)
                    P.PropLabelStyle[i] = ClampLong(IntAt(style, i));
                ShowPropLabel(c, P.PropNotice, P.PropLabelRect, P.PropLabelStyle);
                // PropNotice is handed to the next GetSendBuff as the starting value, so a text
                // left here could be shown twice.
                P.PropNotice.clear();
                P.PropLabelRect.Fill(0);
                P.PropLabelStyle.Fill(0);
            }
            break;
        case PropKindPacket:
            // The bound is tested first, since it is -1 for anything but a one-dimensional array
            // and so guards GetArray. Only a zero-based byte array of exactly PacketSize elements
            // is sent.
            if (UpperBound(packet) == PacketSize - 1 && packet.GetArray().ElementType() == VariantType::Byte &&
                packet.GetArray().LBound(1) == 0) {
                std::vector<std::uint8_t> bytes = packet.GetArray().Bytes();
                SendRawPacket(c, std::span<Byte>(bytes.data(), bytes.size()));
            }
            break;
        case PropKindSeatClick:
            // Clicks are accepted for the other three views, hovering also for view 0. A text
            // without a number gives 0, which the click range refuses.
            if (const auto v = IntegerValue(P.PropNotice); v && *v >= 1 && *v <= 3) Tou_Click(c, *v);
            break;
        case PropKindKey:
            if (const auto v = IntegerValue(P.PropNotice)) Pic1_KeyDown(c, *v, 0);
            break;
        case PropKindSeatHover:
            if (const auto v = IntegerValue(P.PropNotice); v && *v >= 0 && *v <= 3) Tou_MouseMove(c, *v);
            break;
        default:
            break;
        }
    }
    return true;
}

void ShowHandSettlement(Client& c) {
    if (c.link.UsePropSettlement != 0)
        ShowPropSettlement(c);
    else
        ShowNormalSettlement(c);
}

bool SettlementStep(Client& c) {
    PropBridgeState& P = c.prop;
    LinkState& L = c.link;
    // With nothing pending the step is done. It returns false in one case, when the plug-in is not
    // running and the settlement had to be shown without it.
    if (L.SettlementPending == 0) return true;
    auto show = [&] {
        ShowHandSettlement(c);
        // Tested here because show also serves the branch in which the plug-in is off.
        if (P.PropState >= 1) PropInitShowNext(c, false);
    };
    if (P.PropState < 1) {
        L.SettlementPending = 0;
        show();
        return false;
    }
    // No plug-in scores came for this hand, so it is settled without asking GetScoreInfo.
    if (P.PropScoreReady == 0) {
        L.SettlementPending = 0;
        show();
        return true;
    }
    // Text lines, amounts and chest texts go out and come back in the same variables. The chest
    // array is 2 by 4, with the kind of text first and the view second.
    Variant lines = Variant::Array(VariantArray(VariantType::String, 0, 4));
    Variant scores = Variant::Array(VariantArray(VariantType::Double, 0, 4));
    Variant chest = Variant::Array(VariantArray(VariantType::String, 0, 2, 0, 4));
    for (int v = 0; v <= 3; ++v) {
        lines.GetArray().SetString(v, c.settle.PropLines[v]);
        scores.GetArray().SetReal(v, static_cast<double>(c.settle.PropScore[v]));
        for (int k = 0; k <= 1; ++k)
            chest.GetArray().SetString(k, P.ChestData(k, v), v);
    }
    // An answer other than 1, or a failed call, leaves both flags set and copies nothing back, so
    // the next step asks again.
    if (WholeOf(CallProp(c, "GetScoreInfo", {&lines, &scores, &chest})).value_or(0) != 1) return true;
    for (int v = 0; v <= 3; ++v) {
        c.settle.PropLines[v] = StringAt(lines, v);
        // Doubles hold whole numbers exactly up to about 9e15, so an amount within the limit of
        // CoinsOf survives the round trip unchanged.
        c.settle.PropScore[v] = CoinsOf(RealAt(scores, v));
        for (int k = 0; k <= 1; ++k)
            P.ChestData(k, v) = StringAt(chest, k, v);
    }
    // The flags are cleared before anything is shown, so a step that runs meanwhile does not
    // settle the same hand twice.
    P.PropScoreReady = 0;
    L.SettlementPending = 0;
    L.ChestPicked = 0;
    // With chests the round starts here and the sheet is not opened by this step.
    if (P.PropState == 2)
        StartChestRound(c);
    else
        show();
    return true;
}

// ---- the plug-in's table controls ----

PropControls* PropControlsOf(Client& c) {
    PropBridgeState& P = c.prop;
    // Made on first use: touching a control loads the main window, which must wait for its own Load.
    if (!P.Controls) {
        P.Controls = std::make_unique<PropControls>(MainFormOf(c).Pic1, *c.platform.loop);
        // The handlers are attached together with the creation, so they are set once. They hold a
        // reference to the client, which owns these controls through its state.
        P.Controls->ImgProp.OnClick = [&c](int index) { ImgProp_Click(c, index); };
        P.Controls->TimerProp.OnTimer = [&c] { TimerProp_Timer(c); };
    }
    return P.Controls.get();
}

void WirePropControls(Client& c) {
    MainForm& f = MainFormOf(c);
    f.Bank.OnClick = [&c] { Bank_Click(c); };
    f.Bank.OnMouseMove = [&c](int button, int shift, float x, float y) { Bank_MouseMove(c, button, shift, x, y); };
}

bool PropActive(const Client& c) {
    return c.prop.PropState >= 1;
}

bool PropSetUserinfo(Client& c, const SetUserinfoArgs& a) {
    // The eight arguments are positional, and the order of the call below is what the plug-in
    // receives.
    Variant nick = Variant::String(a.Nickname), account = Variant::String(a.Account),
            seat = Variant::Integer(a.SeatBit), view = Variant::Integer(a.View), flag = Variant::Boolean(a.HasCredit),
            sex = Variant::Integer(a.Sex), title = Variant::String(a.Title), avatar = Variant::String(a.Avatar);
    const Variant r = CallProp(c, "SetUserinfo", {&nick, &account, &seat, &view, &flag, &sex, &title, &avatar});
    // Accepts a Boolean or a non-zero whole number as yes. A failed call, a text or an empty
    // answer counts as no, and 0.4 rounds to 0 and is no as well.
    return r.Type() == VariantType::Boolean ? r.AsBoolean() : WholeOf(r).value_or(0) != 0;
}

void PropAinit(Client& c, const std::string& file) {
    Variant f = Variant::String(file);
    CallProp(c, "Ainit", {&f});
}

} // namespace qm
