#pragma once
#include "Engine/dev/sound/cSoundSetParams.h"

#include <vector>

// A scene's music and ambience: up to eight tracks played one after another (shuffled unless
// told otherwise), an optional intro before them and one looping ambience under them. Built on
// the caller's stack and handed to the sound engine, which keeps copies.
class cSoundSet {
public:
    static constexpr int kTracks = cSoundSetParams::kTracks;

    cSoundSet(int track0, int track1, int track2, int track3, int track4, int track5, int track6, int track7,
        int ambienceId, int paramsKey, int introId = -1, bool keepIntro = false);

    // The set's parameter record, or one of all defaults when its key named none.
    const cSoundSetParams& Params() const;

    int lastPick = -1;               // index drawn last by the shuffle
    bool shuffle = true;             // false: tracks in slot order
    std::vector<int> bag;            // indices still to draw this round
    bool sameMusic = false;          // a newer set brought the same eight tracks
    bool stopping = false;           // fading out (StopSoundSet)
    bool ambienceFadingOut = false;  // the ambience is fading out for a change
    int tracks[kTracks];             // sound ids, -1 = empty slot
    int currentIndex = -1;           // slot now playing
    int ambience = -1;               // looping ambience id
    int queuedAmbience = -1;         // to start when the fade-out ends
    int crossAmbience = -1;          // already fading in during a cross-fade
    cSoundSetParams* params = nullptr;
    int intro = -1;                  // one-shot track before the tracks
    bool keepIntro = false;          // false: a later set with the same tracks cuts the intro short

    bool HasTracks() const;
};
