#include "tools/datagen/Picture.h"

#include "tools/datagen/Marks.h"

#include <algorithm>

namespace datagen {
namespace {

int Inset(const PictureSpec& spec)
{
    if (spec.inset >= 0)
        return spec.inset;
    return std::min(spec.width, spec.height) / 8;
}

// The shape's box: the edges' insets.
struct Edges {
    int left, top, right, bottom;
};

Edges EdgesOf(const PictureSpec& spec)
{
    const int inset = Inset(spec);
    auto own = [inset](int edge) { return edge >= 0 ? edge : inset; };
    return {own(spec.left), own(spec.top), own(spec.right), own(spec.bottom)};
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
    const Edges e = EdgesOf(spec);
    switch (spec.shape) {
    case Shape::Opaque:
        return true;
    case Shape::Arrow:
        return InsideArrow(x, y, std::min(spec.width / 18.0, spec.height / 28.0));
    case Shape::Rect:
        return x >= e.left && y >= e.top && x < spec.width - e.right && y < spec.height - e.bottom;
    case Shape::Ellipse:
    case Shape::Mask: {
        // Whole-number test on doubled coordinates: pixel centres against the ellipse.
        const int64_t rx = spec.width - e.left - e.right;
        const int64_t ry = spec.height - e.top - e.bottom;
        if (rx <= 0 || ry <= 0)
            return false;
        const int64_t dx = 2 * x + 1 - (spec.width - e.right + e.left);
        const int64_t dy = 2 * y + 1 - (spec.height - e.bottom + e.top);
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

void DrawCentredLabel(plat::CpuImage& image, LabelPainter& labels, const std::vector<std::string>& lines,
                      Rgb background, int left, int top, LabelBox box, int maxHeight)
{
    if (!labels.Available())
        return;
    LabelLayout layout(labels);
    const std::vector<LabelLine> placed = layout.Fit(lines, box, maxHeight);
    int y = top + (box.height - layout.BlockHeight(placed)) / 2;
    const Rgb ink = ContrastColour(background);
    for (const LabelLine& line : placed) {
        labels.Draw(image, line.text, line.height, left + box.width / 2, y, ink);
        y += labels.LineHeight(line.height);
    }
}

namespace {

// Where text may go: inside the shape, two pixels off its outline.
struct TextArea {
    int left = 0, top = 0;
    LabelBox box;
};

TextArea AreaOf(const PictureSpec& spec)
{
    constexpr int kMargin = 2;
    const Edges e = spec.shape == Shape::Opaque ? Edges{0, 0, 0, 0} : EdgesOf(spec);
    return {e.left + kMargin, e.top + kMargin,
            LabelBox{spec.width - e.left - e.right - 2 * kMargin, spec.height - e.top - e.bottom - 2 * kMargin,
                     spec.shape == Shape::Ellipse}};
}

// The tick box in the upper part of the area (of the square an ellipse holds); what is left
// below it is the area for the text.
TextArea DrawMark(plat::CpuImage& image, const PictureSpec& spec, TextArea area)
{
    if (area.box.ellipse) {
        const int w = area.box.width * 7 / 10, h = area.box.height * 7 / 10;
        area = {area.left + (area.box.width - w) / 2, area.top + (area.box.height - h) / 2, LabelBox{w, h, false}};
    }
    const int side = std::min(area.box.width, area.box.height) * 3 / 5;
    const int squareTop = area.top + (area.box.height - side) / 4;
    DrawTickBox(image, area.left + (area.box.width - side) / 2, squareTop, side, spec.mark == Mark::Tick,
                ContrastColour(spec.colour));
    const int below = squareTop + side + 1;
    area.box.height -= below - area.top;
    area.top = below;
    return area;
}

void DrawText(plat::CpuImage& image, const PictureSpec& spec, LabelPainter& labels)
{
    TextArea area = AreaOf(spec);
    if (area.box.width <= 0 || area.box.height <= 0)
        return;
    if (spec.mark != Mark::None)
        area = DrawMark(image, spec, area);
    std::vector<std::string> lines;
    if (!spec.caption.empty())
        lines.push_back(spec.caption);
    if (!spec.label.empty()) {
        lines.push_back(spec.label);
        lines.push_back(std::to_string(spec.width) + "x" + std::to_string(spec.height));
    }
    // A caption is the thing's name: as large as the picture allows; a file name is a note.
    const int maxHeight = spec.caption.empty() ? std::clamp(area.box.height / 5, LabelLayout::kMinHeight, 40)
                                               : std::clamp(area.box.height * 2 / 3, LabelLayout::kMinHeight, 48);
    if (area.box.height > 0)
        DrawCentredLabel(image, labels, lines, spec.colour, area.left, area.top, area.box, maxHeight);
}

} // namespace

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
    if (!mask && spec.shape != Shape::Arrow)
        DrawText(image, spec, labels);
    if (spec.hotX >= 0 && spec.hotY >= 0)
        DrawHotspot(image, spec.hotX, spec.hotY);
    return image;
}

} // namespace datagen
