// The griffon: its arrival over the rock garden with the camera path on the location's layer,
// the arrival melody and dialogue, and its close-up where it kicks the crystal star down.
#include "game/scenes/scene32/cScene32.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneUtils.h"

namespace {

constexpr int kArrivalSound = 305;
constexpr int kCloseUpSound = 301;
constexpr int kKickSound = 302;
// The longest wait for the spoken line; kJaneLineEnded can cut it short.
constexpr float kLineSeconds = 3.0f;
// One frame of the twelve-frame idle pass of 3.1 s.
constexpr float kIdleFrameSeconds = 0.25833333f;
// Must equal the length BuildGriffon gives the kick animation, or the idle returns too early or
// too late.
constexpr float kKickSeconds = 3.1f;
constexpr float kStarFlight = 1.4f;
// Matches the factor by which BuildGriffon shrinks the star.
constexpr float kStarShrink = 0.7f;
constexpr float kCameraTick = 0.1f;
constexpr int kCameraEasing = 103;

constexpr cScene32::sCameraPoint kNeutral = {0, 0, 1.0f};
constexpr cScene32::sCameraPoint kRoof = {90, -186, 0.501f};
constexpr cScene32::sCameraPoint kGarden = {-197, -120, 0.6675f};

cAnimatedWindowUV2* AnimationOf(iGUIComponent* c)
{
    return c ? c->AsAnimatedWindowUV2() : nullptr;
}

} // namespace

// The first entry is just the starting point, and the null point ends the path. The times of the
// legs add up to 6.404 s, so the camera is back at neutral before the 9-second flight is over.
const cScene32::sCameraNode cScene32::kArrivalPath[5] = {
    {0.0f, &kNeutral, 0.0f},
    {0.0f, &kRoof, 1.6f},
    {0.404f, &kGarden, 1.91f},
    {0.0f, &kNeutral, 2.49f},
    {-1.0f, nullptr, -1.0f},
};

// Handles the griffon's steps and returns false for others. data matters in two cases: the camera
// path's address and the clicked star.
bool cScene32::OnGriffonStep(int k, void* data, int param)
{
    switch (k) {
    case kGriffonArrival:
        GriffonArrives();
        return true;
    case kGriffonLands: {
        // Enabled before the animation is looked up, so the close-up can be opened even if the
        // idle is not there.
        Enable(kLocation, 5, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleGriffonZoom), -1, 0.0f);
        Show(kLocation, 111, false);
        cAnimatedWindowUV2* idle = AnimationOf(Component(kLocation, 112));
        if (!idle)
            return true;
        idle->Play();
        idle->SetVisible(true);
        PostStep(kGriffonIdles, idle->GetDuration());
        return true;
    }
    case kGriffonIdles:
        if (cAnimatedWindowUV2* idle = AnimationOf(Component(kLocation, 112))) {
            // Frames 2-11 at the per-frame time of the full twelve.
            idle->SetDuration(idle->GetDuration() * 10.0f / 12.0f);
            idle->ClearFrames();
            for (int frame = 2; frame <= 11; ++frame)
                idle->AddFrame(frame, 1);
            idle->SetLoop(true);
            idle->Play();
        }
        return true;
    case kCameraPath:
        // Only this scene's path moves the camera.
        if (data != &kArrivalPath[0])
            return true;
        m_cameraFrom = &kArrivalPath[0];
        m_cameraTo = nullptr;
        PostStep(kCameraLeg, m_cameraFrom[1].wait);
        return true;
    case kCameraLeg:
        if (!m_cameraFrom || !m_cameraFrom[1].point)
            return true;
        m_cameraTo = m_cameraFrom + 1;
        // UpdateCameraPath reads this timer's progress during the leg, and its end event moves the
        // path on to the next node.
        m_cameraTimer.Start(m_cameraTo->duration, kCameraTick, -1, nullptr, -1, GetPrivateEvent(kCameraLegEnded));
        return true;
    case kCameraLegEnded:
        // A late end of a leg cut short by leaving finds nothing to do.
        if (!m_cameraTo)
            return true;
        m_cameraFrom = m_cameraTo;
        // With no target, UpdateCameraPath leaves the layer where it is during the wait before the
        // next leg.
        m_cameraTo = nullptr;
        if (m_cameraFrom[1].point)
            PostStep(kCameraLeg, m_cameraFrom[1].wait);
        return true;
    case kJaneLine:
        SetBit(kBitGriffonOpened);
        cNPCDialogs::Instance().PlayLine(kVoiceLine, L"jane0", GetGroupId(kGriffon), 0, false);
        m_janeLineRunning = true;
        PostStep(kKickWaits, kLineSeconds);
        RestartSound(kCloseUpSound);
        return true;
    case kJaneLineEnded:
        // Drops the fallback posted by kJaneLine first, otherwise the kick would be set off twice.
        CancelStep(kKickWaits);
        PostStep(kKickWaits);
        return true;
    case kKickWaits:
        KickWaits();
        return true;
    case kKick:
        Show(kGriffon, 503, false);
        if (cAnimatedWindowUV2* kick = AnimationOf(Component(kGriffon, 504))) {
            kick->SetVisible(true);
            kick->Play();
        }
        PostStep(kKickEnds, kKickSeconds);
        // Two thirds of the 3.1 s kick. With 1.4 s of flight the star can be taken about 3.47 s
        // after the kick starts, when the idle is already back.
        PostStep(kStarFalls, 2.0666666f);
        cEventQueue::Instance().Post(kKickSoundEvent, nullptr, 0, 1.24f);
        return true;
    case kKickEnds:
        Show(kGriffon, 504, false);
        if (cAnimatedWindowUV2* idle = AnimationOf(Component(kGriffon, 503))) {
            idle->SetVisible(true);
            idle->SetLoop(true);
            idle->Play();
        }
        return true;
    case kStarFalls:
        StarFalls();
        return true;
    case kStarOrder:
        if (cGUIManager* gui = cGUIManager::Instance())
            if (cGUIMenu* group = gui->FindGroup(GetGroupId(kGriffon)))
                for (int id : {505, 502, kCrystalStar + 1000})
                    if (group->HasComponent(id))
                        group->MoveComponentToFront(id);
        return true;
    case kStarClick:
        SetBit(kBitStarTaken);
        CloseCloseUp();
        // The event may bring the clicked component along; otherwise the star is looked up by its
        // id.
        CollectItem(data ? static_cast<iGUIComponent*>(data) : Component(kGriffon, kCrystalStar), param);
        Enable(kLocation, 5, false);
        ClearMapInterest(3);
        return true;
    case kStarTakeable:
        Enable(kGriffon, kCrystalStar, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleStar), -1, 0.0f);
        m_starHintEnabled = true;
        return true;
    default:
        return false;
    }
}

