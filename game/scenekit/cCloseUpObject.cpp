/*
 * Tracks whether one close-up group is in front and passes component work on to the owner scene,
 * doing nothing while there is none. Open and Close post events to the queue, and OnEvent keeps
 * the open flag in step with the zoom events that come back. Marker ids come from a map shared by
 * all these objects, while the list of marked spots belongs to each object.
 */
#include "game/scenekit/cCloseUpObject.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sceneBuilderUtils.h"

#include <map>

namespace {

std::map<int, int>& Counters()
{
    static std::map<int, int> counters;
    return counters;
}

} // namespace

cCloseUpObject::cCloseUpObject(int groupId) : m_group(groupId) {}

void cCloseUpObject::ResetMarkerCounters()
{
    Counters().clear();
}

int cCloseUpObject::NextMarkerId()
{
    auto [it, made] = Counters().try_emplace(m_group, kFirstMarkerId);
    // An existing counter is left as it is, so a later object for the same group continues the
    // numbering: 179100, 179101 and so on.
    return it->second++;
}

cDataDrivenScene* cCloseUpObject::Scene() const
{
    return dynamic_cast<cDataDrivenScene*>(GetOwnerScene());
}

iGUIComponent* cCloseUpObject::Component(int id) const
{
    cDataDrivenScene* scene = Scene();
    return scene ? scene->Component(m_group, id) : nullptr;
}

void cCloseUpObject::SetSpot(int id, int click, int cursor)
{
    if (cDataDrivenScene* scene = Scene())
        scene->SetSpot(m_group, id, click, cursor);
}

void cCloseUpObject::EnableSpot(int id, bool on)
{
    if (cDataDrivenScene* scene = Scene())
        scene->EnableSpot(m_group, id, on);
}

void cCloseUpObject::Show(int id, bool on)
{
    if (cDataDrivenScene* scene = Scene())
        scene->Show(m_group, id, on);
}

void cCloseUpObject::Open()
{
    PostOpenZoom(m_group);
    // Set before Refresh, so an override already sees IsOpen as true.
    m_open = true;
    Refresh();
}

void cCloseUpObject::Close()
{
    cEventQueue::Instance().Post(EVT_ZOOM_CLOSE, nullptr, -1, 0.0f);
}

bool cCloseUpObject::OnEvent(int eventId, void* data, int param)
{
    // With data cleared, a keyboard event is never read as a ZoomRequest below and cannot close
    // this close-up that way.
    if (IsKeyboardEvent(param))
        data = nullptr;
    if (eventId == EVT_ZOOM_CLOSE)
        m_open = false;
    else if (eventId == EVT_OPEN_ZOOM) {
        // Another close-up in front closes this one.
        const auto* request = static_cast<const ZoomRequest*>(data);
        if (request && request->groupId != m_group)
            m_open = false;
    }
    if (eventId == EVT_BACK)
        OnBack();
    return OnCloseUpEvent(eventId, data, param);
}

bool cCloseUpObject::OnCloseUpEvent(int, void*, int)
{
    return false;
}

iGUIComponent* cCloseUpObject::SparkleSpot(int id, int x, int y)
{
    iGUIComponent* spot = Component(id);
    if (!spot || !spot->IsEnabled())
        return nullptr;
    int windowId = -1;
    // A spot marked earlier gets its old window id back, so repeated refreshes use up no new ids.
    for (const auto& [spotId, markerId] : m_markers)
        if (spotId == id)
            windowId = markerId;
    if (windowId < 0) {
        windowId = NextMarkerId();
        m_markers.emplace_back(id, windowId);
    }
    iGUIComponent* window = cDataDrivenScene::MarkerWindow(m_group, windowId);
    cDataDrivenScene::PostSparkle(spot, window, x, y);
    return window;
}
