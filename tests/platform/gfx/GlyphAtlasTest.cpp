/*
 * Fills an atlas with small boxes of coverage and checks where they land, what the pixels hold and
 * which area is reported dirty. The first test inserts until refusal, remembering every rectangle
 * and its value, and reads everything back only after the last growth, so a box moved or lost on
 * the way shows up. The second clears the dirty state first, so the rectangle it reads stems from
 * its own two inserts.
 */
#include "platform/gfx/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

using plat::GlyphAtlas;
using plat::Rect;

namespace {

bool Overlap(const Rect& a, const Rect& b)
{
    // Right and bottom are exclusive, so boxes that merely touch do not overlap: with a.right 3
    // and b.left 3, 3 < 3 is false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TEST(GlyphAtlasTest, GrowsKeepingEveryBoxInPlaceUntilFull)
{
    GlyphAtlas atlas(16, 64, 1);
    struct Placed {
        Rect rect;
        uint8_t value;
    };
    std::vector<Placed> placed;
    const uint32_t firstGeneration = atlas.Generation();
    uint32_t generation = firstGeneration;
    for (int i = 0;; ++i) {
        const int w = 3 + i % 5;
        const int h = 4 + i % 3;
        // Stays within 1 to 250, so a box's alpha can't be mistaken for the zero alpha of free
        // space.
        const uint8_t value = static_cast<uint8_t>(1 + i % 250);
        std::vector<uint8_t> coverage(static_cast<size_t>(w * h), value);
        Rect where;
        if (!atlas.Insert(w, h, coverage.data(), w, where)) {
            break;
        }
        ASSERT_EQ(w, where.Width());
        ASSERT_EQ(h, where.Height());
        if (atlas.Generation() != generation) {
            generation = atlas.Generation();
            EXPECT_EQ((Rect{0, 0, atlas.Width(), atlas.Height()}), atlas.DirtyRect());
        }
        placed.push_back({where, value});
        // Ends the test if Insert never refuses.
        ASSERT_LT(i, 10000);
    }
    EXPECT_EQ(firstGeneration + 4, atlas.Generation()); // 16x16 -> 32x16 -> 32x32 -> 64x32 -> 64x64
    EXPECT_EQ(64, atlas.Width());
    EXPECT_EQ(64, atlas.Height());
    EXPECT_GT(placed.size(), 60u);

    for (size_t i = 0; i < placed.size(); ++i) {
        const Rect& r = placed[i].rect;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= atlas.Width() && r.bottom <= atlas.Height());
        for (size_t j = i + 1; j < placed.size(); ++j) {
            EXPECT_FALSE(Overlap(r, placed[j].rect)) << i << " and " << j;
        }
        // White with the coverage as alpha, still there after every growth.
        EXPECT_EQ(0x00FFFFFFu | uint32_t(placed[i].value) << 24, atlas.Image().GetArgb(r.left, r.top));
        EXPECT_EQ(0x00FFFFFFu | uint32_t(placed[i].value) << 24, atlas.Image().GetArgb(r.right - 1, r.bottom - 1));
        // The padding column stays free.
        EXPECT_EQ(0x00FFFFFFu, atlas.Image().GetArgb(r.right, r.top));
    }
}

TEST(GlyphAtlasTest, DirtyRectCoversNewBoxesOnly)
{
    GlyphAtlas atlas(64, 64, 1);
    atlas.MarkUploaded();
    EXPECT_FALSE(atlas.IsDirty());
    const std::vector<uint8_t> coverage(100, 255);
    Rect a, b;
    ASSERT_TRUE(atlas.Insert(10, 10, coverage.data(), 10, a));
    ASSERT_TRUE(atlas.Insert(5, 10, coverage.data(), 5, b));
    EXPECT_TRUE(atlas.IsDirty());
    EXPECT_EQ((Rect{a.left, a.top, b.right, b.bottom}), atlas.DirtyRect());

    Rect none;
    EXPECT_TRUE(atlas.Insert(0, 0, nullptr, 0, none)); // a space: nothing to place
    EXPECT_EQ(0, none.Width());
    // The refusal has to come before any read: 65 x 2 needs 130 bytes and coverage holds 100.
    EXPECT_FALSE(atlas.Insert(65, 2, coverage.data(), 65, none)); // can never fit
}
