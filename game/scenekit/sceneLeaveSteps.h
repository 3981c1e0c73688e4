#pragma once
#include "Engine/dev/gfx/cSpriteRenderEngine.h"

#include <algorithm>
#include <vector>

// Steps both scene bases share: registering what a visit owns, and putting the layers back when
// it ends.
namespace sceneLeave {

template <class T>
void AddOnce(std::vector<T>& list, T value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// A layer range that holds no component: no transform in effect.
inline constexpr int kNeutralLayer = -100;

inline bool IsNeutral(const cSpriteRenderEngine& batch)
{
    const plat::Vec2 offset = batch.GetLayerTransformOffset();
    return batch.GetLayerTransformFirst() == kNeutralLayer && batch.GetLayerTransformLast() == kNeutralLayer &&
           batch.GetLayerTransformZoom() == 1.0f && offset.x == 0.0f && offset.y == 0.0f;
}

// The HUD puts the neutral transform in place at every scene start, so a moved one when the
// scene leaves is the scene's own, however it moved it.
inline void PutLayersBack(cSpriteRenderEngine* batch, bool movedByScene)
{
    if (batch && (movedByScene || !IsNeutral(*batch)))
        batch->SetLayerTransform(kNeutralLayer, kNeutralLayer, 1.0f, {0.0f, 0.0f});
}

} // namespace sceneLeave
