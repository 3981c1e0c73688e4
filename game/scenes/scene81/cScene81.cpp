/*
 * Runs the snowy camp and its two close-ups, the carriage and the hamster's house, as a set of
 * numbered steps. Init builds the windows, clips and click regions; Start resets the state of the
 * visit, replays the solved steps and then restores the record's rows. Clicks and used objects
 * reach OnStep and OnItemUsed, and longer actions post themselves again with a rising param until
 * the last phase. Record bits are set as soon as an action begins, so a later visit rebuilds its
 * end state even if the animation was cut short. Component ids follow from the order of the build
 * calls, so that order and the id tables must change together.
 */
#include "game/scenes/scene81/cScene81.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sSwingRow.h"
#include "game/state/cSceneRecord.h"
#include "game/scenes/scene82/cScene82.h"
#include "game/scenes/scene92/cScene92.h"
#include "game/scenekit/sRenderStates.h"

#include <algorithm>
#include <cmath>

using S = cScene81;

namespace {

// The arrival path starts and ends on kViewA with kViewB between. CameraReturn also ends on
// kViewA, so a cut arrival leaves the same final view. Each path closes with a row that has a null
// view and negative times.
constexpr LayerCameraView kViewA{0.0f, 0.0f, 1.0f};
constexpr LayerCameraView kViewB{-244.0f, -166.0f, 0.501f};
constexpr LayerCameraNode kArrivalPath[] = {{0.0f, &kViewA, 0.0f}, {0.0f, &kViewB, 1.2f}, {2.5f, &kViewA, 2.5f},
                                            {-1.0f, nullptr, -1.0f}};
// Never written: its first view is the live one only in the scene's copy.
constexpr LayerCameraNode kReturnPath[] = {{0.0f, &kViewA, 0.0f}, {0.0f, &kViewA, 1.0f}, {-1.0f, nullptr, -1.0f}};

// The last field is the rotation timer's speed (0: its own).
constexpr sSwingRow kSways[] = {
    {S::kCamp, 117, PixelPivot(1002, 635), 0.06f, 0.0f, 102, 0.0f, 0.0f},
    {S::kCamp, 118, PixelPivot(921, 73), -0.03f, 0.04f, 102, 0.0f, 0.0f},
    {S::kCamp, 119, PixelPivot(822, 73), 0.04f, -0.02f, 101, 0.0f, 0.5f},
    {S::kCamp, 120, PixelPivot(837, 97), 0.03f, -0.01f, 102, 0.0f, 1.0f},
    {S::kCamp, 121, PixelPivot(29, 639), 0.05f, -0.05f, 101, 0.0f, 1.5f},
    {S::kCamp, 122, PixelPivot(1060, 767), -0.06f, 0.06f, 101, 0.0f, 0.0f},
    {S::kCamp, 123, PixelPivot(82, 212), -0.07f, 0.07f, 102, 0.0f, 2.0f},
    {S::kCamp, 124, PixelPivot(82, 212), -0.07f, 0.07f, 102, 0.0f, 2.0f},
};

// One scoop of the dig, in logical pixels (y down).
struct sScoop {
    // The start and the pivot are points on the screen and go through Px. The two moves and the
    // toss are offsets from wherever the window stands and go through PxSize.
    int startX, startY;
    int move1X, move1Y;
    float move1Time;
    int move2X, move2Y;
    float move2Time;
    int pivotX, pivotY;
    float tiltAngle;
    float tiltTime;
    float unused1;
    float tiltHold;
    int tossX, tossY;
    // Component ids of the snow windows that this scoop clears; -1 fills the free slots and is
    // skipped by Dig.
    int pieces[3];
    float unused2;
    float tossTime;
    // Splits the first move's time into two phases without changing the sum: with 1.0 and 0.3, Dig
    // waits 0.7 s and then 0.3 s.
    float pause;
};

// The rows clear 322, then 320 and 321, then 318 and 319, which are the five snow images
// BuildHouse makes. A change to the order of images there shifts these ids.
constexpr sScoop kScoops[3] = {
    {236, 365, 149, 47, 1.0f, -133, -11, 1.0f, 311, 456, -0.5f, 0.5f, 0.2f, 0.2f, 34, 19, {322, -1, -1}, 0.2f, 0.2f,
     0.3f},
    {226, 439, 83, 27, 1.0f, -100, -45, 1.0f, 311, 456, -0.5f, 0.5f, 0.2f, 0.2f, 34, 19, {320, 321, -1}, 0.2f, 0.2f,
     0.5f},
    {205, 489, 134, 0, 1.0f, -135, -48, 1.0f, 311, 456, -0.5f, 0.5f, 0.2f, 0.2f, 34, 19, {318, 319, -1}, 0.2f, 0.2f,
     0.45f},
};

// For positions. An offset or a size must go through PxSize instead, since its result is added to
// a point made here.
Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

Vec2 PxSize(int x, int y)
{
    return pixelSizeToWorld(x, y);
}

// The eight numbers are the x and y of four corners, taken in order round the shape.
void QuadHit(iGUIComponent* c, const int (&p)[8])
{
    SetHitQuadOf(c, Px(p[0], p[1]), Px(p[2], p[3]), Px(p[4], p[5]), Px(p[6], p[7]), false);
}

// Returns at once while the fade runs on. Where the time can be zero, callers also set the final
// alpha themselves, so that the state is right immediately.
void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

// The pivot is in logical pixels. Equal angles with zero seconds set a fixed rotation, which Dig
// uses to straighten the shovel between scoops and PullLever to place the camp's lever.
void Turn(iGUIComponent* c, int px, int py, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = TransformOf(c))
        t->RotateAboutPivot(Px(px, py), from, to, seconds, -1, easing, 0.0f);
}

void MoveBy(iGUIComponent* c, Vec2 delta, float seconds, int easing)
{
    if (!c)
        return;
    if (cGUITransform* t = TransformOf(c)) {
        // The start is read when the call is made, so moves add up only if the earlier one has
        // ended. Dig waits out move1Time before it starts the second move.
        const Vec2 from = *c->GetPosition();
        t->Move(from, from + delta, seconds, -1, easing, false, 0.0f);
    }
}

// 1 without a clip, as the player answers.
float SmokeProgress(const cLibtheoraPlayer* player)
{
    const float duration = player ? VideoDuration(player) : 0.0f;
    // A missing player or a zero duration gives 1, which avoids the division and also keeps kSkip
    // from acting, since that step needs a progress of exactly 0.
    return duration > 0.0f ? std::min(VideoTime(player) / duration, 1.0f) : 1.0f;
}

float Jitter(float low, float high)
{
    return randomFloat(low, high);
}

// What a solved step shows on later visits: the snow dug out of the house, the warmed fey.
constexpr sRestore kRestore[] = {
    {S::kBitDug, S::kHouse, S::kFirstSnowPiece, 0},     {S::kBitDug, S::kHouse, S::kFirstSnowPiece + 1, 0},
    {S::kBitDug, S::kHouse, S::kFirstSnowPiece + 2, 0}, {S::kBitDug, S::kHouse, S::kFirstSnowPiece + 3, 0},
    {S::kBitDug, S::kHouse, S::kFirstSnowPiece + 4, 0}, {S::kBitBlanket, S::kCamp, S::kFey, -1, 0},
};

// Each row holds an item, a view and a component. The hat part names the camp's hat window and not
// its region in the house, because HamsterOut makes that window visible again in a replay.
constexpr sPickUp kPickUps[] = {
    {S::kHatPart, S::kCamp, S::kHamsterHat},
    {S::kControlElement, S::kCarriage, S::kControlElement},
    {S::kTurningMechanism, S::kCarriage, S::kTurningMechanism},
};

} // namespace

// Registers whatever must be stopped, unloaded or cleared when the scene is released, so the
// pointers set by the Build methods don't outlive their windows. The restore, pick-up and hint
// tables are handed over here once and serve every visit.
cScene81::cScene81()
    : cHandBuiltScene(81, L"data/CE/scene81/"),
      m_camera({ScenePrivateEvent(81, kCameraStart), ScenePrivateEvent(81, kCameraNext),
                ScenePrivateEvent(81, kCameraEnd)},
               kLayer, kLayer)
{
    SetFootstepSurface(8);
    // The path is copied because CameraReturn replaces the first row's view at run time, while the
    // table itself is constant.
    std::copy(std::begin(kReturnPath), std::end(kReturnPath), m_returnPath);
    OwnCameraPath(m_camera);
    OwnParticleSets(m_snowfall);
    for (cShakeGroup& shiver : m_shiver)
        ResetOnRelease(shiver.active);
    ResetOnRelease(m_flicker);
    for (int id : {kFeyArriving, kFeyWaiting, kFeyRecovering, kSmoke})
        StopDialogueOnRelease(id);
    // Only these two clips are built with a sound file of their own, so only they have one to
    // unload.
    for (int id : {kFeyArriving, kFeyRecovering})
        UnloadSoundOnRelease(id);
    ResetOnRelease(m_smokeVideo);
    ResetOnRelease(m_arrivingVideo);
    ResetOnRelease(m_waitingVideo);
    ResetOnRelease(m_recoveringVideo);
    ResetOnRelease(m_campBuilder);
    ResetOnRelease(m_carriageBuilder);
    ResetOnRelease(m_houseBuilder);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetHintRows();
}

