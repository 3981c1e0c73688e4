/*
 * Adds a second window to a hidden object, so that it takes two matching clicks to find. Load lets
 * the base class register the object and then gives both windows click events of their own.
 * OnEvent turns those into OnWindowClick calls, with m_selected holding the id of the window
 * clicked first, or -1 for none. A completed pair posts the base class's take event, which the
 * base class then handles like a plain click.
 */
#include "game/framework/flowgraph/hiddenobject/PairedHiddenObject.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/hiddenobject/hiddenObjectSceneOf.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/iHidenObjectScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace vuzu::HiddenObject {

namespace {
constexpr const char* kSource = "PairedHiddenObject";
} // namespace

void PairedHiddenObject::Load(const tinyxml2::XMLElement* element)
{
    // Must come first: registering sets the window's click event to EVT_HO_NODE_TAKE, which is
    // replaced below.
    HiddenObject::Load(element);
    m_onSelect = FindOutput("onSelect");
    m_onCancel = FindOutput("onCancel");
    if (!element)
        return;
    m_partnerId = ParseIntAttribute(element->Attribute("pairedGuid"), -1);
    if (!IsRegistered())
        return;
    iGUIComponent* window = GetWindow();
    m_partner = FindOwnWindow(*this, m_partnerId);
    if (!m_partner)
        ReportErrorLine(kSource, __LINE__);
    window->SetClickEvent(EVT_HO_PAIR_FIRST_CLICK);
    if (m_partner)
        m_partner->SetClickEvent(EVT_HO_PAIR_SECOND_CLICK);

    const char* hintX = element->Attribute("hintX");
    const char* hintY = element->Attribute("hintY");
    const Vec2 first = hintX && hintY ? ToScenePoint(ParseIntAttribute(hintX, 0), ParseIntAttribute(hintY, 0))
                                      : window->GetCentre();
    const Vec2 second = m_partner ? m_partner->GetCentre() : first;
    if (cHiddenObject* object = GetScene()->GetHiddenObjects().FindById(GetObjectId()))
        object->SetTwoPoints(first, second);
}

void PairedHiddenObject::Activate()
{
    iHidenObjectScene* scene = GetScene();
    if (!scene) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    if (!scene->GetHiddenObjects().IsActive(GetObjectId())) {
        if (m_partner) {
            m_partner->SetVisible(false);
            m_partner->SetEnabled(false);
        }
        Dispose();
        return;
    }
    FirePort(FindOutput("Sync"));
}

// One value answers all three names, so a result must be read before the next request overwrites
// it.
Value* PairedHiddenObject::GetValue(std::string_view name)
{
    if (name == "selectedGuid")
        m_answer.Set(m_selected);
    else if (name == "firstGuid")
        m_answer.Set(GetObjectId());
    else if (name == "secondGuid")
        m_answer.Set(m_partnerId);
    else
        return nullptr;
    return &m_answer;
}

// With object 12 and partner 15, a click on 12 calls this with (12, 15) and selects 12; a click on
// 15 then calls it with (15, 12), where the selection equals otherId and the pair is complete.
// Clicking 12 twice compares 12 with 15 and cancels.
void PairedHiddenObject::OnWindowClick(int ownId, int otherId)
{
    if (m_selected == -1) {
        m_selected = ownId;
        FirePort(m_onSelect);
    } else if (m_selected == otherId) {
        // The pair is complete: the object is taken as a click on it would take it.
        Cancel();
        PostTake();
    } else {
        Cancel();
    }
}

void PairedHiddenObject::Cancel()
{
    // Fired before the reset, so nodes behind "onCancel" can still read "selectedGuid"; a
    // completed pair passes through here too.
    FirePort(m_onCancel);
    m_selected = -1;
}

bool PairedHiddenObject::OnEvent(int eventId, void* data, int param)
{
    iGUIComponent* window = GetWindow();
    if (window && !IsKeyboardEvent(param)) {
        if (eventId == EVT_HO_PAIR_FIRST_CLICK && data == window) {
            OnWindowClick(GetObjectId(), m_partnerId);
        } else if (eventId == EVT_HO_PAIR_SECOND_CLICK && m_partner && data == m_partner) {
            OnWindowClick(m_partnerId, GetObjectId());
        } else if (eventId == EVT_MOUSE_LEFT_UP && m_selected != -1) {
            const Vec2 pointer = getMouseWorldPos();
            const bool overPair = window->IsMouseOver(pointer.x, pointer.y) ||
                                  (m_partner && m_partner->IsMouseOver(pointer.x, pointer.y));
            if (!overPair)
                Cancel();
        }
    }
    // The base class sees each event as well, since it handles the take event posted for a
    // complete pair.
    return HiddenObject::OnEvent(eventId, data, param);
}

} // namespace vuzu::HiddenObject
