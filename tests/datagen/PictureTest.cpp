#include "tools/datagen/Marks.h"
#include "tools/datagen/Picture.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

datagen::PictureSpec Spec(datagen::Shape shape, int inset, int top)
{
    datagen::PictureSpec spec;
    spec.width = 40;
    spec.height = 40;
    spec.shape = shape;
    spec.inset = inset;
    spec.top = top;
    return spec;
}

// The opaque part is what hit tests read, so its edges must be exactly where the manifest says.
TEST(PictureShape, TheTopInsetMovesOnlyTheTopEdge)
{
    struct Case {
        datagen::Shape shape;
        int inset, top, x, y;
        bool inside;
    };
    using datagen::Shape;
    const Case cases[] = {
        {Shape::Rect, 4, -1, 20, 3, false},     {Shape::Rect, 4, -1, 20, 4, true},
        {Shape::Rect, 4, 20, 20, 19, false},    {Shape::Rect, 4, 20, 20, 20, true},
        {Shape::Rect, 4, 20, 3, 30, false},     {Shape::Rect, 4, 20, 35, 35, true},
        {Shape::Rect, 4, 20, 20, 36, false},    {Shape::Rect, 0, 20, 0, 39, true},
        // The ellipse fills the box below the top inset: centre (20, 30), half height 10.
        {Shape::Ellipse, 0, 20, 20, 19, false}, {Shape::Ellipse, 0, 20, 20, 20, true},
        {Shape::Ellipse, 0, 20, 20, 39, true},  {Shape::Ellipse, 0, 20, 0, 20, false},
        {Shape::Ellipse, 0, 20, 1, 30, true},   {Shape::Ellipse, 0, -1, 20, 0, true},
        // A top inset past the bottom leaves nothing opaque.
        {Shape::Ellipse, 0, 40, 20, 39, false}, {Shape::Rect, 0, 40, 20, 39, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << " inset " << c.inset << " top " << c.top
                                        << " at " << c.x << "," << c.y);
        EXPECT_EQ(datagen::InsideShape(Spec(c.shape, c.inset, c.top), c.x, c.y), c.inside);
    }
}

// A piece centred on cells narrower than its picture: each edge keeps its own inset.
TEST(PictureShape, EachEdgeInsetMovesOnlyItsEdge)
{
    struct Case {
        datagen::Shape shape;
        int left, top, right, bottom, x, y;
        bool inside;
    };
    using datagen::Shape;
    const Case cases[] = {
        // Rect: columns 10..31, rows 4..29 of the 40 x 40 picture (inset 4 where not given).
        {Shape::Rect, 10, -1, 8, 10, 9, 20, false},  {Shape::Rect, 10, -1, 8, 10, 10, 20, true},
        {Shape::Rect, 10, -1, 8, 10, 31, 20, true},  {Shape::Rect, 10, -1, 8, 10, 32, 20, false},
        {Shape::Rect, 10, -1, 8, 10, 20, 3, false},  {Shape::Rect, 10, -1, 8, 10, 20, 4, true},
        {Shape::Rect, 10, -1, 8, 10, 20, 29, true},  {Shape::Rect, 10, -1, 8, 10, 20, 30, false},
        // Only the right edge: the other three keep the inset.
        {Shape::Rect, -1, -1, 20, -1, 4, 4, true},   {Shape::Rect, -1, -1, 20, -1, 3, 4, false},
        {Shape::Rect, -1, -1, 20, -1, 19, 35, true}, {Shape::Rect, -1, -1, 20, -1, 20, 35, false},
        // Ellipse in the box x 20..39, y 0..19: centre (30, 10), half sizes 10.
        {Shape::Ellipse, 20, 0, 0, 20, 30, 10, true}, {Shape::Ellipse, 20, 0, 0, 20, 20, 10, true},
        {Shape::Ellipse, 20, 0, 0, 20, 19, 10, false}, {Shape::Ellipse, 20, 0, 0, 20, 30, 0, true},
        {Shape::Ellipse, 20, 0, 0, 20, 30, 20, false}, {Shape::Ellipse, 20, 0, 0, 20, 20, 20, false},
        // Edges that meet leave nothing opaque.
        {Shape::Rect, 20, 0, 20, 0, 20, 20, false},  {Shape::Ellipse, 0, 20, 0, 20, 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << " edges " << c.left << "," << c.top << ","
                                        << c.right << "," << c.bottom << " at " << c.x << "," << c.y);
        datagen::PictureSpec spec = Spec(c.shape, 4, c.top);
        spec.left = c.left;
        spec.right = c.right;
        spec.bottom = c.bottom;
        EXPECT_EQ(datagen::InsideShape(spec, c.x, c.y), c.inside);
    }
}

} // namespace

