// Start-up of the game window: the hall's command line, the login packet, the screen fit, and the load, resize
// and unload events of MainForm.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/vb.h"

namespace qm {

struct Client;

inline constexpr const char* SecondCopyText = " VarrowTolvane游戏已经运行！";
inline constexpr const char* NoLaunchLineText = "本游戏需从游戏大厅中启动！";
inline constexpr const char* BadLaunchFieldText = "启动参数错误：";
inline constexpr const char* WarningTitle = "警告";
inline constexpr const char* ConnectingText = "正在连接服务器...";
inline constexpr const char* DefaultHallTitle = "Ombrel山庄";
constexpr plat::Integer CmdLogin = 18;
// Room in the login packet: the account's 16 bytes, then the credential up to the end.
constexpr std::size_t LoginAccountBytes = 16;
constexpr std::size_t LoginCredentialBytes = 240;

// What the command line gives, before it is written into the client.
struct LaunchLine {
    bool Watching = false;
    std::vector<std::string> Fields; // the fields read, 1-based in the table: Fields[0] is field 1
    std::string Account, Credential, ServerHost, RoomText, ProxyHost, ProxyUser, ProxyPassword;
    std::string HallTitle, BrandCaption;
    long ServerPort = 0;
    plat::Integer ProxyType = 0;
    long ProxyPort = 0;
    plat::Integer Branded = 0;
    plat::Integer PropAllowed = 0;
    plat::Integer PropInitArg = 0;
    double WatchedUserId = 0;
};

// The arguments as one line: joined with single blanks, then trimmed.
std::string JoinArguments(const std::vector<std::string>& args);
// Reads the trimmed line. Empty optional and the field's name in *badField when a field is unusable (a
// number that is not one, a port outside 1..65535, an account or credential too long for the login packet);
// *badField stays empty for an empty line.
std::optional<LaunchLine> ParseLaunchLine(const std::string& trimmed, std::string* badField);
// The 272-byte login packet.
void BuildLoginPacket(Client& c);

// The screen fit of the load event: window size, frame, table surface, scale and the small-screen places.
void FitToScreen(Client& c, int screenWidth, int screenHeight);

void MainForm_Form_Load(Client& c);
void MainForm_Form_Resize(Client& c);
void MainForm_Form_Unload(Client& c, int& cancel);

} // namespace qm
