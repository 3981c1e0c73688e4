/*
 * Builds the ice prison close-up, answers its clicks and plays the breaking of the ice. The right
 * item in OnIceItem sets the ice bit and posts PickAxeStep, which reposts itself from stage to
 * stage, posting swings and cracks until it hands over to IceBreaks. Animation times go through
 * StepTime, and effects meant only for live play are skipped while IsReplaying() holds. The broken
 * ice and the two taken objects are kept as bits, and CloseUpCheck closes the view once the three
 * are set.
 */
#include "game/scenes/scene86/cScene86.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneBuilderUtils.h"

#include <iterator>

using S = cScene86;

namespace {

// One swing of the pick axe.
struct sSwing {
    // Rows must be played in order, since the from values repeat the to values of the row before:
    // y runs 0.6 to 0.7, then 0.7 to 0.6. Rows 1 and 3 are back swings, and their scale undoes the
    // previous row's, as 0.85 * 1.176 is about 1.
    float endAngle;
    float time;
    float yFrom, yTo;
    float xFrom, xTo;
    Vec2 bezier[4];
    Vec2 scale;
};

constexpr Vec2 kSwingPivot{0.2503f, -0.0774f};
constexpr sSwing kSwings[5] = {
    {0.0f, 0.6f, 0.6f, 0.7f, 0.0f, 0.2f,
     {{0.1008f, 0.1614f}, {0.0636f, 0.221f}, {0.02648f, 0.2422f}, {-0.00932f, 0.1922f}}, {0.85f, 0.9f}},
    {-0.4f, 1.1f, 0.7f, 0.6f, 0.2f, 0.0f,
     {{0.2708f, 0.2514f}, {0.2236f, 0.2351f}, {0.1365f, 0.2122f}, {-0.00932f, 0.1922f}}, {1.176f, 1.111f}},
    {0.2f, 0.55f, 0.6f, 0.85f, 0.0f, 0.0f,
     {{0.2708f, 0.2514f}, {0.2524f, 0.3519f}, {0.234f, 0.3515f}, {0.211f, 0.26f}}, {0.75f, 0.75f}},
    {-0.4f, 1.1f, 0.85f, 0.6f, 0.0f, 0.0f,
     {{0.2708f, 0.2514f}, {0.2524f, 0.2719f}, {0.234f, 0.2715f}, {0.211f, 0.26f}}, {1.333f, 1.333f}},
    {0.2f, 0.6f, 0.6f, 0.85f, 0.0f, 0.0f,
     {{0.2708f, 0.2514f}, {0.2324f, 0.3719f}, {0.194f, 0.3715f}, {0.151f, 0.26f}}, {0.85f, 0.85f}},
};

// x and y are picture pixels, shifted by the view's offset when the piece is built, whereas target
// goes to Move as it stands. delay counts from IceBreaks, and flight is shared by the move and
// both turns.
struct sIcePiece {
    const wchar_t* file;
    int x, y;
    float delay;
    float flight;
    Vec2 target;
    float yAngle;
    float xAngle;
};

constexpr sIcePiece kIcePieces[8] = {
    {L"c_ice_piece_1.png", 380, 34, 0.05f, 0.85f, {0.1015f, 0.0083f}, 1.4f, 0.4f},
    {L"c_ice_piece_2.png", 278, -5, 0.15f, 0.8f, {-0.0038f, -0.0083f}, 1.1f, 0.0f},
    {L"c_ice_piece_3.png", 367, 190, 0.35f, 0.7f, {0.1346f, 0.0233f}, 0.0f, 0.5f},
    {L"c_ice_piece_4.png", 9, -116, 0.25f, 0.8f, {-0.4037f, 0.2338f}, 0.0f, 0.0f},
    {L"c_ice_piece_5.png", -37, -57, 0.05f, 0.85f, {-0.5337f, 0.2954f}, 0.0f, 0.0f},
    {L"c_ice_piece_6.png", -90, 75, 0.1f, 1.0f, {-0.5661f, 0.2563f}, 0.0f, 0.0f},
    {L"c_ice_piece_7.png", 53, 265, 0.3f, 0.5f, {-0.3375f, 0.03233f}, 0.0f, 0.3f},
    {L"c_ice_piece_8.png", 230, 78, 0.25f, 0.6f, {-0.0543f, 0.2263f}, 0.0f, 0.0f},
};

// The ice's outline leaves the bag key out until it is taken.
constexpr float kIcePolygon[] = {-0.4804f, 0.30f, -0.25f, 0.5014f, 0.30f, 0.5014f,
                                 0.4683f,  0.25f, 0.4683f, -0.06f,  -0.4804f, -0.06f};

constexpr Vec2 kIceSparkle{0.0278f, 0.1045f};
constexpr Vec2 kBagKeySparkle{0.1225f, -0.1451f};
constexpr Vec2 kButtonSparkle{0.3751f, -0.0188f};

void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

// The picture's top-left part of the pixel size, staying where it was placed (the clip alone
// keeps the centre of the whole texture).
void ClippedAt(cSceneBuilder* b, cWindow* w, int width, int height)
{
    if (!w)
        return;
    const Vec2 topLeft = *w->GetPosition();
    b->SetClipRect(0, width, 0, height, w);
    w->SetPosition(topLeft);
}

} // namespace

