#pragma once
#include <span>

// Who holds a sound kind's volume. Every hold (a factor on the music's, the ambience's, the
// effects' or the voices' volume, cSoundEngine) is put under an owner id, and each id belongs
// to one thing of the game. A hold lasts only while that thing is there, whichever way it goes:
// a group's hold while its group is shown (hidden or removed by anyone, not only by its own
// close), a scene's until the scenes are unloaded; and every leave lifts each hold of the scenes
// and of the HUD's groups that go with them, of any kind and any owner, an undeclared one too.
// The menus outlive a leave and keep theirs. A hold on its way back to 1 (the fade its own close
// started) is let finish.
class cSoundHolds {
public:
    enum class eHolder {
        kScene,    // a scene's melody: until the scenes are unloaded
        kHudGroup, // while its group is shown, and never past a leave
        kMenus,    // the main menu and the credits, there for the whole run
    };
    struct sOwner {
        int id;
        eHolder holder;
        int group; // kHudGroup: the group whose showing keeps the hold
        const char* what;
    };

    static constexpr int kDialogueFrameOwner = 0;
    static constexpr int kSceneMelodyOwner = 1;
    static constexpr int kSecondMelodyOwner = 2;
    static constexpr int kMenuOwner = 4;
    static constexpr int kCollectiblesBookOwner = 5;

    static constexpr sOwner kOwners[] = {
        {kDialogueFrameOwner, eHolder::kHudGroup, 103290, "the HUD's dialogue frame"},
        {kSceneMelodyOwner, eHolder::kScene, -1, "a scene's melody"},
        {kSecondMelodyOwner, eHolder::kScene, -1, "a scene's second melody"},
        {kMenuOwner, eHolder::kMenus, -1, "the main menu and the credits"},
        {kCollectiblesBookOwner, eHolder::kHudGroup, 103397, "the collectibles book"},
    };

    // The owner's row, or null for an id nobody declared.
    static constexpr const sOwner* Find(int owner)
    {
        for (const sOwner& row : kOwners)
            if (row.id == owner)
                return &row;
        return nullptr;
    }
    // Whether a leave takes what holds the owner (an undeclared owner: yes).
    static bool GoesWithLeave(int owner);
    static const char* What(int owner);

    // The leave (the scenes unloaded): lifts every hold whose holder goes with it.
    static void Leave();
    // Once a frame, after the cartridges and the GUI: lifts each hold whose group is not shown.
    static void Update();
};
