/*
 * Finds or creates the sparkle window that belongs to a component, then posts the event that shows
 * the sparkle. Without a component, a group or a window it returns before posting.
 */
#include "Engine/dev/vfx/PostSparkleAtComponent.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cSparkleInfo.h"

namespace {

// Component 42 gets window 1000042, so later sparkles on it find the same window again.
constexpr int kSparkleIdOffset = 1000000;

} // namespace

void PostSparkleAtComponent(iGUIComponent* component, float x, float y, int layer)
{
    if (!component)
        return;
    cGUIMenu* group = component->GetGroup();
    if (!group)
        return;
    const int sparkleId = component->GetId() + kSparkleIdOffset;
    if (!group->HasComponent(sparkleId)) {
        // A group on its way out takes no new window, and then no sparkle either.
        cGUIManager* gui = cGUIManager::Instance();
        if (!gui || gui->FindGroup(group->GetId()) != group)
            return;
        cWindow* window = gui->AddWindow(group->GetId());
        if (!window)
            return;
        window->Init(layer, sparkleId, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
    }
    // The event carries a pointer to this local, so a handler must copy what it needs and not keep
    // the pointer.
    cSparkleInfo info;
    info.x = x;
    info.y = y;
    info.target = component;
    info.sparkleWindow = group->GetComponent(sparkleId);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &info, -1);
}