// The order of the Add calls matters. Windows get their ids in turn, and later steps reach them as
// kFirstIcePiece + p and kFirstCrack + i. A picture added in between would shift the ids after it,
// the pixies' included.
void cScene86::BuildIcePrisonParts()
{
    cSceneBuilder* b = m_closeUpBuilder;
    // One shift for the pictures placed through at(). Hotspots, sparkle points and piece targets
    // are given in world units and do not follow a change made here.
    const Vec2 offset = pixelSizeToWorld(235, -29);
    const auto at = [offset](int x, int y) { return pixelToWorld(x, y) + offset; };

    ClippedAt(b, b->AddImage(L"c_back.jpg", at(-128, 0)), 806, 592);
    b->AddImage(L"c_board_fragment_2.png", at(407, 303));
    for (const sIcePiece& p : kIcePieces)
        b->AddImage(p.file, at(p.x, p.y));
    for (int k = 0; k < kIcePixies; ++k)
        BuildPixie(k, false);
    b->AddImage(L"c_ice_mask.png", at(-234, -216));
    HideComponent(b->AddImage(L"c_ice_crack_1.png", at(129, 127)));
    HideComponent(b->AddImage(L"c_ice_crack_2.png", at(6, -10)));
    HideComponent(b->AddImage(L"c_ice_crack_3.png", at(-248, 3)));
    b->AddImage(L"c_sec_back.png", at(-237, -216));
    if (cWindow* axe = b->AddImage(L"c_pick_axe.png", at(188, -2))) {
        // Swing turns the axe about this point, read here before any rotation. The axe waits
        // hidden at -0.8, from where the first swing brings it to 0.
        m_pickAxePivot = axe->GetCentre();
        axe->SetRotation(-0.8f);
        axe->SetVisible(false);
    }
    b->AddImage(L"c_bag_key.png", at(302, 407));
    b->AddImage(L"c_bag_key_mask.png", at(252, 430));
    SetAlphaOf(b->AddBlendedImageSized(L"c_light_1.jpg", at(-128, 0), 780, 592), 0.4f);
    SetAlphaOf(b->AddBlendedImageSized(L"c_light_2.jpg", at(-128, 0), 806, 592), 0.4f);
    // The handle's mask lies under the popup frame's layer.
    b->SetTag(0);
    ClippedAt(b, b->AddImage(L"c_pick_axe_mask.jpg", {0.112f, 0.5826f}), 306, 26);
    b->SetTag(kLayer);
    b->SetFilterOfAll(2);

    if (cHotlink* ice = AddHotlinkWorldRegion(kIcePrison, kIceSpot, kIcePolygon, 6,
                                              {GetPrivateEvent(kIceClick), EVT_CURSOR_GEARS, true, kLayer})) {
        // The box has the polygon's full width, 0.4683 + 0.4804 = 0.9487, but reaches down to
        // 0.5014 - 0.7307 = -0.2293, below the polygon's lower edge at -0.06.
        ice->SetPosition({-0.4804f, 0.5014f});
        ice->SetSize({0.9487f, 0.7307f});
    }
    // World y grows upwards, so the bottom is top minus height: the bag key's spot runs from
    // -0.07442 down to -0.25182.
    const auto spot = [this](int id, float left, float top, float width, float height, int step, bool on) {
        cHotlink* h = AddHotlinkWorldRect(kIcePrison, id, left, top, left + width, top - height,
                                          {GetPrivateEvent(step), EVT_CURSOR_HAND, false, kLayer});
        if (h) {
            h->SetPosition({left, top});
            h->SetSize({width, height});
            h->SetEnabled(on);
        }
    };
    spot(kBagKey, 0.01879f, -0.07442f, 0.2195f, 0.1774f, kBagKeyClick, true);
    // Starts disabled; VentilatorTakeable turns it on after the last pixie has escaped.
    spot(kVentilatorButton, 0.29f, 0.07f, 0.16f, 0.14f, kVentilatorClick, false);
    // The HUD keeps a spot's sparkle while the spot is enabled.
    if (!GetBit(kBitIceBroken))
        SparkleIn(kIceSpot, kIceSparkle);
    if (!GetBit(kBitBagKeyTaken))
        SparkleIn(kBagKey, kBagKeySparkle);
    SharedSceneTexture(GetTextures(), L"data/Inventory/bag_ring_key_big.png");
    SharedSceneTexture(GetTextures(), L"data/Inventory/ventilator_btn_big.png");

    // Cleared first so that no pointer from an earlier build stays behind once the dialogue has
    // been seen.
    m_dialogueVideo = nullptr;
    if (!GetBit(kBitDialogueSeen)) {
        // The HUD shows the picture in its dialogue frame; the window itself stays out of view.
        m_dialogueVideo = AddBuilderVideo(b, DialogueClip(kDialogueVideo, L"video_fey_jane_dialog.ogv",
                                                          L"scene86_fey_jane_dialog_video", pixelToWorld(2048, 2048),
                                                          false, L"video_fey_jane_dialog.ogg"));
    }
}

