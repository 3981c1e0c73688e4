#pragma once

// Something that draws itself at its place in the sprite batch's order instead of giving
// quads: text components, whose glyphs go through the font's own draw call.
class iTextDrawer {
public:
    virtual void Draw() = 0;

protected:
    ~iTextDrawer() = default;
};