namespace {

using datagen::Mark;
using datagen::PictureSpec;
using datagen::Shape;

bool SameColour(const uint8_t* p, datagen::Rgb c)
{
    return p[0] == c.b && p[1] == c.g && p[2] == c.r;
}

// A pixel of the shape whose neighbours are all in the shape: not the outline.
bool Interior(const PictureSpec& spec, int x, int y)
{
    return x > 0 && y > 0 && x < spec.width - 1 && y < spec.height - 1 && datagen::InsideShape(spec, x, y)
        && datagen::InsideShape(spec, x - 1, y) && datagen::InsideShape(spec, x + 1, y)
        && datagen::InsideShape(spec, x, y - 1) && datagen::InsideShape(spec, x, y + 1);
}

PictureSpec Labelled(int width, int height, Shape shape, int inset, std::string label, std::string caption = "")
{
    PictureSpec spec;
    spec.width = width;
    spec.height = height;
    spec.shape = shape;
    spec.inset = inset;
    spec.colour = {40, 90, 160};
    spec.label = std::move(label);
    spec.caption = std::move(caption);
    return spec;
}

// A label that ran past its picture's edge was cut there, and one too long for a small picture
// was left out: now every such picture shows text, and none of it touches the outline.
TEST(PictureLabel, SmallPicturesShowTextThatKeepsOffTheOutline)
{
    datagen::LabelPainter labels;
    ASSERT_TRUE(labels.Available());
    const PictureSpec specs[] = {
        Labelled(32, 32, Shape::Opaque, -1, "dust_particle.png"),
        Labelled(64, 64, Shape::Ellipse, -1, "border_close0.png", "X"),
        Labelled(48, 48, Shape::Ellipse, 2, "prev0.png", "<"),
        Labelled(64, 48, Shape::Rect, 4, "morph1idle.png"),
        Labelled(64, 512, Shape::Rect, -1, "border_decor_curtainleft.png"),
        Labelled(128, 64, Shape::Opaque, -1, "skiptutorial0.png", "Skip tutorial"),
        Labelled(40, 40, Shape::Ellipse, 2, "download0.png"),
    };
    for (const PictureSpec& spec : specs) {
        SCOPED_TRACE(testing::Message() << spec.label << " " << spec.width << "x" << spec.height);
        const plat::CpuImage image = datagen::PaintPicture(spec, labels);
        int ink = 0, outlineTinted = 0;
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                const uint8_t* p = image.Row(y) + x * 4;
                if (!datagen::InsideShape(spec, x, y))
                    continue;
                if (Interior(spec, x, y)) {
                    if (!SameColour(p, spec.colour)) {
                        ++ink;
                        // Ink next to the outline is text running into the edge.
                        outlineTinted += !Interior(spec, x - 1, y) || !Interior(spec, x + 1, y)
                            || !Interior(spec, x, y - 1) || !Interior(spec, x, y + 1);
                    }
                } else if (SameColour(p, spec.colour)) {
                    ++outlineTinted; // the outline is the darker edge colour, never the fill
                } else if (!SameColour(p, {24, 54, 96})) {
                    ++outlineTinted;
                }
            }
        }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(outlineTinted, 0);
    }
}

TEST(PictureMark, ATickBoxIsASquareOutlineWithATickOnlyWhenTicked)
{
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "empty");
        plat::CpuImage image = plat::CpuImage::Make(48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                uint8_t* p = image.Row(y) + x * 4;
                p[0] = p[1] = p[2] = 200;
                p[3] = x < 24 ? 255 : 0; // the right half transparent
            }
        datagen::DrawTickBox(image, 4, 4, 40, ticked, {0, 0, 0});
        auto dark = [&](int x, int y) { return image.Row(y)[x * 4] < 100; };
        // The left side, the top and bottom edges (on the opaque half).
        EXPECT_TRUE(dark(5, 24));
        EXPECT_TRUE(dark(14, 5));
        EXPECT_TRUE(dark(14, 42));
        int inside = 0;
        for (int y = 10; y < 38; ++y)
            for (int x = 10; x < 24; ++x)
                inside += dark(x, y);
        if (ticked) {
            EXPECT_GT(inside, 20);
        } else {
            EXPECT_EQ(inside, 0);
        }
        // Marks tint what is there: transparent pixels stay so.
        for (int y = 0; y < 48; ++y)
            for (int x = 24; x < 48; ++x)
                ASSERT_EQ(image.Row(y)[x * 4 + 3], 0) << x << "," << y;
    }
}