void cScene86::SparkleIn(int id, const Vec2& point)
{
    if (iGUIComponent* c = Prison(id))
        PostSparkleAtComponent(c, point.x, point.y, 0);
}

// --- Clicks in the close-up ---

bool cScene86::OnIceItem(int item)
{
    if (item != kHack) {
        ReturnHeldItem();
        ShowComment(L"hint0");
        return true;
    }
    RestartSound(kPickAxeSound);
    // Set before the animation starts, because IceBreaks tests it when deciding whether to free
    // the pixies.
    SetBit(kBitIceBroken);
    m_pickAxeUsed = true;
    UseHeldItem();
    ClearMapInterest(kInterestIce);
    PostStep(kPickAxeStep, 0.0f, -1);
    return true;
}

void cScene86::IceClick()
{
    RestartSound(kIceSound);
    ShowComment(L"hint0");
}

// Uses the component that came with the event, or looks up the spot if there is none. Spot and
// picture are separate components, so both have to be switched off.
void cScene86::BagKeyClick(void* data, int param)
{
    HandOut(data ? static_cast<iGUIComponent*>(data) : Prison(kBagKey), param, kBitBagKeyTaken);
    Enable(kIcePrison, kBagKey, false);
    Show(kIcePrison, kBagKeyPicture, false);
    PostStepNextFrame(kIceLosesPolygon);
    PostStep(kCloseUpCheck);
}

