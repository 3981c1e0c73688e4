#pragma once
#include "game/scenekit/cCloseUpObject.h"

// A close-up object of one scene class: its owner typed, and what its item slots do alike.
// TScene is the cDataDrivenScene that makes it.
template <class TScene> class cSceneCloseUp : public cCloseUpObject {
public:
    using cCloseUpObject::cCloseUpObject;

protected:
    // The owner scene (null before the scene added this object).
    TScene* Owner() const { return static_cast<TScene*>(Scene()); }

    // A slot that takes one item: with the hand empty the comment shows; another item stays
    // held and nothing happens; the item itself plays the sound and is used up. True for the
    // last.
    bool UseHeldItemHere(int item, int sound, const wchar_t* emptyHandComment) const
    {
        TScene* owner = Owner();
        const int held = owner->HeldItemId();
        if (held < 0) {
            owner->ShowComment(emptyHandComment);
            return false;
        }
        if (held != item)
            return false;
        owner->RestartSound(sound);
        owner->UseHeldItem();
        return true;
    }
};
