// The platform services one running program is given. The program builds the real ones; tests build fakes.
// Each service stands in for a part of the original platform; see the service's own header.
#pragma once

namespace plat {

class Clock;
class Desktop;
class HttpFetcher;
class Loop;
class Process;
class Random;
class Shell;
class SoundSystem;
class WindowLink;

struct Platform {
    Clock* clock = nullptr;
    Loop* loop = nullptr;
    Process* process = nullptr;
    Random* random = nullptr;
    Shell* shell = nullptr;
    // Services of the ui and io layers are added below by their owners.
    Desktop* desktop = nullptr;    // forms, input, message boxes, display backend (platform/ui/desktop.h)
    SoundSystem* sound = nullptr;  // the sound device and its buffers (platform/io/sound.h); none: no sound
    WindowLink* windows = nullptr; // finding other programs' windows and posting to them (platform/io/window_link.h)
    HttpFetcher* http = nullptr;   // the web panels' page fetches (platform/io/http_fetch.h); none: pages fail
};

} // namespace plat
