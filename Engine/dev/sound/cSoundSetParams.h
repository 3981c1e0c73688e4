#pragma once

// Timing and volume of the sound sets that name this record by key.
struct cSoundSetParams {
    static constexpr int kTracks = 8;

    int key = 0;
    float startDelay = 0.0f;       // before the first track of a newly current set
    float gap = 0.0f;              // between the end of one track and the next
    float fadeOut = 0.0f;          // of StopSoundSet
    float ambienceVolume = 1.0f;   // 0..1 (held to that range when used)
    float trackStart[kTracks] = {};  // start offset of each track slot
    float trackFadeIn[kTracks] = {}; // fade-in of each track slot (slot 0 also serves the intro)
    float ambienceFadeIn = 0.0f;   // also the cross-fade time of an ambience change
};

// The record with this key, created with the defaults when missing.
cSoundSetParams* GetSoundSetParams(int key);
// The record created last (key 0 is created when there is none).
cSoundSetParams* GetDefaultSoundSetParams();
// The record with this key, or null; creates nothing.
cSoundSetParams* FindSoundSetParams(int key);
