#pragma once
#include "Engine/dev/core/CallbackTarget.h"

#include <string>

class cLibtheoraPlayer;
class cTextureGroup;
class cWindow;
class iGUIComponent;

template <class Derived>
class tVideoSettings;

// What the scene video and the dialogue video share: the settings they are made with, a player
// decoding into a frame texture of a texture group, and the window in a GUI group that shows
// it, or an invisible still window with the same id when the clip cannot be played, so callers
// need no special case. At the end of the clip the window fades out unless the video loops.
//
// The derived video decides whose texture group the frame texture goes into and what its
// Release hands back; errors are reported under its name.
class cVideoBase : public CallbackTarget {
public:
    cVideoBase(const cVideoBase&) = delete;
    cVideoBase& operator=(const cVideoBase&) = delete;

    // Param 0 without looping: the window fades out over the fade-out time.
    void OnCallback(int param) override;

    cLibtheoraPlayer* GetPlayer() const { return m_player; }
    // Null before the window is made, or when its group did not exist.
    iGUIComponent* GetWindow() const { return m_window; }

    int GetGroupId() const { return m_settings.groupId; }
    int GetLayer() const { return m_settings.layer; }
    int GetId() const { return m_settings.id; }
    const std::wstring& GetTextureName() const { return m_settings.textureName; }

protected:
    // source and loadTwiceLine: where the derived video reports a second Load.
    cVideoBase(const char* source, int loadTwiceLine);
    ~cVideoBase() override = default;

    // Group 0, layer 1000, id -1, position (0, 0), no file, texture name "vid", no alpha, no
    // loop, fade-out time 0, no player or window. Whatever was held is forgotten, not released.
    void ResetVideo();

    // True, with the error line, while a player is held: a second one would keep decoding
    // with nothing to hand it back.
    bool RefuseSecondLoad() const;
    // Adds the frame texture to textures, then the player and a window of the texture's size;
    // the still window when the clip cannot be played.
    void LoadInto(cTextureGroup& textures);
    void CreateStill();
    // Hands the player back to the resource manager (when it still exists).
    void ReleasePlayer();

    // 0 without a player. Else plays and schedules the end-of-clip callback (replacing one
    // still pending) after the clip's duration: 1.
    int Play();
    void Stop();
    void SetLooping(bool looping);
    bool IsLooping() const { return m_settings.looping; }
    void Update();

    void SetFadeOut(float seconds) { m_settings.fadeOutTime = seconds; }
    float GetFadeOut() const { return m_settings.fadeOutTime; }

    // The window, when its group still holds it; else null.
    iGUIComponent* LiveWindow() const;

private:
    template <class Derived>
    friend class tVideoSettings;

    // A new window in the video's group; null, with the error line, when there is no group.
    cWindow* AddWindow();

    struct Settings {
        int groupId = 0;
        int layer = 1000;
        int id = -1;
        float x = 0.0f;
        float y = 0.0f;
        std::wstring file;
        bool hasFile = false;
        std::wstring textureName = L"vid";
        bool alpha = false;
        bool looping = false;
        float fadeOutTime = 0.0f;
    };

    const char* m_source;
    int m_loadTwiceLine;
    Settings m_settings;
    cLibtheoraPlayer* m_player = nullptr;
    iGUIComponent* m_window = nullptr;
};
