// The shelter close-up of the tower gate: the bag with its lock, the compass and the fish in the
// ice that the burner melts.
#include "game/scenes/scene89/cScene89.h"
#include "game/scenes/scene89/placedPictures.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneBuilderUtils.h"

#include <array>

using S = cScene89;

namespace {

using scene89::Px;
using scene89::sPlaced;

// Pictures 201-211 in id order (205 the ice block, 211 the firewood).
constexpr sPlaced kShelterParts[] = {
    {L"s_compass.png", 346, 389},       {L"s_compass_hands.png", 354, 417}, {L"s_fish.png", 552, 214},
    {L"s_fish_ice_mask.png", 536, 198}, {L"s_ice.png", 520, 282},           {L"s_bag_lock_upper.png", 150, 40},
    {L"s_bag_lock_lower.png", 172, 60}, {L"s_bag_lock_key.png", 246, 150},  {L"s_bag_opened.png", 170, 150},
    {L"s_bag_nippers.png", 240, 176},   {L"s_sticks.png", 500, 330},
};

// Nine corner points as x, y pairs in screen pixels. BuildShelter passes the count 9 by hand, so
// adding a corner means changing that number too.
constexpr float kIcePolygon[]
    = {520, 200, 610, 190, 700, 205, 715, 260, 705, 320, 640, 335, 560, 330, 520, 300, 512, 250};

} // namespace

