#pragma once
#include "Engine/dev/core/vectors.h"

namespace tinyxml2 {
class XMLElement;
}

// One component's values in one scene state.
class CSceneStateItem {
public:
    CSceneStateItem() = default;
    virtual ~CSceneStateItem() = default;

    virtual void Load(const tinyxml2::XMLElement* element);
    // Sets the values on component guid of window group sceneGuid.
    virtual void Apply(int sceneGuid);

    int guid = 0;
    Vec2 position;  // world units (the element's scene pixels)
    float sx = 1.0f;
    float sy = 1.0f;
    bool visible = true;
    bool active = true;
    float rotation = 0.0f;
    float opacity = 1.0f;
};
