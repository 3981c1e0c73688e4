#pragma once
#include "Engine/dev/video/cVideoBase.h"

// The chained setters a video on screen is configured with before it is made; shared by the
// scene video and the dialogue video. Derived is a cVideoBase; setters return it so chains
// keep going.
template <class Derived>
class tVideoSettings {
public:
    Derived& SetGroup(int groupId) { Values().groupId = groupId; return Self(); }
    Derived& SetLayer(int layer) { Values().layer = layer; return Self(); }
    Derived& SetId(int componentId) { Values().id = componentId; return Self(); }
    // World units; the window's top-left corner.
    Derived& SetPosition(float x, float y)
    {
        Values().x = x;
        Values().y = y;
        return Self();
    }
    // Null: no file.
    Derived& SetFile(const wchar_t* path)
    {
        Values().hasFile = path != nullptr;
        Values().file = path ? path : L"";
        return Self();
    }
    // The name the frame texture is found by (FindTexture); null keeps "vid".
    Derived& SetTextureName(const wchar_t* name)
    {
        Values().textureName = name ? name : L"vid";
        return Self();
    }
    // Decode with the grey mask packed beside the picture as alpha.
    Derived& SetAlphaChannel(bool alpha) { Values().alpha = alpha; return Self(); }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    auto& Values() { return static_cast<cVideoBase&>(Self()).m_settings; }
};
