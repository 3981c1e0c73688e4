/*
 * Runs a location closed by an ice wall: two instruments placed on it start a melody, the wall
 * shatters, and the ice prison behind it can be opened to free its pixies. Control passes through
 * numbered steps: PostStep queues one with an optional delay, parameter and component, and OnStep
 * hands it to a method that often posts the next. Bits hold the progress. Init builds the windows
 * those bits call for; Start resets the state of the visit, lets Replay rerun the steps the bits
 * imply, and then begins the idle loops.
 */
#include "game/scenes/scene86/cScene86.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/PostSparkleAtComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using S = cScene86;

namespace {

constexpr const wchar_t* kSparkleTexture = L"data/ui/tolv_sparkle.png";
constexpr int kRingPixels = 128;
constexpr float kHammerWidth = 0.1925f; // world units at size factor 1
constexpr float kHammerHeight = 0.3849f;

// The camera keys of the sweep: offsets in logical pixels with a zoom.
constexpr LayerCameraView kHome{0.0f, 0.0f, 1.0f};
constexpr LayerCameraView kFarEnd{171.0f, 16.0f, 0.6f};
constexpr LayerCameraView kPortalSide{-40.0f, -25.0f, 0.6f};
// A null view ends the list, and CameraSweep adds up the delays and durations before it: 1.5 +
// (0.25 + 1.2) + (2.0 + 1.5) = 6.45 seconds. Changing a time here also moves the moment when the
// location opens.
constexpr LayerCameraNode kCameraKeys[] = {
    {0.0f, &kHome, 0.0f}, {0.0f, &kFarEnd, 1.5f}, {0.25f, &kPortalSide, 1.2f}, {2.0f, &kHome, 1.5f},
    {-1.0f, nullptr, -1.0f}};

struct sPlaced {
    const wchar_t* file;
    int x;
    int y;
};

// Wall pieces 137-149 and 151-157 in id order.
constexpr sPlaced kWallFront[] = {
    {L"ice_wall_1.png", -488, 60},  {L"ice_wall_2.png", 231, -63},  {L"ice_wall_3.png", 490, 87},
    {L"ice_wall_5.png", 694, -69},  {L"ice_wall_6.png", 549, -2},   {L"ice_wall_7.png", 628, 151},
    {L"ice_wall_8.png", 201, -115}, {L"ice_wall_9.png", 151, -32},  {L"ice_wall_10.png", 144, -21},
    {L"ice_wall_11.png", 571, 285}, {L"ice_wall_12.png", 177, 645}, {L"ice_wall_13.png", 798, 18},
    {L"ice_wall_14.png", 165, -106}};
// The place in the table gives the id, not the number in the file name: ice_wall_18 comes third
// and is window 153, ice_wall_17 comes fourth and is window 154.
constexpr sPlaced kWallBack[] = {{L"ice_wall_15.png", 550, -99}, {L"ice_wall_16.png", 626, 255},
                                 {L"ice_wall_18.png", 744, 39},  {L"ice_wall_17.png", 629, 131},
                                 {L"ice_wall_19.png", 723, -7},  {L"ice_wall_20.png", 351, -250},
                                 {L"ice_wall_21.png", -389, -177}};

// How each wall piece flies when the wall shatters.
struct sWallPiece {
    int window;
    // Seconds counted from PiecesFly, not from the previous row.
    float delay;
    float flight;
    float angle;
    // A factor on the piece's size when it takes off: 1.108 makes it 10.8 percent larger by the
    // end of the flight.
    float size;
    float x; // target, world units
    float y;
};

// Rows need not be sorted, because each is posted with its own delay. Window 146 leaves first, at
// 0.2796 seconds, and 148 leaves last, at 1.98, ending its flight at 1.98 + 1.422 = 3.402 seconds.
constexpr sWallPiece kWallPieces[] = {
    {159, 0.756f, 1.25f, -0.4213f, 1.108f, -0.5319f, -0.4916f}, {157, 1.0f, 1.492f, -0.336f, 1.108f, -1.21f, -0.3048f},
    {156, 1.212f, 1.633f, 0.3815f, 1.148f, -0.213f, -0.3048f},  {155, 1.212f, 1.098f, 0.9435f, 1.206f, 0.2718f, -0.3048f},
    {153, 1.668f, 1.177f, 1.256f, 1.108f, 0.8544f, -0.3048f},   {154, 1.634f, 1.506f, 0.763f, 1.148f, -0.213f, -0.3048f},
    {152, 1.668f, 1.22f, -0.6559f, 1.108f, 0.5773f, -0.3048f},  {151, 1.745f, 1.575f, -2.191f, 1.148f, -0.213f, -0.3048f},
    {149, 0.912f, 1.206f, -0.9892f, 1.108f, -0.3146f, -0.3048f}, {148, 1.98f, 1.422f, 1.526f, 1.148f, -0.213f, -0.3048f},
    {147, 1.668f, 1.422f, 0.0f, 1.148f, -0.5078f, -0.785f},     {137, 0.912f, 1.275f, -0.1257f, 1.108f, -1.515f, -0.3048f},
    {138, 0.6621f, 1.275f, -1.006f, 1.108f, -0.2233f, -0.6096f}, {139, 0.6038f, 1.591f, 0.7304f, 1.108f, -0.08575f, -0.6096f},
    {140, 1.019f, 1.591f, 0.3815f, 1.148f, 0.3025f, -0.3048f},  {141, 1.212f, 1.492f, -0.672f, 1.108f, 0.1888f, -0.3048f},
    {142, 1.019f, 1.451f, 0.0f, 1.148f, 0.3025f, -0.3048f},     {143, 0.498f, 1.425f, -0.672f, 1.108f, -0.2069f, -0.3048f},
    {144, 0.4071f, 1.356f, -0.4772f, 1.108f, -0.4888f, -0.3048f}, {145, 0.5398f, 1.356f, -0.4772f, 1.108f, -0.4888f, -0.3048f},
    {146, 0.2796f, 1.356f, -0.4431f, 1.108f, 0.1799f, -0.3048f},
};

// One strike of the hammer: 0-7 the xylophone's bars, 8 the tuning fork.
struct sNote {
    float pivotX, pivotY;
    // The angle reached at the strike; the return swing goes back to 0. It is negative for the
    // fork, so the hammer turns the other way there.
    float swing;
    float targetX, targetY;
    // Seconds for the swing to the strike, and the same again for the way back.
    float time;
    // A factor on kHammerWidth and kHammerHeight, falling from 1.0 at bar 0 to 0.88 at bar 7.
    float size;
};

constexpr sNote kNotes[9] = {
    {0.0173f, -0.2729f, 0.3792f, -0.1181f, 0.04447f, 0.25f, 1.0f},
    {0.08249f, -0.2794f, 0.3492f, -0.05969f, 0.06526f, 0.25f, 0.98f},
    {0.08249f, -0.2794f, 0.3329f, -0.007969f, 0.05548f, 0.25f, 0.95f},
    {0.08249f, -0.2794f, 0.3349f, 0.03157f, 0.05925f, 0.25f, 0.93f},
    {0.2033f, -0.1822f, 0.3677f, 0.05993f, 0.09671f, 0.25f, 0.91f},
    {0.2033f, -0.1822f, 0.3508f, 0.09024f, 0.08936f, 0.25f, 0.9f},
    {0.2033f, -0.1822f, 0.3634f, 0.1188f, 0.08936f, 0.25f, 0.89f},
    {0.2033f, -0.1822f, 0.3634f, 0.1464f, 0.08936f, 0.25f, 0.88f},
    {0.1456f, -0.1822f, -0.4f, 0.06127f, 0.1012f, 0.3909f, 0.98f},
};

constexpr int kMelodyNotes[S::kMelodyLength] = {8, 6, 0, 3, 7, 4, 5};

// Spawn polygons of the sparkle emitters, logical pixels.
constexpr int kDoorSparklePoints[] = {790, 50, 990, 50, 990, 280, 790, 280};
constexpr int kPortalSparklePointsA[] = {430, 150, 540, 150, 540, 260, 430, 260};
constexpr int kPortalSparklePointsB[] = {540, 160, 650, 160, 650, 280, 540, 280};
constexpr int kPortalSparklePointsC[] = {450, 260, 640, 260, 640, 400, 450, 400};
// Six corners written as twelve numbers. AddSparkleEmitter wants the number of corners, so a
// corner added here must also be counted in the call.
constexpr int kWallSparklePoints[] = {120, 60, 512, 20, 900, 80, 960, 500, 512, 640, 100, 480};

Vec2 Px(int x, int y)
{
    return pixelToWorld(x, y);
}

// A factor of 1 is a ring 128 pixels across, whatever size the window has at the moment.
Vec2 RingSize(float factor)
{
    return pixelSizeToWorld(kRingPixels, kRingPixels) * factor;
}

void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

// A hit quad over the window's own rectangle.
void HitOwnRect(iGUIComponent* c)
{
    if (!c)
        return;
    // The position is the top left corner and y grows upwards, so the bottom edge is p.y - s.y. A
    // window at (0.1, 0.4) with size (0.2, 0.3) gets the corners (0.1, 0.4), (0.3, 0.4), (0.3,
    // 0.1) and (0.1, 0.1).
    const Vec2 p = *c->GetPosition();
    const Vec2 s = *c->GetSize();
    SetHitQuadOf(c, p, {p.x + s.x, p.y}, {p.x + s.x, p.y - s.y}, {p.x, p.y - s.y}, false);
}

// Null and components that are not emitters are accepted and ignored, so callers can pass a window
// that may not have been built.
void StopEmitter(iGUIComponent* c)
{
    if (iParticleEmitter* e = c ? c->AsParticleEmitter() : nullptr)
        e->Stop();
}

// The ice broken, its pixies have flown: their bodies and wings are gone from the prison.
constexpr sRestore kRestore[] = {
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 0, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 1, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 2, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 3, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 4, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 5, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 6, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 7, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 8, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 9, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 10, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 11, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 12, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 13, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 14, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 15, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 16, 0},
    {S::kBitIceBroken, S::kIcePrison, S::kFirstIcePixieWindow + 17, 0},
};

} // namespace

