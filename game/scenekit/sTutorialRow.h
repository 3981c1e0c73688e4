#pragma once
#include "game/hud/hudRecords.h"

#include <functional>

class cStringTable;
class cTexture;

// One tutorial panel as a scene describes it, for FillTutorialParams: the keys of its texts in
// the UI table, positions as TutorialStepParams counts them (the panel's centre in logical
// pixels, every other place an offset from it, y upwards), and the files of its animation
// frames and markers. A null key or file leaves its part out.
struct sTutorialAnimRow {
    const wchar_t* files[TutorialStepParams::kFrames] = {};
    int x = 0;
    int y = 0;
    float duration = 0.5f; // one pass over the frames, seconds
    float scale = 1.0f;    // of the first frame's size
};

struct sTutorialMarkerRow {
    const wchar_t* file = nullptr;
    int x = 0;
    int y = 0;
};

struct sTutorialRow {
    int panelX = 512;
    int panelY = 384;
    const wchar_t* bodyKey = nullptr;
    int bodyX = 0;
    int bodyY = 0;
    int bodyFont = -1;
    const wchar_t* secondKey = nullptr;
    int secondX = 0;
    int secondY = 0;
    sTutorialAnimRow anim1 = {};
    sTutorialAnimRow anim2 = {};
    sTutorialMarkerRow marker1 = {};
    sTutorialMarkerRow marker2 = {};
    // Every panel of the game has the same title bar.
    const wchar_t* titleKey = L"tutorialtitlebar";
    int titleY = 158;
    int yesEvent = -1; // the buttons of a question (below 0: hidden)
    int yesX = 0;
    int yesY = 0;
    int noEvent = -1;
    int noX = 0;
    int noY = 0;
    unsigned char showSkip = 1;
    unsigned char onTop = 0;       // above every group
    unsigned char passesInput = 1; // clicks reach the scene: every step that is not a question
};

// The panel's file to its texture; FindTexture of the engine's texture groups by default.
using TutorialTextureOf = std::function<cTexture*(const wchar_t* file)>;

// The step's record from the row, every other field as a new TutorialStepParams has it: texts
// from the table, textures through textureOf, asked for in the row's order (the first
// animation's frames, the second's, then the markers).
void FillTutorialParams(TutorialStepParams& step, const sTutorialRow& row, const cStringTable& texts,
                      const TutorialTextureOf& textureOf = nullptr);