void cScene86::VentilatorClick(void* data, int param)
{
    HandOut(data ? static_cast<iGUIComponent*>(data) : Prison(kVentilatorButton), param, kBitVentilatorTaken);
    Enable(kIcePrison, kVentilatorButton, false);
    Show(kIcePrison, kButtonPicture, false);
    PostStep(kCloseUpCheck);
}

void cScene86::VentilatorTakeable()
{
    Enable(kIcePrison, kVentilatorButton, true);
    SparkleIn(kVentilatorButton, kButtonSparkle);
}

// Runs after either object is taken and does nothing until the ice is broken and both objects are
// gone, so the order of taking them does not matter.
void cScene86::CloseUpCheck()
{
    if (!GetBit(kBitBagKeyTaken) || !GetBit(kBitIceBroken) || !GetBit(kBitVentilatorTaken))
        return;
    Enable(kLocation, kCloseUpSpot, false);
    // Entering with everything done closes no close-up and starts no flight.
    if (IsReplaying())
        return;
    CloseCloseUp();
    ClearMapInterest(kInterestCloseUp);
}

// --- The pick axe ---

void cScene86::PickAxeStep(int param)
{
    // A stage does its part and posts the next one, param + 1, after m_stepDelay. Before StepTime
    // is applied, the blows land at 0.6, 2.55 and 4.55 seconds and the ice breaks at 5.05.
    switch (param) {
    case -1:
        // The first two cracks appear at half strength and are raised to full by the blow that
        // follows. The third goes straight to full.
        m_crackAlpha = 0.5f;
        m_pickAxeStep = 0;
        Enable(kIcePrison, kIceSpot, false);
        PostStep(kSwing, 0.0f, 0);
        m_stepDelay = kSwings[0].time;
        // Only while the ice breaks now: the flight's end gives the portal gap back.
        if (!IsReplaying())
            Enable(kLocation, kPortalGap, false);
        break;
    case 0:
        m_pickAxeStep = 1;
        PostStep(kSwingBack, StepTime(0.3f), 1);
        PostStep(kCrack, 0.0f, kFirstCrack);
        // The axe rests for 0.3 seconds before it swings back, so this stage lasts 1.1 + 0.3 = 1.4
        // seconds.
        m_stepDelay = kSwings[1].time + 0.3f;
        break;
    case 1:
        m_pickAxeStep = 2;
        PostStep(kSwing, 0.0f, 2);
        m_stepDelay = kSwings[2].time;
        break;
    case 2:
        m_pickAxeStep = 3;
        PostStep(kSwingBack, StepTime(0.3f), 3);
        PostStep(kCrack, 0.0f, kFirstCrack + 1);
        Fade(Prison(kFirstCrack), -1.0f, 1.0f, StepTime(0.2f), 104);
        m_stepDelay = kSwings[3].time + 0.3f;
        break;
    case 3:
        m_pickAxeStep = 4;
        PostStep(kSwing, 0.0f, 4);
        m_stepDelay = kSwings[4].time;
        if (!IsReplaying())
            PostStep(kSmallShake);
        break;
    case 4:
        m_pickAxeStep = 5;
        // Crack reads this value when it runs, not when it is posted, so it must be changed by
        // then.
        m_crackAlpha = 1.0f;
        PostStep(kCrack, 0.0f, kFirstCrack + 2);
        Fade(Prison(kPickAxe), -1.0f, 0.0f, StepTime(0.8f), 104);
        Fade(Prison(kFirstCrack + 1), -1.0f, 1.0f, StepTime(0.2f), 104);
        m_stepDelay = 0.5f;
        break;
    case 5:
        Fade(Prison(kIceOutline), -1.0f, 0.0f, StepTime(0.7f), 104);
        for (int i = 0; i < 3; ++i)
            Fade(Prison(kFirstCrack + i), -1.0f, 0.0f, StepTime(0.5f), 104);
        PostStep(kIceBreaks);
        // The next call arrives with 6, falls to the default case and ends the chain.
        m_stepDelay = 0.0f;
        break;
    default: return;
    }
    PostStep(kPickAxeStep, StepTime(m_stepDelay), param + 1);
}

