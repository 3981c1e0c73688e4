#pragma once
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/cScenePlaceholder.h"

// Scene 66, a cartridge scene; the placeholder behaviour until the scene is written.
class cScene66 : public cScenePlaceholder {
public:
    // Bits of the record that the gnome's cave (scene 19) reads.
    static constexpr int kBitSolved = 1;
    static constexpr int kBitRewardTaken = 2;

    cScene66();

    // The four-seasons puzzle was solved or skipped.
    static bool IsSolved() { return SceneRecordBit(66, kBitSolved); }
    // Its reward was taken.
    static bool IsRewardTaken() { return SceneRecordBit(66, kBitRewardTaken); }
};
