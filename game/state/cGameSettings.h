#pragma once

// The settings block: volumes, window mode and position, display options. Every profile keeps
// a copy; one more copy holds the live settings of the running game.
class cGameSettings {
public:
    // The live settings the engine reads; the current profile's copy goes over them at start
    // and they go back into the profile on every save.
    static cGameSettings& Live();

    float scorevol = 0.6f;   // music
    float envvol = 1.0f;     // environment sounds
    float sfxvol = 1.0f;     // sound effects
    float vovol = 1.0f;      // voices
    bool filmgrain = false;
    bool windowed = false;
    bool portrait = true;
    bool widescreen = true;
    bool cc = true;          // custom mouse cursor
    bool lockinv = true;     // inventory panel locked open
    int wndPosX = 0;
    int wndPosY = 0;
    int wp_fallback1024x768 = 0; // non-zero: start in the 1024 x 768 fallback mode

    bool operator==(const cGameSettings&) const = default;
};
