// The mechanism close-up of the tower gate: the vane sets the wings, spheres and paddles
// spinning and the compartment slides open onto the link puzzle of scene 94.
#include "game/scenes/scene89/cScene89.h"
#include "game/scenes/scene89/placedPictures.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneBuilder.h"

#include <numbers>

using S = cScene89;

namespace {

using scene89::Px;
using scene89::sPlaced;

// Both pivots are world coordinates, while the pictures below are placed by pixel through Px.
// Moving a spinning picture means moving its pivot by the same amount, or it will wobble instead
// of spinning in place.
constexpr Vec2 kWingPivot {-0.1511f, 0.3857f};
constexpr Vec2 kSpinningPaddlePivot {0.4774f, 0.1361f};
// Radians of one full turn. The sign picks the direction: the wings and paddles use -kTurn, the
// spheres multiply it by 1 or -1.
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

} // namespace

void cScene89::BuildMechanism()
{
    if (cHotlink* h = AddHotlinkPixelRect(kLocation, kMechanismSpot, 760, 200, 940, 395,
                                          {GetPrivateEvent(kMechanismClick), EVT_CURSOR_ZOOM, true}))
        h->SetDragOverEvent(EVT_CURSOR_ZOOM);
    m_locationBuilder->StartSparkleAt(&m_sparkles[kSparkMechanism], 0.515f, 0.0579f, kMechanismSpot);

    AddSceneGroup(kMechanism);
    // Ids are handed out from 300 in order of creation, so a row's place in the table is its id:
    // m_arrow.png is the eighth row and becomes 307. Inserting or reordering rows shifts the ids
    // that the rest of the scene looks up.
    cSceneBuilder* b = m_mechanismBuilder = MakeBuilder(kMechanism, 300, 0);
    // 300-315 in id order.
    constexpr sPlaced kParts[] = {
        {L"m_puzzle.jpg", 278, 25},
        {L"m_compartment.png", 545, 379},
        {L"m_mech.png", 300, 50},
        {L"m_wing_shadow.png", 300, 118},
        {L"m_wing_shadow.png", 300, 118},
        {nullptr, 0, 0}, // the centre light, blended
        {L"m_wing_shadow_mask.png", 330, 150},
        {L"m_arrow.png", 525, 415},
        {L"m_sphere_1.png", 330, 420},
        {L"m_sphere_1_shadow.png", 334, 484},
        {L"m_sphere_2.png", 600, 420},
        {L"m_sphere_2_shadow.png", 604, 484},
        {L"m_wing_1.png", 283, 95},
        {L"m_wing_2.png", 283, 95},
        {L"m_wing_2.png", 283, 95},
        {L"m_wings_mask.png", 379, 95},
    };
    // The row without a file keeps the centre light's place in the numbering, although it is made
    // by a different call. It stays hidden until StartUp fades it in.
    for (const sPlaced& p : kParts) {
        if (p.file)
            b->AddImage(p.file, Px(p.x, p.y));
        else
            HideComponent(b->AddBlendedImageSized(L"m_light_center.jpg", Px(448, 300), 63, 62));
    }
    for (int id :
         {kWingShadow, kSpareShadow, kPointer, kSphere1, kSphere2, kRunningWing1, kIdleWing, kRunningWing2, kWingsMask})
        SetLinearFilter(Mechanism(id));
    // The idle wing is what shows at first; StartUp fades the two running wings in over it.
    for (int id : {kSpareShadow, kRunningWing1, kRunningWing2})
        HideComponent(Mechanism(id));

    AddHotlinkPixelRect(kMechanism, kVaneSpot, 350, 80, 470, 180,
                        {GetPrivateEvent(kVaneClick), EVT_CURSOR_GEARS, true});
    b->StartSparkleAt(&m_sparkles[kSparkVane], -0.1526f, 0.3872f, kVaneSpot);
    // Disabled until CompartmentOpen enables it at the end of the start-up.
    if (cHotlink* h = AddHotlinkPixelRect(kMechanism, kCompartmentSpot, 470, 330, 600, 420,
                                          {GetPrivateEvent(kToPuzzle), EVT_CURSOR_ZOOM, true}))
        h->SetEnabled(false);
    b->StartSparkleAt(&m_sparkles[kSparkCompartment], 0.0323f, 0.0398f, kCompartmentSpot);
    for (int id : {kVaneSpot, kCompartmentSpot})
        if (iGUIComponent* c = Mechanism(id))
            c->SetDragOverEvent(c->GetHoverEvent(0.0f, 0.0f));
    // For both masks the position is set again after the clip rectangle, so that the given point
    // is the one that finally holds.
    if (cWindow* mask = b->AddImage(L"m_paddle_mask.jpg", {-0.5826f, 0.5811f})) {
        b->SetClipRect(0, 512, 0, 28, mask);
        mask->SetPosition({-0.5826f, 0.5811f});
    }
    if (cWindow* mask = b->AddImage(L"m_paddle_mask_sec.png", {-0.6924f, 0.5811f})) {
        b->SetClipRect(0, 226, 0, 382, mask);
        mask->SetPosition({-0.6924f, 0.5811f});
    }
    b->PostPopupWindow(472, 610, 399, 510, 325, EVT_ZOOM_CLOSE);
}

