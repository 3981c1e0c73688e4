#pragma once
#include "Engine/dev/core/vectors.h"

class cButton;
class cGUIMenu;
class cHudTextureSource;
class cText;
class cTexture;
class cWindow;

// Builds the components of one HUD panel group, one after another in drawing order, from
// logical pixel placements. Every factory gives null when the group is not there, and the
// settings after it are then skipped by the caller.
class cHudGroupMaker {
public:
    cHudGroupMaker(int groupId, cHudTextureSource& textures);

    cGUIMenu* Group() const;
    cTexture* Tex(const wchar_t* path);

    // No picture, at (0, 0) with size 0: the pictures come later.
    cWindow* Empty(int id, int layer = 0);
    // Black, over the 1280 x 768 scene area from logical (-128, 0), dimmed by the multiplier
    // under key 0.
    cWindow* Cover(int id, int layer, float alphaMultiplier);
    cWindow* WindowAtCentre(int id, const wchar_t* path, float x, float y);
    cWindow* WindowAtTopLeft(int id, const wchar_t* path, float x, float y);
    cButton* ButtonAtCentre(int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, float x,
                            float y);
    cButton* ButtonAtTopLeft(int id, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed, float x,
                             float y);
    // A box of w x h pixels with its top-left at (x, y).
    cText* Text(int id, int font, int format, float x, float y, float w, float h, const wchar_t* text);

    // The notice layout: backdrop 99 (layer 1, black, multiplier dim), the menu background 100
    // in the middle, close button 1 at closeTop, text 2 in the box (light, shadowed), and the
    // decorated frame of frameW x frameH around the middle whose close button posts onClose.
    void Notice(float dim, float closeLeft, float closeTop, int closeEvent, float textX, float textY, float textW,
                float textH, int textFont, const wchar_t* textKey, int frameW, int frameH, int frameFirstId,
                bool titleBar = false);
    // The decorated frame with its close button that every HUD page and notice has.
    void Frame(int w, int h, int firstId, float centreX, float centreY, int onClose, bool titleBar = false);

private:
    int m_group;
    cHudTextureSource& m_textures;
};
