// A test that needs an outside program (Xvfb, xdotool, microsocks, ImageMagick) skips without it on a developer's
// machine; under CI (CI=true) the missing program is a failure with its name, so a green run always means the real
// window, the real proxy and the real screenshots were tested.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace qmtest {

inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

} // namespace qmtest

// Ends the current test (or its SetUp) for want of a tool: skipped, or failed under CI.
#define QM_MISSING_TOOL(why)                                                                                           \
    do {                                                                                                               \
        if (::qmtest::InCi()) {                                                                                        \
            GTEST_FAIL() << (why) << " (a missing tool fails under CI=true)";                                          \
        } else {                                                                                                       \
            GTEST_SKIP() << (why);                                                                                     \
        }                                                                                                              \
    } while (0)
