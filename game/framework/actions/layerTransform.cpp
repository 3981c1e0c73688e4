/*
 * Passes a zoom and offset for a range of layers to the sprite batch and remembers the latest
 * request.
 */
#include "game/framework/actions/layerTransform.h"

#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"

namespace Actions {

namespace {
sLayerTransform& Last()
{
    static sLayerTransform last;
    return last;
}
} // namespace

void SetActionLayerTransform(int firstLayer, int lastLayer, float zoom, const Vec2& offset)
{
    // Stored before the GUI is looked up, so the getter reports the request even without a batch.
    // There is one slot, whatever the layer range.
    Last() = {firstLayer, lastLayer, zoom, offset};
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cSpriteRenderEngine* batch = gui->GetSpriteBatch())
            batch->SetLayerTransform(firstLayer, lastLayer, zoom, offset);
}

const sLayerTransform& GetLastActionLayerTransform()
{
    return Last();
}

} // namespace Actions
