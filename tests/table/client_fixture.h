// A client on fake platform services: the manual clock, a loop that advances it, an end handler that throws.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/clock.h"
#include "platform/core/loop.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/platform.h"
#include "window/client.h"

namespace qm::test {

struct FakePlatform {
    plat::ManualClock clock;
    plat::Loop loop{clock};
    plat::Process process;
    plat::Random random{clock};
    plat::Platform platform;

    FakePlatform() {
        process.ThrowOnEnd();
        platform.clock = &clock;
        platform.loop = &loop;
        platform.process = &process;
        platform.random = &random;
    }
};

// A client built on the fake services `Fake`: a FakePlatform, or one that adds to it.
template <class Fake>
class ClientOn : public ::testing::Test {
protected:
    Fake fake;
    // The client holds two 34 KB rings: keep it off the stack.
    std::unique_ptr<Client> client = std::make_unique<Client>(fake.platform);
    Client& c = *client;
};

class ClientTest : public ClientOn<FakePlatform> {};

} // namespace qm::test
