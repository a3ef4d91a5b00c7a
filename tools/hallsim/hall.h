// The stand-in game hall: the command line it starts the client with, the hall's window and its messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/window_link.h"

namespace hallsim {

// Hall -> client.
constexpr unsigned kHallMsgConnect = 22;
constexpr unsigned kHallMsgLeaveIfIdle = 0x303;
constexpr unsigned kHallMsgLeave = 0x400;
constexpr unsigned kHallMsgQueryState = 0x465;
// Client -> hall.
constexpr unsigned kGameMsgNoSession = 22;
constexpr unsigned kGameMsgSessionUp = 0x303;
constexpr unsigned kGameMsgLeft = 0x400;
constexpr unsigned kGameMsgInHand = 0x465;
constexpr unsigned kGameMsgConnecting = 0x466;
constexpr unsigned kGameMsgHandStarted = 0x467;
// The client restores or minimises the hall window with a system command; the command is in wParam.
constexpr unsigned kWmSysCommand = 0x112;
constexpr long kScMinimize = 0xF020;
constexpr long kScRestore = 0xF120;

constexpr const char* kDefaultHallCaption = "Ombrel山庄";
constexpr const char* kDefaultClientCaption = "VarrowTolvane";

std::string ClientMessageName(unsigned msg, long wParam = 0); // what the client posts to the hall
std::string HallMessageName(unsigned msg);                    // what the hall posts to the client
// "connect", "leave", "leave-idle", "query" or a number (decimal or 0x..); nullopt otherwise.
std::optional<unsigned> ParseHallMessage(const std::string& word);

struct LaunchOptions {
    std::string account = "player1";
    std::string credential;
    std::string server = "127.0.0.1";
    int port = 0;
    std::string room = "练习房";
    int proxyType = 0;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;
    bool branded = false;
    std::string hallTitle;
    std::string brandCaption;
    int propAllowed = 0;
    int propInitArg = 0;
    std::optional<std::string> watchUserId; // watch-only mode: the watched player's numeric id
};

// The client's command line: fields each ended by "$"; a watcher's line ends with the user id instead.
// False (and why) when a field holds a "$", a number is out of range or the watched id is not a number.
bool BuildLaunchLine(const LaunchOptions& o, std::string& line, std::string& error);
// The same line with the credential and the proxy password blanked out, for logs.
std::string MaskedLaunchLine(const LaunchOptions& o);

// The hall's window on the window-message service: records what the client posts and posts to the client.
class Hall {
public:
    struct Received {
        std::uint64_t atMs;
        unsigned msg;
        long wParam;
    };

    Hall(plat::Loop& loop, plat::WindowLink& link, std::string caption, std::string clientCaption);
    bool Open();  // false when the window could not be made findable
    void Close(); // the hall window disappears
    bool IsOpen() const { return window_ != nullptr; }
    // Posts to the client's window; false when the client has no window (yet).
    bool Post(unsigned msg);
    const std::vector<Received>& ReceivedMessages() const { return received_; }
    std::function<void(unsigned msg, long wParam)> OnReceived;

private:
    plat::Loop& loop_;
    plat::WindowLink& link_;
    std::string caption_;
    std::string clientCaption_;
    std::unique_ptr<plat::MessageWindow> window_;
    std::vector<Received> received_;
};

} // namespace hallsim
