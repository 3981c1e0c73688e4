#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"

class cLibtheoraPlayer;
class cTexture;
class iGUIComponent;

// The main menu's looping background clip, decoded into the texture "mm_back_video" that
// window 0 of the main page (and, while loading, of the loading screen) shows.
class cMenuBackgroundVideo {
public:
    static constexpr const wchar_t* kTextureName = L"mm_back_video";
    static constexpr const wchar_t* kClipPath = L"data/mainmenu/back.ogv";

    cMenuBackgroundVideo() = default;
    // Touches nothing global: the resources have gone before the menu at exit.
    ~cMenuBackgroundVideo() = default;
    cMenuBackgroundVideo(const cMenuBackgroundVideo&) = delete;
    cMenuBackgroundVideo& operator=(const cMenuBackgroundVideo&) = delete;

    // A fresh player on the clip (an earlier one is released), set to loop, and the main
    // page's window 0 over the scene area showing it.
    void Load();
    // Rewound and paused; window 0 hidden.
    void Pause();
    // The player goes; window 0 hidden.
    void Release();
    // Window 0 shown and the clip playing.
    void Play();
    // The next frame into the texture.
    void Update();

    cLibtheoraPlayer* GetPlayer() const { return m_player; }
    cTexture* GetTexture() const;

    // Gives a window the clip's texture at its size from the scene origin, enlarged 0.5 %
    // about the screen centre so no edge shows, with linear filtering.
    static void ShowOn(iGUIComponent* window, cTexture* texture);

private:
    cLibtheoraPlayer* m_player = nullptr;
    cTextureGroup m_textures;
};
