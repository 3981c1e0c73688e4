#pragma once

// A scene's sound set as its Start hands it to the sound engine: eight music tracks, the
// ambience, the key of the fade-parameter record and the track played first (-1: none) with
// whether a later set of the same tracks lets it finish.
struct sSceneSoundSet {
    int tracks[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int ambience = -1;
    int paramsKey = 106000;
    int intro = -1;
    bool keepIntro = true;

    // cSoundEngine::PlaySoundSet with a cSoundSet of these values.
    void Play() const;
};

// The main game's: tracks 105051-105058, or one track in all eight slots.
sSceneSoundSet MainSoundSet(int ambience, int track = -1, int intro = -1, bool keepIntro = true);
// The bonus chapter's: its two tracks 105060 and 105061 in turn in the eight slots, with the
// values most of its scenes give (key 106000, -1 and 1); the hidden-object rounds pass their
// intro 105059 and 0.
sSceneSoundSet ChapterSoundSet(int ambience, int paramsKey = 106000, int intro = -1, bool keepIntro = true);
