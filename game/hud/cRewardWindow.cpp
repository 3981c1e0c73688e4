/*
 * Takes a reward from the scene to the bag. Collect turns a scene window into an item record and
 * posts it, Receive shows it or puts it in the queue, and Show fills the window. Close posts the
 * picture for its flight, and PickUpToBag changes the inventory and starts that flight. The steps
 * are joined by events and by the shared HUD state, where rewardComponent holds the item id from
 * Show until Close sets it back to -1.
 */
#include "game/hud/cRewardWindow.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/cBagFlight.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/cInventoryBag.h"
#include "game/hud/cPanelSlide.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/sHudState.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kDimmer = 0;
constexpr int kBackground = 1;
constexpr int kName = 3;
constexpr int kRewardSound = 36;
constexpr int kHiddenObjectLayout = 1;

cGUIMenu* Group()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(cRewardWindow::kGroup) : nullptr;
}

// Asks HasComponent first and gives null for a missing manager, group or id, so callers test the
// result instead of assuming that Build has run.
iGUIComponent* Component(int id)
{
    cGUIMenu* group = Group();
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

bool WindowShown()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(cRewardWindow::kGroup);
}

// The record's two bytes as they lie in its flags: the first is leave-after.
unsigned char FlagByte(int flags, int n)
{
    // Byte n is shifted down by 8 * n bits and masked. The flags 0x100 that Collect sends give 0
    // for byte 0 and 1 for byte 1.
    return static_cast<unsigned char>((flags >> (8 * n)) & 0xFF);
}

} // namespace

void cRewardWindow::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = Group();
    // The close button is created last, so finding it means the group has been filled and nothing
    // must be added again.
    if (!gui || !group || group->HasComponent(kCloseButton))
        return;
    if (cWindow* dimmer = gui->AddWindow(kGroup)) {
        dimmer->Init(0, kDimmer, &GetNullTexture(), sceneOriginWorld(), pixelSizeToWorld(1280, 768));
        dimmer->SetColour(0.0f, 0.0f, 0.0f);
        dimmer->AddAlphaMultiplier(0.8f, 0);
    }
    if (cWindow* background = gui->AddWindow(kGroup)) {
        cTexture* texture = m_textures.Get(L"data/UI/welldone.png");
        background->Init(0, kBackground, texture, {0.0f, 0.0f}, textureWorldSize(texture));
        background->SetCentre(pixelToWorld(512, 384));
    }
    if (cText* name = gui->AddText(kGroup)) {
        name->Init(0, kName, FindFontById(101014), 21, {0.0f, 0.0f}, pixelSizeToWorld(200, 42),
                   GetUITextTable().Get(L"rewardtip0"));
        name->SetCentre(pixelToWorld(512, 519));
        name->SetColourBytes(218, 201, 156);
        name->SetShadow(0.75f, pixelSizeToWorld(1, 1), 0xFF000000u, {1.0f, 1.0f});
        // Saved after position, colour and shadow are set, because Show calls RestoreState on the
        // name for every known item.
        name->SaveState();
    }
    if (cButton* close = gui->AddButton(kGroup)) {
        cTexture* normal = m_textures.Get(L"data/MainMenu/close0.png");
        close->Init(0, kCloseButton, normal, m_textures.Get(L"data/MainMenu/close1.png"),
                    m_textures.Get(L"data/MainMenu/close2.png"), {0.0f, 0.0f}, textureWorldSize(normal));
        close->SetCentre(pixelToWorld(512, 564));
        // Receive posts the same event to make room for a newcomer, so a click and a queued reward
        // close the window along one path.
        close->SetClickEvent(EVT_BACK);
    }
}

void cRewardWindow::Collect(iGUIComponent* window)
{
    if (!window) {
        ReportErrorLineAndEvents(kSource, 6225);
        return;
    }
    // Hidden and disabled before anything is posted, so the object can't be clicked again while
    // its reward is on the way. Its window id serves as the item id, both for the profile and in
    // the record.
    window->SetVisible(false);
    window->SetEnabled(false);
    if (cPlayerProfile* profile = Profile())
        profile->MarkItemFound(window->GetId());
    // Read during the nested dispatch only.
    sItemReceived reward{window->GetId(), 0x100};
    cEventQueue::Instance().Post(EVT_ITEM_RECEIVED, &reward, -1);
}

