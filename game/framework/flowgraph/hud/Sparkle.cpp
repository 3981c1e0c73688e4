/*
 * Turns a node's attributes and inputs into one sparkle request for the HUD. Load fixes the look
 * and the offset; Activate resolves the target and hands over to StartSparkle, which finds or
 * creates the sparkle's own window and posts the record. A counter shared by all sparkle nodes
 * supplies window ids, so ids depend on the order in which the nodes run.
 */
#include "game/framework/flowgraph/hud/Sparkle.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace vuzu::Components {

namespace {

constexpr const char* kSource = "Sparkle";
constexpr int kLineNoTarget = 1;
constexpr int kLineNoWindow = 2;

// Returned by reference so that callers can read, advance and reset the same number.
int& WindowCounter()
{
    static int next = Sparkle::kFirstWindowId;
    return next;
}

const char* Attr(const tinyxml2::XMLElement* element, const char* name)
{
    return element ? element->Attribute(name) : nullptr;
}

} // namespace

int Sparkle::NextWindowId()
{
    return WindowCounter();
}

void Sparkle::ResetWindowCounter()
{
    WindowCounter() = kFirstWindowId;
}

void Sparkle::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_centred = ParseBoolAttribute(Attr(element, "centered"), true);
    m_assocType = ParseIntAttribute(Attr(element, "assocType"), 2);
    m_alpha = ParseFloatAttribute(Attr(element, "alphaValue"), 1.0f);
    m_size = ParseFloatAttribute(Attr(element, "resizeCoef"), 1.0f);
    const int x = ParseIntAttribute(Attr(element, "ofsX"), 0);
    // Both forms end up in engine units, so StartSparkle need not convert again.
    const int y = ParseIntAttribute(Attr(element, "ofsY"), 0);
    // Centred sparkles are offset from the target's centre; the others sit at a scene pixel.
    m_offset = m_centred ? pixelSizeToWorld(x, y) : ToScenePoint(x, y);
}

void Sparkle::Activate()
{
    const int group = InputInt(*this, "sceneGuid", CurrentSceneGroupId());
    const std::optional<int> target = InputInt(*this, "spriteGuid");
    // A missing "spriteGuid" and -1 both mean no target: nothing is reported and "Sync" still
    // fires.
    if (target && *target != -1)
        StartSparkle(group, *target);
    FirePort(m_sync);
}

void Sparkle::StartSparkle(int groupId, int targetId)
{
    iGUIComponent* target = FindGuiComponent(groupId, targetId);
    cGUIManager* gui = cGUIManager::Instance();
    // This exit comes before the counter moves, so a missing target uses up no id.
    if (!target || !gui) {
        ReportErrorLine(kSource, kLineNoTarget);
        return;
    }
    const std::optional<int> given = InputInt(*this, "sparkleGuid");
    const int id = given ? *given : WindowCounter();
    // Advances even when "sparkleGuid" is given: from 116750, a sparkle with its own id 5 leaves
    // 116751 for the next one.
    ++WindowCounter();

    // A window of that id from an earlier run is used again rather than doubled.
    iGUIComponent* window = FindGuiComponent(groupId, id);
    if (!window) {
        if (cWindow* added = gui->AddWindow(groupId)) {
            // The window starts with no size and the null texture, so it shows no picture of its
            // own.
            added->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.0f, 0.0f});
            // Read right after the window is added, before another one can be created.
            window = gui->GetLastCreated();
        }
    }
    if (!window) {
        ReportErrorLine(kSource, kLineNoWindow);
        return;
    }

    Vec2 point = m_offset;
    if (m_centred) {
        const Vec2 centre = target->GetCentre();
        // A centre of (0.5, 0.25) with an offset of (0.1, -0.05) gives (0.6, 0.2); without
        // centring, m_offset is already the point.
        point = {centre.x + m_offset.x, centre.y + m_offset.y};
    }
    // Undelayed posts are dispatched inside Post and the HUD copies the record.
    cSparkleInfo info{kPeriod, point.x, point.y, m_assocType, target, window, m_alpha, m_size};
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &info, -1);
}

} // namespace vuzu::Components
