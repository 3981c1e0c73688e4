/*
 * Switches a component's input and finishes within the same Play call, so it needs no timer. Load
 * settles the sparkle's place and window id beforehand, and Play announces the sparkle by event.
 */
#include "game/framework/actions/CEnable.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/sceneCoords.h"

namespace Actions {

void CEnable::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_target = FindTarget(element, false, 0);
    m_enable = AttrBool(element, "enable", true);
    m_sparkle = AttrBool(element, "sparkle", false);
    if (m_sparkle) {
        // The default id is spriteGuid plus 10000, so sprite 25 gives 10025. ClampedSum is used
        // because a huge spriteGuid could overflow a plain addition.
        m_sparkleGuid = AttrInt(element, "sparkleGuid", ClampedSum(AttrInt(element, "spriteGuid", 0), 10000));
        // Without both x and y the target's centre is taken now, at load time, so a later move of
        // the target does not shift the sparkle.
        if (HasAttr(element, "x") && HasAttr(element, "y"))
            m_point = AttrScenePoint(element, "x", "y");
        else if (m_target)
            m_point = m_target->GetCentre();
        m_type = AttrInt(element, "type", 1);
    }
}

void CEnable::Play()
{
    if (m_target) {
        m_target->SetEnabled(m_enable);
        cGUIMenu* group = m_target->GetGroup();
        cGUIManager* gui = cGUIManager::Instance();
        if (m_enable && m_sparkle && group && gui) {
            iGUIComponent* window = nullptr;
            // A window left by an earlier Play is reused instead of adding a second one under the
            // same id.
            if (group->HasComponent(m_sparkleGuid)) {
                window = group->GetComponent(m_sparkleGuid);
            } else if (cWindow* added = gui->AddWindow(group->GetId())) {
                added->Init(0, m_sparkleGuid, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
                window = added;
            }
            // Read by the receiver during the dispatch.
            cSparkleInfo info{4.0f, m_point.x, m_point.y, m_type, m_target, window, 1.0f, 1.0f};
            cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &info, -1);
        }
    }
    Finish();
}

} // namespace Actions
