/*
 * Builds the components of one scene object and passes events on to them. Init creates them, Start
 * binds the window's input events to the guid, and OnEvent and Update forward to the enabled ones
 * until Stop disables them. The window is looked up through the GUI manager on each call rather
 * than cached.
 */
#include "game/framework/gameobjects/cSOGameObject.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/gameobjects/CreateGameObjectComponent.h"
#include "game/framework/gameobjects/iGameObjectComponent.h"
#include "game/framework/iFrameworkScene.h"

#include <strings.h>
#include <tinyxml2.h>

namespace {

constexpr const char* kSource = "cSOGameObject";
constexpr int kLineUnknownKind = 101;
constexpr int kLineLoadFailed = 102;

} // namespace

// Defined here because the header only forward-declares iGameObjectComponent, and deleting the
// components needs the full type.
cSOGameObject::~cSOGameObject() = default;

iSceneObject* cSOGameObject::Create()
{
    return new cSOGameObject;
}

void cSOGameObject::InstallFactory()
{
    iFrameworkScene::SetGameObjectFactory(&cSOGameObject::Create);
}

bool cSOGameObject::Init(const tinyxml2::XMLElement* components, int sceneGuid, int guid)
{
    m_sceneGuid = sceneGuid;
    m_guid = guid;
    if (!components)
        return true;
    for (const tinyxml2::XMLElement* e = components->FirstChildElement("component"); e;
         e = e->NextSiblingElement("component")) {
        std::unique_ptr<iGameObjectComponent> component = CreateGameObjectComponent(e->Attribute("type"));
        if (!component) {
            ReportErrorLine(kSource, kLineUnknownKind);
            continue;
        }
        // The owner must be set before Load, since components reach their window through it; for
        // the same reason both guids are stored before this loop.
        component->SetOwner(this);
        if (!component->Load(e)) {
            ReportErrorLine(kSource, kLineLoadFailed);
            continue;
        }
        m_components.push_back(std::move(component));
    }
    return true;
}

cGUIMenu* cSOGameObject::GetWindowGroup() const
{
    // Without this test, -1 would be looked up like a real guid.
    if (m_guid == -1)
        return nullptr;
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(m_sceneGuid) : nullptr;
}

iGUIComponent* cSOGameObject::GetWindow() const
{
    // Exactly its own window: the lookup fallback would hand over some other component.
    cGUIMenu* group = GetWindowGroup();
    if (!group || !group->HasComponent(m_guid))
        return nullptr;
    return group->GetComponent(m_guid);
}

void cSOGameObject::Start()
{
    if (iGUIComponent* window = GetWindow()) {
        // The tag is the guid, the same value OnEvent compares its parameter with.
        window->SetEventTag(m_guid);
        window->SetClickEvent(EVT_GO_MOUSE_UP);
        window->SetHoverEvent(EVT_GO_MOUSE_OVER);
        window->SetEnterEvent(EVT_GO_MOUSE_ENTER);
        window->SetLeaveEvent(EVT_GO_MOUSE_EXIT);
        window->SetDragOverEvent(EVT_GO_MOUSE_DOWN);
    }
    // Indexed: a script may enable another component while this runs (the list never grows).
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->IsEnabled())
            m_components[i]->OnEvent(EVT_GO_START, nullptr, m_guid);
    // A second pass, so that EVT_GO_ENABLE arrives only after the first pass has sent out
    // EVT_GO_START. The flag is already set; the call is made for its event.
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->IsEnabled())
            m_components[i]->SetEnabled(true);
}

void cSOGameObject::Stop()
{
    // Noted down first, because disabling clears the flag that tells who is due EVT_GO_END. A
    // component that was already disabled gets neither event.
    std::vector<iGameObjectComponent*> stopped;
    for (const auto& c : m_components)
        if (c->IsEnabled())
            stopped.push_back(c.get());
    for (iGameObjectComponent* c : stopped)
        c->SetEnabled(false);
    for (iGameObjectComponent* c : stopped)
        c->OnEvent(EVT_GO_END, nullptr, m_guid);
}

void cSOGameObject::Update()
{
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->IsEnabled())
            m_components[i]->OnEvent(EVT_GO_UPDATE, nullptr, m_guid);
}

bool cSOGameObject::OnEvent(int eventId, void* data, int param)
{
    // The -1 test comes first because events are also posted with -1 as their parameter, and an
    // object without a guid must not take those.
    if (m_guid == -1 || param != m_guid)
        return false;
    for (size_t i = 0; i < m_components.size(); ++i)
        if (m_components[i]->IsEnabled())
            m_components[i]->OnEvent(eventId, data, param);
    return true;
}

iGameObjectComponent* cSOGameObject::FindComponent(std::string_view name) const
{
    // Lengths are compared first, as the view need not end in a zero: "sway" does not match
    // "sway2".
    for (const auto& c : m_components)
        if (c->GetName().size() == name.size() && strncasecmp(c->GetName().c_str(), name.data(), name.size()) == 0)
            return c.get();
    return nullptr;
}
