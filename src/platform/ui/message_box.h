// Stands in for VB's MsgBox: modal, with its own loop (timers keep running, as on Windows), text, title, OK.
// Tests install a handler that answers it and records text and title.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

class Desktop;

// Buttons and icons (the Buttons argument) and answers.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbYesNo = 4;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// Answers a message box instead of showing it: gets prompt, title and buttons, returns the answer (vbOK ...).
using MessageBoxHandler = std::function<int(const std::string& prompt, const std::string& title, int buttons)>;

// Shows the message box and waits for the answer (pumping the loop). Headless without a handler it answers
// vbOK at once and writes the text to stderr, so an unattended run never hangs.
int MsgBox(Desktop& desktop, std::string_view prompt, int buttons = vbOKOnly, std::string_view title = "");

} // namespace plat
