#include "game/app/playthrough/cOnePressOneAction.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/app/cFramework.h"
#include "game/framework/flowgraph/hiddenobject/HiddenObject.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/cBagFlight.h"
#include "game/hud/cBottomBarBuilder.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cSceneTable.h"

#include <cmath>

namespace {

// The cursor and the held object's icon follow the pointer; the back area is the other action.
bool Candidate(int group, int component)
{
    if (group == cFramework::kCursorGroup || group == cBagFlight::kGroup)
        return false;
    return group != cBottomBarBuilder::kGroup || component != cBackNavigation::kHotlink;
}

std::string PixelText(const Vec2& point)
{
    // worldToPixel lands half a pixel before the pixel pixelToWorld started from.
    const Vec2 pixel = worldToPixel(point);
    return "(" + std::to_string(std::lround(pixel.x + 0.5f)) + ", " + std::to_string(std::lround(pixel.y + 0.5f)) + ")";
}

} // namespace

cOnePressOneAction::cOnePressOneAction()
{
    m_shown.reserve(64);
}

bool cOnePressOneAction::FindTaker(int eventId, const void* data, int param, sTaker& taker)
{
    cGUIManager* gui = cGUIManager::Instance();
    // Only the GUI's own post: a handler that posts a component's event itself (a text shown by
    // a scene's click dismisses the dialogue line with the line's click) did not take the press.
    const sGUIInputPost post = GetGUIInputPost();
    if (!gui || post.component != data || post.eventId != eventId)
        return false;
    m_shown.clear();
    gui->GetShownGroupIds(m_shown);
    for (size_t level = 0; level < m_shown.size(); ++level) {
        const int id = m_shown[level];
        const cGUIMenu* group = gui->FindGroup(id);
        for (int i = 0; group && i < group->GetComponentCount(); ++i) {
            const iGUIComponent* c = group->GetComponentAt(i);
            if (c != data)
                continue;
            const sGUIComponentState& state = c->GetState();
            if (param != c->GetEventTag() || (eventId != state.clickEvent && eventId != state.pressEvent)
                || !Candidate(id, c->GetId()))
                return false;
            taker = {id, c->GetId(), eventId, static_cast<int>(level)};
            return true;
        }
    }
    return false;
}

bool cOnePressOneAction::MayIgnore(int eventId, int tag) const
{
    // With an item held only item targets take input, and the release uses the item on one;
    // without, an item target gets a bare click, which its scene may well ignore.
    if (tag == kItemTargetTag && GetGUIInputTagFilter() != kHeldItemInputTag)
        return true;
    return m_backClicked && (eventId == EVT_HO_OBJECT_CLICKED || eventId == vuzu::HiddenObject::EVT_HO_NODE_TAKE);
}

void cOnePressOneAction::sTaken::Take(const sTaker& t, bool highest)
{
    if (held && (highest ? t.level <= taker.level : t.level >= taker.level))
        return;
    taker = t;
    taker.quietData = nullptr;
    held = true;
}

void cOnePressOneAction::ForgetPress()
{
    m_pressTaken = false;
    m_pressBackClicked = false;
    m_hud = {};
    m_scene = {};
    m_item = -1;
    m_hudAndSceneFound = false;
}

void cOnePressOneAction::Take(const sTaker& taker)
{
    if (!m_taken.held)
        m_taken.Take(taker, true);
    if (IsSceneGroupId(taker.group))
        m_scene.Take(taker, false);
    else
        m_hud.Take(taker, true);
}

void cOnePressOneAction::First(int eventId, void* data, int param)
{
    if (IsKeyboardEvent(param))
        return;
    if (eventId == EVT_MOUSE_LEFT_DOWN || eventId == EVT_MOUSE_LEFT_UP) {
        // The window posts these as it takes the button's message; the frame's GUI hands the
        // change to the components after.
        m_button = true;
        m_point = getMouseWorldPos();
        if (eventId == EVT_MOUSE_LEFT_DOWN && !m_pressed) {
            // A new press: what the last one's release left behind is forgotten.
            m_pressed = true;
            ForgetPress();
        }
        return;
    }
    if (!m_button)
        return;
    // A hidden object's node hands its click on as the object's: that is not yet a find.
    if (m_quiet.quietData && eventId != EVT_HO_OBJECT_CLICKED)
        m_quiet.acted = true;
    if (eventId == EVT_COLLECT_ITEM && m_item < 0)
        m_item = param;
    if (eventId == EVT_BACK_AREA_CLICK) {
        m_backOpen = true;
        m_backClicked = true;
        m_backTarget = param;
        return;
    }
    if (m_backOpen && eventId == m_backTarget && !data)
        m_backFired = true;
    sTaker taker;
    if (!data || !FindTaker(eventId, data, param, taker))
        return;
    if (!MayIgnore(eventId, param))
        Take(taker);
    else if (!m_quiet.quietData) {
        m_quiet = taker;
        m_quiet.quietData = data;
        m_quiet.pendingBefore = cEventQueue::Instance().GetPendingCount();
        m_quiet.soundsBefore = cSoundEngine::Instance().GetPlayAskCount();
    }
}

