#pragma once
#include "platform/gfx/CpuImage.h"
#include "tools/datagen/LabelPainter.h"

#include <string>

// The placeholder pictures: a flat colour in a shape whose alpha is what hit tests and
// emission masks read, a darker outline, and the file's own name (with the size below it when
// there is room).
namespace datagen {

enum class Shape {
    Opaque,  // every pixel opaque
    Rect,    // an opaque rectangle inset from the edges, transparent around it
    Ellipse, // the inscribed ellipse (inset like Rect) opaque, transparent outside
    Mask,    // white ellipse on transparent: a pure alpha mask, no label
};

struct PictureSpec {
    int width = 64;
    int height = 64;
    Rgb colour;
    int alpha = 255; // of the opaque part
    Shape shape = Shape::Opaque;
    int inset = -1;  // pixels for Rect and Ellipse; -1: an eighth of the smaller side
    int top = -1;    // the top edge's own inset (art that fills only the lower part); -1: inset
    std::string label; // empty: none
};

// True when (x, y) is inside the shape's opaque part.
bool InsideShape(const PictureSpec& spec, int x, int y);

plat::CpuImage PaintPicture(const PictureSpec& spec, LabelPainter& labels);

// Draws up to two centred lines (the second smaller) in a contrasting colour, fitted to the
// box; lines that cannot fit at a readable size are left out.
void DrawCentredLabel(plat::CpuImage& image, LabelPainter& labels, const std::string& line1,
                      const std::string& line2, Rgb background, int boxLeft, int boxTop, int boxWidth,
                      int boxHeight);

// Black on light colours, white on dark ones.
Rgb ContrastColour(Rgb background);

} // namespace datagen
