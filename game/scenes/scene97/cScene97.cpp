#include "game/scenes/scene97/cScene97.h"

// Init is the kit's: "scene.mis" into the group, then "animations.anim"; no sound of its own.
// A round's end clears the valley's mark before the reward goes out (the kit's order), and the
// hint request goes to the actions before the round answers it.
cScene97::cScene97()
    : cChapterHOScreen(97, kGuid, kParent, "data/CE/Scene97/",
                       {{{kGasBurner, kFirstRoundCount, kFirstSet}, kFirstRoundFirst, kFirstRoundLast},
                        {{kCircuitPlate, kSecondRoundCount, kSecondSet}, kSecondRoundFirst, kSecondRoundLast}},
                       {kAmbience, kParentMapInterest, kFootsteps, kFilesFirstEvent, kFilesLastEvent, kLeaveToParent})
{
}
