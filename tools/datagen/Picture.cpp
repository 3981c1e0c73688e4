#include "tools/datagen/Picture.h"

#include "tools/datagen/Marks.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

// Of the shape's alpha: what a tint lets through of what lies under it.
constexpr int kTintAlpha = 48;
// Of a corner label: readable, and small beside what the picture covers.
constexpr int kCornerHeight = 12;
// Of a centred file name: a note, never the thing's name.
constexpr int kLabelMaxHeight = 20;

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

// The pixel in a block arrow filling the box from its middle out to the tip's side: u runs from
// the tail (-1) to the tip (1), v across it (-1 to 1).
bool InsideBlockArrow(double u, double v)
{
    constexpr double kNeck = 0.1, kShaft = 0.38;
    if (u < -1.0 || u > 1.0)
        return false;
    if (u >= kNeck)
        return std::abs(v) <= (1.0 - u) / (1.0 - kNeck);
    return std::abs(v) <= kShaft;
}

bool InsidePointing(const PictureSpec& spec, const Edges& e, int x, int y)
{
    const double w = spec.width - e.left - e.right, h = spec.height - e.top - e.bottom;
    if (w <= 0 || h <= 0)
        return false;
    // Pixel centres in the box, -1 to 1 each way, y down.
    const double px = (x + 0.5 - e.left) / w * 2.0 - 1.0, py = (y + 0.5 - e.top) / h * 2.0 - 1.0;
    int dx = 0, dy = 0;
    switch (spec.points) {
    case Direction::Up: dy = -1; break;
    case Direction::Down: dy = 1; break;
    case Direction::Left: dx = -1; break;
    case Direction::Right: dx = 1; break;
    case Direction::UpLeft: dx = -1; dy = -1; break;
    case Direction::UpRight: dx = 1; dy = -1; break;
    case Direction::DownLeft: dx = -1; dy = 1; break;
    case Direction::DownRight: dx = 1; dy = 1; break;
    }
    // A slanted arrow runs from corner to corner, a little short of them.
    const bool slanted = dx != 0 && dy != 0;
    const double norm = slanted ? std::sqrt(2.0) : 1.0;
    const double along = (px * dx + py * dy) / norm, across = (px * dy - py * dx) / norm;
    return InsideBlockArrow(along / (slanted ? 1.3 : 1.0), across / 0.9);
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
    case Shape::Pointing:
        return InsidePointing(spec, e, x, y);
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
                      Rgb background, int left, int top, LabelBox box, int maxHeight, int laterMaxHeight)
{
    if (!labels.Available())
        return;
    LabelLayout layout(labels);
    const std::vector<LabelLine> placed = layout.Fit(lines, box, maxHeight, laterMaxHeight);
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
    const int maxHeight = spec.caption.empty() ? std::clamp(area.box.height / 5, LabelLayout::kMinHeight, kLabelMaxHeight)
                                               : std::clamp(area.box.height * 2 / 3, LabelLayout::kMinHeight, 48);
    if (area.box.height > 0)
        DrawCentredLabel(image, labels, lines, spec.colour, area.left, area.top, area.box, maxHeight, kLabelMaxHeight);
}

