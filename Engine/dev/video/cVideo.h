#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/video/tVideoSettings.h"
#include "Engine/dev/gfx/cTextureGroup.h"

#include <string>

class cLibtheoraPlayer;
class iGUIComponent;

// One video on screen: a texture group of its own with the frame texture, a player that
// decodes into it and a window in a GUI group that shows it. Configured by chained setters,
// then made with Create or Load. When the file cannot be played it makes an invisible still
// window with the same id instead, so callers need no special case.
//
// Play schedules a callback for the clip's end, which fades the window out unless the video
// loops. Release (and the owner's cancelling of callbacks) ends that; the destructor leaves
// the textures and the player to the owner's Release.
class cVideo : public CallbackTarget, public tVideoSettings<cVideo> {
public:
    cVideo();
    ~cVideo() override = default;
    cVideo(const cVideo&) = delete;
    cVideo& operator=(const cVideo&) = delete;

    // Layer 1000, id -1, position (0, 0), no file, texture name "vid", no alpha, no loop,
    // fade-out time 0, no player or window. A player or textures still held are released first.
    cVideo& SetDefaults();
    cVideo& SetFadeOutTime(float seconds);

    // asVideo: Load; else the still window.
    void Create(bool asVideo);
    // The frame texture, the player and a window of the texture's size; the still window when
    // the clip cannot be played. Nothing (error report) while a player is held.
    void Load();
    // 0 without a player. Else plays and schedules the end-of-clip callback (replacing one
    // still pending) after the clip's duration: 1.
    int Play();
    void Stop();
    void SetLooping(bool looping);
    // Every frame, by the owner.
    void Update();
    // Hands the textures and the player back and cancels the end-of-clip callback. A window
    // still alive stops showing the released texture.
    void Release();

    void OnCallback(int param) override;

    cLibtheoraPlayer* GetPlayer() const { return m_player; }
    // Null before Create or Load, or when the group did not exist.
    iGUIComponent* GetWindow() const { return m_window; }
    bool IsLooping() const { return m_looping; }
    float GetFadeOutTime() const { return m_fadeOutTime; }
    cTextureGroup& GetTextures() { return m_textures; }

private:
    void CreateStill();
    // The window, when its group still holds it; else null.
    iGUIComponent* LiveWindow() const;

    cTextureGroup m_textures;
    cLibtheoraPlayer* m_player = nullptr;
    iGUIComponent* m_window = nullptr;
};
