#pragma once
#include "platform/gfx/CpuImage.h"
#include "tools/datagen/LabelPainter.h"

#include <string>
#include <vector>

// The placeholder pictures: a flat colour (or a light tint, or nothing but the outline) in a
// shape whose alpha is what hit tests and emission masks read, a darker outline, and the
// file's own name (with the size below it when there is room), centred or small in a corner; a
// caption word above the name, a tick box or a pointer's dot where the manifest asks for them.
namespace datagen {

enum class Shape {
    Opaque,  // every pixel opaque
    Rect,    // an opaque rectangle inset from the edges, transparent around it
    Ellipse, // the inscribed ellipse (inset like Rect) opaque, transparent outside
    Mask,    // white ellipse on transparent: a pure alpha mask, no label
    Arrow,   // a pointer arrow with its tip in the top-left corner, no label
    Pointing, // a block arrow across the shape's box towards `points`, no label: markers
};

// How much of the shape is painted: pictures that lie over others (shadows, glows, overlays,
// dimming layers) leave what is under them to be seen.
enum class Fill {
    Solid, // the colour at its alpha
    Tint,  // a light tint and a two-pixel outline
    None,  // the two-pixel outline alone
};

// Where the file's name goes.
enum class LabelPlace {
    Centre, // centred, as large as the picture allows up to a note's size
    Corner, // small, on a plate in the top-left corner of the shape: clear of where texts go
};

// Where a Pointing arrow's tip is.
enum class Direction { Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

enum class Mark {
    None,
    Box,  // an empty tick box
    Tick, // a ticked box
};

// A text written on the picture at a pixel: a place name on a painted map.
struct TextMark {
    int x = 0, y = 0; // the text's top, centred on x
    std::string text;
};

struct PictureSpec {
    int width = 64;
    int height = 64;
    Rgb colour;
    int alpha = 255; // of the opaque part
    Shape shape = Shape::Opaque;
    Fill fill = Fill::Solid;
    LabelPlace labelPlace = LabelPlace::Centre;
    Direction points = Direction::Down;
    int inset = -1;  // pixels for Rect and Ellipse; -1: an eighth of the smaller side
    // An edge's own inset (art that fills only part of its picture, a piece centred on cells
    // narrower than the picture); -1: inset.
    int top = -1;
    int left = -1;
    int right = -1;
    int bottom = -1;
    std::string label;   // empty: none
    std::string caption; // what the thing is ("Hint", "X"), drawn large above the label
    Mark mark = Mark::None;
    int hotX = -1, hotY = -1; // the pointer's dot; -1: none
    std::vector<TextMark> marks;
};

// True when (x, y) is inside the shape's opaque part.
bool InsideShape(const PictureSpec& spec, int x, int y);

plat::CpuImage PaintPicture(const PictureSpec& spec, LabelPainter& labels);

// Draws the lines (in order of importance, LabelLayout) centred in the box at (left, top), in a
// contrasting colour; lines after the first no larger than laterMaxHeight when it is given.
void DrawCentredLabel(plat::CpuImage& image, LabelPainter& labels, const std::vector<std::string>& lines,
                      Rgb background, int left, int top, LabelBox box, int maxHeight, int laterMaxHeight = 0);

// Black on light colours, white on dark ones.
Rgb ContrastColour(Rgb background);

} // namespace datagen
