#pragma once
#include <functional>
#include <utility>

// The tables a scene describes itself with; cHandBuiltScene builds from them and walks them.
// Every position is in logical pixels (1024 x 768, y down), every view a group index k.

// Flags of a picture row.
enum ePictureFlags : unsigned {
    kPictureLinear = 1u << 0,   // filtered smoothly when scaled or moved by fractions of a pixel
    kPictureAdditive = 1u << 1, // blended additively
    kPictureHidden = 1u << 2,   // not shown until the scene shows it
    kPictureClear = 1u << 3,    // alpha 0 (faded in later)
    kPictureDisabled = 1u << 4, // takes no input until enabled
    kPictureHotspot = 1u << 5,  // clicked on the row's rectangle (or its pixels when it has none)
    kPictureItemTarget = 1u << 6, // takes held items (the item target tag)
    kPicturePixelHit = 1u << 7, // hit where its pixels are not transparent
    kPicturePress = 1u << 8,    // a hotspot whose step goes on the press, not the click
    kPictureWrapped = 1u << 9,  // its texture repeats (wrapped addressing), for a picture that scrolls
};

// One picture: id, file of the scene folder, top-left, flags and layer; a hotspot's click
// (private step, -1 none), hover event and hit rectangle (left, top, right, bottom; all 0: the
// picture's own rectangle).
struct sPicture {
    constexpr sPicture(int id, const wchar_t* file, float x, float y, unsigned flags = 0, int layer = 0,
                       int step = -1, int hover = -1, float left = 0.0f, float top = 0.0f, float right = 0.0f,
                       float bottom = 0.0f)
        : id(id), file(file), x(x), y(y), flags(flags), layer(layer), step(step), hover(hover), left(left), top(top),
          right(right), bottom(bottom)
    {
    }
    int id = 0;
    const wchar_t* file = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    unsigned flags = 0;
    int layer = 0;
    int step = -1;
    int hover = -1;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// A hotspot without a picture: id, hit rectangle corner to corner, its click (private step,
// -1 none), hover event (-1 none), whether it takes held items, its layer and the point of its
// sparkle (-1: none).
struct sHotspot {
    constexpr sHotspot(int id, float left, float top, float right, float bottom, int step = -1, int hover = -1,
                       bool itemTarget = false, int layer = 0, int sparkleX = -1, int sparkleY = -1)
        : id(id), left(left), top(top), right(right), bottom(bottom), step(step), hover(hover), itemTarget(itemTarget),
          layer(layer), sparkleX(sparkleX), sparkleY(sparkleY)
    {
    }
    int id = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    int step = -1;
    int hover = -1;
    bool itemTarget = false;
    int layer = 0;
    int sparkleX = -1;
    int sparkleY = -1;
};

// The state of an inventory object a restore row can hang on.
enum eItemState { kItemFound, kItemUsed, kItemNotFound, kItemNotUsed };

// What one component of a view looks like once a step is solved: shown, enabled (-1: left
// alone) and alpha (below 0: left alone). The row holds while the bit is set, or, with
// whenClear, while it is clear: such a row is applied by Start only, never undone by SolveStep.
// A row with a sparkle point (logical pixels) also sparkles on the component when applied.
// OnItem(item, state) hangs the row on an object's state as well: it then holds only while both
// conditions do, and a row with bit kNoBit hangs on the object alone.
struct sRestore {
    static constexpr int kNoBit = -1;
    constexpr sRestore(int bit, int view, int id, int shown = -1, int enabled = -1, float alpha = -1.0f,
                       bool whenClear = false, int sparkleX = -1, int sparkleY = -1)
        : bit(bit), view(view), id(id), shown(shown), enabled(enabled), alpha(alpha), whenClear(whenClear),
          sparkleX(sparkleX), sparkleY(sparkleY)
    {
    }
    constexpr sRestore OnItem(int object, eItemState state) const
    {
        sRestore row = *this;
        row.item = object;
        row.itemState = state;
        return row;
    }
    int bit = 0;
    int view = 0;
    int id = 0;
    int shown = -1;
    int enabled = -1;
    float alpha = -1.0f;
    bool whenClear = false;
    int sparkleX = -1;
    int sparkleY = -1;
    int item = -1; // -1: the row does not look at the bag
    eItemState itemState = kItemFound;
};

// A thing the player takes: the inventory object, the view and a component that goes with it,
// and the record bit set when it is taken (-1: taken means found in the bag). The component
// that bears the object's id is the one that flies to the bag: taken, it is disabled (and
// hidden too with hideOwn); every other component of the object is hidden.
struct sPickUp {
    constexpr sPickUp(int item, int view, int id, int bit = -1, bool hideOwn = false)
        : item(item), view(view), id(id), bit(bit), hideOwn(hideOwn)
    {
    }
    int item = 0;
    int view = 0;
    int id = 0;
    int bit = -1;
    bool hideOwn = false;
};

// What a hint shows: a logical pixel, a point in world units (kept on the screen with Keep), an
// arrow from one world point to another, nothing (the hint button says there is nothing here),
// or nothing here with the search going on from another scene (a close-up's location, shown
// as the arrow out of it).
struct sHintReply {
    enum eKind { kPixel, kWorld, kFromTo, kNone, kWorldKeep, kNoneFrom };
    eKind kind = kNone;
    float x = 0.0f;
    float y = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    int scene = -1; // kNoneFrom: where the search goes on

    static sHintReply Pixel(int px, int py) { return {kPixel, float(px), float(py), 0.0f, 0.0f}; }
    static sHintReply World(float x, float y) { return {kWorld, x, y, 0.0f, 0.0f}; }
    static sHintReply Keep(float x, float y) { return {kWorldKeep, x, y, 0.0f, 0.0f}; }
    static sHintReply FromTo(float x1, float y1, float x2, float y2) { return {kFromTo, x1, y1, x2, y2}; }
    static sHintReply None() { return {}; }
    static sHintReply NoneFrom(int sceneNumber)
    {
        sHintReply reply;
        reply.kind = kNoneFrom;
        reply.scene = sceneNumber;
        return reply;
    }
};

// A row of a scene's hint table: while the view is open (kAnyView: whatever is in front) and the
// condition holds (none: always), the answer is given, or the one answerOf works out when the
// row names one. The kit walks the rows in order; the first that holds answers, and when none
// does there is nothing to hint.
// A row that names what it points at (On, a component of the row's view) also waits for that
// to be there, shown and taking clicks while the view is built: a hint uses up the button, so it
// never marks what the player cannot act on yet. Asked from another scene (the view not built),
// the condition alone decides.
struct sHint {
    static constexpr int kAnyView = -1;
    sHint(int view, std::function<bool()> when, sHintReply answer, std::function<sHintReply()> answerOf = nullptr)
        : view(view), when(std::move(when)), answer(answer), answerOf(std::move(answerOf))
    {
    }
    sHint& On(int componentId)
    {
        target = componentId;
        return *this;
    }
    int view = 0;
    std::function<bool()> when;
    sHintReply answer;
    std::function<sHintReply()> answerOf;
    int target = -1;
};
