#pragma once
#include <string>

// The chained settings a video on screen is configured with before it is made; shared by the
// scene video and the dialogue video. Setters return the derived video so chains keep going.
template <class Derived>
class tVideoSettings {
public:
    Derived& SetGroup(int groupId) { m_groupId = groupId; return Self(); }
    Derived& SetLayer(int layer) { m_layer = layer; return Self(); }
    Derived& SetId(int componentId) { m_id = componentId; return Self(); }
    // World units; the window's top-left corner.
    Derived& SetPosition(float x, float y) { m_x = x; m_y = y; return Self(); }
    // Null: no file.
    Derived& SetFile(const wchar_t* path)
    {
        m_hasFile = path != nullptr;
        m_file = path ? path : L"";
        return Self();
    }
    // The name the frame texture is found by (FindTexture); null keeps "vid".
    Derived& SetTextureName(const wchar_t* name)
    {
        m_textureName = name ? name : L"vid";
        return Self();
    }
    // Decode with the grey mask packed beside the picture as alpha.
    Derived& SetAlphaChannel(bool alpha) { m_alpha = alpha; return Self(); }

    int GetGroupId() const { return m_groupId; }
    int GetLayer() const { return m_layer; }
    int GetId() const { return m_id; }
    const std::wstring& GetTextureName() const { return m_textureName; }

protected:
    // Group 0, layer 1000, id -1, position (0, 0), no file, texture name "vid", no alpha, no
    // loop, fade-out time 0.
    void ResetSettings() { *this = tVideoSettings{}; }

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

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