TEST(PictureMark, BoxAndTickPicturesDiffer)
{
    datagen::LabelPainter labels;
    PictureSpec spec = Labelled(64, 64, Shape::Opaque, -1, "difc.png");
    const plat::CpuImage plain = datagen::PaintPicture(spec, labels);
    spec.mark = Mark::Box;
    const plat::CpuImage box = datagen::PaintPicture(spec, labels);
    spec.mark = Mark::Tick;
    const plat::CpuImage tick = datagen::PaintPicture(spec, labels);
    auto same = [](const plat::CpuImage& a, const plat::CpuImage& b) {
        for (int y = 0; y < a.height; ++y)
            if (!std::equal(a.Row(y), a.Row(y) + a.width * 4, b.Row(y)))
                return false;
        return true;
    };
    EXPECT_FALSE(same(plain, box));
    EXPECT_FALSE(same(box, tick));
}

// The sprite is drawn with its top-left (the idle arrow) or its centre plus an offset (the
// shapes) on the pointer: the dot must sit on the pixel the manifest names.
TEST(PictureHotspot, TheDotSitsOnTheHotSpot)
{
    datagen::LabelPainter labels;
    struct Case {
        Shape shape;
        int width, height, x, y;
    };
    const Case cases[] = {{Shape::Arrow, 32, 32, 0, 0},
                          {Shape::Ellipse, 64, 64, 24, 16},
                          {Shape::Ellipse, 64, 64, 8, 11},
                          {Shape::Ellipse, 64, 64, 29, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        PictureSpec spec = Labelled(c.width, c.height, c.shape, 6, "zoom0.png");
        spec.hotX = c.x;
        spec.hotY = c.y;
        const plat::CpuImage image = datagen::PaintPicture(spec, labels);
        const uint8_t* p = image.Row(c.y) + c.x * 4;
        EXPECT_TRUE(SameColour(p, datagen::kHotspotColour));
        EXPECT_EQ(p[3], 255);
    }
}

// The system pointers: the old picture drew its arrow in the top-left corner whatever the hot
// spot, so the pointer clicked 16 pixels away from where it showed.
TEST(PictureHotspot, ASystemPointerPointsAtItsHotSpot)
{
    const int spots[][2] = {{0, 0}, {16, 16}, {12, 12}, {8, 2}, {31, 31}};
    for (const auto& spot : spots) {
        const int x = spot[0], y = spot[1];
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const plat::CpuImage image = datagen::PaintCursor(x, y, {255, 255, 255}, 255);
        ASSERT_EQ(image.width, 32);
        const uint8_t* dot = image.Row(y) + x * 4;
        EXPECT_TRUE(SameColour(dot, datagen::kHotspotColour));
        EXPECT_EQ(dot[3], 255);
        // The arrow's shaft runs down from the tip.
        if (y + 8 < 32) {
            EXPECT_EQ(image.Row(y + 8)[(x + 1) * 4 + 3], 255);
        }
        // Nothing is drawn up and left of the tip.
        if (x >= 6 && y >= 6) {
            EXPECT_EQ(image.Row(y - 6)[(x - 6) * 4 + 3], 0);
        }
    }
}

} // namespace

