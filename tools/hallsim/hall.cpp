/*
 * Builds the line the client is started with, turns window messages into log names and back, and
 * runs the hall's own window. The launch line is checked in full before any of it is written,
 * since its fields are told apart only by their position between "$" signs. A Hall finds the
 * client by its window caption at each post, and keeps every message it receives with the loop's
 * time before passing it to OnReceived. Both directions use some of the same numbers, so the name
 * of a message depends on who sent it.
 */
#include "hall.h"

#include <cerrno>
#include <cstdlib>

namespace hallsim {

namespace {

std::string Hex(unsigned msg) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", msg);
    return buf;
}

// A "$" ends a field on the launch line, so one inside a value would split it and shift every
// field after it.
bool FieldOk(const std::string& name, const std::string& value, std::string& error) {
    if (value.find('$') != std::string::npos) {
        error = name + " must not contain \"$\"";
        return false;
    }
    return true;
}

// Port 0 passes, as it is the default in LaunchOptions; -1 and 65536 are refused.
bool PortOk(const std::string& name, int v, std::string& error) {
    if (v < 0 || v > 65535) {
        error = name + " out of range: " + std::to_string(v);
        return false;
    }
    return true;
}

} // namespace

// For messages from the client only: 0x400 is GameMsgLeft here but HallMsgLeave in
// HallMessageName. wParam counts only for the system command, where it tells restore from
// minimise.
std::string ClientMessageName(unsigned msg, long wParam) {
    switch (msg) {
    case kWmSysCommand:
        switch (wParam) {
        case kScRestore:
            return Hex(msg) + " WM_SYSCOMMAND SC_RESTORE";
        case kScMinimize:
            return Hex(msg) + " WM_SYSCOMMAND SC_MINIMIZE";
        default:
            return Hex(msg) + " WM_SYSCOMMAND " + Hex(static_cast<unsigned>(wParam));
        }
    case kGameMsgNoSession:
        return Hex(msg) + " GameMsgNoSession";
    case kGameMsgSessionUp:
        return Hex(msg) + " GameMsgSessionUp";
    case kGameMsgLeft:
        return Hex(msg) + " GameMsgLeft";
    case kGameMsgInHand:
        return Hex(msg) + " GameMsgInHand";
    case kGameMsgConnecting:
        return Hex(msg) + " GameMsgConnecting";
    case kGameMsgHandStarted:
        return Hex(msg) + " GameMsgHandStarted";
    default:
        return Hex(msg) + " unknown";
    }
}

std::string HallMessageName(unsigned msg) {
    switch (msg) {
    case kHallMsgConnect:
        return Hex(msg) + " HallMsgConnect";
    case kHallMsgLeaveIfIdle:
        return Hex(msg) + " HallMsgLeaveIfIdle";
    case kHallMsgLeave:
        return Hex(msg) + " HallMsgLeave";
    case kHallMsgQueryState:
        return Hex(msg) + " HallMsgQueryState";
    default:
        return Hex(msg) + " unknown";
    }
}

// The four words are tried first, then a number with its base taken from the prefix, so "0x465"
// and "1125" give the same message as "query".
std::optional<unsigned> ParseHallMessage(const std::string& word) {
    if (word == "connect") return kHallMsgConnect;
    if (word == "leave") return kHallMsgLeave;
    if (word == "leave-idle") return kHallMsgLeaveIfIdle;
    if (word == "query") return kHallMsgQueryState;
    // strtoul reads nothing from an empty word and stops at its end, which would otherwise pass as
    // message 0.
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(word.c_str(), &end, 0);
    // Refuses overflow, trailing characters and anything above 16 bits. strtoul accepts a minus
    // sign, so "-0" would come out as 0 without the last test.
    if (errno || *end || v > 0xFFFF || word[0] == '-') return std::nullopt;
    return static_cast<unsigned>(v);
}

