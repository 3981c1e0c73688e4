#pragma once
#include <functional>

// What condition records read and change of a player's progress: the state bits of a scene
// record and the found and used inventory lists. The player profile provides it; the current
// profile is reached through the source that the profile database installs.
class iEvalProgress {
public:
    virtual ~iEvalProgress() = default;

    // The state bits of the record of scene 0..99; null for any other scene number.
    virtual int* GetSceneStateBits(int scene) = 0;
    virtual bool IsItemFound(int id) const = 0;
    virtual bool IsItemUsed(int id) const = 0;

    // The progress of the current player, or null when there is none.
    static iEvalProgress* Current();
    // source == nullptr: no current progress.
    static void SetCurrentSource(std::function<iEvalProgress*()> source);
};