void cRewardWindow::Receive(const sItemReceived* record, int param)
{
    // Declared outside the if because record may point at it until Show has finished.
    sItemReceived next;
    if (!record && param == cRewardQueue::kFromQueue && m_queue.TakeNext(next))
        record = &next;
    if (!record) {
        ReportErrorLineAndEvents(kSource, 6263);
        return;
    }
    // A reward from the queue passes through Arrive again. If A waits and B opens the window
    // before A's delay is over, A goes back to the end of the queue, B is closed and A gets a new
    // delay. TakeNext has already removed A, so it isn't reported as its own duplicate.
    if (m_queue.Arrive(*record, WindowShown(), m_state.rewardComponent) == cRewardQueue::eArrival::CloseAndWait) {
        // The open reward goes into the bag; this one waits for its turn.
        cEventQueue& queue = cEventQueue::Instance();
        queue.Post(EVT_BACK, nullptr, -1);
        // Each reward put in the queue gets one delayed event, and each such event takes one out.
        // Without it the reward would stay in the queue.
        queue.Post(EVT_ITEM_RECEIVED, nullptr, cRewardQueue::kFromQueue, kQueuedDelay);
        return;
    }
    Show(*record);
}

void cRewardWindow::Show(const sItemReceived& r)
{
    cEventQueue& queue = cEventQueue::Instance();
    if (m_state.panelLayout == kHiddenObjectLayout)
        queue.Post(EVT_PANEL_HOLD, nullptr, -1);
    // Set before the item is looked up, so an unknown item is also cleared by Close, which then
    // finds no picture to fly.
    m_state.rewardComponent = r.itemId;
    m_state.rewardFlags[0] = FlagByte(r.flags, 0);
    m_state.rewardFlags[1] = FlagByte(r.flags, 1);
    queue.Post(EVT_MENU_GROUP_SHOW, nullptr, kGroup);

    cGUIMenu* group = Group();
    if (!group)
        return;
    // Every item's picture stays in the group under its own id. The whole layer is switched off
    // first, and only the picture of this reward is switched on again below.
    group->SetLayerEnabled(kPictureLayer, false);
    group->SetLayerVisible(kPictureLayer, false);
    if (iGUIComponent* close = Component(kCloseButton))
        close->SetOffset({0.0f, 0.0f}, false);
    // A reward without an item ends here: the window is open, but no sound, picture or
    // waitingInvItem belongs to it.
    if (r.itemId < 0)
        return;
    const cInventoryObject* object = cInventoryObjectManager::Instance().FindById(r.itemId);
    if (!object) {
        ReportErrorLineAndEvents(kSource, 6294);
        return;
    }
    // Names the item for as long as its window is open; Close sets it back to -1.
    if (cPlayerProfile* profile = Profile())
        profile->waitingInvItem = r.itemId;
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopped first so that rewards in quick succession restart the sound instead of layering it.
    sound.StopSfx(kRewardSound, 0.0f);
    sound.PlaySfx(kRewardSound, 1.0f, 0.0f, 0.0f, 0, false);

    cTexture* big = m_textures.Get(object->GetBigImagePath().c_str());
    cWindow* picture = nullptr;
    if (iGUIComponent* existing = Component(r.itemId)) {
        picture = existing->AsWindow();
    } else if (cGUIManager* gui = cGUIManager::Instance(); gui && (picture = gui->AddWindow(kGroup))) {
        picture->Init(kPictureLayer, r.itemId, big, {0.0f, 0.0f}, object->GetBigImageSize());
        picture->SetFilter(2);
    }
    if (picture) {
        // Needed for a reused window too, since PickUpToBag leaves it with the null texture.
        picture->SetTexture(big);
        picture->SetSize(object->GetBigImageSize());
        iGUIComponent* background = Component(kBackground);
        const Vec2 centre = background ? background->GetCentre() : pixelToWorld(512, 384);
        picture->SetCentre({centre.x, centre.y - pixelSizeToWorld(0, 10).y});
        picture->SetVisible(true);
        picture->SetEnabled(true);
    }
    if (iGUIComponent* c = Component(kName)) {
        if (cText* name = c->AsText())
            name->SetText(object->GetDisplayName());
        c->RestoreState();
    }
}

// With rewardComponent at -1 this only plays the sound, resets the profile's waiting item and
// hides the group, so a repeated call starts no second flight.
void cRewardWindow::Close()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
    if (cPlayerProfile* profile = Profile())
        profile->waitingInvItem = -1;
    if (m_state.rewardComponent >= 0) {
        // The layouts differ in how the game goes back. Outside the hidden-object layout the
        // flight is told to do it on landing; in that layout the back target is set now and the
        // flight is told not to.
        if (m_state.panelLayout != kHiddenObjectLayout) {
            queue.Post(EVT_PANEL_HOLD, nullptr, -1);
            m_slide.Update();
            m_flight.SetBackAfterFlight(true);
        } else {
            queue.Post(EVT_SET_BACK_TARGET, nullptr, m_back.LocationBackTarget());
            queue.Post(EVT_PANEL_HOLD, nullptr, -1);
            m_slide.Update();
            m_flight.SetBackAfterFlight(false);
        }
        // Looked up before rewardComponent is cleared. Item ids share one number space with the
        // fixed parts 0, 1, 3 and 4, which lie on layer 0, so the layer test lets only real reward
        // pictures fly.
        iGUIComponent* picture = Component(m_state.rewardComponent);
        // A reward without a picture (an unknown item) has nothing to fly.
        if (picture && picture->GetLayer() == kPictureLayer)
            queue.Post(EVT_PICKUP_TO_BAG, picture, picture->GetEventTag());
        m_state.rewardComponent = -1;
    }
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(kGroup);
}