// The camera path gets three private events of its own. OnStep offers it each step first, which is
// how its moves are driven on.
cScene86::cScene86()
    : cHandBuiltScene(86, L"data/CE/scene86/"),
      m_camera({ScenePrivateEvent(86, kCameraStart), ScenePrivateEvent(86, kCameraNext),
                ScenePrivateEvent(86, kCameraEnd)},
               kLayer, kLayer)
{
    SetFootstepSurface(9);
    OwnCameraPath(m_camera);
    // Leaving ends the pixies' moves with their own callbacks.
    for (Pixie& p : m_icePixies)
        OwnCallbacks(&p);
    for (Pixie& p : m_fairies)
        OwnCallbacks(&p);
    SetReleaseResets();
    SetRestoreRows(kRestore);
    SetHintRows();
}

// Lists the state that must not outlive a visit. The videos, wings, trails and builders are kept
// as plain pointers to things made for that visit, so a new pointer of this kind needs a line here
// too.
void cScene86::SetReleaseResets()
{
    ResetOnRelease(m_smallShake.active);
    ResetOnRelease(m_bigShake.active);
    for (int id : {kIdleVideo, kClosingVideo, kDialogueVideo})
        StopDialogueOnRelease(id);
    // The video builder loaded the dialogue's voice outside the scene's sound list.
    UnloadSoundOnRelease(kDialogueVideo);
    ResetOnRelease(m_idleVideo);
    ResetOnRelease(m_closingVideo);
    ResetOnRelease(m_dialogueVideo);
    ResetOnRelease(m_ownStepped);
    for (auto& wings : m_wings)
        for (iGUIComponent*& wing : wings)
            ResetOnRelease(wing);
    for (iGUIComponent*& trail : m_trails)
        ResetOnRelease(trail);
    ResetOnRelease(m_locationBuilder);
    ResetOnRelease(m_closeUpBuilder);
}

void cScene86::SetHintRows()
{
    // An item is waiting when it has been found but not yet used. The conditions read the state
    // when they are called, so the rows can be set up once, in the constructor.
    const auto waiting = [this](int item) { return IsItemFound(item) && !IsItemUsed(item); };
    // The prison is worth a visit for any of three reasons: the hack is still unused, the bag key
    // is still there, or the hack was used and the ventilator button was left behind. None counts
    // before the wall is gone, since m_locationOpen is false until then.
    const auto prisonWaits = [this, waiting] {
        return m_locationOpen &&
               (waiting(kHack) || !IsItemFound(kBagKey) || (IsItemUsed(kHack) && !IsItemFound(kVentilatorButton)));
    };
    SetHints({
        {kLocation, [waiting] { return waiting(kXylophone) || waiting(kTuningFork); }, sHintReply::World(0.0f, 0.0f)},
        {kLocation, prisonWaits, sHintReply::Keep(0.5631f, 0.3436f)},
        {kLocation, [this] { return m_locationOpen && GetBit(kBitIceBroken) && !IsItemFound(kIceCrystal); },
         sHintReply::World(-0.1015f, -0.088f)},
        {kIcePrison, [this] { return m_locationOpen && !IsItemFound(kBagKey); }, sHintReply::World(0.124f, -0.1466f)},
        {kIcePrison, [this, waiting] { return m_locationOpen && waiting(kHack); }, sHintReply::World(0.0083f, 0.1601f)},
        {kIcePrison, [this] { return m_locationOpen && IsItemUsed(kHack) && !IsItemFound(kVentilatorButton); },
         sHintReply::World(0.3721f, -0.0113f)},
    });
}

cScene86::~cScene86() = default;