void cScene86::Swing(int r, bool back)
{
    if (r < 0 || r >= static_cast<int>(std::size(kSwings)))
        return;
    const sSwing& s = kSwings[r];
    const float time = StepTime(s.time);
    iGUIComponent* axe = Prison(kPickAxe);
    cGUITransform* t = TransformOf(axe);
    if (!t)
        return;
    if (!back && !axe->IsVisible()) {
        axe->SetAlpha(0.0f);
        axe->SetVisible(true);
        Fade(axe, -1.0f, 1.0f, StepTime(0.5f));
    }
    const Vec2* p = s.bezier;
    // A back swing runs its curve in reverse: row 1 starts at bezier[3], where row 0 ended, and
    // finishes at (0.2708, 0.2514), where row 2 begins.
    if (back)
        t->MoveAlongBezier(p[3], p[2], p[1], p[0], time, -1, 104, true, 0.0f);
    else
        t->MoveAlongBezier(p[0], p[1], p[2], p[3], time, -1, 110, true, 0.0f);
    // Taking the axe's current rotation as the start lets the table hold end angles alone.
    t->RotateAboutPivot(kSwingPivot, axe->GetRotation(), s.endAngle, time, -1, back ? 104 : 121, 0.0f);
    const Vec3 pivot{m_pickAxePivot.x, m_pickAxePivot.y, 0.0f};
    t->RotateY(pivot, s.yFrom, s.yTo, time, -1, 104, 0.0f);
    t->RotateX(pivot, s.xFrom, s.xTo, time, -1, 104, 0.0f);
    t->Scale({1.0f, 1.0f}, s.scale, time, -1, 104, 0.0f);
}

void cScene86::Crack(int window)
{
    iGUIComponent* crack = Prison(window);
    if (!crack)
        return;
    // Alpha goes to 0 before the window is shown, so the crack does not flash up ahead of its
    // fade.
    crack->SetAlpha(0.0f);
    crack->SetVisible(true);
    Fade(crack, -1.0f, m_crackAlpha, StepTime(0.2f), 104);
}

void cScene86::IceBreaks()
{
    Fade(Location(kDoor), -1.0f, 0.0f, StepTime(1.0f));
    float last = 0.0f;
    for (int p = 0; p < static_cast<int>(std::size(kIcePieces)); ++p) {
        PostStep(kPieceFlies, StepTime(kIcePieces[p].delay), p, Prison(kFirstIcePiece + p));
        last = std::max(last, kIcePieces[p].delay);
    }
    // last is the largest delay, 0.35, so the pixies are freed as the last piece sets off. The
    // pieces are still in the air then, the latest landing at 0.1 + 1.0 = 1.1 seconds.
    if (GetBit(kBitIceBroken) && !IsReplaying())
        PostStep(kPixiesFree, last);
}

void cScene86::PieceFlies(void* data, int p)
{
    auto* piece = static_cast<iGUIComponent*>(data);
    if (!piece || p < 0 || p >= static_cast<int>(std::size(kIcePieces))) {
        ReportMissingData(__LINE__);
        return;
    }
    const sIcePiece& row = kIcePieces[p];
    const float flight = StepTime(row.flight);
    if (cGUITransform* t = TransformOf(piece)) {
        t->Move(*piece->GetPosition(), row.target, flight, -1, 110, false, 0.0f);
        const Vec3 centre = piece->GetCentre3D();
        t->RotateX(centre, 0.0f, row.xAngle, flight, -1, 0, 0.0f);
        t->RotateY(centre, 0.0f, row.yAngle, flight, -1, 0, 0.0f);
    }
    // Posted for the end of the flight, so the piece reaches its target and finishes turning
    // before it fades.
    PostStep(kPieceFades, flight, p, piece);
}