// The name (and the size when there is room) small in the top-left corner of the shape's box
// (of the rectangle inside an ellipse), on a plate of the outline's colour so that it reads
// over whatever the picture lies on.
void DrawCornerLabel(plat::CpuImage& image, const PictureSpec& spec, LabelPainter& labels)
{
    if (!labels.Available() || spec.label.empty())
        return;
    const Edges e = spec.shape == Shape::Opaque ? Edges{0, 0, 0, 0} : EdgesOf(spec);
    double left = e.left, top = e.top;
    double w = spec.width - e.left - e.right, h = spec.height - e.top - e.bottom;
    if (spec.shape == Shape::Ellipse) {
        constexpr double kInscribed = 0.70710678;
        left += w * (1.0 - kInscribed) / 2.0;
        top += h * (1.0 - kInscribed) / 2.0;
        w *= kInscribed;
        h *= kInscribed;
    }
    constexpr int kPad = 4;
    const int x0 = static_cast<int>(left) + kPad, y0 = static_cast<int>(top) + kPad;
    // Within the top-left quarter: the middle stays the shape's own.
    const LabelBox box{std::min(static_cast<int>(w) / 2 - 2 * kPad, 240),
                       std::min(static_cast<int>(h) / 2 - 2 * kPad, 2 * labels.LineHeight(kCornerHeight))};
    if (box.width <= 0 || box.height <= 0)
        return;
    LabelLayout layout(labels);
    const std::vector<LabelLine> placed =
        layout.Fit({spec.label, std::to_string(spec.width) + "x" + std::to_string(spec.height)}, box, kCornerHeight);
    if (placed.empty())
        return;
    int widest = 0;
    for (const LabelLine& line : placed)
        widest = std::max(widest, labels.Width(line.text, line.height));
    const int plateRight = std::min(spec.width, x0 + widest + 2), plateBottom = std::min(spec.height, y0 + layout.BlockHeight(placed) + 1);
    const Rgb plate = Darker(spec.colour);
    for (int y = std::max(0, y0 - 1); y < plateBottom; ++y)
        for (int x = std::max(0, x0 - 2); x < plateRight; ++x)
            SetPixel(image, x, y, plate, std::max(spec.alpha, 220));
    int y = y0;
    const Rgb ink = ContrastColour(plate);
    for (const LabelLine& line : placed) {
        labels.Draw(image, line.text, line.height, x0 + labels.Width(line.text, line.height) / 2, y, ink);
        y += labels.LineHeight(line.height);
    }
}

// Each mark's text on a plate of its own, so it reads over whatever the picture shows there.
void DrawMarks(plat::CpuImage& image, const PictureSpec& spec, LabelPainter& labels)
{
    if (!labels.Available())
        return;
    constexpr int kMarkHeight = 14;
    const Rgb plate = Darker(Darker(spec.colour));
    const Rgb ink = ContrastColour(plate);
    for (const TextMark& mark : spec.marks) {
        const int width = labels.Width(mark.text, kMarkHeight);
        const int left = mark.x - width / 2 - 3, right = mark.x + width - width / 2 + 3;
        const int bottom = mark.y + labels.LineHeight(kMarkHeight) + 1;
        for (int y = std::max(0, mark.y - 1); y < std::min(spec.height, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(spec.width, right); ++x)
                SetPixel(image, x, y, plate, 255);
        labels.Draw(image, mark.text, kMarkHeight, mark.x, mark.y, ink);
    }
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
    const int inner = spec.fill == Fill::Solid ? spec.alpha : spec.fill == Fill::Tint ? spec.alpha * kTintAlpha / 255 : 0;
    // A solid shape's outline is one pixel; an outline that is all there is, two.
    const int width = spec.fill == Fill::Solid ? 1 : 2;
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < spec.width && y < spec.height && InsideShape(spec, x, y);
    };
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            if (!InsideShape(spec, x, y)) {
                SetPixel(image, x, y, fill, 0);
                continue;
            }
            // The outline: a pixel of the shape with a neighbour outside it (or the picture's edge).
            bool border = false;
            for (int d = 1; d <= width && !mask && !border; ++d)
                border = !inside(x - d, y) || !inside(x + d, y) || !inside(x, y - d) || !inside(x, y + d);
            SetPixel(image, x, y, border ? edge : fill, border ? spec.alpha : inner);
        }
    }
    if (!mask && spec.shape != Shape::Arrow && spec.shape != Shape::Pointing) {
        if (spec.labelPlace == LabelPlace::Corner)
            DrawCornerLabel(image, spec, labels);
        else
            DrawText(image, spec, labels);
    }
    DrawMarks(image, spec, labels);
    if (spec.hotX >= 0 && spec.hotY >= 0)
        DrawHotspot(image, spec.hotX, spec.hotY);
    return image;
}

} // namespace datagen
