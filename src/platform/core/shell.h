// Stands in for ShellExecute and Shell: open a web address in the browser, start a program without waiting.
// Always an argv array; nothing passes through a command shell.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http: or https: address with xdg-open; anything else is refused (false).
    virtual bool OpenUrl(const std::string& url);
    // Starts a program (absolute path or a name found on PATH) with arguments, without waiting.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args);
};

// A shell for tests: records what would have been started.
class RecordingShell : public Shell {
public:
    bool OpenUrl(const std::string& url) override;
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
    std::vector<std::vector<std::string>> Calls;
};

} // namespace plat
