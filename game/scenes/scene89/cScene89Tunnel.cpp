// The tunnel close-up of the tower gate: the nippers bite through the chain, the chain goes to
// the bag, and the gate swings open when the player steps back from it.
#include "game/scenes/scene89/cScene89.h"
#include "game/scenes/scene89/placedPictures.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"

using S = cScene89;

namespace {

using scene89::Px;
using scene89::sPlaced;

// Where the upper blade is made; the hinge and the tilt pivot below go with it as it moves.
constexpr Vec2 kUpperBladeHome {0.0158f, 0.1797f};
// Both points hold for the upper blade at its home position. In use they are shifted by the
// distance the blade has moved since, otherwise the blades would turn about an empty spot.
constexpr Vec2 kHinge {0.0834f, 0.1165f};
constexpr Vec2 kTiltPivot {0.0128f, 0.1105f};
// Target of the upper blade; the lower one goes to the same point plus the offset measured in
// Cutting.
constexpr Vec2 kBladesRaised {-0.0534f, 0.1496f};
// On the chain each blade has its own target, so the gap between them is no longer the offset of
// the layout.
constexpr Vec2 kUpperOnChain {0.1421f, -0.06844f};
constexpr Vec2 kLowerOnChain {0.2263f, -0.07144f};

} // namespace