// On failure error says why and line keeps its old content; on success error is left untouched.
// The text, port and 16-bit checks apply to a watcher too, even for fields its line does not
// carry.
bool BuildLaunchLine(const LaunchOptions& o, std::string& line, std::string& error) {
    const std::pair<const char*, const std::string*> texts[] = {{"account", &o.account},
                                                                {"credential", &o.credential},
                                                                {"server", &o.server},
                                                                {"room", &o.room},
                                                                {"proxy host", &o.proxyHost},
                                                                {"proxy user", &o.proxyUser},
                                                                {"proxy password", &o.proxyPassword},
                                                                {"hall title", &o.hallTitle},
                                                                {"brand caption", &o.brandCaption}};
    for (auto& [name, value] : texts)
        if (!FieldOk(name, *value, error)) return false;
    if (!PortOk("port", o.port, error) || !PortOk("proxy port", o.proxyPort, error)) return false;
    if (o.proxyType < -32768 || o.proxyType > 32767 || o.propAllowed < -32768 || o.propAllowed > 32767 ||
        o.propInitArg < -32768 || o.propInitArg > 32767) {
        error = "a numeric field is outside 16 bits";
        return false;
    }
    std::vector<std::string> fields = {o.account, o.credential, o.server, std::to_string(o.port), o.room};
    if (o.watchUserId) {
        const std::string& id = *o.watchUserId;
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
            error = "the watched user id must be a number";
            return false;
        }
        line.clear();
        for (const std::string& f : fields)
            line += f + "$";
        line += id;
        return true;
    }
    // Ten more fields make fifteen, each ended by "$". Empty ones keep their place, so with the
    // defaults this part reads 0$$0$$$0$$$0$0$.
    fields.push_back(std::to_string(o.proxyType));
    fields.push_back(o.proxyHost);
    fields.push_back(std::to_string(o.proxyPort));
    fields.push_back(o.proxyUser);
    fields.push_back(o.proxyPassword);
    fields.push_back(o.branded ? "1" : "0");
    fields.push_back(o.hallTitle);
    fields.push_back(o.brandCaption);
    fields.push_back(std::to_string(o.propAllowed));
    fields.push_back(std::to_string(o.propInitArg));
    line.clear();
    for (const std::string& f : fields)
        line += f + "$";
    return true;
}

// Works on a copy, so the real options stay as they are. An empty secret stays empty, which lets
// the log show whether one was given. If the line cannot be built, the reason is returned in
// brackets.
std::string MaskedLaunchLine(const LaunchOptions& o) {
    LaunchOptions m = o;
    if (!m.credential.empty()) m.credential = "***";
    if (!m.proxyPassword.empty()) m.proxyPassword = "***";
    std::string line, error;
    return BuildLaunchLine(m, line, error) ? line : "(" + error + ")";
}

Hall::Hall(plat::Loop& loop, plat::WindowLink& link, std::string caption, std::string clientCaption)
    : loop_(loop), link_(link), caption_(std::move(caption)), clientCaption_(std::move(clientCaption)) {}

// Calling it again while the window is open keeps that window. The callback holds this object's
// address, so a Hall must not move while its window is open.
bool Hall::Open() {
    if (window_) return true;
    window_ = std::make_unique<plat::MessageWindow>(link_, caption_, [this](unsigned msg, long wParam, long) -> long {
        // Recorded first, so that a handler looking at ReceivedMessages already finds the message
        // it is called for.
        received_.push_back({loop_.NowMs(), msg, wParam});
        if (OnReceived) OnReceived(msg, wParam);
        return 0;
    });
    // Without a handle the window object is dropped again, so that IsOpen stays false and a later
    // Open can retry.
    if (!window_->Handle()) {
        window_.reset();
        return false;
    }
    return true;
}

// Only the window goes; the messages received so far stay, and Open can make a new window.
void Hall::Close() {
    window_.reset();
}

// Looked up afresh each time, so the client may start after the hall or come back with another
// window.
bool Hall::Post(unsigned msg) {
    plat::Hwnd h = link_.FindWindow(clientCaption_);
    return h != 0 && link_.PostMessage(h, msg, 0, 0);
}

} // namespace hallsim