void cOnePressOneAction::Last(int eventId, void* data, int param)
{
    if (IsKeyboardEvent(param))
        return;
    if (eventId == EVT_BACK_AREA_CLICK)
        m_backOpen = false;
    if (!m_quiet.quietData || data != m_quiet.quietData || eventId != m_quiet.event)
        return;
    // Handled: a post of its own, now or later, or a sound is the scene taking the press.
    if (m_quiet.acted || cEventQueue::Instance().GetPendingCount() > m_quiet.pendingBefore
        || cSoundEngine::Instance().GetPlayAskCount() > m_quiet.soundsBefore)
        Take(m_quiet);
    m_quiet = {};
}

bool cOnePressOneAction::HudOverScene() const
{
    return m_hud.held && m_scene.held && m_hud.taker.level > m_scene.taker.level;
}

std::string cOnePressOneAction::HudAndScene() const
{
    const sTaker& hud = m_hud.taker;
    const sTaker& scene = m_scene.taker;
    const sSceneTableRow* way = cSceneTable::FindByGoto(scene.event);
    std::string text = "one press, two actions: at " + PixelText(m_point) + " a part of the HUD takes the press (component "
        + std::to_string(hud.component) + " of group " + std::to_string(hud.group) + ", event " + std::to_string(hud.event)
        + "), and the scene beneath takes it too: ";
    text += way ? "its way to scene " + std::to_string(way->scene) : std::string("its component");
    text += " (component " + std::to_string(scene.component) + " of group " + std::to_string(scene.group) + ", event "
        + std::to_string(scene.event) + ")";
    if (m_item >= 0)
        text += ", picking item " + std::to_string(m_item);
    return text;
}

std::string cOnePressOneAction::AfterFrame()
{
    if (!m_button)
        return {};
    std::string finding;
    if (m_taken.held && m_backFired) {
        const sTaker& taken = m_taken.taker;
        const sSceneTableRow* row = cSceneTable::FindByGoto(m_backTarget);
        finding = "one press, two actions: at " + PixelText(m_point) + " the " + (m_pressed ? "press" : "release")
            + " goes to component " + std::to_string(taken.component) + " of group " + std::to_string(taken.group)
            + " (event " + std::to_string(taken.event) + "), and the back area leaves for "
            + (row ? "scene " + std::to_string(row->scene) : "its target") + " (event " + std::to_string(m_backTarget)
            + ") too";
    } else if (HudOverScene() && !m_hudAndSceneFound) {
        finding = HudAndScene();
        m_hudAndSceneFound = true;
    }
    if (m_pressed) {
        ++m_presses;
        m_pressTaken = m_taken.held;
        m_pressBackClicked = m_backClicked;
    } else {
        if (m_pressTaken || m_taken.held) {
            ++m_pressesTaken;
            if (m_pressBackClicked || m_backClicked)
                ++m_pressesTakenInBackArea;
        }
        if (m_hud.held) {
            ++m_pressesTakenByHud;
            if (HudOverScene())
                ++m_pressesTakenByHudAndScene;
        }
        ForgetPress();
    }
    m_button = false;
    m_pressed = false;
    m_backOpen = false;
    m_backTarget = -1;
    m_backClicked = false;
    m_backFired = false;
    m_taken = {};
    m_quiet = {};
    return finding;
}

std::string cOnePressOneAction::Summary() const
{
    return "one press, one action: " + std::to_string(m_presses) + " presses checked, "
        + std::to_string(m_pressesTaken) + " taken by a component besides the back area, "
        + std::to_string(m_pressesTakenInBackArea) + " of these clicking the back area too, "
        + std::to_string(m_pressesTakenByHud) + " taken by a part of the HUD, "
        + std::to_string(m_pressesTakenByHudAndScene) + " of these by the scene beneath too";
}