// Lays out the close-up in the state before anything is solved; the step methods below then show,
// fade and enable parts of it. The order of creation matters, because the builder numbers its
// pictures from 200: the backdrop comes first, which is why the table of parts starts at 201.
void cScene89::BuildShelter()
{
    AddSceneGroup(kShelter);
    cSceneBuilder* b = m_shelterBuilder = MakeBuilder(kShelter, 200, 0);
    if (cWindow* back = b->AddImage(L"s_back_zoom.jpg", Px(66, 69))) {
        b->SetClipRect(66, 958, 0, 512, back);
        back->SetPosition(Px(66, 69));
    }
    for (const sPlaced& p : kShelterParts)
        b->AddImage(p.file, Px(p.x, p.y));
    for (int id : {kNeedle, kLockUpper, kLockLower, kKeyInLock})
        SetLinearFilter(Shelter(id));
    // The key, the opened bag and the nippers inside it appear in the course of BagOpens.
    for (int id : {kKeyInLock, kBagOpened, kBagNippers})
        HideComponent(Shelter(id));

    // The burner and its flames lie under the spots: the fish is taken through the haze.
    SetLinearFilter(b->AddImage(L"s_burner.png", Px(556, 330)));
    // The burner, flame and haze are made transparent instead of hidden; BurnerFlame brings them
    // in and out by alpha.
    SetAlphaOf(Shelter(kBurner), 0.0f);
    // The same point places the mesh and centres its ripple, so both move together when it is
    // changed. The haze below is built the same way.
    const Vec2 flameCentre = Px(620, 290);
    if (cMesh* flame = b->AddMeshCentred(L"s_burner_flame.png", flameCentre, 512, 512, 16)) {
        flame->SetAlpha(0.0f);
        m_flameRipple.Init(flame, flameCentre.x, flameCentre.y, 5000.0f, 20.85f, 0.3f, 10.5f, 0);
    }
    const Vec2 hazeCentre = Px(620, 240);
    if (cMesh* haze = b->AddMeshCentred(L"s_burner_flame_wave.png", hazeCentre, 256, 128, 16)) {
        haze->SetAlpha(0.0f);
        m_hazeRipple.Init(haze, hazeCentre.x, hazeCentre.y, 1010.0f, 20.5f, 0.55f, 9.5f, 1);
    }

    AddHotlinkPixelRect(kShelter, kLockSpot, 250, 120, 340, 215, {GetPrivateEvent(kLockClick), EVT_CURSOR_GEARS, true});
    b->StartSparkleAt(&m_sparkles[kSparkLock], -0.336f, 0.342f, kLockSpot);
    // Not clickable until the last step of BagOpens, when the nippers can be seen.
    if (cHotlink* h = AddHotlinkPixelRect(kShelter, kNippers, 236, 166, 340, 236,
                                          {GetPrivateEvent(kNippersClick), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    b->StartSparkleAt(&m_sparkles[kSparkNippers], -0.342f, 0.324f, kNippers);
    AddHotlinkPixelRect(kShelter, kCompass, 340, 383, 416, 460, {GetPrivateEvent(kCompassClick), EVT_CURSOR_HAND});
    b->StartSparkleAt(&m_sparkles[kSparkCompass], -0.2022f, -0.0564f, kCompass);
    AddHotlinkRegion(kShelter, kIceSpot, kIcePolygon, 9, {GetPrivateEvent(kIceClick), EVT_CURSOR_GEARS, true});
    b->StartSparkleAt(&m_sparkles[kSparkIce], 0.1616f, 0.1782f, kIceSpot);
    // This rectangle lies inside the ice polygon. Melting therefore switches the ice spot off at
    // its start and this one on at its end, so that the two do not compete for a click.
    if (cHotlink* h
        = AddHotlinkPixelRect(kShelter, kFish, 552, 225, 680, 300, {GetPrivateEvent(kFishClick), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    b->StartSparkleAt(&m_sparkles[kSparkFish], 0.1571f, 0.1827f, kFish);
    for (int id : {kLockSpot, kNippers, kCompass, kIceSpot, kFish})
        if (iGUIComponent* c = Shelter(id))
            c->SetDragOverEvent(c->GetHoverEvent(0.0f, 0.0f));
    // The list matches the three items that TakeFromShelter can hand out.
    for (const wchar_t* big : {L"data/Inventory/nippers_big.png", L"data/Inventory/magnetic_compass_big.png",
                               L"data/Inventory/fish_big.png"})
        GetTextures().Load(big, plat::PixelFormat::A8R8G8B8, nullptr);

    // The steam belongs to the close-up's group and is found again by the id kSteam when Melting
    // starts and stops it. If it could not be made, Melting skips it and the ice still melts.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cEmitter* e = gui->AddEmitter(GetGroupId(kShelter))) {
            e->Init(0, kSteam, {0.5f, 0.3f}, {0.1917f, 0.1797f},
                    SharedSceneTexture(GetTextures(), L"data/ui/smoke32.dds"), {2.5f, 2.5f}, {0.15f, 0.2f},
                    {0.15f, 0.2f}, {-0.05f, 0.05f}, {0.05f, 0.1f}, {0.2f, 0.8f}, 0.75f, 95, 10, 0, {204.0f, 204.0f},
                    {204.0f, 204.0f}, {255.0f, 255.0f}, 256);
            SetLinearFilter(e);
            e->SetAlpha(0.15f);
            // Corners of the area over the ice in which the steam particles are born, in world
            // coordinates.
            for (const Vec2& p : {Vec2 {0.03984f, 0.2819f}, Vec2 {-0.02631f, 0.1421f}, Vec2 {0.3887f, 0.08495f},
                                  Vec2 {0.4398f, 0.2428f}})
                e->AddSpawnPolygonPoint(p);
        }
    b->PostPopupWindow(908, 530, 299, 510, 325, EVT_ZOOM_CLOSE);
}

void cScene89::OpenShelter()
{
    PostStep(kJaneRemark, 0.3f);
    SetMapInterest(kInterestShelter);
    OpenCloseUp(kShelter);
}

// Four steps: the key flies in at once, the lock parts move away at 1.15 s, the opened bag fades
// in at 1.75 s and the nippers can be taken at 2.35 s.
void cScene89::BagOpens(int param)
{
    switch (param) {
    case -1: {
        // Switched off first, so that a second click cannot start the sequence again.
        Enable(kShelter, kLockSpot, false);
        iGUIComponent* key = Shelter(kKeyInLock);
        if (cGUITransform* t = TransformOf(key)) {
            // The key's place in the layout is the end of its flight, so it has to be read before
            // the move changes the position.
            const Vec2 home = *key->GetPosition();
            t->Move({-0.4909f, 0.5044f}, home, StepTime(1.1f), -1, 104, false, 0.0f);
        }
        if (key) {
            // The key shows as it turns, also when the state is replayed.
            key->SetAlpha(0.0f);
            key->SetVisible(true);
            FadeComponent(key, -1.0f, 1.0f, 0.4f, -1, 0);
        }
        // Leaves 0.05 s after the 1.1 s flight before the lock gives way.
        PostStep(kBagOpens, StepTime(1.15f), 0);
        break;
    }
    case 0:
        MoveTo(Shelter(kLockLower), {-0.515f, 0.3872f}, 0.5f, 104);
        MoveTo(Shelter(kLockUpper), {-0.5555f, 0.5691f}, 0.5f, 104);
        PostStep(kBagOpens, StepTime(0.6f), 1);
        break;
    case 1:
        FadeIn(Shelter(kBagOpened), 1.0f, 0.6f, 104);
        FadeIn(Shelter(kBagNippers), 1.0f, 0.6f, 104);
        PostStep(kBagOpens, StepTime(0.6f), 2);
        break;
    case 2:
        // The spot comes last, once the 0.6 s fade of the nippers is over, and the location's
        // pictures follow the new state in the same step.
        Enable(kShelter, kNippers, true);
        PostSparkle(kSparkNippers);
        Show(kLocation, kFarBagOpen, true);
        Show(kLocation, kFarNippers, true);
        break;
    default:
        break;
    }
}

// The click event k selects the item, its bit and the pictures to remove from both the close-up
// and the location; a k that is neither nippers nor compass is treated as the fish. The item
// number also serves as the id of its hotlink.
void cScene89::TakeFromShelter(int k)
{
    int item = kNippers;
    int bit = kBitNippersTaken;
    if (k == kNippersClick) {
        Show(kShelter, kBagNippers, false);
        Show(kLocation, kFarNippers, false);
    } else if (k == kCompassClick) {
        item = kCompass;
        bit = kBitCompassTaken;
        Show(kShelter, kCompassPicture, false);
        Show(kShelter, kNeedle, false);
        // The needle is a picture of its own, so its movement is stopped as well as hidden.
        if (cGUITransform* t = TransformOf(Shelter(kNeedle)))
            t->StopAll();
        Show(kLocation, kFarCompass, false);
    } else {
        item = kFish;
        bit = kBitFishTaken;
        Show(kShelter, kFishPicture, false);
        Show(kLocation, kFarFish, false);
    }
    Enable(kShelter, item, false);
    HandOut(Shelter(item), -1, bit);
    PostStep(kShelterCheck);
}

// Posted after each item taken and does nothing until all three bits are set. Then the shelter is
// finished: its spot and map interest go, and the close-up is closed unless the state is merely
// being replayed.
void cScene89::ShelterCheck()
{
    if (!GetBit(kBitNippersTaken) || !GetBit(kBitCompassTaken) || !GetBit(kBitFishTaken))
        return;
    Enable(kLocation, kShelterSpot, false);
    ClearMapInterest(kInterestShelter);
    if (!IsReplaying())
        CloseCloseUp();
}

// Only the gas burner has an effect. A negative item, meaning nothing is held, gives the sound of
// the ice and the hint; a wrong item gives the hint alone.
void cScene89::IceClicked(int item)
{
    if (item == kGasBurner) {
        RestartSound(kBurnerSound);
        // Set before the animation starts, so the record does not depend on the melting steps
        // running to their end.
        SetBit(kBitIceMelted);
        UseHeldItem();
        PostStep(kMelting);
        return;
    }
    if (item < 0)
        RestartSound(kIceSound);
    ShowComment(L"hint1");
}

// The steps fall at 0, 0.6, 3.9 and 4.5 s. The last one matches the 4.5 s fade of the ice, so the
// fish can be taken just when the ice is gone. Changing one delay means adjusting the others.
void cScene89::Melting(int param)
{
    switch (param) {
    case -1:
        // The burner is a show for the player only; a replay goes on without it.
        if (!IsReplaying())
            PostStepNextFrame(kBurnerFlame);
        Enable(kShelter, kIceSpot, false);
        FadeTo(Shelter(kIceOverFish), 0.0f, 4.5f);
        PostStep(kMelting, StepTime(0.6f), 0);
        break;
    case 0:
        if (iGUIComponent* steam = Shelter(kSteam))
            if (iParticleEmitter* e = steam->AsParticleEmitter())
                e->Start();
        PostStep(kMelting, StepTime(3.3f), 1);
        break;
    case 1:
        if (iGUIComponent* steam = Shelter(kSteam))
            if (iParticleEmitter* e = steam->AsParticleEmitter())
                e->Stop();
        PostStep(kMelting, StepTime(0.6f), 2);
        break;
    case 2:
        Enable(kShelter, kFish, true);
        PostSparkle(kSparkFish);
        break;
    default:
        break;
    }
}

void cScene89::BurnerFlame(int param)
{
    switch (param) {
    case -1:
        m_burnerLit = true;
        for (int id : {kBurner, kFlame, kHeatHaze})
            FadeIn(Shelter(id), 1.0f, 0.8f);
        PostStep(kBurnerFlame, 3.7f, 0);
        break;
    case 0:
        for (int id : {kBurner, kFlame, kHeatHaze})
            FadeTo(Shelter(id), 0.0f, 0.8f);
        PostStep(kBurnerFlame, 0.8f, 1);
        break;
    case 1:
        m_burnerLit = false;
        break;
    default:
        break;
    }
}
