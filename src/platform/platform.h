// The platform services one running program is given. The program builds the real ones; tests build fakes.
// Each service stands in for a part of the original platform; see the service's own header.
#pragma once

namespace plat {

class Clock;
class Loop;
class Process;
class Random;
class Shell;

struct Platform {
    Clock* clock = nullptr;
    Loop* loop = nullptr;
    Process* process = nullptr;
    Random* random = nullptr;
    Shell* shell = nullptr;
    // Services of the ui and io layers are added below by their owners.
};

} // namespace plat
