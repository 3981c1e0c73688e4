#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 68, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene68 : public cScenePlaceholder {
public:
    cScene68();

    // What scene 34 reads of its record: the bookshelf puzzle solved, and every one of the six
    // books on the shelf (bits 1 to 6).
    static bool IsPuzzleSolved() { return SceneRecordBit(68, 0); }
    static bool AllBooksPlaced()
    {
        for (int bit = 1; bit <= 6; ++bit)
            if (!SceneRecordBit(68, bit))
                return false;
        return true;
    }
};
