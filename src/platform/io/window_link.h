// Stands in for the window-message side of the windowing system: the message numbers a window procedure sees
// (WM_*, SC_*), the procedure type, and FindWindowA, PostMessageA, SendMessageA and window subclassing
// (SetWindowLongA GWL_WNDPROC, CallWindowProcA) between the processes of one user.
//
// A findable top-level window is a Unix-domain socket named after its caption in a private per-user directory
// (mode 0700: under XDG_RUNTIME_DIR, else /tmp/qmrox-windows-<uid>, checked to be ours). Each message is one
// fixed-size record on its own connection; the receiver checks the sender's uid (SO_PEERCRED) and drops a
// stranger's record. Messages reach the window procedure through the loop.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/loop.h"
#include "platform/core/vb.h"

namespace plat {

// The numbers live in plat::win so that they never collide with other constants of the same name.
namespace win {
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_SYSCOMMAND = 0x0112;
constexpr unsigned WM_USER = 0x0400;
constexpr long SC_MOVE = 0xF010;
constexpr long SC_MINIMIZE = 0xF020;
constexpr long SC_MAXIMIZE = 0xF030;
constexpr long SC_CLOSE = 0xF060;
constexpr long SC_RESTORE = 0xF120;
// SC_MOVE with the caption hit-test code: the window drag started from a mouse-down.
constexpr long SC_DRAGMOVE = 0xF012;
} // namespace win

// A window procedure: gets the message number and its two words, returns the result.
using WndProc = std::function<long(unsigned msg, long wParam, long lParam)>;

class Form;

// A window handle of this service (FindWindow's result); 0: no window. Not the same numbers as Form::hWnd.
using Hwnd = Long;

// Calls a window procedure saved from SetWindowProc (0 when it is empty).
inline long CallWindowProc(const WndProc& proc, unsigned msg, long wParam, long lParam) {
    return proc ? proc(msg, wParam, lParam) : 0;
}

class WindowLink {
public:
    // How long SendMessage waits for the other window to handle the message.
    static constexpr int kSendLimitMs = 2000;

    // `directory` empty: the default per-user directory (QM_WINDOW_DIR from the environment when set, so that
    // tests can keep to themselves; it passes the same checks).
    explicit WindowLink(Loop& loop, std::filesystem::path directory = {});
    ~WindowLink();
    WindowLink(const WindowLink&) = delete;
    WindowLink& operator=(const WindowLink&) = delete;

    // False when the private directory could not be made safe: then nothing is found and no window is findable.
    bool Available() const { return available_; }
    const std::filesystem::path& Directory() const { return dir_; }
    const std::string& LastError() const { return lastError_; }

    // A live top-level window with this caption, ASCII letters compared without case as FindWindowA does (this
    // process's own windows first), or 0.
    Hwnd FindWindow(std::string_view caption);
    // Queues the message for the window; false when the window is gone.
    bool PostMessage(Hwnd hWnd, unsigned msg, long wParam, long lParam);
    // Delivers the message and waits (at most kSendLimitMs) until it has been handled; the procedure's result,
    // 0 when the window is gone or did not answer in time. A window of this link is called directly. The wait
    // runs nothing else, so a window that another link of this same thread made cannot answer in time.
    long SendMessage(Hwnd hWnd, unsigned msg, long wParam, long lParam);

    // Makes a window of this process findable by its caption; 0 when that fails (see LastError).
    Hwnd CreateWindow(std::string_view caption, WndProc proc);
    void DestroyWindow(Hwnd hWnd);
    // Replaces the window procedure and returns the previous one, for CallWindowProc.
    WndProc SetWindowProc(Hwnd hWnd, WndProc proc);
    // True for a live window of this process.
    bool IsOwnWindow(Hwnd hWnd) const { return own_.count(hWnd) != 0; }
    // Records from other users that were dropped.
    int DroppedStrangers() const { return droppedStrangers_; }

    // The default directory (not yet checked).
    static std::filesystem::path DefaultDirectory();
    // Creates `dir` with mode 0700 when missing, then checks that it is a real directory (no symlink), owned by
    // this user and closed to everyone else. `error` says why not.
    static bool PreparePrivateDirectory(const std::filesystem::path& dir, std::string* error = nullptr);
    // File name of a caption's socket: hex of the UTF-8 bytes (a 128-bit hash for captions too long for that).
    static std::string SocketName(std::string_view caption);

    // Wire record (native byte order, one machine): magic, kind, message, two words, result.
    static constexpr std::size_t kRecordSize = 40;
    enum RecordKind : std::uint32_t { kPost = 1, kSend = 2, kReply = 3 };
    struct Record {
        std::uint32_t kind = 0;
        std::uint32_t msg = 0;
        std::int64_t wParam = 0;
        std::int64_t lParam = 0;
        std::int64_t result = 0;
    };
    static std::array<std::uint8_t, kRecordSize> Encode(const Record& r);
    static bool Decode(const std::uint8_t* bytes, Record& r);

private:
    struct OwnWindow;
    struct Connection;

    std::filesystem::path SocketPath(std::string_view caption) const;
    int ConnectTo(std::string_view caption, int timeoutMs) const;
    void OnAccept(OwnWindow& w);
    void OnConnectionReadable(std::uint64_t connId);
    void Deliver(Hwnd hWnd, const Record& r, int replyFd);
    void CloseConnection(std::uint64_t connId);

    Loop& loop_;
    std::filesystem::path dir_;
    bool available_ = false;
    std::string lastError_;
    uid_t uid_;
    Hwnd nextHwnd_ = 0x10000;
    std::map<Hwnd, std::unique_ptr<OwnWindow>> own_;
    std::map<std::string, Hwnd> remote_; // caption -> handle handed out for it
    std::map<Hwnd, std::string> remoteCaption_;
    std::uint64_t nextConn_ = 1;
    std::map<std::uint64_t, std::unique_ptr<Connection>> conns_;
    int droppedStrangers_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Makes a form findable by its caption while this object lives. Every message for it (from another process, or
// through this service) runs the form's current window procedure (Form::SendMessage), so a procedure the client
// put in with Form::SetWindowProc sees it and can chain to the one it replaced. An unloaded form answers 0.
// Call Refresh() after changing the form's caption.
class FindableForm {
public:
    FindableForm(WindowLink& link, Form& form);
    ~FindableForm();
    FindableForm(const FindableForm&) = delete;
    FindableForm& operator=(const FindableForm&) = delete;
    void Refresh();
    Hwnd Handle() const { return hwnd_; }

private:
    WindowLink& link_;
    Form& form_;
    std::string caption_;
    Hwnd hwnd_ = 0;
};

// A findable window for as long as the object lives.
class MessageWindow {
public:
    MessageWindow(WindowLink& wm, std::string_view caption, WndProc proc)
        : wm_(wm), hwnd_(wm.CreateWindow(caption, std::move(proc))) {}
    ~MessageWindow() {
        if (hwnd_) wm_.DestroyWindow(hwnd_);
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    Hwnd Handle() const { return hwnd_; }

private:
    WindowLink& wm_;
    Hwnd hwnd_;
};

} // namespace plat