// Gives null for ids other than the two portal videos. Those two may be null as well, because
// BuildLocation makes each of them only while its part of the story lies ahead.
cLibtheoraPlayer* cScene86::GetVideo(int dialogueId) const
{
    switch (dialogueId) {
    case kIdleVideo: return m_idleVideo;
    case kClosingVideo: return m_closingVideo;
    default: return nullptr;
    }
}

// --- Init ---

void cScene86::Init()
{
    // The id is also the file name, so each number in this range needs its .ogg file, and the
    // constants in between must stay without gaps.
    for (int id = kXylophoneSound; id <= kPortalGapSound; ++id)
        LoadSoundPath((L"data/ce/Scene86/" + std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSoundPath(L"data/ce/Scene86/635a.ogg", kCrystalSound);
    // Sounds for later events are loaded only when this visit can still reach them: both
    // instruments found, and the flight not yet played or the ice not yet broken.
    const bool instruments = IsItemFound(kXylophone) && IsItemFound(kTuningFork);
    if (instruments && !GetBit(kBitFlightPlayed)) {
        LoadSoundPath(L"data/ce/Scene86/melody8.ogg", kShatterTheme);
        LoadSoundPath(L"data/ce/Scene86/melody9.ogg", kFlightTheme);
    }
    if (instruments && !GetBit(kBitIceBroken))
        LoadSoundPath(L"data/CE/scene86/video_gap.ogg", kGapVoice);
    m_pickAxeUsed = false;
    LoadSceneTexts();
    BuildLocation();
    BuildIcePrison();
    if (!GetBit(kBitWallBroken))
        BuildWall();
    // Added after the wall on purpose: the pieces have fixed ids starting at 137, and an image
    // added before them would push them all on by one.
    m_locationBuilder->AddImage(L"ice_wall_mask.png", Px(276, 43));
    // The pieces turn and grow as they fly, which calls for linear filtering. The range also takes
    // in the windows built between the first piece and the last light, such as the instruments and
    // the hammer.
    if (!GetBit(kBitWallBroken))
        for (int id = kFirstWallPiece; id <= kWallLight3; ++id)
            SetLinearFilter(Location(id));
}

// The emitter is given the box around the polygon as a size and a centre, and then the corners
// themselves. The door's corners span 790 to 990 by 50 to 280 pixels, so its box is 200 by 230
// pixels around (890, 165). At least one corner is needed, because the bounds start from the
// first.
void cScene86::AddSparkleEmitter(int k, int id, const int* points, int count)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitter* e = gui ? gui->AddEmitter(GetGroupId(k)) : nullptr;
    if (!e)
        return;
    std::vector<Vec2> corners;
    AppendPixelPointsToWorld(points, points + 2 * count, corners);
    Vec2 low = corners.front();
    Vec2 high = corners.front();
    for (const Vec2& p : corners) {
        // Pixel rows run down while world y runs up, so the bounds are found in world units for
        // each axis, which also makes the order of the corners unimportant here.
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    e->Init(kLayer, id, high - low, (low + high) * 0.5f, SharedSceneTexture(GetTextures(), kSparkleTexture),
            {3.0f, 5.0f}, {0.01f, 0.015f}, {0.01f, 0.015f}, {-0.01f, -0.01f}, {0.01f, 0.01f}, {0.3f, 0.7f}, 0.75f, 3,
            1, 0, {180.0f, 200.0f}, {200.0f, 220.0f}, {230.0f, 255.0f}, 48);
    for (const Vec2& p : corners)
        e->AddSpawnPolygonPoint(p);
    e->SetAlpha(0.7f);
    e->Start();
}

void cScene86::BuildLocation()
{
    AddSceneGroup(kLocation);
    cSceneBuilder* b = m_locationBuilder = MakeBuilder(kLocation, 100, 0);
    b->SetTag(kLayer);
    b->AddImage(L"back_scene_a.jpg", Px(-128, 0));
    b->AddImage(L"back_scene_b.jpg", Px(896, 0));
    b->AddImage(L"door.png", Px(787, 41));
    AddSparkleEmitter(kLocation, kDoorSparkles, kDoorSparklePoints, 4);
    SetAlphaOf(b->AddBlendedImageSized(L"light_1.jpg", Px(786, 39), 210, 250), 0.4f);
    b->AddImage(L"big_cover_1_a.png", Px(-128, 0));
    b->AddImage(L"big_cover_1_b.png", Px(896, 0));
    // The shard and its glow start transparent; the crystal steps bring them in after the ice has
    // been broken.
    SetAlphaOf(b->AddImage(L"ice_shard_main.png", Px(374, 384)), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"ice_shard_light_glow.jpg", Px(355, 364), 175, 171), 0.0f);
    b->AddImage(L"zodod_1_h.png", Px(926, 238));
    const int figureEvents[3] = {kFigure1Press, kFigure2Press, kFigure3Press};
    const sPlaced figures[3] = {{L"zodod_1_f.png", 926, 241}, {L"zodod_2.png", 776, 437}, {L"zodod_3.png", 70, 378}};
    for (int i = 0; i < 3; ++i)
        if (cWindow* w = b->AddImage(figures[i].file, Px(figures[i].x, figures[i].y))) {
            HitOwnRect(w);
            w->SetPressEvent(GetPrivateEvent(figureEvents[i]));
            w->SetHoverEvent(EVT_CURSOR_HAND);
        }
    HideComponent(Location(kFigure1));
    b->AddImage(L"scary_eye_closed_mask.png", Px(432, 518));
    b->AddImage(L"scary_eye_mask.png", Px(309, 444));

    const Vec2 portal{-0.7134f, 0.4398f};
    // Each video is built under its own condition, so both pointers are cleared first and a video
    // that is not built reads as null.
    m_idleVideo = m_closingVideo = nullptr;
    if (!GetBit(kBitIceBroken)) {
        m_idleVideo = AddBuilderVideo(
            b, DialogueClip(kIdleVideo, L"video_portal_idle.ogv", L"scene86_fight_idle_video", portal, false));
    }
    const bool instruments = IsItemFound(kXylophone) && IsItemFound(kTuningFork);
    if (instruments && !GetBit(kBitFlightPlayed)) {
        m_closingVideo = AddBuilderVideo(
            b, DialogueClip(kClosingVideo, L"video_portal_closing.ogv", L"scene86_pixie_win_video", portal, false));
    }
    // The fairies fly only after the ice prison is opened; the portal pixie roams meanwhile.
    for (int k = 0; k < kFairies; ++k)
        BuildPixie(k, true);
    const Vec2 crystal{-0.1015f, -0.088f};
    SetAlphaOf(b->AddImageCentred(L"magic_circle.png", crystal), 0.0f);
    SetAlphaOf(b->AddImageCentred(L"magic_circle.png", crystal), 0.0f);

    // Disabled until CrystalShown, so the crystal cannot be taken while its shard is still
    // invisible.
    if (cHotlink* h = AddHotlinkWorldRect(kLocation, kIceCrystal, -0.17f, 0.01f, -0.03f, -0.17f,
                                          {GetPrivateEvent(kCrystalClick), EVT_CURSOR_HAND, false, kLayer}))
        h->SetEnabled(false);
    // The corners are left, top, right and bottom: the right edge is -0.1391 + 0.3608 = 0.2217 and
    // the bottom is 0.3571 - 0.3984 = -0.0413.
    AddHotlinkWorldRect(kLocation, kPortalGap, -0.1391f, 0.3571f, -0.1391f + 0.3608f, 0.3571f - 0.3984f,
                        {GetPrivateEvent(kPortalGapClick), EVT_CURSOR_ZOOM_FLIP, false, kLayer});
    if (instruments) {
        AddSparkleEmitter(kLocation, kPortalSparklesA, kPortalSparklePointsA, 4);
        AddSparkleEmitter(kLocation, kPortalSparklesB, kPortalSparklePointsB, 4);
        AddSparkleEmitter(kLocation, kPortalSparklesC, kPortalSparklePointsC, 4);
    }
    AddHotlinkWorldRect(kLocation, kCloseUpSpot, 0.28f, 0.52f, 0.76f, 0.02f,
                        {GetPrivateEvent(kCloseUpClick), EVT_CURSOR_ZOOM, true, kLayer});
}

void cScene86::BuildIcePrison()
{
    AddSceneGroup(kIcePrison);
    m_closeUpBuilder = MakeBuilder(kIcePrison, 200, kLayer);
    BuildIcePrisonParts();
    m_closeUpBuilder->SetTag(0);
    m_closeUpBuilder->PostPopupWindow(824, 610, 299, 510, 325, EVT_ZOOM_CLOSE);
}

// Ids follow the order of adding: thirteen front pieces take 137 to 149, the first light 150 and
// seven back pieces 151 to 157. The xylophone is then 158 and its mask 159, the window in the
// first row of kWallPieces. Adding, removing or moving an image here means changing that table and
// the window constants.
void cScene86::BuildWall()
{
    cSceneBuilder* b = m_locationBuilder;
    for (const sPlaced& p : kWallFront)
        b->AddImage(p.file, Px(p.x, p.y));
    SetAlphaOf(b->AddBlendedImageSized(L"ice_wall_light_1.jpg", Px(560, 11), 508, 484), 0.4f);
    for (const sPlaced& p : kWallBack)
        b->AddImage(p.file, Px(p.x, p.y));
    // The instruments and the hammer are built hidden. The steps kXylophoneShown and kForkShown
    // reveal the instruments, and HammerComes reveals the hammer.
    HideComponent(b->AddImage(L"xelophone.png", Px(253, 256)));
    b->AddImage(L"xelophone_mask.png", Px(117, 300));
    HideComponent(b->AddImage(L"xelophone_hamer.png", Px(501, 371)));
    HideComponent(b->AddImage(L"tuning_fork.png", Px(552, 258)));
    b->AddImage(L"tuning_fork_mask.png", Px(704, 377));
    const Vec2 fork{0.1706f, 0.0714f};
    SetAlphaOf(b->AddImageCentred(L"magic_circle.png", fork), 0.0f);
    SetAlphaOf(b->AddImageCentred(L"magic_circle.png", fork), 0.0f);
    SetAlphaOf(b->AddBlendedImageSized(L"ice_wall_light_2.jpg", Px(272, 0), 670, 723), 0.4f);
    SetAlphaOf(b->AddBlendedImageSized(L"ice_wall_light_3.jpg", Px(-109, 0), 1048, 749), 0.4f);
    AddHotlinkWorldRect(kLocation, kWallSpot, -0.6563f, 0.5104f, 0.6954f, -0.3165f,
                        {GetPrivateEvent(kWallClick), EVT_CURSOR_GEARS, true, kLayer});
    AddSparkleEmitter(kLocation, kWallSparkles, kWallSparklePoints, 6);
}

// --- Start ---

void cScene86::Start()
{
    StartPrologue(ChapterSoundSet(105132), GetPrivateEvent(kBack));

    // The small shake for the pick axe, the big one for the shattering wall; the layers the
    // camera moves tremble. A shake's factor is the kit's strength (1: the eased progress runs
    // from half way, over the base duration) and its strength, in world units, the amplitude.
    for (cShakeWindow* shake : {&m_smallShake, &m_bigShake}) {
        *shake = cShakeWindow{};
        shake->strength = 1.0f;
        shake->firstLayer = shake->lastLayer = kLayer;
        shake->easing = 100;
    }
    m_smallShake.baseDuration = 2.5f;
    m_smallShake.amplitude = 0.001f;
    m_bigShake.baseDuration = 5.3f;
    m_bigShake.amplitude = 0.004f;

    // State of the visit is reset before Replay, because replayed steps set part of it again;
    // CrystalShown, for one, sets m_crystalShown.
    m_ringsEnabled = true;
    m_gapToggle = true;
    m_locationOpen = false;
    m_closeUpOpen = false;
    m_wallHintToggle = false;
    m_eyeOpensNext = true;
    m_doubleBlinkNext = true;
    m_crystalShown = false;
    std::fill(std::begin(m_figureHeld), std::end(m_figureHeld), false);
    m_fairiesShown = true;
    m_fairiesFlying = false;
    m_flightMode = false;
    m_flightEndPosted = false;
    m_ownStepped.clear();
    m_escaped = 0;
    m_iceFree = false;
    m_burstLength = 2.5f;
    m_melodyIndex = 0;
    m_note = -1;
    m_noteTime = 0.0f;

    Replay();

    const bool iceBroken = GetBit(kBitIceBroken);
    for (int k = 0; k < kIcePixies; ++k)
        StartFlaps(k, false);
    if (!iceBroken) {
        StartFlaps(kPortalPixie, true);
    } else {
        // m_wings and m_trails hold the ice pixies first and the fairies after them, so a fairy's
        // slot is its own index plus kIcePixies.
        const int slot = kIcePixies + kPortalPixie;
        for (iGUIComponent* c : {static_cast<iGUIComponent*>(GetFairy(kPortalPixie).GetWindow()), m_wings[slot][0],
                                 m_wings[slot][1]})
            if (c)
                c->SetVisible(false);
        // The trail is a separate emitter: hiding the body and the wings would leave it running.
        if (iParticleEmitter* e = m_trails[slot] ? m_trails[slot]->AsParticleEmitter() : nullptr)
            e->Stop();
        for (Pixie& p : m_fairies)
            p.CancelAllCallbacks();
        for (Pixie& p : m_icePixies)
            p.CancelAllCallbacks();
    }
    PostStep(kEyeLoop, 2.0f);
    if (!GetBit(kBitIceBroken)) {
        PostStep(kPortalIdle);
        // With the wall already gone LocationOpens will not run in this visit, so the dust loop
        // has to be started here.
        if (GetBit(kBitWallBroken))
            PostStep(kPortalDust, 2.8f);
        SetMapInterest(kInterestIce);
    }
    // The wall bit is set before the melody starts. A player who left during the shattering
    // therefore comes back to an open location, without waiting for the camera sweep.
    if (GetBit(kBitWallBroken)) {
        m_locationOpen = true;
    } else {
        PostStep(kLocationClosed);
        SetMapInterest(kInterestWall);
        SparkleAt(kWallSpot, 0.0f, 0.0f);
    }
}

void cScene86::Replay()
{
    // FigurePress and TakeCrystal test IsReplaying and then only bring the picture up to date,
    // with no sound and no second hand-out.
    const cReplay::Scope replay(cHandBuiltScene::Replay());
    if (GetBit(kBitIceBroken)) {
        PostStep(kPickAxeStep, 0.0f, -1);
        if (!GetBit(kBitVentilatorTaken))
            PostStep(kVentilatorTakeable);
        // Comes before kCrystalClick below: this step puts up the shard, its glow and the rings,
        // and the click removes them again if the crystal was taken. The other way round they
        // would reappear.
        PostStep(kCrystalShown);
    }
    if (GetBit(kBitBagKeyTaken))
        PostStep(kBagKeyClick);
    if (GetBit(kBitVentilatorTaken))
        PostStep(kVentilatorClick);
    if (GetBit(kBitFigure1Taken))
        PostStep(kFigure1Press);
    if (GetBit(kBitCrystalTaken))
        PostStep(kCrystalClick);
    // Instruments are shown again only while the wall stands. Each of these steps also posts
    // kBothInstruments, which does nothing until both bits are set.
    if (!GetBit(kBitWallBroken)) {
        if (GetBit(kBitXylophoneIn))
            PostStep(kXylophoneShown);
        if (GetBit(kBitForkIn))
            PostStep(kForkShown);
    }
}

// --- Every frame ---

void cScene86::Update()
{
    m_smallShake.Update();
    m_bigShake.Update();
    StepOwnTransforms();
    // The ice pixies are placed only while the close-up is open, since they cannot be seen
    // otherwise.
    if (m_closeUpOpen)
        for (int k = 0; k < kIcePixies; ++k)
            PlacePixie(m_icePixies[static_cast<std::size_t>(k)], k, false);
    // The loop stops short of kPortalPixie because that one roams whether or not the others are
    // flying. After kFairiesGone none of them is placed.
    if (m_fairiesShown) {
        if (m_fairiesFlying)
            for (int k = 0; k < kPortalPixie; ++k)
                PlacePixie(m_fairies[static_cast<std::size_t>(k)], k, true);
        PlacePixie(m_fairies[kPortalPixie], kPortalPixie, true);
    }
    for (Pixie& p : m_fairies)
        if (cGUITransform* t = TransformOf(p.GetWindow()))
            t->Update();
    m_camera.Update();
}

// --- Events ---

void cScene86::SparkleAt(int id, float x, float y)
{
    if (iGUIComponent* c = Location(id))
        PostSparkleAtComponent(c, x, y, 0);
}

void cScene86::OnSharedEvent(int eventId, void*, int)
{
    if (eventId != EVT_ZOOM_CLOSE)
        return;
    cSoundEngine::Instance().StopSfx(kPickAxeSound, 0.2f);
    m_closeUpOpen = false;
    // The ice is broken inside the close-up but the flight takes place in the location, so it
    // waits until the close-up is closed. Input stays off until kFairiesGone posts
    // kLocationInputOn.
    if (GetBit(kBitIceBroken) && !GetBit(kBitFlightPlayed)) {
        PostStep(kFlight);
        PostStep(kLocationInputOff);
    }
}

// True means the item was dealt with here, even if it was only returned with a hint. Other targets
// and other items on the wall give false.
bool cScene86::OnItemUsed(int target, int item)
{
    if (target == kIceClick)
        return OnIceItem(item);
    if (target != kWallClick)
        return false;
    switch (item) {
    case kXylophone:
        RestartSound(kXylophoneSound);
        // The bit must be set before the step is posted: that step leads to BothInstruments, which
        // reads it.
        SetBit(kBitXylophoneIn);
        UseHeldItem();
        PostStep(kXylophoneShown);
        return true;
    case kTuningFork:
        RestartSound(kForkSound);
        SetBit(kBitForkIn);
        UseHeldItem();
        PostStep(kForkShown);
        return true;
    case kHack:
        ReturnHeldItem();
        ShowComment(L"hint5");
        return true;
    default: return false;
    }
}

void cScene86::OnStep(int k, void* data, int param)
{
    // The camera's own events end here and do not reach the switch.
    if (m_camera.HandleEvent(GetPrivateEvent(k), data, param))
        return;
    switch (k) {
    case kBack: GoToScene(85); break;
    case kPortalIdle: cNPCDialogs::Instance().Play(kIdleVideo); break;
    case kCrystalReveal: CrystalReveal(param); break;
    case kCrystalShown: CrystalShown(); break;
    case kCloseUpClick:
        m_closeUpOpen = true;
        if (!GetBit(kBitDialogueSeen))
            PostStep(kCloseUpDialogue);
        SetMapInterest(kInterestCloseUp);
        OpenCloseUp(kIcePrison);
        break;
    // A parameter of 1 asks for the quick lid of the double blink, 0.2 seconds instead of 0.4.
    case kEyeClose: Fade(Location(kEyeLid), -1.0f, 1.0f, param == 1 ? 0.2f : 0.4f); break;
    case kEyeOpen: Fade(Location(kEyeLid), -1.0f, 0.0f, param == 1 ? 0.2f : 0.4f); break;
    case kDoubleBlink:
        // The eye opens at 0, closes quickly at 0.6 and opens quickly at 1.0, so the blink is over
        // after 1.2 seconds with the eye open.
        PostStep(kEyeOpen);
        PostStep(kEyeClose, 0.6f, 1);
        PostStep(kEyeOpen, 1.0f, 1);
        break;
    case kEyeLoop: EyeLoop(); break;
    case kIceClick: IceClick(); break;
    case kPickAxeStep: PickAxeStep(param); break;
    case kSwing: Swing(param, false); break;
    case kSwingBack: Swing(param, true); break;
    case kCrack: Crack(param); break;
    case kIceBreaks: IceBreaks(); break;
    case kPieceFlies: PieceFlies(data, param); break;
    case kPieceFades: Fade(static_cast<iGUIComponent*>(data), -1.0f, 0.0f, StepTime(0.6f)); break;
    case kPixiesFree: m_iceFree = true; break;
    case kEscapeGrow: EscapeGrow(data, param); break;
    case kEscapeInFront: EscapeInFront(param); break;
    case kEscapeFade: EscapeFade(data, param); break;
    case kBagKeyClick: BagKeyClick(data, param); break;
    case kCloseUpCheck: CloseUpCheck(); break;
    case kIceLosesPolygon:
        if (iGUIComponent* ice = Prison(kIceSpot))
            ice->ClearHitPolygon();
        break;
    case kVentilatorClick: VentilatorClick(data, param); break;
    case kVentilatorTakeable: VentilatorTakeable(); break;
    case kCloseUpDialogue:
        // Setting the bit as the dialogue starts keeps it from playing again the next time the
        // close-up is opened.
        SetBit(kBitDialogueSeen);
        cNPCDialogs::Instance().Play(kDialogueVideo);
        PostDialogAvatar(L"scene86_fey_jane_dialog_video", kDialogueVideo);
        break;
    case kFlight: Flight(); break;
    case kSmallShake:
        if (!GetBit(kBitFlightPlayed))
            m_smallShake.Start();
        break;
    case kDustOn: DustOn(data); break;
    case kDustOff: StopEmitter(static_cast<iGUIComponent*>(data)); break;
    case kFlightEnd: FlightEnd(); break;
    case kIdleVideoEnds: cNPCDialogs::Instance().Stop(kIdleVideo); break;
    case kPortalCloses: PortalCloses(); break;
    case kFairiesFade: FairiesFade(); break;
    case kFairiesGone:
        // Update stops placing the fairies from here on, and cancelling the callbacks keeps
        // unfinished moves from carrying on behind the scenes.
        m_fairiesShown = false;
        for (Pixie& p : m_fairies)
            p.CancelAllCallbacks();
        for (Pixie& p : m_icePixies)
            p.CancelAllCallbacks();
        PostStep(kLocationInputOn);
        break;
    case kPortalDust:
        // The loop ends by itself: once the ice is broken the step is not posted again. The lower
        // limit of 0.5 seconds keeps a video length of zero from posting it without a pause.
        if (GetBit(kBitIceBroken) || !GetBit(kBitWallBroken))
            break;
        PostStep(kDustOn, 0.0f, -1, Location(kPortalPixieDust));
        PostStep(kPortalDust, std::max(0.5f, VideoDuration(m_idleVideo)));
        break;
    // Although it stands in the middle, default is taken only when no case matches, including
    // those below it. The two flap ranges cover six steps each and are tested here instead of
    // being listed.
    default:
        if ((k >= kIcePixieFlapFirst && k <= kIcePixieFlapFirst + 5) || (k >= kFairyFlapFirst && k <= kFairyFlapFirst + 5))
            Flap(k, data, param);
        break;
    case kJaneLine: cNPCDialogs::Instance().PlayLine(kGapVoice, L"jane3", GetGroupId(kLocation), 0, false); break;
    case kPortalGapClick: PortalGapClick(); break;
    case kFigure1Press:
    case kFigure2Press:
    case kFigure3Press: FigurePress(k, data); break;
    case kCrystalClick: TakeCrystal(data, param); break;
    case kLocationClosed:
        // The same five spots as in LocationOpens. A spot added to one list must go into the
        // other, or it would stay disabled or be usable through the wall.
        for (int id : {kPortalGap, kCloseUpSpot, kFigure1, kFigure2, kFigure3})
            Enable(kLocation, id, false);
        break;
    case kLocationOpens: LocationOpens(); break;
    case kWallClick: PostStep(kWallHints); break;
    case kWallHints: WallHints(); break;
    case kXylophoneShown:
        Show(kLocation, kXylophoneWindow, true);
        PostStep(kBothInstruments);
        break;
    case kForkShown:
        Show(kLocation, kForkWindow, true);
        PostStep(kBothInstruments);
        break;
    case kBothInstruments: BothInstruments(); break;
    case kHammerComes: HammerComes(); break;
    case kMelody: Melody(param); break;
    case kForkRings: ForkRings(); break;
    case kMelodyEnds: MelodyEnds(); break;
    case kWallShatters: WallShatters(); break;
    case kPiecesFly: PiecesFly(); break;
    case kWallLightsFade:
        for (int id : {kWallLight1, kWallLight2, kWallLight3})
            Fade(Location(id), -1.0f, 0.0f, 8.0f, 104);
        break;
    case kWallPieceFlies: WallPieceFlies(param); break;
    case kForkCoverFades: Fade(Location(kForkCover), -1.0f, 0.0f, 1.0f, 104); break;
    case kWallSparklesFade:
        Fade(Location(kWallSparkles), -1.0f, 0.0f, 3.0f);
        // The emitter runs on until the fade is over; stopping uses the same 3 seconds as the
        // fade, so change them together.
        PostStep(kWallSparklesStop, 3.0f);
        break;
    case kWallSparklesStop: StopEmitter(Location(kWallSparkles)); break;
    case kCrystalGlow:
        // The glow repeats every 5 seconds by posting itself, and finding the crystal ends it.
        if (IsItemFound(kIceCrystal))
            break;
        Fade(Location(kShardGlow), 0.0f, 0.8f, 5.0f, 125);
        PostStep(kCrystalGlow, 5.0f);
        break;
    case kCameraSweep: CameraSweep(); break;
    case kLocationInputOff: LocationInput(false); break;
    case kLocationInputOn: LocationInput(true); break;
    case kRingIn:
    case kRingOut: RingPulse(k, data); break;
    case kForkRing: ForkRingPulse(data, param); break;
    }
}

// --- The location ---

void cScene86::PortalGapClick()
{
    RestartSound(kPortalGapSound);
    // Start sets the toggle, so the first click of a visit plays the spoken line, the second shows
    // the hint, and so on in turn.
    if (m_gapToggle) {
        m_gapToggle = false;
        PostStep(kJaneLine);
    } else {
        m_gapToggle = true;
        ShowComment(L"hint1");
    }
}

void cScene86::FigurePress(int k, void* data)
{
    // With no component passed, the figure is worked out from the step: kFigure2Press is one past
    // kFigure1Press and gives the window one past kFigure1. Steps and windows must therefore stay
    // in the same order.
    iGUIComponent* figure = data ? static_cast<iGUIComponent*>(data) : Location(kFigure1 + (k - kFigure1Press));
    switch (k) {
    case kFigure1Press:
        // Figure 1 leaves a bit and is replayed on later visits. The replay only hides its two
        // windows and disables it, without reporting the find again.
        if (IsReplaying()) {
            Show(kLocation, kFigure1Part, false);
            Show(kLocation, kFigure1, false);
            Enable(kLocation, kFigure1, false);
            return;
        }
        SetBit(kBitFigure1Taken);
        PostCollectibleFound(figure, nullptr, 2);
        Show(kLocation, kFigure1Part, false);
        return;
    case kFigure2Press: PostCollectibleFound(figure, nullptr, 11); return;
    default: PostCollectibleFound(figure, nullptr, 12); return;
    }
}

void cScene86::TakeCrystal(void* data, int param)
{
    // When replayed the crystal is already the player's, so only the clearing up below is done.
    if (!IsReplaying()) {
        RestartSound(kCrystalSound);
        HandOut(data ? static_cast<iGUIComponent*>(data) : Location(kIceCrystal), param, kBitCrystalTaken);
    }
    Show(kLocation, kShardGlow, false);
    Show(kLocation, kShard, false);
    Enable(kLocation, kIceCrystal, false);
    // The glow and both rings keep themselves going with posted steps; a step left in the queue
    // would fade a removed window back in.
    for (int step : {kCrystalGlow, kRingIn, kRingOut})
        CancelStep(step);
    for (int id : {kCrystalRing1, kCrystalRing2}) {
        if (cGUITransform* t = TransformOf(Location(id)))
            t->StopAll();
        Show(kLocation, id, false);
    }
}

void cScene86::CrystalReveal(int param)
{
    iGUIComponent* shard = Location(kShard);
    if (param == -1) {
        // Set at the start of the growth, not at its end, so that switching the location's input
        // on meanwhile does not begin a second reveal.
        m_crystalShown = true;
        if (cGUITransform* t = TransformOf(shard))
            t->ScaleAboutPoint({-0.1135f, -0.1421f}, {0.7f, 0.7f}, {1.0f, 1.0f}, 1.808f, -1, 104, 0.0f);
        PostStep(kCrystalShown, 1.808f);
        PostStep(kCrystalReveal, 0.0f, 0);
    } else if (param == 0) {
        Fade(shard, -1.0f, 1.0f, 0.7136f, 104);
    }
}

// Reached in two ways: after the 1.808 seconds of CrystalReveal, or straight from Replay. The
// shard's alpha is therefore set outright, because in the second case no fade has run.
void cScene86::CrystalShown()
{
    m_crystalShown = true;
    PostStep(kCrystalGlow);
    SetComponentAlpha(kLocation, kShard, 1.0f);
    Enable(kLocation, kIceCrystal, true);
    SparkleAt(kIceCrystal, -0.103f, -0.0925f);
    // Half the ring period apart.
    PostStep(kRingIn, 0.0f, -1, Location(kCrystalRing1));
    PostStep(kRingIn, 1.0f, -1, Location(kCrystalRing2));
}

// One cycle lasts 2 seconds: the ring fades in for 0.7, starts to fade out at 1.3 and begins again
// at 2.0. Meanwhile it shrinks from 1.55 to 0.4 of the base size, about 198 to 51 pixels. The ring
// travels with the step as its data, so two rings can share this code, and a step without one ends
// the cycle.
void cScene86::RingPulse(int k, void* data)
{
    auto* ring = static_cast<iGUIComponent*>(data);
    if (!ring) {
        ReportMissingData(__LINE__);
        return;
    }
    if (k == kRingIn) {
        Fade(ring, 0.0f, 1.0f, 0.7f);
        if (cGUITransform* t = TransformOf(ring))
            t->SizeTo(RingSize(1.55f), RingSize(0.4f), 2.0f, -1, 0, 0.0f);
        PostStep(kRingOut, 2.0f - 0.7f, -1, ring);
    } else {
        Fade(ring, 1.0f, 0.0f, 0.7f);
        PostStep(kRingIn, 0.7f, -1, ring);
    }
}

// Each call does one half of the cycle and posts the other: after opening, the lid closes 4 to 6
// seconds later, and after closing it opens 6 to 8 seconds later. Every second opening is a double
// blink, starting with the first, as Start sets both toggles.
void cScene86::EyeLoop()
{
    if (m_eyeOpensNext) {
        m_eyeOpensNext = false;
        if (m_doubleBlinkNext) {
            m_doubleBlinkNext = false;
            PostStep(kDoubleBlink);
        } else {
            m_doubleBlinkNext = true;
            PostStep(kEyeOpen);
        }
        PostStep(kEyeLoop, 5.0f + randomFloat(-1.0f, 1.0f));
    } else {
        m_eyeOpensNext = true;
        PostStep(kEyeClose);
        PostStep(kEyeLoop, 7.0f + randomFloat(-1.0f, 1.0f));
    }
}

void cScene86::LocationOpens()
{
    // The portal pixie's dust keeps time with where the idle video is now.
    const float duration = VideoDuration(m_idleVideo);
    const float elapsed = duration > 0.0f ? std::min(VideoTime(m_idleVideo), duration) : 0.0f;
    PostStep(kPortalDust, elapsed + 8.8f);
    for (int id : {kPortalGap, kCloseUpSpot, kFigure1, kFigure2, kFigure3})
        Enable(kLocation, id, true);
    m_locationOpen = true;
    SparkleAt(kCloseUpSpot, 0.5811f, 0.3315f);
}

void cScene86::LocationInput(bool on)
{
    const int figures[3] = {kFigure1, kFigure2, kFigure3};
    Enable(kLocation, kCloseUpSpot, on);
    if (!on) {
        for (int i = 0; i < 3; ++i) {
            iGUIComponent* figure = Location(figures[i]);
            // Remembers which figures were enabled, so that switching input back on does not
            // revive one that had been disabled before.
            m_figureHeld[i] = figure && figure->IsEnabled();
            if (m_figureHeld[i])
                figure->SetEnabled(false);
        }
        return;
    }
    SparkleAt(kCloseUpSpot, 0.5811f, 0.3315f);
    Enable(kLocation, kPortalGap, true);
    for (int i = 0; i < 3; ++i)
        if (std::exchange(m_figureHeld[i], false))
            Enable(kLocation, figures[i], true);
    // The crystal of the ice broken in this visit can be taken now, after the flight.
    if (GetBit(kBitIceBroken) && !GetBit(kBitCrystalTaken) && !m_crystalShown)
        PostStep(kCrystalReveal);
}

// --- The ice wall ---

void cScene86::WallHints()
{
    // At most one instrument is in place when a hint is asked for, since the second one removes
    // the wall spot. With none in place the two general hints take turns, hint4_0 first.
    if (GetBit(kBitXylophoneIn)) {
        ShowComment(L"hint2");
    } else if (GetBit(kBitForkIn)) {
        ShowComment(L"hint3");
    } else {
        ShowComment(m_wallHintToggle ? L"hint4_1" : L"hint4_0");
        m_wallHintToggle = !m_wallHintToggle;
    }
}

void cScene86::BothInstruments()
{
    // Runs after each instrument is shown: the first time one bit is still missing, the second
    // time both are set. The wall bit, set just below, stops a further call from starting the
    // melody again.
    if (!GetBit(kBitXylophoneIn) || !GetBit(kBitForkIn) || GetBit(kBitWallBroken))
        return;
    RestartSound(kBothInPlaceSound);
    SetBit(kBitWallBroken);
    ClearMapInterest(kInterestWall);
    Enable(kLocation, kWallSpot, false);
    PostStep(kHammerComes);
}

void cScene86::HammerComes()
{
    iGUIComponent* hammer = Location(kHammer);
    if (hammer) {
        // Made transparent before it is made visible, so the hammer does not flash up ahead of its
        // fade.
        hammer->SetAlpha(0.0f);
        hammer->SetVisible(true);
        Fade(hammer, -1.0f, 1.0f, 0.7f);
        if (cGUITransform* t = TransformOf(hammer)) {
            // The window's own position is where the move ends; it starts 0.02 units to the right
            // of it.
            const Vec2 home = *hammer->GetPosition();
            t->Move(home + Vec2{0.02f, 0.0f}, home, 0.7f, -1, 104, false, 0.0f);
        }
    }
    m_melodyIndex = 0;
    // Waits for the 0.7 seconds of the hammer's fade and move, so the first note does not cut into
    // them.
    PostStep(kMelody, 0.7f, -1);
}

// Plays one note in three calls: -1 swings the hammer to the strike, 0 swings it back, and 1 goes
// on to the next note and starts over with -1. The index is advanced only in the last call, so the
// first two work on the same note.
void cScene86::Melody(int param)
{
    if (m_melodyIndex >= kMelodyLength) {
        PostStep(kMelodyEnds);
        PostStep(kWallShatters, 0.2f);
        return;
    }
    m_note = kMelodyNotes[m_melodyIndex];
    const sNote& n = kNotes[m_note];
    m_noteTime = n.time;
    iGUIComponent* hammer = Location(kHammer);
    cGUITransform* t = TransformOf(hammer);
    const Vec2 pivot{n.pivotX, n.pivotY};
    switch (param) {
    case -1:
        if (t) {
            // The move takes 0.8 of the note's time, so the hammer is in place before the swing
            // lands: for a bar, 0.2 of its 0.25 seconds.
            t->Move(*hammer->GetPosition(), {n.targetX, n.targetY}, 0.8f * n.time, -1, 100, false, 0.0f);
            t->RotateAboutPivot(pivot, 0.0f, n.swing, n.time, -1, 104, 0.0f);
            t->SizeTo(*hammer->GetSize(), Vec2{kHammerWidth, kHammerHeight} * n.size, n.time, -1, 100, 0.0f);
        }
        PostStep(kMelody, n.time, 0);
        break;
    case 0:
        // This call comes at the moment of the strike, so the fork's rings start with it.
        if (m_note == 8)
            PostStep(kForkRings);
        if (t)
            t->RotateAboutPivot(pivot, n.swing, 0.0f, n.time, -1, 104, 0.0f);
        // Adds a rest of 0.05 seconds after the return swing, which must be finished before the
        // next note turns the hammer from 0 again.
        PostStep(kMelody, n.time + 0.05f, 1);
        break;
    default:
        ++m_melodyIndex;
        PostStep(kMelody, 0.0f, -1);
        break;
    }
}

void cScene86::ForkRings()
{
    if (cGUITransform* t = TransformOf(Location(kForkWindow))) {
        t->RotateAboutPivot({0.315f, -0.0594f}, 0.0f, 0.03f, 8.0f, -1, 107, 0.0f);
        t->GetRotationTimer()->SetSpeed(1.0f);
    }
    PostStep(kForkRing, 0.0f, -1, Location(kForkRing1));
    // The second ring starts 0.6005 / 2.5, about 0.24 seconds, after the first, so the two are not
    // seen at the same size.
    PostStep(kForkRing, 0.6005f / 2.5f, -1, Location(kForkRing2));
}

// Like the crystal's rings, each ring carries itself along as data. It grows from about 65 to 219
// pixels in 0.6005 seconds while fading to 0.7; the fade back starts after 0.2929 and takes
// 0.3076, so a cycle is as long as the growth.
void cScene86::ForkRingPulse(void* data, int param)
{
    auto* ring = static_cast<iGUIComponent*>(data);
    if (!ring) {
        ReportMissingData(__LINE__);
        return;
    }
    switch (param) {
    case -1:
        // Tested only at the start of a cycle, so when MelodyEnds clears the flag, a ring on show
        // still fades out and then stops.
        if (!m_ringsEnabled)
            return;
        Fade(ring, 0.0f, 0.7f, 0.3076f);
        if (cGUITransform* t = TransformOf(ring))
            t->SizeTo(RingSize(0.5056f), RingSize(1.711f), 0.6005f, -1, 0, 0.0f);
        PostStep(kForkRing, 0.6005f - 0.3076f, 0, ring);
        break;
    case 0:
        Fade(ring, 0.7f, 0.0f, 0.3076f);
        PostStep(kForkRing, 0.3076f, 1, ring);
        break;
    default: PostStep(kForkRing, 0.0f, -1, ring); break;
    }
}

void cScene86::MelodyEnds()
{
    m_ringsEnabled = false;
    for (int id : {kHammer, kXylophoneWindow, kForkWindow})
        Fade(Location(id), -1.0f, 0.0f, 1.0f, 104);
    // The cover follows when the 1 second fade of the hammer and the instruments is over.
    PostStep(kForkCoverFades, 1.0f);
}

void cScene86::WallShatters()
{
    Intro().PlayMelody(kShatterTheme, cDialogueIntro::kNoDialogue);
    // Times from here: the sparkles start to fade at 0.5 seconds, the pieces are released at 1.5
    // and the last one ends its flight at about 4.9. The camera sets off at 5.3 + 0.3 = 5.6, when
    // the shake's base duration has passed.
    m_bigShake.Start();
    PostStep(kWallSparklesFade, 0.5f);
    PostStep(kPiecesFly, 1.5f);
    PostStep(kCameraSweep, m_bigShake.baseDuration + 0.3f);
}

void cScene86::PiecesFly()
{
    PostStep(kWallLightsFade);
    // The step carries the row of the table, not the window id.
    for (int row = 0; row < static_cast<int>(std::size(kWallPieces)); ++row)
        PostStep(kWallPieceFlies, kWallPieces[row].delay, row);
}

void cScene86::WallPieceFlies(int row)
{
    // The row arrives as a step parameter, so it is checked before it is used as an index.
    if (row < 0 || row >= static_cast<int>(std::size(kWallPieces)))
        return;
    const sWallPiece& p = kWallPieces[row];
    iGUIComponent* piece = Location(p.window);
    cGUITransform* t = TransformOf(piece);
    if (!t)
        return;
    // The flight starts from wherever the piece is now, and the move, turn and growth share one
    // duration so that they end together.
    t->Move(*piece->GetPosition(), {p.x, p.y}, p.flight, -1, 104, false, 0.0f);
    t->Rotate(0.0f, p.angle, p.flight, -1, 104, 0.0f);
    const Vec2 size = *piece->GetSize();
    t->SizeTo(size, size * p.size, p.flight, -1, 104, 0.0f);
}

void cScene86::CameraSweep()
{
    m_camera.Play(kCameraKeys);
    // The sum is the time at which the camera reaches the portal side: 1.5 to the far end, a wait
    // of 0.25 and 1.2 back, 2.95 seconds in all. It repeats numbers from kCameraKeys and must be
    // changed with them.
    PostStep(kDustOn, 1.2f + 1.5f + 0.25f, -1, Location(kPortalPixieDust));
    float total = 0.0f;
    // The closing row is not added, so its -1 values do not shorten the total. The location opens
    // after 6.45 seconds, when the view is home again.
    for (const LayerCameraNode* key = kCameraKeys; key->view; ++key)
        total += key->delay + key->duration;
    PostStep(kLocationOpens, total);
}

// --- Hints ---