void cScene89::BuildTunnel()
{
    if (cHotlink* h = AddHotlinkPixelRect(kLocation, kTunnelSpot, 680, 405, 850, 630,
                                          {GetPrivateEvent(kTunnelClick), EVT_CURSOR_ZOOM_FLIP, true}))
        h->SetDragOverEvent(EVT_CURSOR_ZOOM_FLIP);
    m_locationBuilder->StartSparkleAt(&m_sparkles[kSparkTunnel], 0.3781f, -0.2067f, kTunnelSpot);

    AddSceneGroup(kTunnel);
    cSceneBuilder* b = m_tunnelBuilder = MakeBuilder(kTunnel, 400, 0);
    if (cWindow* back = b->AddImage(L"t_tunnel.jpg", Px(159, 29))) {
        b->SetClipRect(161, 863, 216, 808, back);
        back->SetPosition(Px(159, 29));
    }
    b->AddBlendedImageSized(L"t_light_tunnel.jpg", Px(250, 80), 524, 332);
    constexpr sPlaced kParts[] = {
        {L"t_gate_opened.png", 250, 60},  {L"t_gate_closed.png", 250, 60},     {L"t_ice.png", 200, 500},
        {L"t_gate_chain.png", 440, 280},  {L"t_gate_chain_cut.png", 440, 400}, {L"t_nippers_inf.png", 522, 290},
        {L"t_nippers_sup.png", 522, 264},
    };
    for (const sPlaced& p : kParts)
        b->AddImage(p.file, Px(p.x, p.y));
    // Transparent instead of hidden; GateOpens sets the alpha back to full.
    SetAlphaOf(Tunnel(kTunnelGateOpened), 0.0f);
    for (int id : {kChainCutPicture, kLowerBlade, kUpperBlade})
        HideComponent(Tunnel(id));
    // The lower blade must be moved first: its new place is worked out from the gap to the upper
    // one, which would be lost once the upper blade had moved.
    if (iGUIComponent* upper = Tunnel(kUpperBlade)) {
        // The lower blade keeps its place beside the upper one.
        if (iGUIComponent* lower = Tunnel(kLowerBlade))
            lower->SetPosition(kUpperBladeHome + (*lower->GetPosition() - *upper->GetPosition()));
        upper->SetPosition(kUpperBladeHome);
    }
    for (int id : {kLowerBlade, kUpperBlade})
        SetLinearFilter(Tunnel(id));

    AddHotlinkPixelRect(kTunnel, kChainSpot, 450, 290, 690, 470,
                        {GetPrivateEvent(kChainClick), EVT_CURSOR_GEARS, true});
    if (iGUIComponent* c = Tunnel(kChainSpot))
        c->SetDragOverEvent(EVT_CURSOR_GEARS);
    b->StartSparkleAt(&m_sparkles[kSparkChain], 0.0098f, 0.094f, kChainSpot);
    // Has no click event. It is the component from which GiveChain collects the chain.
    AddHotlinkPixelRect(kTunnel, kChain, 500, 330, 640, 430);
    GetTextures().Load(L"data/Inventory/chain_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    // This area covers the whole chain spot, so it stays off until the gate is open.
    if (cHotlink* h = AddHotlinkPixelRect(kTunnel, kWayThrough, 300, 100, 720, 470,
                                          {GetPrivateEvent(kThroughGate), EVT_CURSOR_NORTHWEST})) {
        h->SetDragOverEvent(EVT_CURSOR_NORTHWEST);
        h->SetEnabled(false);
    }
    b->PostPopupWindow(718, 610, 499, 510, 325, EVT_ZOOM_CLOSE);
}

// Only the nippers cut. With nothing held the chain rattles and the hint is shown; any other item
// brings the hint alone.
void cScene89::ChainClicked(int item)
{
    if (item == kNippers) {
        RestartSound(kNippersSound);
        // The cut is recorded before the animation, so breaking the animation off does not undo
        // it.
        SetBit(kBitChainCut);
        UseHeldItem();
        MarkRevealed(90);
        PostStep(kCutting);
        return;
    }
    if (item < 0)
        RestartSound(kChainSound);
    ShowComment(L"hint2");
}

// Plays the cut as a chain of timed steps: fade in, raise at 0.3 s, open at 1.1 s, reach for the
// chain at 1.45 s, close at 2.15 s, tilt at 2.55 s and rock from 2.85 s. ChainFalls takes over at
// 4.35 s.
void cScene89::Cutting(int param)
{
    iGUIComponent* upper = Tunnel(kUpperBlade);
    iGUIComponent* lower = Tunnel(kLowerBlade);
    // How far the upper blade now is from its home, read anew at each step; zero if the blade does
    // not exist.
    const Vec2 shift = upper ? *upper->GetPosition() - kUpperBladeHome : Vec2 {};
    switch (param) {
    case -1:
        m_cutting = true;
        // Opens the run that ChainFalls ends with Done. In between, closing or leaving goes to
        // TunnelClosed.
        PuzzleLifecycle().Begin(m_cutRun);
        ClearMapInterest(kInterestTunnel);
        Enable(kTunnel, kChainSpot, false);
        // Measured once, while the blades still stand as laid out. After the move onto the chain
        // the gap is a different one, so measuring again in a later run would give a wrong offset.
        if (!m_bladeOffsetKnown && upper && lower) {
            m_bladeOffset = *lower->GetPosition() - *upper->GetPosition();
            m_bladeOffsetKnown = true;
        }
        FadeIn(lower, 1.0f, 0.4f, 104);
        FadeIn(upper, 1.0f, 0.4f, 104);
        PostStep(kCutting, StepTime(0.3f), 0);
        break;
    case 0:
        MoveTo(upper, kBladesRaised, 0.8f, 104);
        MoveTo(lower, kBladesRaised + m_bladeOffset, 0.8f, 104);
        PostStep(kCutting, StepTime(0.8f), 1);
        break;
    case 1: {
        // Worked out from the constants: the raise moves the blade by (-0.0692, -0.0301), which
        // puts the hinge at (0.0142, 0.0864).
        const Vec2 hinge = kHinge + (kBladesRaised - kUpperBladeHome);
        // Opposite angles about one hinge open the blades by 0.34 radians in all; step 3 takes the
        // same angles back to zero.
        Turn(upper, hinge, 0.0f, -0.17f, StepTime(0.35f), 104);
        Turn(lower, hinge, 0.0f, 0.17f, StepTime(0.35f), 104);
        PostStep(kCutting, StepTime(0.35f), 2);
        break;
    }
    case 2: {
        const float twoPixels = pixelSizeToWorld(0, 2).y;
        MoveTo(upper, {kUpperOnChain.x, kUpperOnChain.y - twoPixels}, 0.7f, 104);
        MoveTo(lower, {kLowerOnChain.x, kLowerOnChain.y - twoPixels}, 0.7f, 104);
        PostStep(kCutting, StepTime(0.7f), 3);
        break;
    }
    case 3: {
        // The blade now stands on the chain, so the hinge follows its actual position through
        // shift.
        const Vec2 hinge = kHinge + shift;
        Turn(upper, hinge, -0.17f, 0.0f, StepTime(0.4f), 104);
        Turn(lower, hinge, 0.17f, 0.0f, StepTime(0.4f), 104);
        PostStep(kCutting, StepTime(0.4f), 4);
        break;
    }
    case 4: {
        const Vec2 pivot = kTiltPivot + shift;
        // The time comes to 0.3 s, half of a swing in Rocking, because this covers half the angle:
        // 0 to 0.2 here, 0.2 to -0.2 there.
        Turn(upper, pivot, 0.0f, 0.2f, StepTime(1.8f / (3.0f * 2.0f)), 104);
        Turn(lower, pivot, 0.0f, 0.2f, StepTime(1.8f / (3.0f * 2.0f)), 104);
        PostStep(kCutting, StepTime(0.3f), 5);
        break;
    }
    case 5:
        PostStep(kRocking, 0.0f, 0);
        // Three swings of 0.6 s last 1.8 s. Starting the fall after 1.5 s lets its 0.3 s fade end
        // together with the rocking.
        PostStep(kChainFalls, StepTime(1.5f));
        break;
    default:
        break;
    }
}

// Swings the blades to -0.2, 0.2 and -0.2 for the parameters 0, 1 and 2; the step posted with 3
// ends the chain.
void cScene89::Rocking(int param)
{
    if (param >= 3 || param < 0)
        return;
    const float side = param % 2 == 0 ? -1.0f : 1.0f;
    iGUIComponent* upper = Tunnel(kUpperBlade);
    const Vec2 pivot = kTiltPivot + (upper ? *upper->GetPosition() - kUpperBladeHome : Vec2 {});
    // Both blades turn about the upper one's pivot, each from its present angle, so that they stay
    // together and do not jump.
    for (iGUIComponent* blade : {upper, Tunnel(kLowerBlade)})
        if (blade)
            Turn(blade, pivot, blade->GetRotation(), 0.2f * side, StepTime(1.8f / 3.0f), 104);
    PostStep(kRocking, StepTime(0.6f), param + 1);
}

// The blades and the whole chain fade out, the cut chain fades in from 0.25 s, and at 1.25 s the
// run is closed and the chain handed over.
void cScene89::ChainFalls(int param)
{
    switch (param) {
    case -1:
        for (int id : {kUpperBlade, kLowerBlade, kTunnelChain})
            FadeTo(Tunnel(id), 0.0f, 1.8f - 1.5f);
        PostStep(kChainFalls, StepTime(0.25f), 0);
        break;
    case 0:
        FadeIn(Tunnel(kChainCutPicture), 1.0f, 1.0f);
        PostStep(kChainFalls, StepTime(1.0f), 1);
        break;
    case 1:
        Show(kLocation, kChainOnGate, false);
        if (IsReplaying()) {
            // A chain never taken is handed out half a second into the visit: the cut stays open.
            if (IsItemFound(kChain)) {
                m_cutting = false;
                PuzzleLifecycle().Done(m_cutRun);
            }
            break;
        }
        m_gatePending = true;
        m_cutting = false;
        // Ends the run before the chain is given, so that closing the tunnel afterwards no longer
        // counts as breaking off the cut.
        PuzzleLifecycle().Done(m_cutRun);
        GiveChain();
        break;
    default:
        break;
    }
}

void cScene89::GateOpens(int param)
{
    switch (param) {
    case -1:
        Show(kTunnel, kChainCutPicture, false);
        FadeTo(Tunnel(kTunnelGateClosed), 0.0f, 0.6f);
        // The opened gate stands at full alpha at once while the closed one takes 0.6 s to fade,
        // so there is a gate to see throughout.
        Show(kTunnel, kTunnelGateOpened, true);
        SetComponentAlpha(kTunnel, kTunnelGateOpened, 1.0f);
        Show(kLocation, kGateClosed, false);
        Show(kLocation, kGateOpened, true);
        SetComponentAlpha(kLocation, kGateOpened, 1.0f);
        // The spot that used to open this close-up becomes the way through the gate, with cursors
        // to match.
        if (iGUIComponent* spot = Location(kTunnelSpot)) {
            spot->SetHoverEvent(EVT_CURSOR_NORTHEAST);
            spot->SetDragOverEvent(EVT_CURSOR_NORTHEAST);
            spot->SetClickEvent(GetPrivateEvent(kThroughGate));
            // The press that opened the gate must not also lead through it.
            spot->SetEnabled(false);
            PostStepNextFrame(kEnableSpot, -1, spot);
        }
        PostStep(kGateOpens, StepTime(0.3f), 0);
        break;
    case 0:
        Enable(kTunnel, kWayThrough, true);
        break;
    default:
        break;
    }
}

void cScene89::DefineCutRun()
{
    // Names the steps that belong to the cut and calls TunnelClosed when the close-up is closed or
    // the scene is left before Done.
    m_cutRun = PuzzleLifecycle().DefineRun({{kCutting, kChainFalls, kChainHandOut},
                                            cPuzzleLifecycle::eEnding::kFinish,
                                            [this](ePuzzleCut) { TunnelClosed(); },
                                            static_cast<unsigned>(ePuzzleCut::kClose) |
                                                static_cast<unsigned>(ePuzzleCut::kLeave)});
}

// Closed or left while the cut runs (its steps are cancelled): the chain is given at once and the
// fall is skipped; the gate opens on the next back press, or with the next visit.
void cScene89::TunnelClosed()
{
    m_cutting = false;
    m_gatePending = true;
    GiveChain();
    Show(kLocation, kChainOnGate, false);
}

// Reached both from the normal end of the cut and from TunnelClosed; HandOutOnce keeps the chain
// from being given twice.
void cScene89::GiveChain()
{
    if (PuzzleLifecycle().HandOutOnce(kChain))
        CollectItem(Tunnel(kChain), -1);
}
