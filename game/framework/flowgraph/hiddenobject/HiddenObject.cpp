/*
 * Ties one object's window to the scene's hidden-object lists and follows it until it is found.
 * Load finds the scene and the window and then registers the object; a set window marks success,
 * and later calls test for it. A click comes in as a take event, which goes to "onTake" or is
 * passed on as a found-object event. Seeing that second event only sets a flag, and the next
 * Update asks the lists whether the object is still active before the node disposes of itself.
 */
#include "game/framework/flowgraph/hiddenobject/HiddenObject.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/hiddenobject/hiddenObjectSceneOf.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/flowgraph/vfx/nodeTextures.h"
#include "game/framework/iHidenObjectScene.h"
#include "game/framework/sceneCoords.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace vuzu::HiddenObject {

namespace {

constexpr const char* kSource = "HiddenObject";

// The picture an attribute names, else the one named after the object's text id. Null when
// neither is given (reported through missing).
cTexture* ObjectTexture(const INode& node, const tinyxml2::XMLElement& element, const char* attribute,
                        const char* textId, const char* suffix, bool& missing)
{
    std::string name;
    if (const char* given = element.Attribute(attribute))
        name = given;
    else if (textId)
        name = std::string(textId) + suffix;
    else {
        // Set but never cleared here, so one flag gathers the result of several calls.
        missing = true;
        return nullptr;
    }
    return LoadNodeTexture(node, NodeScenePath(node, name));
}

} // namespace

void HiddenObject::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onTake = FindOutput("onTake");
    if (!element)
        return;
    m_textBased = ParseBoolAttribute(element->Attribute("textBased"), false);
    m_objectId = ParseIntAttribute(element->Attribute("spriteGuid"), 0);
    if (!HiddenObjectSceneOf(*this)) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    // Looked up only once the scene is known, since a set window is what counts as registered.
    m_window = FindOwnWindow(*this, m_objectId);
    if (!m_window) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    Register(*element);
}

// Adds the object to the lists first, and only then looks it up by id to set its hint point. With
// textID "cup" and no picture attributes, the names are cup.png, cup_searched.png and
// cup_found.png.
void HiddenObject::Register(const tinyxml2::XMLElement& element)
{
    cHiddenObjectManager& lists = GetScene()->GetHiddenObjects();
    const char* textId = element.Attribute("textID");
    bool missing = false;
    // Without a picture for the taken object the window keeps its own.
    cTexture* taken = ObjectTexture(*this, element, "texTaken", textId, ".png", missing);
    // Text-based objects ask only for the taken picture, so absent list pictures are not reported
    // for them.
    if (m_textBased) {
        lists.AddObjectSimple(m_window, taken);
    } else {
        // The HUD's list always gets a texture to draw, empty when none is named.
        cTexture* searched = ObjectTexture(*this, element, "texInvSearched", textId, "_searched.png", missing);
        cTexture* found = ObjectTexture(*this, element, "texInvFound", textId, "_found.png", missing);
        const Vec2 listPoint = ToScenePoint(ParseIntAttribute(element.Attribute("invX"), 0),
                                            ParseIntAttribute(element.Attribute("invY"), 0));
        lists.AddObject(m_window, taken, searched ? searched : &GetNullTexture(),
                        found ? found : &GetNullTexture(), listPoint);
    }
    if (missing)
        ReportErrorLine(kSource, __LINE__);
    m_window->SetClickEvent(EVT_HO_NODE_TAKE);
    const char* hintX = element.Attribute("hintX");
    const char* hintY = element.Attribute("hintY");
    // The hint point needs both coordinates; one alone is ignored.
    if (hintX && hintY) {
        if (cHiddenObject* object = lists.FindById(m_objectId))
            object->SetPoint(ToScenePoint(ParseIntAttribute(hintX, 0), ParseIntAttribute(hintY, 0)));
    }
}

iHidenObjectScene* HiddenObject::GetScene() const
{
    return m_window ? HiddenObjectSceneOf(*this) : nullptr;
}

void HiddenObject::Activate()
{
    if (!IsRegistered()) {
        ReportErrorLine(kSource, __LINE__);
        return;
    }
    FirePort(m_sync);
}

void HiddenObject::PostTake()
{
    // Same event and window as a real click, so OnEvent handles both in one place.
    if (m_window)
        cEventQueue::Instance().Post(EVT_HO_NODE_TAKE, m_window, m_objectId);
}

void HiddenObject::Update()
{
    if (!m_clickSeen)
        return;
    m_clickSeen = false;
    // A click the scene ignored (HUD up, a second find in one frame) leaves the object to find:
    // the node must stay to take the next click.
    iHidenObjectScene* scene = GetScene();
    if (!scene || !scene->GetHiddenObjects().IsActive(m_objectId))
        Dispose();
}

bool HiddenObject::OnEvent(int eventId, void* data, int param)
{
    if (!m_window || IsKeyboardEvent(param))
        return false;
    if (eventId == EVT_HO_NODE_TAKE && data == m_window) {
        // A linked "onTake" takes over: no found-object event is posted here, and the node stays
        // until one arrives from elsewhere.
        if (m_onTake && !m_onTake->GetLinks().empty())
            m_onTake->Fire();
        else
            cEventQueue::Instance().Post(EVT_HO_OBJECT_CLICKED, m_window, m_objectId);
        return true;
    }
    // Matches by window or by id, so an event that carries only one of them still counts.
    if (eventId == EVT_HO_OBJECT_CLICKED && (data == m_window || param == m_objectId))
        m_clickSeen = true;
    return false;
}

} // namespace vuzu::HiddenObject
