#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>

class cHiddenObject;
class cHiddenObjectManager;

// The request record of the HUD's task text (EVT_TASK_BUBBLE), its hidden-object list
// (EVT_HO_LIST_SHOW) and the list's found mark. The poster owns it and posts it without delay;
// the HUD reads it during the dispatch. Every poster calls Reset first and then sets only what
// it needs. Positions and sizes are world units; a position is a top-left corner.
struct TaskPopupParams {
    static constexpr int kDefaultFont = 101013;

    bool show = false;
    std::wstring text;             // not touched by Reset; any length
    bool crossFade = false;        // the text now shown moves to the twin and fades out
    float fadeDuration = 0.0f;     // seconds; 0 or less: at once
    bool keepText = false;         // leave the current words in place
    cHiddenObjectManager* hiddenObjects = nullptr;
    float alpha = 1.0f;            // the alpha the text fades in to
    float spareA = 0.0f;           // not read by the HUD
    float spareB = 0.0f;
    float slotStagger = 0.0f;      // above 0: slot n (from 1) fades in after slotDelay + n x slotStagger
    float slotDelay = 0.0f;
    Vec2 textSize{0.15f, 1.0f};
    Vec2 textPosition{-0.731f, 0.071f};
    Vec2 oldTextSize{0.15f, 1.0f};
    Vec2 oldTextPosition{-0.731f, 0.071f};
    int textFont = kDefaultFont;   // negative: the default font
    int oldTextFont = kDefaultFont;
    Vec2 sparePositionA{-0.731f, -0.14f}; // not read by the HUD
    Vec2 sparePositionB{-0.731f, -0.14f};
    cHiddenObject* foundObject = nullptr;

    // Every field but the text back to the values above.
    void Reset();
};