void cScene32::GriffonArrives()
{
    Intro().PlayMelody(kMelody);
    cSoundEngine::Instance().PlaySfx(kArrivalSound, 1.0f, 0.0f, 0.0f, 0, false);
    SetBit(kBitGriffonArrived);
    // Used only when the animation is missing, so that the landing still follows.
    float flight = 9.0f;
    if (cAnimatedWindowUV2* w = AnimationOf(Component(kLocation, 111))) {
        w->Play();
        w->SetVisible(true);
        flight = w->GetDuration();
    }
    // The cast only satisfies the parameter type. kCameraPath compares the address and does not
    // write through it.
    PostStep(kCameraPath, 0.0f, -1, const_cast<sCameraNode*>(&kArrivalPath[0]));
    cNPCDialogs::Instance().Play(kDialogue);
    PostStep(kGriffonLands, flight);
}

void cScene32::KickWaits()
{
    m_janeLineRunning = false;
    cAnimatedWindowUV2* idle = AnimationOf(Component(kGriffon, 503));
    if (!idle) {
        PostStep(kKick);
        return;
    }
    idle->SetLoop(false);
    // The kick follows when the idle pass reaches its last frame.
    PostStep(kKick, static_cast<float>(11 - idle->GetCurrentFrame()) * kIdleFrameSeconds);
}

// Moves, turns and grows the star over the same 1.4 s, starting from wherever its centre is now.
void cScene32::StarFalls()
{
    iGUIComponent* star = Component(kGriffon, 505);
    cGUITransform* t = TransformOf(star);
    if (!t)
        return;
    const Vec2 c = star->GetCentre();
    const Vec2 o = pixelSizeToWorld(0, -30);
    const Vec2 landing = pixelSizeToWorld(0, -25);
    t->MoveAlongBezier(c, o + Vec2{-0.002262f, 0.4057f}, o + Vec2{0.0503f, 0.4132f}, o + Vec2{0.0503f, 0.4132f},
                       kStarFlight, -1, 0, true, 0.1f);
    cBezierCurve& curve = t->GetBezierCurve();
    // Three more points extend the four given above by a second stretch of curve that ends at the
    // landing place.
    curve.AddPoint(o + Vec2{0.08044f, 0.371f});
    curve.AddPoint(o + Vec2{0.1316f, 0.2236f});
    curve.AddPoint(landing + Vec2{0.1557f, -0.1205f});
    t->Rotate(1.0f, 0.0f, kStarFlight, -1, 112, 0.1f);
    // 1 / 0.7 is about 1.43, which undoes the shrinking done in BuildGriffon.
    const float grown = 1.0f / kStarShrink;
    t->Scale({1.1f, 1.1f}, {grown, grown}, kStarFlight, -1, 121, 0.1f);
    // Comes 0.6 s into the flight, while the star is still moving.
    PostStep(kStarOrder, kStarFlight * 0.42857143f);
    PostStep(kStarTakeable, kStarFlight);
}

// Does nothing unless a leg is running. Halfway in eased progress from kNeutral to kRoof, the
// offset is that of (45, -93) pixels and the scale is 0.7505.
void cScene32::UpdateCameraPath()
{
    if (!m_cameraTo || !m_cameraFrom || !m_cameraFrom->point || !m_cameraTo->point)
        return;
    const float p = Ease(m_cameraTimer.GetProgress(), kCameraEasing, 1.0f);
    const sCameraPoint& a = *m_cameraFrom->point;
    const sCameraPoint& b = *m_cameraTo->point;
    const Vec2 from = pixelSizeToWorld(a.x, a.y);
    const Vec2 to = pixelSizeToWorld(b.x, b.y);
    SetLayerTransform(kCameraLayer, kCameraLayer, lerp(a.scale, b.scale, p), {lerp(from.x, to.x, p), lerp(from.y, to.y, p)});
}
