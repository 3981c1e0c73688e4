#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>
#include <utility>
#include <vector>

class iGUIComponent;

// What a player sees where the play-through presses the button. The frame before the press
// keeps its pictures (KeepNextFrame); then the top-most picture drawn at the point that hides
// what lies under it (at least kHiding of it) must be the pressed component's own or one of
// its group's; a component with a picture of its own must be pressed on that picture (or on
// its group's words beside it). A neighbour in the group many times the component's size is a
// layer that hides it when drawn over its picture or, for a component without a picture
// there, drawn after it. Pictures that follow the pointer (the cursor, the held object's icon)
// and texts (letters leave what lies between them visible) are looked through. A press or a
// release outside the window is one no player can make. A component that takes presses by its
// picture's pixels but draws nothing there (a hidden pressable copy of a picture that a twin
// draws, maybe moved) must be met where a visible component draws that same picture. A
// component a step aims at must be shown: its group on the shown stack and visible, and its own
// picture or words drawn, unless it is a press area (hidden or transparent, enabled, reacting to
// a press) or such a copy.
class cSightCheck {
public:
    static constexpr float kHiding = 0.5f;

    // The sprite batch keeps the pictures of the next frame drawn (or only queued).
    static void KeepNextFrame();

    // After that frame: empty when a player sees what is pressed at the GUI point, else what
    // covers it. target: the component the step aims at; null for a step that presses a
    // pixel, which means whatever takes the press there.
    static std::string Check(const Vec2& point, iGUIComponent* target);

    // Where every component of the shown groups stands, noted after a press: what has moved
    // by its release is what the drag carries.
    using sPlaces = std::vector<std::pair<const iGUIComponent*, Vec2>>;
    static void NotePlaces(sPlaces& places);

    // After the frame before a release: empty when a player sees where the drag drops
    // (whatever the release reaches at the GUI point, looking through the pictures of what has
    // moved since the press, which the drag carries there), else what covers it.
    static std::string CheckRelease(const Vec2& point, const sPlaces& atPress);

    // After the frame kept: every component of the shown groups that takes a press (enabled,
    // reacting to the button, and shown or a press area in place of what its group draws) must
    // show most (more than kHiding) of its picture, or without one of where it takes the press,
    // on the screen: not lie under pictures drawn over it that take no press themselves. A
    // backdrop over the whole screen is left out. Empty when all do, else a line for each that
    // does not, with how much lies under what. board: the scene's puzzle board, whose pieces
    // lying on its targets take them, not hide them.
    using sBoard = std::vector<iGUIComponent*>;
    static std::string CheckCovered(const sBoard& board = {});

    // Whether a player's pointer can be at the GUI point: inside the window's client area.
    static bool OnScreen(const Vec2& point);
};
