// Pictures of embedded resources are decoded once: showing one again shares the decoded picture and draws nothing new.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/resources.h"
#include "ui_fixture.h"

namespace {

struct ResourcePictureTest : uitest::UiFixture {};

TEST_F(ResourcePictureTest, DecodedOnceAndSharedAfter) {
    // Static because the entries below hold raw pointers into these bytes, which then stay valid
    // after the test body ends. Index 0 is the transparent colour, so pixel (0, 0) is clear and
    // (1, 0) green.
    static const std::vector<std::uint8_t> gif =
        uitest::MakeGif(4, 2, {{255, 0, 255, 255}, {0, 180, 0, 255}}, {0, 1, 1, 1, 1, 1, 1, 0}, 0);
    static const std::uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a', 0};
    static const plat::ResourceEntry entries[] = {{9101, "GIF", gif.data(), gif.size()},
                                                  {9102, "GIF", junk, sizeof junk}};
    plat::RegisterResources(entries, 2);

    const plat::Picture a = plat::ResourcePicture(9101, "GIF");
    ASSERT_FALSE(a.Empty());
    EXPECT_EQ(a.Pixel(0, 0).a, 0) << "the transparent colour";
    EXPECT_EQ(a.Pixel(1, 0), (plat::Rgba{0, 180, 0, 255}));
    // The type name is matched without regard to case, and the other spelling must still find the
    // picture decoded before.
    const plat::Picture b = plat::ResourcePicture(9101, "gif");
    EXPECT_TRUE(b.SameAs(a)) << "the second use shares the first decoding";
    EXPECT_TRUE(plat::ResourcePicture(9102, "GIF").Empty()) << "bytes that are no picture";
    EXPECT_TRUE(plat::ResourcePicture(9199, "GIF").Empty()) << "no such resource";

    uitest::TestForm f(desktop);
    plat::Image face(f, "MJ_Image");
    f.FinishDesign();
    face.SetPicture(a);
    // Composes the pending changes first, so that the count taken next is a settled baseline. If
    // the second SetPicture marked the form as changed, the later ComposedFrame would raise it.
    f.ComposedFrame();
    const auto n = f.ComposeCount();
    face.SetPicture(plat::ResourcePicture(9101, "GIF"));
    f.ComposedFrame();
    EXPECT_EQ(f.ComposeCount(), n) << "the same face again draws nothing new";
}

} // namespace
