/*
 * Checks the way from a tile or widget to the picture it shows. BuildPictureTables fills tables
 * with resource ids as text, PictureIndex finds a tile's place in TilePictures, and PictureId
 * turns the text into a number. LoadGifResource puts the decoded picture on a control, and
 * ShowTileFace does this for one table image from its TilePictures entry. A load that fails
 * returns 0 and keeps the earlier picture, while malformed id text and indexes out of range raise
 * a RuntimeError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/resources.h"
#include "platform/core/runtime_error.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form.h"
#include "support/test_client.h"
#include "table/pictures.h"
#include "table/tiles.h"

namespace qm {
namespace {

bool SamePixels(const plat::Picture& a, const plat::Picture& b) {
    // Two empty pictures count as equal, and an empty one never equals a filled one.
    if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
    // The sizes are compared too, since equal pixel data could belong to a 2 by 6 and a 3 by 4
    // picture.
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Data()->pixels == b.Data()->pixels;
}

TEST(BuildPictureTablesTest, SpotValuesInBothLayouts) {
    PictureTables full, small;
    BuildPictureTables(full, 1.0f);
    BuildPictureTables(small, 0.78125f);
    // Where a table's ids jump, both sides of the jump are probed: avatar 9 is 200 but avatar 10
    // is 401, and bubble 8 is 428 but bubble 9 is 440. In the small toolbar the jump lies between
    // entries 1 and 2, from 102 to 381.
    struct Case {
        const char* what;
        std::string got;
        const char* want;
    } cases[] = {
        {"tile 0, east wind of set 0", full.TilePictures[0], "201"},
        {"tile 7, standing back of set 0", full.TilePictures[7], "208"},
        {"tile 8, lying back of set 0", full.TilePictures[8], "209"},
        {"tile 144, own-hand east wind", full.TilePictures[144], "345"},
        {"tile 179, own-hand nine of dots", full.TilePictures[179], "380"},
        {"operation 0", full.OperationPictures[0], "1500"},
        {"operation 2", full.OperationPictures[2], "1500"},
        {"operation 3", full.OperationPictures[3], "144"},
        {"operation 17", full.OperationPictures[17], "158"},
        {"dice 0", full.DicePictures[0], "161"},
        {"dice 15", full.DicePictures[15], "176"},
        {"word 0, chi", full.WordPictures[0], "1500"},
        {"word 1", full.WordPictures[1], "184"},
        {"word 7", full.WordPictures[7], "190"},
        {"avatar 0", full.AvatarPictures[0], "191"},
        {"avatar 9", full.AvatarPictures[9], "200"},
        {"avatar 10", full.AvatarPictures[10], "401"},
        {"avatar 19", full.AvatarPictures[19], "410"},
        {"dialog 0", full.DialogButtonPictures[0], "130"},
        {"dialog 7", full.DialogButtonPictures[7], "137"},
        {"compass 0", full.CompassPictures[0], "126"},
        {"compass 3", full.CompassPictures[3], "129"},
        {"decision 0", full.DecisionPictures[0], "430"},
        {"decision 7", full.DecisionPictures[7], "437"},
        {"bubble 0", full.BubblePictures[0], "420"},
        {"bubble 8", full.BubblePictures[8], "428"},
        {"bubble 9", full.BubblePictures[9], "440"},
        {"bubble 11", full.BubblePictures[11], "442"},
        {"small dice 0", full.DiceResultPictures[0], "600"},
        {"small dice 5", full.DiceResultPictures[5], "605"},
        // The toolbar follows the scale: only an exact 1 keeps the full-size pictures, the send pair is shared.
        {"full toolbar 0", full.ButtonPictures[0], "101"},
        {"full toolbar 2", full.ButtonPictures[2], "103"},
        {"full toolbar 19", full.ButtonPictures[19], "120"},
        {"small toolbar 0", small.ButtonPictures[0], "101"},
        {"small toolbar 1", small.ButtonPictures[1], "102"},
        {"small toolbar 2", small.ButtonPictures[2], "381"},
        {"small toolbar 19", small.ButtonPictures[19], "398"},
    };
    // The field got is a std::string, so this compares the text and not two pointers.
    for (const auto& k : cases)
        EXPECT_EQ(k.got, k.want) << k.what;

    PictureTables almost;
    // A comparison with a tolerance would take 0.9999 for full size and give 103 here.
    BuildPictureTables(almost, 0.9999f);
    EXPECT_EQ(almost.ButtonPictures[2], "381");
}

TEST(BuildPictureTablesTest, EveryTileEntryIsItsIndexPlus201) {
    PictureTables t;
    BuildPictureTables(t, 1.0f);
    // 180 entries are five sets of 36, with ids 201 to 380. The ShowTileFace tests rely on this
    // when they decode resource 201 + face.
    for (int i = 0; i <= 179; ++i)
        EXPECT_EQ(t.TilePictures[i], std::to_string(201 + i)) << i;
}

TEST(PictureIndexTest, FaceIndexOfEveryTileInEverySet) {
    // The bit is what MakeTile takes, the index is the suit's place within a set. Each suit has
    // nine entries, but the honours use only seven ranks, which leaves entries 7 and 8 of every
    // set for the two backs.
    struct Suit {
        Integer bit;
        Integer index;
        Integer ranks;
    } suits[] = {{SuitHonours, 0, 7}, {SuitBamboo, 1, 9}, {SuitChars, 2, 9}, {SuitDots, 3, 9}};
    for (Integer set = 0; set <= 4; ++set)
        for (const auto& s : suits)
            for (Integer rank = 1; rank <= s.ranks; ++rank)
                EXPECT_EQ(PictureIndex(set, MakeTile(s.bit, rank)), 36 * set + 9 * s.index + rank - 1)
                    << "set " << set << " suit " << s.bit << " rank " << rank;
    // 36 * 2 + 9 * 0 + 5 - 1 = 76; the next line is 36 * 4 + 9 * 2 + 3 - 1 = 164.
    EXPECT_EQ(PictureIndex(2, 0x15), 76);  // red dragon lying at the top
    EXPECT_EQ(PictureIndex(4, 0x43), 164); // three of characters in the own hand
}

TEST(PictureIdTest, TableTextBecomesTheId) {
    EXPECT_EQ(PictureId("201"), 201);
    // The marker is a well-formed number, so it converts without an error; only the later load
    // fails.
    EXPECT_EQ(PictureId(NoPicture), 1500);
    // "12a" must throw although it starts with digits: a parser that stops at the first bad
    // character would return 12.
    for (const char* bad : {"", "12a", "abc"})
        EXPECT_THROW(PictureId(bad), plat::RuntimeError) << bad;
}

class LoadGifResourceTest : public test::ClientTest {
protected:
    void SetUp() override {
        // The data starts with a GIF signature but has no picture behind it, so a check of the
        // first bytes alone would not catch it. Both arrays are static, so they outlive the single
        // test that registers them.
        static const std::uint8_t kNotAPicture[] = {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2, 3};
        static const plat::ResourceEntry kBroken[] = {{9901, "GIF", kNotAPicture, sizeof kNotAPicture}};
        plat::RegisterResources(kBroken, 1);
    }
    // The order of these members matters: the form is built on the desktop and the controls on the
    // form, and destruction runs the other way round.
    plat::Desktop desktop{fake.loop, &fake.process};
    plat::Form form{desktop, "frmTest"};
    plat::Image target{form, "Target"};
    plat::PictureBox box{form, "Box"};
};

TEST_F(LoadGifResourceTest, LoadsTheResourceFromMemory) {
    form.FinishDesign();
    EXPECT_EQ(LoadGifResource(345, "GIF", target), 1);
    EXPECT_EQ(target.Picture().Width(), 50);
    EXPECT_EQ(target.Picture().Height(), 77);
    // Comparing with a separate decode catches a wrong picture that happens to have the right
    // size.
    EXPECT_TRUE(SamePixels(target.Picture(), DecodeResourcePicture(345, "GIF")));
    // Any control with a picture will do; the table text form goes through the same conversion.
    EXPECT_EQ(LoadGifResource(std::string_view("126"), "GIF", box), 1);
    EXPECT_EQ(box.Picture().Width(), 77);
}

TEST_F(LoadGifResourceTest, AFailedLoadKeepsThePictureThatWasThere) {
    form.FinishDesign();
    // A picture has to be there first, or keeping it could not be told from never setting one.
    ASSERT_EQ(LoadGifResource(201, "GIF", target), 1);
    const plat::Picture before = target.Picture();
    struct Case {
        int id;
        const char* type;
        const char* why;
    } cases[] = {
        {1500, "GIF", "the no-picture marker"},
        {606, "GIF", "an id no table names"},
        {9901, "GIF", "bytes that are no picture"},
        {201, "PNG", "another resource type"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(LoadGifResource(k.id, k.type, target), 0) << k.why;
        EXPECT_TRUE(target.Picture().SameAs(before)) << k.why;
    }
    // The text form must fail in the same way, with 0 and no exception.
    EXPECT_EQ(LoadGifResource(NoPicture, "GIF", target), 0);
    EXPECT_TRUE(target.Picture().SameAs(before));
}

class ShowTileFaceTest : public test::ClientTest {};

TEST_F(ShowTileFaceTest, FaceIndexPicksTheResourceOfItsSet) {
    plat::Image& tile = c.mainForm->MJ_Image[0];
    // Face sizes per set, and the two backs (entries 7 and 8) with theirs.
    struct Set {
        // Each pair is width, then height.
        int face[2], back7[2], back8[2];
    } sets[] = {{{50, 58}, {50, 77}, {38, 56}},
                {{59, 46}, {33, 66}, {50, 44}},
                {{34, 37}, {34, 50}, {33, 37}},
                {{59, 46}, {34, 66}, {50, 44}},
                {{50, 77}, {50, 77}, {38, 56}}};
    for (Integer set = 0; set <= 4; ++set) {
        for (Integer entry = 0; entry < 36; ++entry) {
            const Integer face = static_cast<Integer>(36 * set + entry);
            // Hidden before each call, so the visibility check proves that this call showed the
            // image.
            tile.SetVisible(false);
            ShowTileFace(c, 0, face);
            // Entries 7 and 8 are the backs and have sizes of their own; the other 34 entries
            // share the face size of their set.
            const int* size = entry == 7 ? sets[set].back7 : entry == 8 ? sets[set].back8 : sets[set].face;
            ASSERT_TRUE(tile.Visible()) << face;
            EXPECT_EQ(tile.Picture().Width(), size[0]) << "face " << face;
            EXPECT_EQ(tile.Picture().Height(), size[1]) << "face " << face;
            EXPECT_TRUE(SamePixels(tile.Picture(), DecodeResourcePicture(201 + face, "GIF"))) << "face " << face;
        }
    }
    // The picture keeps its place and size on the form.
    tile.Move(300, 450, 720, 1155);
    // Face 76 is in set 2 with a 34 by 37 picture, far from the size just given, so an image that
    // fitted itself to its picture would fail. Its resource is 201 + 76 = 277.
    ShowTileFace(c, 0, 76);
    EXPECT_EQ(tile.Left(), 300);
    EXPECT_EQ(tile.Width(), 720);
    EXPECT_TRUE(SamePixels(tile.Picture(), DecodeResourcePicture(277, "GIF")));
}

TEST_F(ShowTileFaceTest, AFaceThatFailsToLoadStillShowsThePicture) {
    plat::Image& tile = c.mainForm->MJ_Image[0];
    ShowTileFace(c, 0, 8);
    const plat::Picture back = tile.Picture();
    tile.SetVisible(false);
    // The marker in the table makes the load of face 20 fail.
    c.pictures.TilePictures[20] = std::string(NoPicture);
    ShowTileFace(c, 0, 20);
    EXPECT_TRUE(tile.Visible());
    // The image now shows the earlier back, so being visible does not prove that the requested
    // face was loaded.
    EXPECT_TRUE(tile.Picture().SameAs(back));
}

TEST_F(ShowTileFaceTest, FaceOrImageOutOfRangeIsARunTimeError) {
    // The last valid face is 5 * 36 - 1 = 179.
    EXPECT_THROW(ShowTileFace(c, 0, 180), plat::RuntimeError);
    EXPECT_THROW(ShowTileFace(c, 0, -1), plat::RuntimeError);
    // Taken from the loaded layout, so the test still holds if the number of images changes.
    const int missing = c.mainForm->MJ_Image.Indices().back() + 1; // beyond what the layout loaded
    EXPECT_THROW(ShowTileFace(c, static_cast<Integer>(missing), 0), plat::RuntimeError);
}

} // namespace
} // namespace qm
