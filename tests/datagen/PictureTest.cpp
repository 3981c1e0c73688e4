#include "tools/datagen/Picture.h"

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

} // namespace