namespace {

using datagen::Direction;
using datagen::Fill;
using datagen::LabelPlace;
using datagen::PictureSpec;
using datagen::Shape;

int AlphaAt(const plat::CpuImage& image, int x, int y)
{
    return image.Row(y)[x * 4 + 3];
}

// A shadow, glow or overlay over the whole scene hid what lay under it (a gate's niches, the
// torch): a tint lets it through everywhere but on a two-pixel outline and the small name plate
// in the corner, and an outline-only picture is clear inside.
TEST(PictureFill, TintsAndOutlinesLeaveWhatIsUnderThemInSight)
{
    datagen::LabelPainter labels;
    ASSERT_TRUE(labels.Available());
    for (const Fill fill : {Fill::Tint, Fill::None}) {
        PictureSpec spec = Labelled(512, 256, Shape::Opaque, -1, "floating_shadow.png");
        spec.fill = fill;
        spec.labelPlace = LabelPlace::Corner;
        const plat::CpuImage image = datagen::PaintPicture(spec, labels);
        const int clear = fill == Fill::Tint ? 48 : 0;
        EXPECT_EQ(AlphaAt(image, 256, 128), clear);
        EXPECT_EQ(AlphaAt(image, 500, 240), clear);
        EXPECT_EQ(AlphaAt(image, 0, 100), 255);
        EXPECT_EQ(AlphaAt(image, 1, 100), 255);
        EXPECT_EQ(AlphaAt(image, 2, 100), clear);
        // The name plate: small, in the top-left corner.
        int plate = 0, plateBottom = 0, plateRight = 0;
        for (int y = 2; y < spec.height - 2; ++y)
            for (int x = 2; x < spec.width - 2; ++x)
                if (AlphaAt(image, x, y) > clear) {
                    ++plate;
                    plateBottom = std::max(plateBottom, y);
                    plateRight = std::max(plateRight, x);
                }
        EXPECT_GT(plate, 100);
        EXPECT_LT(plateBottom, 40);
        EXPECT_LT(plateRight, 200);
    }
}

// A panel's file name printed where the game writes its question: in the corner it leaves the
// middle of the panel, where the text goes, in the panel's own colour.
TEST(PictureLabel, ACornerLabelLeavesThePanelsMiddleClear)
{
    datagen::LabelPainter labels;
    ASSERT_TRUE(labels.Available());
    PictureSpec spec = Labelled(512, 512, Shape::Opaque, -1, "uigenericmenubg.png");
    spec.labelPlace = LabelPlace::Corner;
    const plat::CpuImage image = datagen::PaintPicture(spec, labels);
    int inkOutsideCorner = 0, inkInCorner = 0;
    for (int y = 1; y < spec.height - 1; ++y)
        for (int x = 1; x < spec.width - 1; ++x)
            if (!SameColour(image.Row(y) + x * 4, spec.colour))
                ++(x < 200 && y < 40 ? inkInCorner : inkOutsideCorner);
    EXPECT_GT(inkInCorner, 100);
    EXPECT_EQ(inkOutsideCorner, 0);
}

// Tutorial markers were flat squares: each points, its tip at the side it names and its tail
// across the box from it.
TEST(PictureShape, APointingArrowHasItsTipTowardsItsDirection)
{
    struct Case {
        Direction points;
        int tipX, tipY;   // just inside the tip
        int tailX, tailY; // a corner at the tip's side that the head leaves clear
    };
    const Case cases[] = {
        {Direction::Down, 50, 95, 3, 96},   {Direction::Up, 50, 4, 3, 3},
        {Direction::Left, 4, 50, 3, 3},     {Direction::Right, 95, 50, 96, 96},
        {Direction::DownLeft, 12, 87, 3, 60}, {Direction::UpRight, 87, 12, 60, 3},
    };
    for (const Case& c : cases) {
        PictureSpec spec = Labelled(100, 100, Shape::Pointing, 0, "");
        spec.points = c.points;
        SCOPED_TRACE(static_cast<int>(c.points));
        EXPECT_TRUE(datagen::InsideShape(spec, c.tipX, c.tipY));
        EXPECT_FALSE(datagen::InsideShape(spec, c.tailX, c.tailY));
        EXPECT_TRUE(datagen::InsideShape(spec, 50, 50));
    }
}

// A painted map's place names: each text is drawn on its plate at its pixel, and nothing else
// of the picture changes.
TEST(PictureMark, TextMarksAreWrittenWhereTheyAreGiven)
{
    datagen::LabelPainter labels;
    ASSERT_TRUE(labels.Available());
    PictureSpec spec = Labelled(400, 300, Shape::Opaque, -1, "");
    spec.marks = {{100, 200, "Stone gate"}, {300, 40, "River"}};
    const plat::CpuImage image = datagen::PaintPicture(spec, labels);
    auto changed = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += !SameColour(image.Row(y) + x * 4, spec.colour);
        return n;
    };
    EXPECT_GT(changed(70, 200, 130, 216), 200);
    EXPECT_GT(changed(285, 40, 315, 56), 100);
    EXPECT_EQ(changed(150, 100, 250, 180), 0);
}

} // namespace