cScene81::~cScene81() = default;

// Answers null for an unknown id and also for a clip that BuildCamp skipped on this visit, for
// example the smoke after the opening has been seen.
cLibtheoraPlayer* cScene81::GetVideo(int dialogueId) const
{
    switch (dialogueId) {
    case kSmoke: return m_smokeVideo;
    case kFeyArriving: return m_arrivingVideo;
    case kFeyWaiting: return m_waitingVideo;
    case kFeyRecovering: return m_recoveringVideo;
    default: return nullptr;
    }
}

// --- Init ---

void cScene81::Init()
{
    // The files are named after their sound ids, so the ids from kFeySound to kShovelSound must
    // stay consecutive and each needs its file.
    for (int id = kFeySound; id <= kShovelSound; ++id)
        LoadSoundPath((L"data/ce/Scene81/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/ce/Scene81/603a.ogg", kSnowGivenSound);
    LoadSoundPath(L"data/ce/Scene81/604.ogg", kHamsterSound);
    LoadSoundPath(L"data/ce/Scene81/605.ogg", kClosetSound);
    LoadSoundPath(L"data/ce/Scene81/video_fey_1_SFX.ogg", kOpeningSfx);
    if (!GetBit(kBitOpeningSeen))
        LoadSoundPath(L"data/ce/Scene81/melody3.ogg", kOpeningMusic, true);
    // Jane's line is reached only by clicking the snow, and that region is switched off once the
    // digging starts, so the voice isn't needed after that.
    if (!GetBit(kBitDug))
        LoadSoundPath(L"data/CE/scene81/jane_about_hamster.ogg", kJaneSound);
    LoadSceneTexts();
    BuildCamp();
    BuildCarriage();
    BuildHouse();
    // The range covers the camp's images from the sky, 100, to the last heap of snow, 138. An
    // image added to BuildCamp moves the upper end.
    for (int id = 100; id <= 138; ++id)
        SetLinearFilter(Camp(id));
}

// The order of the calls matters twice: each image takes the next id from 100 on, and the snowfall
// sets 2, 1 and 0 are put in between the scenery. The flowers, for instance, come out as 117, the
// id of the first row in kSways.
void cScene81::BuildCamp()
{
    AddSceneGroup(kCamp);
    cSceneBuilder* b = m_campBuilder = MakeBuilder(kCamp, 100, 0);
    GetTextures().Load(kSnowflakeTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    GetTextures().Load(kDustTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    m_snowfall.SetSpawnTarget(GetGroupId(kCamp), kFirstSnowId, kLayer, -90.0f);
    m_snowfall.InitSnowfall();
    b->SetTag(kLayer);

    if (cWindow* sky = b->AddImageSized(L"sky.jpg", Px(-128, 0), 1280, 512)) {
        ApplyRenderStates(*sky, kRenderLaidOverWrapped);
        if (cGUITransform* t = TransformOf(sky))
            t->ScrollTexture({-300.0f, 0.0f}, 100000.0f, -1, 0, 0.0f);
    }
    m_snowfall.SpawnAndLaunch(2);
    b->AddImage(L"big_back_a.png", Px(-128, 0));
    b->AddImage(L"big_back_b.png", Px(896, 0));
    m_smokeVideo = nullptr;
    // The smoke clip and its mask belong to the first entry alone. On later visits the other
    // branch skips the one id the mask would have used, so hat_green_main.png is 104 either way.
    if (!GetBit(kBitOpeningSeen)) {
        const int next = b->GetNextId();
        m_smokeVideo =
            AddBuilderVideo(b, DialogueClip(kSmoke, L"video_smoke.ogv", L"scene81_smoke_video", Px(591, 9), true));
        if (iGUIComponent* w = Camp(kSmoke)) {
            w->SetSize(*w->GetSize() * 0.5f);
            cUVScroller& crop = MakeForVisit<cUVScroller>(w);
            crop.CropRight(0.34f);
            crop.CropBottom(0.05f);
        }
        (void)next;
        b->AddImage(L"video_mask.jpg", Px(591, 9));
    } else {
        b->SkipIds(1);
    }
    // Ids stay fixed whether or not the mask was made.
    while (b->GetNextId() < 104)
        b->SkipIds(1);
    HideComponent(b->AddImage(L"hat_green_main.png", Px(860, 300)));
    HideComponent(b->AddImage(L"hat_red_main.png", Px(900, 300)));
    b->AddImage(L"crest_main.png", Px(880, 330));
    b->AddImage(L"closet_closed.png", Px(870, 320));
    HideComponent(b->AddImage(L"closet_opened.png", Px(870, 320)));
    b->AddImage(L"roof_closed.png", Px(160, 300));
    HideComponent(b->AddImage(L"roof_opened.png", Px(160, 300)));
    HideComponent(b->AddImage(L"boat_handle_main.png", Px(250, 340)));
    HideComponent(b->AddImage(L"compass_part_main.png", Px(210, 360)));
    HideComponent(b->AddImage(L"carriage_handle_main.png", Px(280, 430)));
    HideComponent(b->AddImage(L"ladder.png", Px(1000, 0)));
    if (cWindow* collectible = b->AddImage(L"zodod_1.png", Px(60, 443))) {
        QuadHit(collectible, {60, 443, 60, 498, 116, 498, 116, 443});
        collectible->SetClickEvent(GetPrivateEvent(kCollectibleClick));
    }
    b->AddImage(L"zodod_1_mask.png", Px(60, 470));
    b->AddImage(L"flowers.png", Px(940, 600));
    b->AddImage(L"branch_1.png", Px(860, 0));
    b->AddImage(L"branch_2.png", Px(760, 0));
    b->AddImage(L"branch_3.png", Px(780, 20));
    b->AddImage(L"bush_1.png", Px(-100, 560));
    b->AddImage(L"bush_2.png", Px(980, 660));
    b->AddImage(L"lamp.png", Px(60, 200));
    if (cWindow* light = b->AddBlendedImageSized(L"light_lamp.jpg", Px(20, 180), 125, 126))
        light->SetAlpha(0.6f);
    b->AddImage(L"snow_main.png", Px(820, 420));
    b->AddImage(L"hamster_sad.png", Px(860, 400));
    // The eyes stay visible with alpha 0 and aren't hidden, because Blink only fades the camp's
    // eyes and would never show a hidden window.
    SetAlphaOf(b->AddImage(L"hamster_sad_eyes.png", Px(870, 410)), 0.0f);
    HideComponent(b->AddImage(L"hamster_happy.png", Px(860, 420)));
    SetAlphaOf(b->AddImage(L"hamster_happy_eyes.png", Px(870, 430)), 0.0f);
    HideComponent(b->AddImage(L"hamster_hat_main.png", Px(865, 395)));
    m_snowfall.SpawnAndLaunch(1);
    b->AddImage(L"fey_body.png", Px(610, 380));
    b->AddImage(L"fey_hand_right.png", Px(640, 470));
    b->AddImage(L"fey_hand_left.png", Px(700, 470));
    b->AddImage(L"fey_mask.png", Px(610, 560));
    b->AddImage(L"fey_shoulder_left.png", Px(700, 440));
    b->AddImage(L"fey_shoulder_right.png", Px(630, 440));
    SetAlphaOf(b->AddImage(L"fey_blanket.png", Px(615, 430)), 0.0f);
    b->AddImage(L"snow.png", Px(590, 600));

    AddHotlinkRegion(kCamp, kExit, std::array<float, 8>{-39, 1, 118, 293, 545, 293, 594, 0}.data(), 4,
                     {GetPrivateEvent(kExitClick), EVT_CURSOR_NORTHWEST, false, kLayer});
    AddHotlinkPixelRect(kCamp, kFey, 604, 338, 604 + 180, 338 + 316,
                        {GetPrivateEvent(kFeyClick), EVT_CURSOR_GEARS, true, kLayer});
    // The opening bit is still clear here on the first entry, as Start sets it only after Init.
    // The arrival clip is therefore made once, while the waiting and recovering clips are made on
    // each visit until the blanket is given.
    if (!GetBit(kBitOpeningSeen)) {
        m_arrivingVideo = AddBuilderVideo(b, DialogueClip(kFeyArriving, L"video_fey_1.ogv", L"scene81_entry_video",
                                                          Px(632, 359), true, L"video_fey_1.ogg"));
    }
    if (!GetBit(kBitBlanket)) {
        m_waitingVideo = AddBuilderVideo(
            b, DialogueClip(kFeyWaiting, L"video_fey_idle.ogv", L"scene81_fey_warmed_video", Px(632, 359), true));
        m_recoveringVideo =
            AddBuilderVideo(b, DialogueClip(kFeyRecovering, L"video_fey_2.ogv", L"scene81_fey_cured_video",
                                            Px(632, 359), true, L"video_fey_2.ogg"));
    }
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cEmitter* e = gui->AddEmitter(GetGroupId(kCamp))) {
            const Vec2 a = Px(623, 364);
            const Vec2 c = Px(768, 669);
            const Vec2 centre = (a + c) * 0.5f;
            // The corners are given in pixels from top left to bottom right. The absolute values
            // keep the size positive whichever way the world's y axis runs.
            const Vec2 area{std::fabs(c.x - a.x), std::fabs(c.y - a.y)};
            e->Init(kLayer, kFeySmoke, area, centre, SharedSceneTexture(GetTextures(), L"data/ui/smoke32.dds"),
                    {8.0f, 9.0f}, {0.08f, 0.12f}, {0.2f, 0.3f}, {-0.005f, 0.01f}, {0.005f, 0.02f}, {0.3f, 0.7f},
                    0.5f, 2, 1, 0, {102.0f, 153.0f}, {154.0f, 180.0f}, {255.0f, 255.0f}, 64);
            for (const Vec2& p : {a, Vec2{c.x, a.y}, c, Vec2{a.x, c.y}})
                e->AddSpawnPolygonPoint(p);
            // The emitter is set up but not started here. Start restarts it while the fey still
            // needs the blanket, and kBlanketGiven stops it.
            e->SetAlpha(0.17f);
        }
    m_snowfall.SpawnAndLaunch(0);
    AddHotlinkPixelRect(kCamp, kCarriageSpot, 145, 305, 145 + 281, 305 + 229,
                        {GetPrivateEvent(kOpenCarriage), EVT_CURSOR_ZOOM, true, kLayer});
    AddHotlinkPixelRect(kCamp, kHouseSpot, 801, 266, 801 + 196, 266 + 215,
                        {GetPrivateEvent(kOpenHouse), EVT_CURSOR_ZOOM, true, kLayer});
}

// Builds the close-up in its unsolved state, with the handle invisible and all regions but the
// socket disabled. PlaceLever and PullLever open the regions one after the other, both in play and
// in a replay.
void cScene81::BuildCarriage()
{
    AddSceneGroup(kCarriage);
    cSceneBuilder* b = m_carriageBuilder = MakeBuilder(kCarriage, 200, 0);
    // Most images here have coordinates relative to the close-up, and at() shifts them: at(360,
    // 230) lands on pixel (583, 259). The background, the handle, its mask and the light use
    // screen pixels directly and must not be shifted.
    const Vec2 offset = PxSize(223, 29);
    auto at = [&](int x, int y) { return Px(x, y) + offset; };
    if (cWindow* back = b->AddImage(L"c_back.jpg", Px(99, 30))) {
        b->SetClipRect(97, 927, 216, 808, back);
        back->SetPosition(Px(99, 30));
    }
    b->AddImage(L"c_for_snow_back.png", at(99, 300));
    b->AddImage(L"c_boat_wheel.png", at(360, 230));
    b->AddImage(L"c_compass_part.png", at(240, 330));
    b->AddImage(L"c_bottle.png", at(150, 400));
    b->AddImage(L"c_roof_opened.png", at(200, 200));
    b->AddImage(L"c_roof_mask_1.png", at(200, 180));
    b->AddImage(L"c_roof_closed.png", at(200, 200));
    b->AddImage(L"c_roof_mask_2.png", at(200, 420));
    if (cWindow* handle = b->AddImage(L"c_handle.png", Px(560, 380))) {
        // Hidden until the lever is placed, and tilted to -0.12 about (629, 601). PullLever turns
        // it about the same pivot from the angle it finds, so the two pivots must agree or the
        // handle would jump.
        handle->SetVisible(false);
        SetLinearFilter(handle);
        if (cGUITransform* t = TransformOf(handle))
            t->RotateAboutPivot(Px(629, 601), -0.12f, -0.12f, 0.0f, -1, 0, 0.0f);
    }
    b->AddImage(L"c_handle_mask.png", Px(580, 560));
    b->AddBlendedImageSized(L"c_light_over.jpg", Px(99, 30), 831, 592);
    AddHotlinkPixelRect(kCarriage, kSocket, 477, 406, 477 + 306, 406 + 211,
                        {GetPrivateEvent(kSocketClick), EVT_CURSOR_GEARS, true});
    if (cHotlink* pull = AddHotlinkRegion(kCarriage, kPull,
                                          std::array<float, 8>{747, 297, 619, 516, 715, 562, 849, 339}.data(), 4,
                                          {GetPrivateEvent(kLeverPulled), EVT_CURSOR_HAND}))
        pull->SetEnabled(false);
    if (cHotlink* h = AddHotlinkRegion(
            kCarriage, kTurningMechanism,
            std::array<float, 12>{599, 252, 524, 324, 599, 388, 587, 473, 711, 475, 783, 338}.data(), 6,
            {GetPrivateEvent(kMechanismClick), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (cHotlink* h = AddHotlinkRegion(kCarriage, kControlElement,
                                       std::array<float, 8>{461, 396, 502, 462, 581, 413, 541, 346}.data(), 4,
                                       {GetPrivateEvent(kControlClick), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    SharedSceneTexture(GetTextures(), L"data/Inventory/turning_mechanism_big.png");
    SharedSceneTexture(GetTextures(), L"data/Inventory/control_element_part1_big.png");
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cEmitter* e = gui->AddEmitter(GetGroupId(kCarriage))) {
            const Vec2 a = Px(120, 60);
            const Vec2 c = Px(900, 600);
            e->Init(0, kCarriageSparkles, {c.x - a.x, a.y - c.y}, (a + c) * 0.5f,
                    SharedSceneTexture(GetTextures(), L"data/ui/tolv_sparkle.png"), {3.0f, 5.0f}, {0.01f, 0.015f},
                    {0.01f, 0.015f}, {-0.01f, -0.01f}, {0.01f, 0.01f}, {0.3f, 0.7f}, 0.75f, 4, 1, 0,
                    {180.0f, 200.0f}, {180.0f, 200.0f}, {180.0f, 200.0f}, 64);
            for (const Vec2& p : {a, Vec2{c.x, a.y}, c, Vec2{a.x, c.y}})
                e->AddSpawnPolygonPoint(p);
            e->SetAlpha(0.7f);
            e->Start();
        }
    b->PostPopupWindow(848, 610, 299, 510, 325, EVT_ZOOM_CLOSE);
}

// Builds the house close-up with ids from 300. What differs after the digging is swapped within
// the same id slot, so the ids in kScoops hold on every visit.
void cScene81::BuildHouse()
{
    AddSceneGroup(kHouse);
    cSceneBuilder* b = m_houseBuilder = MakeBuilder(kHouse, 300, 0);
    AddHotlinkPixelRect(kHouse, 4809, 250, 38, 769, 616);
    const Vec2 offset = PxSize(382, 41);
    auto at = [&](int x, int y) { return Px(x, y) + offset; };
    if (cWindow* back = b->AddImage(L"h_back.jpg", at(-132, -3))) {
        b->SetClipRect(0, 512, 228, 796, back);
        back->SetPosition(at(-132, -3));
    }
    b->AddImage(L"h_puzzle_back.png", at(-22, 180));
    HideComponent(b->AddImage(L"h_puzzle_missing_green.png", at(20, 220)));
    HideComponent(b->AddImage(L"h_puzzle_missing_red.png", at(60, 220)));
    b->AddImage(L"h_puzzle_mask.png", at(-22, 180));
    b->AddImage(L"h_hamster_sad.png", at(40, 350));
    SetAlphaOf(b->AddImage(L"h_hamster_in_eyelids.png", at(60, 370)), 0.0f);
    HideComponent(b->AddImage(L"h_hamster_happy.png", at(40, 350)));
    // Once the snow is gone this animation is never played again, so its slot, 308, is just
    // skipped.
    if (!GetBit(kBitDug)) {
        if (cAnimatedWindowUV2* in =
                b->AddAtlasAnimation(L"h_ani_hamster_in.png", L"h_ani_hamster_in.xml", 2.0f, at(30, 340)))
            in->SetVisible(false);
    } else {
        b->SkipIds(1);
    }
    if (!GetBit(kBitDug)) {
        if (cAnimatedWindowUV2* out =
                b->AddAtlasAnimation(L"h_ani_hamster_out.png", L"h_ani_hamster_out.xml", 1.7f, at(30, 360)))
            out->SetVisible(false);
    } else {
        // Takes the slot of the leaving animation, 309, with a still picture that is visible from
        // the start. A replay therefore needs no step to show the hamster outside.
        b->AddImage(L"h_hamster_out.png", at(30, 360));
    }
    if (cWindow* mask = b->AddImage(L"h_hamster_hat_mask.jpg", at(80, 372))) {
        b->SetClipRect(15, 46, 4, 28, mask);
        mask->SetVisible(false);
    }
    // Hidden until the hamster has come out. Blink makes it visible on its first run.
    HideComponent(b->AddImage(L"h_hamster_out_eyelids.png", at(70, 400)));
    HideComponent(b->AddImage(L"h_closet_opened_mask.png", at(-10, 70)));
    HideComponent(b->AddImage(L"h_closet_door_left.png", at(-30, 70)));
    HideComponent(b->AddImage(L"h_closet_door_right.png", at(60, 70)));
    HideComponent(b->AddImage(L"h_snail_brush.png", at(0, 80)));
    b->AddImage(L"h_leaves.png", at(-132, -3));
    b->AddBlendedImageSized(L"h_light_tree.jpg", at(-132, -3), 376, 369);
    // The five pieces get ids 318 to 322. kRestore reaches them by counting up from
    // kFirstSnowPiece, so they must stay next to each other.
    for (int i = 1; i <= 5; ++i)
        b->AddImage((L"h_snow_" + std::to_wstring(i) + L".png").c_str(), at(-120 + 60 * i, 350 + 10 * i));
    SetAlphaOf(b->AddImage(L"h_shovel.png", Px(236, 365)), 0.0f);
    SetAlphaOf(b->AddImage(L"h_shovel_snow.png", Px(260, 430)), 0.0f);
    b->AddImage(L"h_hamster_ani_mask.png", at(20, 440));
    b->AddImage(L"h_lamp.png", at(300, 40));
    SetAlphaOf(b->AddBlendedImageSized(L"h_lamp_light_1.jpg", at(250, 20), 206, 169), 0.6f);
    SetAlphaOf(b->AddBlendedImageSized(L"h_lamp_light_2.jpg", at(230, 0), 236, 300), 0.6f);

    AddHotlinkPixelRect(kHouse, kBoard, 360, 221, 360 + 215, 221 + 158, {GetPrivateEvent(kBoardClick), EVT_CURSOR_ZOOM});
    AddHotlinkRegion(kHouse, kSnow, std::array<float, 8>{262, 370, 262, 599, 693, 599, 676, 416}.data(), 4,
                     {GetPrivateEvent(kSnowClick), EVT_CURSOR_GEARS, true});
    if (cHotlink* h = AddHotlinkRegion(kHouse, kComb, std::array<float, 8>{377, 151, 410, 206, 473, 161, 438, 105}.data(),
                                       4, {GetPrivateEvent(kCombClick), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    SharedSceneTexture(GetTextures(), L"data/Inventory/comb_big.png");
    // Has no click event. It only serves as the component TakeFigurine hands to CollectItem, while
    // the click itself comes from kFigurine over the same area.
    if (cHotlink* h = AddHotlinkPixelRect(kHouse, kHatPart, 433, 414, 519, 506))
        h->SetEnabled(false);
    SharedSceneTexture(GetTextures(), L"data/Inventory/hat_figurine_part1_big.png");
    if (cHotlink* h = AddHotlinkRegion(kHouse, kFigurine,
                                       std::array<float, 8>{433, 414, 433, 506, 519, 506, 519, 414}.data(), 4,
                                       {GetPrivateEvent(kFigurineClick), EVT_CURSOR_HAND}))
        h->SetEnabled(false);
    if (cHotlink* h = AddHotlinkPixelRect(kHouse, kHamsterAfter, 404, 385, 404 + 188, 385 + 186,
                                          {GetPrivateEvent(kHamsterClick), EVT_CURSOR_ZOOM}))
        h->SetEnabled(false);
    // Never shown or clicked. It gives the filled shovel a place in the scene from which Dig, or
    // Start on a later visit, can collect it.
    if (cHotlink* h = AddHotlinkPixelRect(kHouse, kShovelOfSnow, 300, 420, 380, 500)) {
        h->SetEnabled(false);
        h->SetVisible(false);
    }
    SharedSceneTexture(GetTextures(), L"data/Inventory/shovel_of_snow_big.png");
    // Measured while both windows stand where they were built: (260, 430) less (236, 365) is (24,
    // 65) in pixels. Dig sets the load at this distance from the shovel at the start of each
    // scoop.
    if (iGUIComponent* shovel = House(kShovelWindow))
        if (iGUIComponent* load = House(kShovelLoad))
            m_loadOffset = *load->GetPosition() - *shovel->GetPosition();
    b->PostPopupWindow(530, 586, 399, 510, 325, EVT_ZOOM_CLOSE);
}

// --- Start ---

void cScene81::Start()
{
    MarkRevealed(81);
    MarkRevealed(82);
    PlaySoundSet(ChapterSoundSet(105124));
    ShowSceneGroup(kCamp);
    PostBackTarget(-1);
    PostNormalMode();
    PostSceneStateChanged();

    // State of one visit that the record doesn't keep. A dig broken off by leaving isn't resumed:
    // its bit is already set, so the replay shows the finished result.
    m_digStep = 0;
    m_shovelOfSnow = false;
    m_carriageLight = false;
    PostStep(kCarriageLight, 6.0f);
    m_nextSnowClickSpeaks = true;
    // Must be read before Replay, which decides from it whether the closet is open. The hint rows
    // use it too.
    m_puzzleSolved = cScene92::IsPuzzleFinished();
    if (cScene92::IsRedTilePlaced()) {
        Show(kHouse, kPuzzleRed, true);
        Show(kCamp, kTileRed, true);
    }
    if (cScene92::IsGreenTilePlaced()) {
        Show(kHouse, kPuzzleGreen, true);
        Show(kCamp, kTileGreen, true);
    }
    StartShivers();
    // These steps carry the window to blink as their data. They have to be posted before Replay,
    // because HamsterOut cancels them there and starts the happy hamster's eyes instead.
    PostStep(kCampBlink, 1.5f, -1, Camp(kSadEyes));
    PostStep(kHouseBlink, 1.5f, -1, House(kInEyelids));
    Replay();
    StartSways();
    m_lampTimer.Reset();
    m_flicker = Camp(kLampLight);
    m_skipRequest = false;

    if (!GetBit(kBitOpeningSeen)) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.PlaySfx(kOpeningSfx, 1.0f, 0.0f, 0.0f, 0, false);
        Intro().PlayMelody(kOpeningMusic, kFeyArriving);
        // Set at the beginning of the opening, so leaving halfway doesn't bring it back. It can't
        // be set earlier, since Init still needs the clear bit to make the clips and load the
        // music.
        SetBit(kBitOpeningSeen);
        m_skipRequest = true;
        cNPCDialogs::Instance().Play(kSmoke);
        // The cast is there only because event data is a plain void pointer.
        PostStepNextFrame(kCameraStart, -1, const_cast<LayerCameraNode*>(kArrivalPath));
        cNPCDialogs::Instance().Play(kFeyWaiting);
        Enable(kCamp, kExit, false);
        RestartEmitter(Camp(kFeySmoke));
        PostStep(kSmokeFades, 4.5f);
    } else if (!GetBit(kBitBlanket)) {
        PostStep(kWaitingFey);
        RestartEmitter(Camp(kFeySmoke));
    }
    if (iGUIComponent* house = Camp(kHouseSpot); house && house->IsEnabled())
        PostStep(kLampPulse);
    if (!GetBit(kBitBlanket))
        SetMapInterest(kInterestFey);
    // Covers a visit that ended between using the shovel and receiving the filled one. The item is
    // handed over after half a second, so it can't be lost.
    if (GetBit(kBitDug) && !IsItemFound(kShovelOfSnow))
        PostSharedLater(EVT_COLLECT_ITEM, House(kShovelOfSnow), -1, 0.5f);
    // Rows after the replay: its steps show the hamster's hat and open the carriage's objects again.
    RestoreFromRecord();
    if (cScene82::IsLadderDown())
        Show(kCamp, kLadder, true);
}

// Rebuilds the solved state by running the same steps as in play, inside a scope that makes
// IsReplaying true. The steps then leave out the collecting, the clips and the waits.
void cScene81::Replay()
{
    const cReplay::Scope replay(cHandBuiltScene::Replay());
    cEventQueue& q = cEventQueue::Instance();
    // Calls the step directly and doesn't queue it, so each one finishes before the next test. The
    // order follows the puzzle: PullLever switches both carriage objects on and the taking steps
    // switch them off again, so swapping them would bring taken objects back.
    auto now = [&](int k) { OnEvent(GetPrivateEvent(k), nullptr, -1); };
    if (GetBit(kBitLever))
        now(kLeverPlaced);
    if (GetBit(kBitRoofOpen))
        now(kLeverPulled);
    if (GetBit(kBitMechanismTaken))
        now(kMechanismClick);
    if (GetBit(kBitControlTaken))
        now(kControlClick);
    if (GetBit(kBitBlanket))
        q.Post(EVT_MAP_REVEAL, nullptr, -1, 0.0f);
    q.Post(EVT_MAP_BUTTON_UPDATE, nullptr, -1, 0.0f);
    if (m_puzzleSolved)
        now(kClosetShown);
    if (GetBit(kBitCombTaken))
        now(kCombClick);
    if (GetBit(kBitDug))
        now(kHamsterOut);
    if (GetBit(kBitBlanket))
        now(kFeyWell);
    // Holds on the first entry after the puzzle was solved. ClosetShown has already set the open
    // closet, and ClosetOpens now shuts it again to play the opening, with the close-up coming up
    // after half a second.
    if (!GetBit(kBitClosetOpened) && m_puzzleSolved) {
        SetBit(kBitClosetOpened);
        PostStep(kOpenHouse, 0.5f);
        now(kClosetOpens);
    } else if (GetBit(kBitBackFromPuzzle) && !IsItemFound(kHatPart)) {
        // Cleared as it is used, so the close-up opens by itself once for each return from the
        // puzzle.
        SetBit(kBitBackFromPuzzle, false);
        PostStep(kOpenHouse, 0.5f);
    }
    if (GetBit(kBitHatTaken))
        now(kFigurineClick);
}

// Each hand shivers together with the shoulder on its side, and each pair has its own timer, whose
// event leads to Update of its group in OnStep.
void cScene81::StartShivers()
{
    const int ids[2][2] = {{kFeyHandLeft, kFeyShoulderLeft}, {kFeyHandRight, kFeyShoulderRight}};
    for (int i = 0; i < 2; ++i) {
        cShakeGroup& g = m_shiver[i];
        // The groups live as long as the scene object, so the windows of an earlier visit must go
        // before new ones are added.
        g.Clear();
        for (int id : ids[i])
            g.AddWindow(Camp(id));
        g.strength = 0.5f;
        g.baseDuration = 100000.0f;
        g.amplitude = 0.003f;
        g.moveTime = 0.12f;
        g.easing = 104;
        g.Start();
        // The 0.12 equals the group's moveTime, so a new move starts as the last one ends. Change
        // both together.
        m_shiverTimer[i].Start(100000.0f, 0.12f, GetPrivateEvent(i == 0 ? kShiverA : kShiverB), nullptr, -1, -1);
        OwnEventTimer(&m_shiverTimer[i]);
    }
}

void cScene81::StopShivers()
{
    for (int i = 0; i < 2; ++i) {
        m_shiverTimer[i].Stop();
        m_shiver[i].active = false;
    }
}

void cScene81::StartSways()
{
    // The last two rows of kSways, the lamp and its light, share pivot, angles and speed. They
    // have to stay equal or the glow would drift off the lamp.
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
    if (cGUITransform* t = TransformOf(Carriage(kCarriageGlow)))
        t->RotateAboutPivot(Px(919, 37), 0.03f, -0.02f, 100000.0f, -1, 101, 0.0f);
}

// --- Every frame ---

void cScene81::Update()
{
    m_lampTimer.Update();
    if (m_flicker) {
        const float t = m_lampTimer.GetElapsed();
        // The six weights add up to 0.5 and each wave plus 1 runs from 0 to 2, so the sum lies
        // between 0 and 1 before it is cut at 0.6. At t = 0 the sines give 0.25 and the cosines
        // 0.5, and 0.75 becomes 0.6.
        float v = 0.025f * (std::sin(50 * t) + 1) + 0.025f * (std::sin(20 * t) + 1) + 0.05f * (std::sin(10 * t) + 1) +
                  0.15f * (std::sin(8 * t) + 1) + 0.15f * (std::cos(7 * t) + 1) + 0.1f * (std::cos(5 * t) + 1);
        v = std::min(v, 0.6f);
        // The old factor is removed first; otherwise a factor would be added on every frame.
        m_flicker->RemoveAlphaMultiplier(0);
        m_flicker->AddAlphaMultiplier(v, 0);
    }
    SwayWindows(m_snowfall, SceneClock());
    m_camera.Update();
}

// --- Events ---

void cScene81::OnSharedEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        if (data && static_cast<const cNPCDialog*>(data)->id == kFeyArriving && Intro().IsMelodyPlaying())
            cSoundEngine::Instance().StopSfx(kOpeningSfx, 0.25f);
        break;
    case EVT_MOUSE_LEFT_UP:
        // The request stays set until the fey arrives, so each release of the button posts kSkip.
        // That step decides for itself whether there is still something to skip.
        if (m_skipRequest)
            PostStepNextFrame(kSkip);
        break;
    default:
        (void)param;
        break;
    }
}

// Lets the hamster out once Dig has handed over the filled shovel. The flag is cleared on the way,
// so further calls do nothing until a new dig.
void cScene81::OnBack()
{
    if (!m_shovelOfSnow)
        return;
    RestartSound(kSnowGivenSound);
    m_shovelOfSnow = false;
    PostStep(kHamsterOut);
}

// The target is the step number of the region clicked. True means the use is dealt with, even when
// a wrong object only brings a comment; false leaves the reply to the caller.
bool cScene81::OnItemUsed(int target, int item)
{
    switch (target) {
    case kFeyClick:
        if (item != kBlanket) {
            ShowComment(L"hint2");
            return true;
        }
        GiveBlanket();
        return true;
    case kSocketClick:
        if (item != kLever) {
            ShowComment(L"hint0");
            return true;
        }
        RestartSound(kLeverSound);
        // The bit is set before the lever's animation, so leaving in the middle still counts as
        // placed, and Replay repeats the step from it.
        SetBit(kBitLever);
        UseHeldItem();
        PostStep(kLeverPlaced);
        return true;
    case kSnowClick:
        if (item != kShovel)
            return false; // the wrong object: the snow's words without a sound
        RestartSound(kShovelSound);
        SetBit(kBitDug);
        UseHeldItem();
        PostStep(kDig);
        return true;
    default:
        return false;
    }
}

void cScene81::OnStep(int k, void* data, int param)
{
    // The camera gets every step first and answers true for its own start, next and end. They must
    // not be handled again below.
    if (m_camera.HandleEvent(GetPrivateEvent(k), data, param))
        return;
    switch (k) {
    case kWaitingFey:
        PostStepNextFrame(kExitOn);
        cNPCDialogs::Instance().Play(kFeyWaiting);
        break;
    case kFeyWell: FeyWell(param); break;
    case kFeyArrives:
        m_skipRequest = false;
        cNPCDialogs::Instance().Play(kFeyArriving);
        cNPCDialogs::Instance().Stop(kFeyWaiting);
        break;
    case kShiverA: m_shiver[0].Update(); break;
    case kShiverB: m_shiver[1].Update(); break;
    case kOpenCarriage:
        SetMapInterest(kInterestCarriage);
        OpenCloseUp(kCarriage);
        break;
    case kSocketClick: ShowComment(L"hint0"); break;
    case kLeverPlaced: PlaceLever(param); break;
    case kLeverPulled: PullLever(param); break;
    case kMechanismClick: TakeCarriageObject(kTurningMechanism, param, data); break;
    case kControlClick: TakeCarriageObject(kControlElement, param, data); break;
    case kCarriageTaken:
        // Both taking steps post this one, in whichever order the player picks the objects up. The
        // carriage closes for good only with the second.
        if (GetBit(kBitMechanismTaken) && GetBit(kBitControlTaken)) {
            ClearMapInterest(kInterestCarriage);
            CloseCloseUp();
            Enable(kCamp, kCarriageSpot, false);
        }
        break;
    case kOpenHouse:
        SetMapInterest(kInterestHouse);
        OpenCloseUp(kHouse);
        break;
    case kBoardClick: GoToScene(92); break;
    case kSnowClick:
        if (HeldItemId() < 0)
            RestartSound(kSnowSound);
        // Clicks alternate between Jane's spoken line and the written comment. Start sets the
        // flag, so the spoken line comes first on each visit.
        if (m_nextSnowClickSpeaks) {
            m_nextSnowClickSpeaks = false;
            PostStep(kJaneLine);
        } else {
            m_nextSnowClickSpeaks = true;
            ShowComment(L"hint1");
        }
        break;
    case kHamsterOut: HamsterOut(param); break;
    case kCampBlink: Blink(kCampBlink, data, 3.0f); break;
    case kHouseBlink: Blink(kHouseBlink, data, 4.5f); break;
    case kExitClick: GoToScene(82); break;
    case kFeyClick:
        RestartSound(kFeySound);
        ShowComment(L"hint2");
        break;
    case kBlanketGiven:
        PostEvent(EVT_MAP_REVEAL);
        Enable(kCamp, kFey, false);
        cNPCDialogs::Instance().Stop(kFeyWaiting);
        cNPCDialogs::Instance().Play(kFeyRecovering);
        if (iGUIComponent* e = Camp(kFeySmoke); e && e->AsParticleEmitter())
            e->AsParticleEmitter()->Stop();
        PostStep(kBlanketFades);
        StopShivers();
        Show(kCamp, kFeyShoulderRight, false);
        Show(kCamp, kFeyShoulderLeft, false);
        break;
    case kJaneLine: cNPCDialogs::Instance().PlayLine(kJaneSound, L"jane0", GetGroupId(kHouse), 0, false); break;
    case kClosetShown: ClosetShown(); break;
    case kCombClick: TakeComb(data, param); break;
    case kHouseTaken: HouseTaken(); break;
    case kCarriageLight: CarriageLight(); break;
    case kCollectibleClick: {
        auto* clicked = static_cast<iGUIComponent*>(data);
        PostCollectibleFound(clicked ? clicked : Camp(kCollectible), nullptr, 3);
        break;
    }
    case kBlanketFades:
        if (iGUIComponent* b = Camp(kFeyBlanket)) {
            // The alpha goes to 0 before the window becomes visible, so the blanket can't flash up
            // at full strength ahead of its fade.
            b->SetAlpha(0.0f);
            b->SetVisible(true);
            Fade(b, 0.0f, 1.0f, 0.15f);
        }
        break;
    case kDig:
        m_digStep = 0;
        PostStep(kDigPhase);
        Enable(kHouse, kSnow, false);
        break;
    case kDigPhase: Dig(param); break;
    case kLampPulse:
        Fade(House(kLampLight1), -1.0f, 0.3f, 10.0f, 125);
        Fade(House(kLampLight2), -1.0f, 0.1f, 10.0f, 125);
        // The wait equals the length of both fades, so each pulse follows the last without a gap
        // or an overlap.
        PostStep(kLampPulse, 10.0f);
        break;
    case kExitOn: Enable(kCamp, kExit, true); break;
    case kFigurineClick: TakeFigurine(); break;
    case kHamsterClick:
        RestartSound(kHamsterSound);
        ShowComment(L"hint3");
        break;
    case kClosetOpens: ClosetOpens(param); break;
    case kSkip:
        if (SmokeProgress(m_smokeVideo) == 0.0f) {
            cNPCDialogs::Instance().Stop(kFeyArriving);
            cNPCDialogs::Instance().Play(kFeyWaiting);
            Enable(kCamp, kExit, true);
            PostStep(kCameraReturn);
        }
        break;
    case kCameraReturn: CameraReturn(); break;
    case kSmokeFades: Fade(Camp(kSmoke), -1.0f, 0.0f, 0.8f); break;
    default: break;
    }
}

// --- The fey ---

void cScene81::GiveBlanket()
{
    RestartSound(kBlanketSound);
    SetBit(kBitBlanket);
    ClearMapInterest(kInterestFey);
    UseHeldItem();
    // Keeps the player in the scene while the fey recovers. FeyWell posts kExitOn, which opens the
    // exit again.
    Enable(kCamp, kExit, false);
    PostStep(kBlanketGiven);
}

// Works in two passes: -1 starts the fades that take away the sick fey's parts, and 0, posted when
// they end, stops the waiting clip. A replay plays no clip, so its second pass has nothing to do.
void cScene81::FeyWell(int param)
{
    if (param == -1) {
        const float time = StepTime(1.5f);
        PostStepNextFrame(kExitOn);
        Enable(kCamp, kFey, false);
        if (!IsReplaying())
            cNPCDialogs::Instance().Play(kFeyWaiting);
        StopShivers();
        for (int id : {kFeyBody, kFeyHandLeft, kFeyHandRight, kFeyShoulderLeft, kFeyShoulderRight, kFeyBlanket})
            Fade(Camp(id), -1.0f, 0.0f, time);
        if (!IsReplaying())
            Fade(Camp(kFeyWaiting), -1.0f, 0.0f, time);
        for (int id : {kFeyMask, kFeySnow})
            Fade(Camp(id), -1.0f, 0.0f, time);
        // With no time the fades can't be relied on to have taken effect yet, so the final alpha
        // is written directly.
        if (time <= 0.0f)
            for (int id : {kFeyBody, kFeyHandLeft, kFeyHandRight, kFeyShoulderLeft, kFeyShoulderRight, kFeyBlanket,
                           kFeyMask, kFeySnow})
                SetAlphaOf(Camp(id), 0.0f);
        PostStep(kFeyWell, time, 0);
    } else if (param == 0 && !IsReplaying()) {
        StopShivers();
        cNPCDialogs::Instance().Stop(kFeyWaiting);
    }
}

// Breaks off a running camera path and travels from the present view back to kViewA. Does nothing
// when the camera is already at rest.
void cScene81::CameraReturn()
{
    if (!m_camera.IsRunning())
        return;
    cEventQueue& q = cEventQueue::Instance();
    // Queued steps of the old path would otherwise reach the camera after the new path has begun
    // and move it on too early.
    q.CancelPending(GetPrivateEvent(kCameraStart));
    q.CancelPending(GetPrivateEvent(kCameraNext));
    q.CancelPending(GetPrivateEvent(kCameraEnd));
    m_camera.Timer().Stop();
    // The live view is kept in pixels: the path converts its offsets again.
    m_returnStart = m_camera.GetLiveView();
    // The path keeps only a pointer to the view, so the start view is a member and not a local
    // that would end with this call.
    m_returnPath[0].view = &m_returnStart;
    m_camera.Stop();
    m_camera.Play(m_returnPath);
}

// --- The carriage ---

void cScene81::PlaceLever(int param)
{
    // The first pass fades the handle in and closes the socket. The second, with param 0, frees
    // the handle for pulling and shows the lever in the camp.
    if (param == -1) {
        const float time = StepTime(0.15f);
        if (iGUIComponent* h = Carriage(kHandle)) {
            h->SetAlpha(0.0f);
            h->SetVisible(true);
            Fade(h, 0.0f, 1.0f, time);
            if (time <= 0.0f)
                h->SetAlpha(1.0f);
        }
        Enable(kCarriage, kSocket, false);
        // With no time the second pass is called directly. If it were queued in a replay, it would
        // enable kPull after PullLever had already switched it off.
        if (time <= 0.0f)
            PlaceLever(0);
        else
            PostStep(kLeverPlaced, time, 0);
    } else if (param == 0) {
        Enable(kCarriage, kPull, true);
        Show(kCamp, kCampLever, true);
    }
}

void cScene81::PullLever(int param)
{
    if (param == -1) {
        RestartSound(kHandleSound);
        SetBit(kBitRoofOpen);
        const float time = StepTime(0.7f);
        Enable(kCarriage, kPull, false);
        iGUIComponent* handle = Carriage(kHandle);
        // Read from the window and not assumed. On the first pull it is the -0.12 set in
        // BuildCarriage, so the handle turns through 1.39 to reach 1.27.
        const float angle = handle ? handle->GetRotation() : 0.0f;
        Turn(handle, 629, 601, angle, 1.27f, time, 104);
        Fade(Carriage(kRoofClosedUp), -1.0f, 0.0f, time);
        if (time <= 0.0f) {
            SetAlphaOf(Carriage(kRoofClosedUp), 0.0f);
            // Called directly for the same reason as in PlaceLever: the objects must be shown
            // before the replay goes on to hide the ones already taken.
            PullLever(0);
        } else {
            PostStep(kLeverPulled, time, 0);
        }
    } else if (param == 0) {
        Turn(Camp(kCampLever), 287, 452, 0.94f, 0.94f, 0.0f, 0);
        Show(kCamp, kRoofClosed, false);
        for (int id : {kRoofOpen, kCampControl, kCampMechanism})
            Show(kCamp, id, true);
        Enable(kCarriage, kTurningMechanism, true);
        SparkleOnComponent(kCarriage, kTurningMechanism, 633, 407);
        Enable(kCarriage, kControlElement, true);
        SparkleOnComponent(kCarriage, kControlElement, 529, 399);
    }
}

// Serves both carriage objects. In a replay only the visible result is applied; the bit and the
// item are already in the record.
void cScene81::TakeCarriageObject(int item, int param, void* data)
{
    const bool mechanism = item == kTurningMechanism;
    const int other = GetPrivateEvent(mechanism ? kControlClick : kMechanismClick);
    // Gives way when the other object's event was posted in the same frame, so one click can't
    // take both.
    if (!IsReplaying() && cEventQueue::Instance().WasPostedThisFrame(other))
        return;
    if (!IsReplaying()) {
        SetBit(mechanism ? kBitMechanismTaken : kBitControlTaken);
        CollectItem(data ? static_cast<iGUIComponent*>(data) : Carriage(item), param);
    }
    // These are the ids of c_boat_wheel.png and c_compass_part.png, the third and fourth images of
    // BuildCarriage, counted from 200.
    Show(kCarriage, mechanism ? 202 : 203, false);
    PostStep(kCarriageTaken);
    Show(kCamp, mechanism ? kCampMechanism : kCampControl, false);
    // With the control element gone, the mechanism gets a wider outline that reaches into the
    // freed space: its left edge moves from x 524 to 494. Skipped when the mechanism has been
    // taken too.
    if (!mechanism && !GetBit(kBitMechanismTaken))
        if (iGUIComponent* h = Carriage(kTurningMechanism)) {
            h->ClearHitPolygon();
            for (const Vec2& p : {Px(494, 319), Px(557, 480), Px(716, 490), Px(774, 389), Px(707, 250)})
                h->AddHitPoint(p, false);
        }
}

// Switches the glow and the sparkles between bright and dark and posts itself for the next change.
// The flag is true while they are dark, so the first call, six seconds after Start, dims them.
void cScene81::CarriageLight()
{
    CancelStep(kCarriageLight);
    iGUIComponent* emitter = Carriage(kCarriageSparkles);
    if (m_carriageLight) {
        m_carriageLight = false;
        Fade(Carriage(kCarriageGlow), -1.0f, 1.0f, 5.0f);
        Fade(emitter, -1.0f, 0.7f, 5.0f);
        // The pause is counted from the start of the five-second fade: 10 to 13 s here leave 5 to
        // 8 s at full light, against 4 to 7 s in all for the dark state.
        PostStep(kCarriageLight, 10.0f + Jitter(0.0f, 3.0f));
    } else {
        m_carriageLight = true;
        Fade(Carriage(kCarriageGlow), -1.0f, 0.0f, 5.0f);
        Fade(emitter, -1.0f, 0.0f, 5.0f);
        PostStep(kCarriageLight, 4.0f + Jitter(0.0f, 3.0f));
    }
}

// --- The hamster house ---

void cScene81::Dig(int param)
{
    // The three scoops are done, so the filled shovel goes to the player. The flag is what makes
    // OnBack go on with the hamster.
    if (m_digStep >= 3) {
        m_shovelOfSnow = true;
        CollectItem(House(kShovelOfSnow), -1);
        return;
    }
    const sScoop& row = kScoops[m_digStep];
    const bool last = m_digStep == 2;
    iGUIComponent* shovel = House(kShovelWindow);
    iGUIComponent* load = House(kShovelLoad);
    const Vec2 pivot = Px(row.pivotX, row.pivotY);
    float next = 0.0f;
    switch (param) {
    case -1:
        // The previous scoop left both windows tilted at -0.5, so they are straightened before
        // they get their new position.
        if (m_digStep > 0) {
            Turn(shovel, row.pivotX, row.pivotY, 0.0f, 0.0f, 0.0f, 0);
            Turn(load, row.pivotX, row.pivotY, 0.0f, 0.0f, 0.0f, 0);
        }
        if (shovel) {
            shovel->SetPosition(Px(row.startX, row.startY));
            Fade(shovel, -1.0f, 1.0f, 0.2f);
            MoveBy(shovel, PxSize(row.move1X, row.move1Y), row.move1Time, 104);
        }
        if (load) {
            load->SetPosition(Px(row.startX, row.startY) + m_loadOffset);
            MoveBy(load, PxSize(row.move1X, row.move1Y), row.move1Time, 104);
        }
        if (cGUIMenu* menu = cGUIManager::Instance() ? cGUIManager::Instance()->GetGroup(GetGroupId(kHouse)) : nullptr)
            for (int piece : row.pieces)
                if (piece >= 0)
                    menu->ReorderComponent(piece, kShovelLoad, true);
        // Phases run from -1 to 6, each posting the next. For the first scoop the waits are 0.7,
        // 0.3, 0.55, 1.0, 0.2, 0 and 0.5, together 3.25 s.
        next = row.move1Time - row.pause;
        break;
    case 0: next = row.pause; break;
    case 1:
        Fade(load, -1.0f, 1.0f, 0.4f);
        Fade(shovel, -1.0f, 1.0f, 0.4f);
        for (int piece : row.pieces)
            if (piece >= 0)
                Fade(House(piece), -1.0f, 0.0f, 0.4f);
        // A little longer than the 0.4 s fades, so the snow has fully changed from the heap to the
        // shovel before it is lifted away.
        next = 0.55f;
        break;
    case 2:
        // Starts where the first move ended: in the first scoop the shovel went from (236, 365) to
        // (385, 412) and now goes to (252, 401). The load makes the same move to stay on the
        // blade.
        MoveBy(shovel, PxSize(row.move2X, row.move2Y), row.move2Time, 104);
        MoveBy(load, PxSize(row.move2X, row.move2Y), row.move2Time, 104);
        next = row.move2Time;
        break;
    case 3:
        // The last scoop isn't tipped out, because its snow is what the player receives. Its wait
        // stays 0, so phases 3 and 4 pass without any effect.
        if (!last) {
            if (cGUITransform* t = TransformOf(shovel))
                t->RotateAboutPivot(pivot, 0.0f, row.tiltAngle, row.tiltTime, -1, 104, 0.0f);
            if (cGUITransform* t = TransformOf(load))
                t->RotateAboutPivot(pivot, 0.0f, row.tiltAngle, row.tiltTime, -1, 104, 0.0f);
            next = row.tiltHold;
        }
        break;
    case 4:
        if (!last) {
            MoveBy(load, PxSize(row.tossX, row.tossY), row.tossTime, 0);
            Fade(load, -1.0f, 0.0f, row.tossTime);
            // The toss is given 0.2 s, so the difference is negative and becomes 0: the shovel
            // starts to fade while the snow is still flying.
            next = std::max(0.0f, row.tossTime - 0.5f);
        }
        break;
    case 5:
        // After the last scoop both windows vanish at once, as the collected item takes their
        // place. A zero fade is backed by setting the alpha directly.
        next = last ? 0.0f : 0.5f;
        if (last)
            SetAlphaOf(load, 0.0f);
        Fade(shovel, -1.0f, 0.0f, next);
        if (next <= 0.0f)
            SetAlphaOf(shovel, 0.0f);
        break;
    case 6:
        // Starts the next scoop from its first phase. After the third one the step is 3, and the
        // test at the top ends the chain.
        ++m_digStep;
        PostStep(kDigPhase, 0.0f, -1);
        return;
    default: return;
    }
    PostStep(kDigPhase, next, param + 1);
}

// Runs from -1 to 3: the snow goes, the happy hamster appears, it goes in, it comes out, and the
// figurine can be taken. In play each phase posts the next after its own wait.
void cScene81::HamsterOut(int param)
{
    const bool quiet = IsReplaying();
    switch (param) {
    case -1:
        Enable(kHouse, kSnow, false);
        // Both blinks still belong to the sad hamster's eyes. Phase 3 starts them again with the
        // happy ones.
        CancelStep(kCampBlink);
        CancelStep(kHouseBlink);
        // A replay goes through all phases in one call. Each then posts no follow-up and leaves
        // out its animation, so the end state stands before TakeFigurine is replayed.
        if (quiet)
            for (int p = 0; p <= 3; ++p)
                HamsterOut(p);
        else
            PostStep(kHamsterOut, 0.0f, 0);
        break;
    case 0: {
        const float time = StepTime(0.5f);
        Show(kCamp, kSnowHeap, false);
        if (iGUIComponent* w = House(kHouseHappy)) {
            w->SetAlpha(time > 0.0f ? 0.0f : 1.0f);
            w->SetVisible(true);
            if (time > 0.0f)
                Fade(w, 0.0f, 1.0f, time);
        }
        if (!quiet)
            PostStep(kHamsterOut, time, 1);
        break;
    }
    case 1: {
        float time = 0.0f;
        if (!quiet) {
            if (iGUIComponent* a = House(kAnimIn)) {
                a->SetVisible(true);
                if (cAnimatedWindowUV2* anim = dynamic_cast<cAnimatedWindowUV2*>(a))
                    anim->Play();
            }
            time = 1.0f;
        }
        Fade(Camp(kHamsterSad), -1.0f, 0.0f, time);
        if (time <= 0.0f)
            SetAlphaOf(Camp(kHamsterSad), 0.0f);
        Show(kHouse, kHouseHappy, false);
        Show(kHouse, kHouseSad, false);
        // Waits 2.3 s, slightly more than the 2.0 the animation was built with, before phase 2
        // hides it. The next wait, 1.8 s, relates to the 1.7 of the leaving animation in the same
        // way.
        if (!quiet)
            PostStep(kHamsterOut, 2.0f + 0.3f, 2);
        break;
    }
    case 2:
        if (!quiet) {
            Show(kHouse, kAnimIn, false);
            if (iGUIComponent* a = House(kAnimOut)) {
                a->SetVisible(true);
                if (cAnimatedWindowUV2* anim = dynamic_cast<cAnimatedWindowUV2*>(a))
                    anim->Play();
            }
            PostStep(kHamsterOut, 2.0f - 0.2f, 3);
        }
        break;
    case 3:
        Show(kCamp, kHamsterHat, true);
        Show(kCamp, kHamsterHappy, true);
        PostStep(kCampBlink, 1.5f, -1, Camp(kHappyEyes));
        PostStep(kHouseBlink, 1.5f, -1, House(kOutEyelids));
        Enable(kHouse, kFigurine, true);
        SparkleOnComponent(kHouse, kFigurine, 476, 466);
        break;
    default: break;
    }
}

// One blink that then posts the next with the same window as data, so the chain goes on until the
// step is cancelled or arrives without a window.
void cScene81::Blink(int k, void* data, float period)
{
    // Makes sure that only one chain runs for each step, even if a second one was started
    // meanwhile.
    CancelStep(k);
    auto* w = static_cast<iGUIComponent*>(data);
    if (!w)
        return;
    if (k == kHouseBlink)
        w->SetVisible(true);
    FadeComponent(w, 0.0f, 1.0f, 0.3f, -1, 125);
    // Moves the interval by up to a second either way, so a period of 3 gives 2 to 4 s. The floor
    // of 0.1 s keeps a short period from blinking on every frame.
    PostStep(k, std::max(0.1f, period + Jitter(-1.0f, 1.0f)), -1, data);
}

// Sets the open closet at once, for every visit after the puzzle. It also frees the comb, so a
// replay must run TakeComb after it.
void cScene81::ClosetShown()
{
    Show(kCamp, kClosetClosed, false);
    Show(kCamp, kClosetOpen, true);
    Show(kCamp, kCampComb, true);
    Enable(kHouse, kBoard, false);
    for (int id : {kDoorLeft, kDoorRight, kClosetComb, kClosetMask})
        Show(kHouse, id, true);
    Enable(kHouse, kComb, true);
    SparkleOnComponent(kHouse, kComb, 423, 152);
}

void cScene81::ClosetOpens(int param)
{
    switch (param) {
    case -1:
        // Undoes what ClosetShown has just set: the open parts go to alpha 0 and the comb is
        // blocked, so it can't be taken before the doors are seen to open.
        for (int id : {kClosetMask, kDoorLeft, kDoorRight, kClosetComb})
            SetComponentAlpha(kHouse, id, 0.0f);
        Enable(kHouse, kComb, false);
        Show(kCamp, kClosetClosed, true);
        SetComponentAlpha(kCamp, kClosetClosed, 1.0f);
        SetComponentAlpha(kCamp, kClosetOpen, 0.0f);
        Show(kCamp, kCampComb, false);
        PostStep(kClosetOpens, 1.2f, 0);
        break;
    case 0:
        RestartSound(kClosetSound);
        for (int id : {kClosetMask, kDoorLeft, kDoorRight, kClosetComb})
            Fade(House(id), -1.0f, 1.0f, 1.0f, 104);
        PostStep(kClosetOpens, 1.0f, 1);
        break;
    case 1:
        // The bit is asked again here, because the phase must not bring back a comb that has been
        // taken.
        Show(kCamp, kCampComb, !GetBit(kBitCombTaken));
        Show(kCamp, kClosetClosed, false);
        SetComponentAlpha(kCamp, kClosetOpen, 1.0f);
        if (!GetBit(kBitCombTaken)) {
            Enable(kHouse, kComb, true);
            SparkleOnComponent(kHouse, kComb, 423, 152);
        }
        break;
    default: break;
    }
}

// Without a clicked component the house's own region is used as the source of the item. In a
// replay only the hiding is done.
void cScene81::TakeComb(void* data, int param)
{
    if (!IsReplaying()) {
        SetBit(kBitCombTaken);
        CollectItem(data ? static_cast<iGUIComponent*>(data) : House(kComb), param);
    }
    Show(kCamp, kCampComb, false);
    Show(kHouse, kClosetComb, false);
    Enable(kHouse, kComb, false);
    PostStep(kHouseTaken);
}

void cScene81::TakeFigurine()
{
    Show(kHouse, kHatMask, true);
    Enable(kHouse, kFigurine, false);
    // The same place now answers with kHamsterClick, so clicking the hamster still brings a sound
    // and a comment.
    Enable(kHouse, kHamsterAfter, true);
    // In a replay the camp's hat is left visible here. It is dealt with by the restore rows, which
    // Start runs afterwards.
    if (!IsReplaying()) {
        SetBit(kBitHatTaken);
        CollectItem(House(kHatPart), -1);
        Show(kCamp, kHamsterHat, false);
    }
    PostStep(kHouseTaken);
}

// Runs after the comb and after the hat part, in either order, and closes the house for good only
// when both are taken.
void cScene81::HouseTaken()
{
    if (!GetBit(kBitCombTaken) || !GetBit(kBitHatTaken))
        return;
    ClearMapInterest(kInterestHouse);
    Enable(kCamp, kHouseSpot, false);
    CloseCloseUp();
}

// --- Hints ---

// The camp's rows hold whenever a close-up's row would, so the close-ups' rows are asked only
// with their close-up in front.
void cScene81::SetHintRows()
{
    // These conditions are stored by the constructor but run only when a hint is asked for, so
    // they see the record and m_puzzleSolved as they are then.
    const auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    const auto leverWaits = [this, waiting] { return waiting(kLever); };
    // Wider than leverWaits, as it also holds while the lever is still unused. It therefore stands
    // after leverWaits in the carriage's rows.
    const auto roofShut = [this] { return IsItemFound(kLever) && !GetBit(kBitRoofOpen); };
    const auto controlWaits = [this] { return GetBit(kBitRoofOpen) && !IsItemFound(kControlElement); };
    const auto mechanismWaits = [this] { return GetBit(kBitRoofOpen) && !IsItemFound(kTurningMechanism); };
    const auto shovelWaits = [this, waiting] { return waiting(kShovel); };
    // Holds while either part is in hand, and also when both have been used but the puzzle isn't
    // solved, as the board is still the place to go.
    const auto hatPartsWait = [this, waiting] {
        return (!m_puzzleSolved && IsItemUsed(kHatPart) && IsItemUsed(kHatPart2)) || waiting(kHatPart) ||
               waiting(kHatPart2);
    };
    const auto combWaits = [this] { return m_puzzleSolved && !IsItemFound(kComb); };
    const auto hatWaits = [this] { return IsItemUsed(kShovel) && !GetBit(kBitHatTaken); };
    const auto keep = [](int x, int y) {
        return [x, y] { return sHintReply::Keep(Px(x, y).x, Px(x, y).y); };
    };
    // The camp's second and third rows join the conditions of the carriage and the house, so a new
    // close-up row needs its condition added there too. The conditions are copied into the rows
    // because they outlive this function.
    SetHints({
        {kCamp, [waiting] { return waiting(kBlanket); }, sHintReply::Pixel(697, 474)},
        {kCamp, [=] { return leverWaits() || roofShut() || controlWaits() || mechanismWaits(); }, sHintReply::None(),
         keep(286, 383)},
        {kCamp, [=] { return shovelWaits() || hatPartsWait() || combWaits() || hatWaits(); }, sHintReply::None(),
         keep(879, 379)},
        {kCarriage, leverWaits, sHintReply::Pixel(621, 508)},
        {kCarriage, roofShut, sHintReply::Pixel(753, 436)},
        {kCarriage, controlWaits, sHintReply::Pixel(530, 398)},
        {kCarriage, mechanismWaits, sHintReply::Pixel(640, 393)},
        {kHouse, shovelWaits, sHintReply::Pixel(555, 501)},
        {kHouse, hatPartsWait, sHintReply::Pixel(483, 309)},
        {kHouse, combWaits, sHintReply::Pixel(422, 152)},
        {kHouse, hatWaits, sHintReply::Pixel(473, 459)},
    });
}