void cRewardWindow::PickUpToBag(iGUIComponent* picture)
{
    cPlayerProfile* profile = Profile();
    if (!picture || !profile)
        return;
    // One icon flies at a time: a flight still under way lands first.
    m_flight.FinishRunning();
    const int id = picture->GetId();
    profile->MarkItemFound(id);
    m_state.heldItemFollows = false;
    cBagFlight::ShowGuard();
    // An item already in the inventory is reported, but the pick-up still goes on.
    if (profile->IsItemInInventory(id))
        ReportErrorLineAndEvents(kSource, 8052);
    cInventoryObjectManager& catalogue = cInventoryObjectManager::Instance();
    cInventoryObject* object = catalogue.FindById(id);
    if (!object) {
        ReportErrorLineAndEvents(kSource, 8061);
        // No flight starts for an unknown item, so the guard raised above is taken down here.
        cBagFlight::HideGuard();
        return;
    }
    profile->AddToInventory(object, true);
    cEventQueue& queue = cEventQueue::Instance();
    // The icon, counter id and amount below are all read from this last inventory entry, not from
    // the object found above.
    cInventoryObject* last = profile->GetLastInventoryItem();
    if (!last) {
        queue.Post(EVT_SAVE_PROFILE, nullptr, -1);
        return;
    }
    picture->SetVisible(false);
    picture->SetEnabled(false);
    // The big picture is the scene's: a hidden window still pointing at it would keep it (and
    // every reward's before it) for the rest of the game. The next reward sets its own.
    if (cWindow* shown = picture->AsWindow())
        shown->SetTexture(&GetNullTexture());
    iGUIComponent* icon = m_flight.RaiseIcon();
    if (cWindow* w = icon ? icon->AsWindow() : nullptr) {
        w->RestoreState();
        // Ends any movement left from an earlier flight before the icon gets its new place.
        if (cGUITransform* t = w->GetTransformIfMade())
            t->StopAll();
        w->SetVisible(true);
        w->SetSize(last->GetThirdImageSize());
        // The offset is added to the centre so the icon starts where the picture was last seen,
        // even if that had been shifted.
        const Vec2 centre = picture->GetCentre();
        const Vec2* offset = picture->GetOffset();
        w->SetCentre({centre.x + offset->x, centre.y + offset->y});
        w->SetTexture(m_textures.Get(last->GetThirdImagePath().c_str()));
    }

    // There are three cases. A negative counter id is a plain object that flies to the bag.
    // Otherwise, say item 7 counts as item 20 with amount 3: if 20 is in the bag, it rises by 3
    // and 7 is marked used; if not, 20 is added with that amount and takes the place of 7.
    const int counterId = last->GetCounterItemId();
    if (counterId >= 0 && profile->IsItemInInventory(counterId)) {
        // Only the amount of an object already in the bag rises; this one is used up.
        profile->AddItemAmount(counterId, last->GetCounterAmount());
        m_flight.FlyToCounter();
        profile->MarkItemUsed(last->GetId());
        if (icon)
            icon->SetEnabled(false);
        queue.Post(EVT_SAVE_PROFILE, nullptr, -1);
        return;
    }
    m_flight.FlyToBag();
    if (icon)
        icon->SetEnabled(false);
    if (counterId >= 0) {
        // It lands as the object it counts for, which arrives with this one's amount.
        if (cInventoryObject* counted = catalogue.FindById(counterId)) {
            profile->AddItemAmount(counterId, last->GetCounterAmount());
            profile->AddToInventory(counted, true);
            profile->MarkItemFound(counterId);
            profile->MarkItemUsed(last->GetId());
            // The slot still carries the id of the used-up object, so it is retagged to the
            // counted one before the panel is rebuilt.
            for (int k = 0; k < m_state.bagSlotCount; ++k)
                if (iGUIComponent* slot = m_bag.Slot(k); slot && slot->GetEventTag() == last->GetId())
                    slot->SetEventTag(counterId);
            profile->RebuildInventoryPanel();
        }
    }
    // Posted last, once all inventory changes above are made.
    queue.Post(EVT_SAVE_PROFILE, nullptr, -1);
}
