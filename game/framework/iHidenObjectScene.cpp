#include "game/framework/iHidenObjectScene.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/state/cHOGameCartridge.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/xmlUtils.h"

#include <strings.h>
#include <tinyxml2.h>

namespace {
constexpr const char* kSource = "iHidenObjectScene";
constexpr int kHintChainStart = 107497;
} // namespace

bool iHidenObjectScene::LoadElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    if (element && element->Name() && strcasecmp(element->Name(), "object") == 0)
        return LoadObject(element, sceneGuid, layer);
    return iScene::LoadElement(element, sceneGuid, layer);
}

bool iHidenObjectScene::LoadObject(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    return CreateHiddenObject(element, sceneGuid, layer);
}

bool iHidenObjectScene::CreateHiddenObject(const tinyxml2::XMLElement* element, int sceneGuid, int layer)
{
    const char* clearName = element->Attribute("clear_tex");
    const char* searchedName = element->Attribute("searched_tex");
    const char* foundName = element->Attribute("found_tex");
    // An object the HUD cannot list is left out whole.
    if (!clearName || !searchedName || !foundName) {
        ReportErrorLine(kSource, 40);
        return false;
    }
    iGUIComponent* sprite = CreateSprite(sceneGuid, layer, element);
    if (!sprite) {
        ReportErrorLine(kSource, 45);
        return false;
    }
    cTexture* clear = LoadSceneTexture(JoinPath(clearName));
    cTexture* searched = LoadSceneTexture(JoinPath(searchedName));
    cTexture* found = LoadSceneTexture(JoinPath(foundName));

    const int menuX = ParseIntAttribute(element->Attribute("menuX"), 0);
    const int menuY = ParseIntAttribute(element->Attribute("menuY"), 0);
    const int halfW = searched ? searched->GetImageWidth() / 2 : 0;
    const int halfH = searched ? searched->GetImageHeight() / 2 : 0;
    cHiddenObject* object =
        m_hiddenObjects.AddObject(sprite, clear, searched, found, ToScenePoint(menuX + halfW, menuY + halfH));

    sprite->SetClickEvent(EVT_HO_OBJECT_CLICKED);
    // The click is posted with the event tag as parameter: make it the object's id.
    sprite->SetEventTag(sprite->GetId());

    if (element->Attribute("hintX") || element->Attribute("hintY"))
        object->SetPoint(ToScenePoint(ParseIntAttribute(element->Attribute("hintX"), 0),
                                      ParseIntAttribute(element->Attribute("hintY"), 0)));
    return true;
}

iSceneObject* iHidenObjectScene::Add(iSceneObject* object, int /*flags*/)
{
    return iFrameworkScene::Add(object, iSOManager::kAll);
}

void iHidenObjectScene::Start()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_SET_BACK_TARGET_HO, nullptr, -1);
    queue.Post(EVT_HUD_NORMAL_MODE, nullptr, -1);
    SetCurrentScene(this);
    PrepareHiddenObjects();
    StartAll();
}

void iHidenObjectScene::Release()
{
    iFrameworkScene::Release();
    m_hiddenObjects.ClearAll();
}

void iHidenObjectScene::PrepareRound(int count, int set, int forced1, int forced2, int forced3, bool reset)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (profile)
        m_hiddenObjects.LoadFromSceneRecord(profile->GetSceneRecord(m_sceneNumber));
    else
        m_hiddenObjects.ResetLists();
    if (m_hiddenObjects.GetActiveCount() > 0) {
        const int found = m_hiddenObjects.GetFoundCount();
        for (int i = 0; i < found; ++i) {
            cHiddenObject* object = m_hiddenObjects.GetFoundAt(i);
            if (object && object->window) {
                object->RestoreTexture();
                object->window->SetEnabled(false);
                object->window->SetVisible(false);
            }
        }
    } else {
        m_hiddenObjects.PickObjectsToFind(count, set, forced1, forced2, forced3, reset);
    }
    cEventQueue::Instance().Post(EVT_HO_ROUND_READY, nullptr, 0);
}

void iHidenObjectScene::OnEvent(int eventId, void* data, int param)
{
    Dispatch(eventId, data, param);
    switch (eventId) {
    case EVT_HINT_REQUEST: {
        const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
        if (profile && profile->hints >= 1 && m_hiddenObjects.GetActiveCount() >= 1)
            cHOGameCartridge::RunHintChain(m_hiddenObjects, kHintChainStart, data, param);
        return;
    }
    case EVT_HO_OBJECT_CLICKED:
        OnObjectClicked(data, param);
        return;
    case EVT_HO_ROUND_READY:
        if (param == 0)
            ShowList();
        return;
    default:
        return;
    }
}

void iHidenObjectScene::ShowList()
{
    TaskPopupParams list;
    list.Reset();
    list.show = true;
    list.hiddenObjects = &m_hiddenObjects;
    cEventQueue::Instance().Post(EVT_HO_LIST_SHOW, &list, -1);
}

void iHidenObjectScene::OnObjectClicked(void* window, int id)
{
    cHOGameCartridge::FindObject(m_hiddenObjects, m_sceneNumber, window, id);
}
