// The login result (18) and the dealer decisions (26).
#pragma once
#include <string_view>

#include "link/command_table.h"

namespace qm {

constexpr Integer CmdLogin = 18;
constexpr Integer LoginAccepted = 1;
constexpr Integer LoginStartFailed = 2;

inline constexpr const char* LoginStartFailedText = "启动游戏失败，请重新在大厅就座后进入游戏！";
inline constexpr const char* LoginRejectedText = "验证错误，请重新登陆游戏！";
inline constexpr const char* LoginOkText = "连接服务器成功！";
// The welcome line of an accepted login, followed by a blank and the operator's web address.
inline constexpr const char* WelcomeText = "欢迎进入Ombrel游戏中心";
inline constexpr const char* OperatorSite = "www.ombrel.com";

// Dealer-decision kinds (Arg(1) of command 26).
constexpr Integer PullResult = 0;
constexpr Integer PullPrompt = 1;
constexpr Integer PullAnswer = 2;
constexpr Integer SitPrompt = 5;
constexpr Integer SitAnswer = 6;
constexpr Integer SitResult = 7;
// Ticks an open decision waits for the own answer (8 s).
constexpr Integer DecisionWaitTicks = 160;

// Only http: and https: addresses may reach the web panel.
bool IsWebAddress(std::string_view url);

void InstallSessionCommands(CommandTable& t);

} // namespace qm
