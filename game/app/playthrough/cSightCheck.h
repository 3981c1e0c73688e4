#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>
#include <vector>

class iGUIComponent;

// What a player sees where the play-through presses the button. The frame before the press
// keeps its pictures (KeepNextFrame); then the top-most picture drawn at the point that hides
// what lies under it (at least kHiding of it) must be the pressed component's own or one of
// its group's; a component with a picture of its own must be pressed on that picture (or on
// its group's words beside it), and not under a neighbour's layer many times its size. Pictures that follow the pointer (the cursor, the held object's icon)
// and texts (letters leave what lies between them visible) are looked through.
class cSightCheck {
public:
    static constexpr float kHiding = 0.5f;

    // The sprite batch keeps the pictures of the next frame drawn (or only queued).
    static void KeepNextFrame();

    // After that frame: empty when a player sees what is pressed at the GUI point, else what
    // covers it. target: the component the step aims at; null for a step that presses a
    // pixel, which means whatever takes the press there.
    static std::string Check(const Vec2& point, iGUIComponent* target);

    // Covers the greybox data still draws over what a player presses, while its pictures of
    // these roles are being made transparent: each entry is (pressed component as "GROUP:ID",
    // or "*", the covering picture's path). Removed entry by entry as the pictures land.
    struct sAllowed {
        const char* pressed;
        const char* cover;
    };
    static const std::vector<sAllowed>& TemporarilyAllowedCovers();
};
