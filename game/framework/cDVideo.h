#pragma once
#include "Engine/dev/core/CallbackTarget.h"

#include <string>

class cLibtheoraPlayer;
class cTextureGroup;
class iGUIComponent;

// The talking video of a dialogue in a data-driven scene. Its frame texture goes into the
// scene's texture group; its owner (the dialog action) hands the player and the window to
// the dialogue player, which plays and updates the clip, and calls Release before deleting it.
class cDVideo : public CallbackTarget {
public:
    cDVideo() = default;
    ~cDVideo() override = default;
    cDVideo(const cDVideo&) = delete;
    cDVideo& operator=(const cDVideo&) = delete;

    // Group 0, layer 1000, id -1, position (0, 0), no file, texture name "vid", no alpha,
    // no loop, fade-out time 0, no player or window.
    cDVideo& Init(cTextureGroup* textureGroup);
    cDVideo& SetGroup(int groupId);
    cDVideo& SetId(int windowId);
    cDVideo& SetPosition(float x, float y);
    cDVideo& SetFile(const wchar_t* path);
    // Each video of a scene needs its own name: the group is shared and the clip decodes
    // into the first texture of its name.
    cDVideo& SetTextureName(const wchar_t* name);
    cDVideo& SetAlphaChannel(bool alpha);
    cDVideo& SetFadeTime(float seconds);

    // The texture, the player and a window of the texture's size; an invisible still window
    // and no player when the clip cannot be played.
    void Load();
    // Hands the player back (the dialogue player forgets it first); the texture stays in the
    // scene's group.
    void Release();
    // Param 0 without looping: the window fades out over the fade-out time.
    void OnCallback(int param) override;

    cLibtheoraPlayer* GetPlayer() const { return m_player; }
    iGUIComponent* GetWindow() const { return m_window; }
    int GetGroupId() const { return m_groupId; }
    int GetLayer() const { return m_layer; }
    int GetId() const { return m_id; }
    float GetFadeTime() const { return m_fadeOutTime; }
    const std::wstring& GetTextureName() const { return m_textureName; }

private:
    void CreateStill();
    iGUIComponent* LiveWindow() const;

    cTextureGroup* m_textures = nullptr;
    cLibtheoraPlayer* m_player = nullptr;
    iGUIComponent* m_window = nullptr;
    int m_groupId = 0;
    int m_layer = 1000;
    int m_id = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    std::wstring m_file;
    bool m_hasFile = false;
    std::wstring m_textureName = L"vid";
    bool m_alpha = false;
    bool m_looping = false;
    float m_fadeOutTime = 0.0f;
};
