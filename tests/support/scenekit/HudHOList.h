#pragma once
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"

namespace scenekit_test {

// What the HUD shows of a hidden-object round, for scene tests without the HUD.
class HudHOList {
public:
    static constexpr int kListGroup = 103178;
    static constexpr int kFoundGuardGroup = 103180;
    static constexpr int kSlots = 10;
    static constexpr int kFlightCopyId = 50;

    // The list's ten slots, the first `hidden` of them hidden.
    static void HideSlots(int hidden)
    {
        cGUIMenu* list = Group();
        for (int id = 0; id < kSlots; ++id) {
            if (!list->HasComponent(id))
                cGUIManager::Instance()->AddWindow(kListGroup)->Init(0, id, nullptr, {0.0f, 0.0f}, {0.1f, 0.1f});
            list->GetComponent(id)->SetVisible(id >= hidden);
        }
    }

    // EVT_HO_OBJECT_DONE as the HUD posts it when an object's found flight ends: the transform
    // of its flying copy, whose layer value names the object.
    static void PostObjectDone(int objectId)
    {
        cGUIMenu* list = Group();
        if (!list->HasComponent(kFlightCopyId))
            cGUIManager::Instance()->AddWindow(kListGroup)->Init(0, kFlightCopyId, nullptr, {0.0f, 0.0f},
                                                                 {0.1f, 0.1f});
        iGUIComponent* copy = list->GetComponent(kFlightCopyId);
        copy->SetVisible(true);
        copy->SetEnabled(true);
        copy->SetLayer(objectId);
        copy->SetEventTag(objectId);
        cEventQueue::Instance().Post(EVT_HO_OBJECT_DONE, copy->GetTransform(), -1);
    }

    // A click on a hidden object as its window posts it; the found guard the scene raises is
    // taken down again, as the HUD's next update does.
    static void Click(iGUIComponent* window)
    {
        if (!window)
            return;
        cEventQueue::Instance().Post(EVT_HO_OBJECT_CLICKED, window, window->GetId());
        cGUIManager::Instance()->HideGroup(kFoundGuardGroup);
    }

private:
    static cGUIMenu* Group()
    {
        cGUIManager* gui = cGUIManager::Instance();
        cGUIMenu* list = gui->FindGroup(kListGroup);
        return list ? list : gui->AddGroup(kListGroup);
    }
};

} // namespace scenekit_test