void cScene89::OpenMechanism()
{
    // When the sound is still playing from before, its volume is raised and no second copy is
    // started.
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsSfxPlaying(kRunningSound))
        sound.SetSfxSoundVolume(kRunningSound, 1.0f);
    else if (!IsItemUsed(kVane) && !GetBit(kBitVaneIn))
        sound.PlaySfx(kRunningSound, 1.0f, 0.0f, 0.0f, 0, true);
    SetMapInterest(kInterestMechanism);
    OpenCloseUp(kMechanism);
}

// Runs as a chain of steps: -1 at once, 0 after 0.2 s, 1 at 0.8 s, which does nothing. Beside it
// the idle parts are stopped at 0.6 s and the compartment opens at 1.5 s. m_running stays true
// from the first step until CompartmentOpen clears it.
void cScene89::StartUp(int param)
{
    switch (param) {
    case -1: {
        m_running = true;
        Enable(kMechanism, kVaneSpot, false);
        for (iGUIComponent* c : {Location(kPaddleIdle), Mechanism(kIdleWing), Mechanism(kWingShadow)})
            FadeTo(c, 0.0f, 0.6f);
        PostStep(kIdleStops, StepTime(0.6f));
        // The parameter is the direction. SphereSpin hands it on with each new turn, so the two
        // spheres keep turning against each other.
        PostStep(kSphereSpin, 0.0f, 1, Mechanism(kSphere1));
        PostStep(kSphereSpin, 0.0f, -1, Mechanism(kSphere2));
        FadeIn(Mechanism(kCentreLight), 0.6f, 2.0f, 104);
        // The pointer swings through 1.3 radians in 2 s, so it is still moving when the
        // compartment spot comes alive at 1.5 s.
        Turn(Mechanism(kPointer), {0.0263f, -0.0579f}, -0.36f, 0.94f, StepTime(2.0f), 104);
        PostStep(kCompartmentOpens, StepTime(1.5f));
        PostStep(kStartUp, StepTime(0.2f), 0);
        break;
    }
    case 0:
        Show(kLocation, kFarCompartmentOpen, true);
        Show(kLocation, kFarEnergyDisk, true);
        // The three pictures start together and share one pivot and one period, which keeps the
        // mask lined up with the wings.
        for (int id : {kRunningWing2, kRunningWing1, kWingsMask})
            PostStep(kWingSpin, 0.0f, -1, Mechanism(id));
        PostStep(kPaddleSpin);
        FadeIn(Location(kPaddlesSpinning), 1.0f, 0.6f);
        // These fades run from 0.2 s to 0.8 s and the idle wing's from 0 to 0.6 s, so the two
        // overlap for 0.4 s.
        for (int id : {kRunningWing2, kWingsMask, kRunningWing1})
            FadeIn(Mechanism(id), 1.0f, 0.6f);
        PostStep(kStartUp, StepTime(0.6f), 1);
        break;
    default:
        break;
    }
}

// The spins never end during the visit: each turn posts the next with real times, also when
// the start-up is replayed.
void cScene89::SphereSpin(void* data, int param)
{
    auto* sphere = static_cast<iGUIComponent*>(data);
    if (!sphere) {
        // Without a component nothing more is posted, so the chain for this sphere ends here.
        ReportMissingData(__LINE__);
        return;
    }
    // A full turn ends at the angle where the next one begins, so the restart is not visible. The
    // 2 s here and the delay of the next step must stay equal.
    Turn(sphere, sphere->GetCentre(), 0.0f, static_cast<float>(param) * kTurn, 2.0f, 0);
    PostStep(kSphereSpin, 2.0f, param, sphere);
}

// Works like SphereSpin but about a fixed pivot and in one direction; the parameter it posts is
// not read here.
void cScene89::WingSpin(void* data)
{
    auto* wing = static_cast<iGUIComponent*>(data);
    if (!wing) {
        ReportMissingData(__LINE__);
        return;
    }
    Turn(wing, kWingPivot, 0.0f, -kTurn, 2.5f, 0);
    PostStep(kWingSpin, 2.5f, -1, wing);
}

// Looks its picture up anew at each turn, so the step needs no data pointer.
void cScene89::PaddleSpin()
{
    Turn(Location(kPaddlesSpinning), kSpinningPaddlePivot, 0.0f, -kTurn, 2.5f, 0);
    PostStep(kPaddleSpin, 2.5f);
}

void cScene89::CompartmentOpen()
{
    m_running = false;
    // From now on a click in the location leads straight to the puzzle instead of opening this
    // close-up.
    if (iGUIComponent* spot = Location(kMechanismSpot))
        spot->SetClickEvent(GetPrivateEvent(kToPuzzle));
    Enable(kMechanism, kCompartmentSpot, true);
    PostSparkle(kSparkCompartment);
}

// Closed while the start-up runs: the location shows its final state at once; the queued steps
// still finish behind it.
void cScene89::MechanismClosed()
{
    if (iGUIComponent* spot = Location(kMechanismSpot))
        spot->SetClickEvent(GetPrivateEvent(kToPuzzle));
    Enable(kMechanism, kCompartmentSpot, false);
    FadeComponent(Location(kPaddleIdle), -1.0f, 0.0f, 0.0f);
    for (int id : {kFarCompartmentOpen, kFarEnergyDisk, kPaddlesSpinning}) {
        // Show alone would leave a picture caught in mid-fade at its partial alpha, so the alpha
        // is set to full as well.
        Show(kLocation, id, true);
        SetComponentAlpha(kLocation, id, 1.0f);
    }
}
