#include "tools/datagen/Picture.h"

#include <algorithm>

namespace datagen {
namespace {

int Inset(const PictureSpec& spec)
{
    if (spec.inset >= 0)
        return spec.inset;
    return std::min(spec.width, spec.height) / 8;
}

int TopInset(const PictureSpec& spec)
{
    return spec.top >= 0 ? spec.top : Inset(spec);
}

Rgb Darker(Rgb c)
{
    return {c.r * 3 / 5, c.g * 3 / 5, c.b * 3 / 5};
}

void SetPixel(plat::CpuImage& image, int x, int y, Rgb c, int alpha)
{
    uint8_t* p = image.Row(y) + x * 4;
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
    p[3] = static_cast<uint8_t>(alpha);
}

} // namespace

bool InsideShape(const PictureSpec& spec, int x, int y)
{
    const int inset = Inset(spec);
    const int top = TopInset(spec);
    switch (spec.shape) {
    case Shape::Opaque:
        return true;
    case Shape::Rect:
        return x >= inset && y >= top && x < spec.width - inset && y < spec.height - inset;
    case Shape::Ellipse:
    case Shape::Mask: {
        // Whole-number test on doubled coordinates: pixel centres against the ellipse.
        const int64_t rx = spec.width - 2 * inset;
        const int64_t ry = spec.height - inset - top;
        if (rx <= 0 || ry <= 0)
            return false;
        const int64_t dx = 2 * x + 1 - spec.width;
        const int64_t dy = 2 * y + 1 - (spec.height - inset + top);
        return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
    }
    }
    return false;
}

Rgb ContrastColour(Rgb c)
{
    const int luma = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
    return luma > 140 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

void DrawCentredLabel(plat::CpuImage& image, LabelPainter& labels, const std::string& line1,
                      const std::string& line2, Rgb background, int boxLeft, int boxTop, int boxWidth,
                      int boxHeight)
{
    constexpr int kMinHeight = 9;
    const int room = boxWidth - 4;
    if (line1.empty() || room < 8 || boxHeight < kMinHeight || !labels.Available())
        return;
    const int height1 = labels.FitHeight(line1, room, std::min(40, std::max(kMinHeight, boxHeight / 5)), kMinHeight);
    if (height1 == 0)
        return;
    int height2 = 0;
    if (!line2.empty() && boxHeight >= height1 * 2 + kMinHeight)
        height2 = labels.FitHeight(line2, room, std::max(kMinHeight, height1 * 2 / 3), kMinHeight);
    const int total = height1 + height2;
    const int top = boxTop + (boxHeight - total) / 2;
    const int centre = boxLeft + boxWidth / 2;
    const Rgb ink = ContrastColour(background);
    labels.Draw(image, line1, height1, centre, top, ink);
    if (height2 > 0)
        labels.Draw(image, line2, height2, centre, top + height1, ink);
}

plat::CpuImage PaintPicture(const PictureSpec& spec, LabelPainter& labels)
{
    plat::CpuImage image = plat::CpuImage::Make(spec.width, spec.height);
    if (image.Empty())
        return image;
    const bool mask = spec.shape == Shape::Mask;
    const Rgb fill = mask ? Rgb{255, 255, 255} : spec.colour;
    const Rgb edge = Darker(fill);
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            if (!InsideShape(spec, x, y)) {
                SetPixel(image, x, y, fill, 0);
                continue;
            }
            // The outline: a pixel of the shape with a neighbour outside it (or the picture's edge).
            const bool border = !mask
                && (x == 0 || y == 0 || x == spec.width - 1 || y == spec.height - 1 || !InsideShape(spec, x - 1, y)
                    || !InsideShape(spec, x + 1, y) || !InsideShape(spec, x, y - 1) || !InsideShape(spec, x, y + 1));
            SetPixel(image, x, y, border ? edge : fill, spec.alpha);
        }
    }
    if (!mask) {
        const bool opaque = spec.shape == Shape::Opaque;
        const int inset = opaque ? 0 : Inset(spec);
        const int top = opaque ? 0 : TopInset(spec);
        // An ellipse holds a centred box of about 70 % of its size.
        const int shrink = spec.shape == Shape::Ellipse ? 15 : 0;
        const int w = spec.width - 2 * inset;
        const int h = spec.height - inset - top;
        const int boxW = w * (100 - 2 * shrink) / 100;
        const int boxH = h * (100 - 2 * shrink) / 100;
        DrawCentredLabel(image, labels, spec.label, std::to_string(spec.width) + "x" + std::to_string(spec.height),
                         fill, inset + (w - boxW) / 2, top + (h - boxH) / 2, boxW, boxH);
    }
    return image;
}

} // namespace datagen
