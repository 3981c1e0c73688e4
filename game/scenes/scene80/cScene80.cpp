/*
 * Plays the opening of a chapter on a boat and sends the player through a portal to scene 81.
 * Control runs as a chain of steps: a case in OnStep does its part and posts the next one with a
 * delay, so the delays must fit the lengths of the fades. On the first visit a title, a cut-scene
 * and the boat view follow one another, with a black curtain group covering the changes; later
 * visits skip the opening. Saved bits decide what Init loads and which way Start goes, and the
 * opening's bit is set only by kOpening, a frame after Start, so both see the same value.
 */
#include "game/scenes/scene80/cScene80.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudComponents.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneTable.h"

#include <algorithm>
#include <vector>

using S = cScene80;

namespace {

constexpr LayerCameraView kWide{0.0f, 0.0f, 1.0f};
constexpr LayerCameraView kIntoPortal{-22.0f, 1.0f, 0.6f};

constexpr float kTravelDelay = 2.7f;
constexpr float kBlackBeforeTravel = 0.7f;
constexpr float kTitleFade = 1.5f;
constexpr float kCurtainFade = 1.5f;
constexpr int kFadeEasing = 104;
constexpr int kSwayEasing = 102;
constexpr int kFlashEasing = 125;

// The HUD's bar and dialogue frame, as the chapter's first entry sets them.
constexpr int kHudBar = 103000;
constexpr int kAdvisorKey = 2;

// May be null, so callers test it before use.
cGUIManager* Gui()
{
    return cGUIManager::Instance();
}

// A row of the hand-filled dust: count, spawn y range, scale range, flight time range, alpha.
struct sDustRow {
    int count;
    int yMin, yMax;
    float scaleMin, scaleMax;
    float timeMin, timeMax;
    float alpha;
};

// A row's index is also the number of its particle set. Row 0 holds a few large, quick specks;
// rows 1 and 2 hold many small, slow ones, which BuildBoat launches earlier so that they lie
// deeper in the picture.
constexpr sDustRow kDustRows[3] = {
    {5, 0, 400, 0.1f, 0.15f, 30.0f, 38.0f, 0.25f},
    {50, 0, 600, 0.03f, 0.05f, 70.0f, 80.0f, 0.45f},
    {70, 0, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.4f},
};

} // namespace

// The zoom carries kTravelDelay, the same 2.7 s after which kPortalClick lets kTravel fire, so the
// two stay matched when that constant changes.
const LayerCameraNode cScene80::kCameraPath[3] = {
    {0.0f, &kWide, 0.0f},
    {0.0f, &kIntoPortal, kTravelDelay},
    {-1.0f, nullptr, -1.0f},
};

cScene80::cScene80()
    : cHandBuiltScene(80, L"data/CE/scene80/")
    , m_camera({ScenePrivateEvent(80, kCameraStart), ScenePrivateEvent(80, kCameraNext),
                ScenePrivateEvent(80, kCameraEnd)},
               kCameraLayer, kCameraLayer)
{
    OwnParticleSets(m_dust);
    OwnCameraPath(m_camera);
    // The pulse and the camera's events share their numbers with the flowgraph sprites', which
    // the clearing of the private block spares: the pulse is named here, the camera path
    // drops its own.
    CancelOnRelease(GetPrivateEvent(kLightPulse));
    UnloadSoundOnRelease(kCutScene);
    // Init makes the ripples, players and builders again on each visit, so these pointers must not
    // outlive the visit they were set in.
    ResetOnRelease(m_ripples);
    ResetOnRelease(m_cutScenePlayer);
    ResetOnRelease(m_portalPlayer);
    ResetOnRelease(m_boatBuilder);
    ResetOnRelease(m_curtainBuilder);
    ResetOnRelease(m_cutSceneBuilder);
    // Whatever is in front, the hint marks the portal.
    SetHints({{sHint::kAnyView, nullptr, sHintReply::Pixel(573, 391)}});
}

// Whatever is in front, the hint marks the portal.
// --- Init ---

void cScene80::Init()
{
    LoadSceneSound(L"melody2.ogg", kMelody);
    LoadSceneSound(L"610.ogg", kPortalSound);
    if (!GetBit(kBitChapterEntered))
        EnterChapter();

    // The texts come first because BuildCurtain reads the title from them, and the boat comes
    // before the portal video, which is added through its builder.
    LoadSceneTexts();
    BuildBoat();
    // The first line is spoken only on the way out of the opening, which sets this bit, so later
    // visits do without its sound. The second line can be asked for by background clicks on any
    // visit and is loaded each time.
    if (!GetBit(kBitJaneSpoke))
        LoadSceneSound(L"video_jane_1.ogg", kJane0Sound);
    LoadSceneSound(L"video_jane_2.ogg", kJane1Sound);
    m_portalPlayer =
        AddBuilderVideo(m_boatBuilder, DialogueClip(kPortalIdle, L"video_portal_idle.ogv", L"scene80_video_portal_idle",
                                                    pixelToWorld(257, 81), true));
    // The range matches the eleven pictures and meshes that BuildBoat adds through a builder
    // starting at 100, so adding another there means widening it here.
    for (int id = 100; id <= 110; ++id)
        SetLinearFilter(Component(kBoat, id));

    BuildCurtain();
    BuildCutScene();
}

// The chapter starts without the advisor, the map or any recipe of the main story.
void cScene80::EnterChapter()
{
    SetBit(kBitChapterEntered);
    if (cPlayerProfile* profile = Profile()) {
        profile->isFeyInInventory = 0;
        profile->isMapAvailable = 0;
    }
    if (iGUIComponent* speaker = HudComponent(kHudDialogueGroup, kHudDialoguePicture)) {
        // Taking the key's multiplier off before adding it keeps a second one from piling up under
        // the same key.
        speaker->RemoveAlphaMultiplier(kAdvisorKey);
        speaker->AddAlphaMultiplier(0.0f, kAdvisorKey);
    }
    const std::pair<int, float> alphas[] = {{10000, 0.0f}, {9999, 0.0f}, {9998, 1.0f}, {506, 0.0f}, {507, 0.0f}};
    for (const auto& [id, alpha] : alphas)
        if (iGUIComponent* c = HudComponent(kHudBar, id))
            c->SetAlpha(alpha);
    // Alpha only hides the book, so it is disabled as well.
    if (iGUIComponent* book = HudComponent(kHudBar, 507))
        book->SetEnabled(false);
    iGUIComponent* map = HudComponent(kHudBar, 1030);
    if (cButton* button = map ? map->AsButton() : nullptr) {
        cTexture* closed = FindTexture(L"data/UI/map3.png");
        button->SetTextures(closed, closed, closed);
    }
    if (cPlayerProfile* profile = Profile())
        profile->ClearDiscoveredRecipes();
}

void cScene80::BuildBoat()
{
    AddSceneGroup(kBoat);
    cSceneBuilder* b = m_boatBuilder = MakeBuilder(kBoat, 100, kCameraLayer);
    GetTextures().Load(kDustTexture, plat::PixelFormat::A8R8G8B8, nullptr);
    // Must be set before FillDust, which hands this target on to the three sets.
    m_dust.SetSpawnTarget(GetGroupId(kBoat), kFirstDust, kCameraLayer, 0.0f);
    FillDust();

    b->AddImage(L"back_scene_a.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back_scene_b.jpg", pixelToWorld(896, 0));
    cMesh* nearWater = b->AddMesh(L"wave_water.png", pixelToWorld(-554, 255), 1024, 256, 16);
    cMesh* farWater = b->AddMesh(L"wave_water_2.png", pixelToWorld(693, 274), 512, 128, 8);
    // The order of adding is the order of drawing, back to front. Sets 2 and 1 go in before the
    // far boat and so lie behind it and the player's boat, while set 0 is launched last and floats
    // in front of everything. Moving these calls changes the depth.
    m_dust.SpawnAndLaunch(2);
    m_dust.SpawnAndLaunch(1);
    b->AddImage(L"far_away_boat.png", pixelToWorld(117, 241));
    b->AddImage(L"boat_pillars.png", pixelToWorld(-471, -199));
    cMesh* roof = b->AddMesh(L"wave_boat_roof.png", pixelToWorld(-515, -73), 2048, 512, 16);
    b->AddImage(L"boat_body.png", pixelToWorld(-512, -128));
    // Starts invisible; kLightPulse brings it up.
    if (cWindow* light = b->AddBlendedImageSized(L"light_front.jpg", pixelToWorld(-41, 0), 1193, 457))
        light->SetAlpha(0.0f);
    b->AddImage(L"rotate_ropes_1.png", pixelToWorld(-269, -55));
    b->AddImage(L"rotate_ropes_2.png", pixelToWorld(720, -139));
    m_dust.SpawnAndLaunch(0);

    struct sRipple {
        cMesh* mesh;
        int x, y;
        float frequency, speed, amplitude;
    };
    const sRipple ripples[3] = {
        {roof, 752, 438, 5000.0f, 6.05f, 0.35f},
        {nearWater, 98, 414, 1000.0f, 5.75f, 0.2f},
        {farWater, 799, 212, 5000.0f, 6.2f, 0.2f},
    };
    for (size_t i = 0; i < m_ripples.size(); ++i) {
        // A missing mesh leaves its slot null, and Update skips such slots.
        m_ripples[i] = nullptr;
        if (!ripples[i].mesh)
            continue;
        const Vec2 centre = pixelToWorld(ripples[i].x, ripples[i].y);
        m_ripples[i] = &MakeForVisit<cMeshRipple>();
        m_ripples[i]->Init(ripples[i].mesh, centre.x, centre.y, ripples[i].frequency, ripples[i].speed,
                           ripples[i].amplitude, 10.0f, 1);
    }

    // The portal lies inside the background area: a click on it reaches both.
    AddHotlinkPixelRect(kBoat, kBackground, -128, 1, -128 + 1281, 1 + 601,
                        {GetPrivateEvent(kBackgroundClick), -1, false, kCameraLayer});
    AddHotlinkPixelRect(kBoat, kPortal, 341, 143, 341 + 450, 143 + 466,
                        {GetPrivateEvent(kPortalClick), EVT_CURSOR_NORTHEAST, false, kCameraLayer});
}

void cScene80::FillDust()
{
    for (int i = 0; i < 3; ++i) {
        const sDustRow& row = kDustRows[i];
        cFloatingParticleArray& set = m_dust.Set(i);
        // The particles of an earlier visit go first.
        set.Allocate(0);
        set.Allocate(row.count);
        set.SetIdRecord(const_cast<sFloatingParticleIds*>(&m_dust.SpawnTarget()));
        set.SetAdditive(true);
        set.SetColour(255, 255, 255);
        // Both limits are equal, so the dust starts in one column, 32 pixels left of the
        // background's edge at -128.
        set.SetXRange(-160, -160);
        set.SetYRange(row.yMin, row.yMax);
        set.SetScaleRange(row.scaleMin, row.scaleMax);
        set.SetDurationRange(row.timeMin, row.timeMax);
        set.SetAlpha(row.alpha);
        set.SetWobble(0.1f);
        set.SetTexturePath(kDustTexture);
    }
}

// Makes one group for three uses: the opening title, the end of the cut-scene and the fade before
// travel. The curtain is added before the title so that the title shows on top of the black. Both
// start transparent.
void cScene80::BuildCurtain()
{
    AddSceneGroup(kCurtainView);
    m_curtainBuilder = MakeBuilder(kCurtainView, 200, 0);
    if (cHotlink* curtain = AddHotlinkPixelRect(kCurtainView, kCurtain, -128, 0, 1152, 768)) {
        curtain->SetColour(0.0f, 0.0f, 0.0f);
        curtain->SetAlpha(0.0f);
    }
    cGUIManager* gui = Gui();
    if (cText* title = gui ? gui->AddText(GetGroupId(kCurtainView)) : nullptr) {
        title->Init(0, kTitle, FindFontById(101010), 17, {0.0f, 0.0f}, pixelSizeToWorld(599, 67), Text(L"text0"));
        // Init had only a placeholder position, and the text is centred once its size is known.
        title->SetCentre(pixelToWorld(512, 384));
        title->SetColourBytes(226, 178, 39);
        title->SetAlpha(0.0f);
    }
}

// The group and builder are made on every visit because the steps address them, but the movie and
// its sounds are loaded only while the opening is still unseen. After that the player pointer
// stays null.
void cScene80::BuildCutScene()
{
    AddSceneGroup(kCutSceneView);
    m_cutSceneBuilder = MakeBuilder(kCutSceneView, 300, 0);
    m_cutScenePlayer = nullptr;
    if (GetBit(kBitOpeningSeen))
        return;
    LoadSceneSound(L"cutscene_music.ogg", kCutSceneMusic);
    LoadSceneSound(L"cutscene_sfx.ogg", kCutSceneSfx);
    m_cutScenePlayer =
        AddBuilderVideo(m_cutSceneBuilder, DialogueClip(kCutScene, L"video_cutscene.ogv", L"scene80_cutscene",
                                                        pixelToWorld(-128, 0), false, L"cutscene_vo.ogg"));
}

// --- Start ---

void cScene80::Start()
{
    sSceneSoundSet set;
    for (int& track : set.tracks)
        track = kMelody;
    set.ambience = kAmbience;
    set.paramsKey = kSoundParams;
    StartPrologue(set, -1);

    m_cutScenePlaying = 0;
    m_nextBackgroundAction = 1;
    m_camera.Stop();

    if (!GetBit(kBitOpeningSeen)) {
        // The opening waits a frame, and the portal's idle clip is left for kCutSceneEnded to
        // start.
        PostStepNextFrame(kOpening);
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.PlaySfx(kCutSceneSfx, 1.0f);
        // The melody holds the soundtrack at 0 until it has faded out after the cut-scene.
        Intro().PlayMelody(kCutSceneMusic);
    } else {
        cNPCDialogs::Instance().Play(kPortalIdle);
    }
    // Once the portal has been used, the scene only passes the player on to scene 81.
    if (GetBit(kBitPortalUsed))
        GoToScene(81);

    SwayRope(kRopeRight, -0.1f, 0.03f, 10000.0f, 0.98f);
    SwayRope(kRopeLeft, 0.1f, 0.024f, 100000.0f, 0.985f);
    // Comes after SwayRope has started the movements whose timers it slows, so that the two ropes
    // do not swing alike.
    if (cGUITransform* t = TransformOf(Component(kBoat, kRopeLeft))) {
        t->GetSizeTimer()->SetSpeed(0.8f);
        t->GetRotationTimer()->SetSpeed(0.8f);
    }
    PostStep(kLightPulse);
}

// Rocks a rope between -angle and angle about a level axis near its top edge, moved by pivotShift,
// and at the same time scales it about its centre. Centre and corner are read before either
// movement starts, since both would shift them.
void cScene80::SwayRope(int id, float pivotShift, float angle, float rotateSeconds, float scaleTo)
{
    iGUIComponent* rope = Component(kBoat, id);
    cGUITransform* t = TransformOf(rope);
    if (!t)
        return;
    const Vec2 centre = rope->GetCentre();
    const Vec2 topLeft = *rope->GetPosition();
    const Vec3 pivot{topLeft.x + rope->GetSize()->x, topLeft.y + pivotShift, 0.0f};
    t->RotateX(pivot, -angle, angle, rotateSeconds, -1, kSwayEasing, 0.0f);
    t->ScaleAboutPoint(centre, {1.0f, 1.0f}, {scaleTo, scaleTo}, 100000.0f, -1, kSwayEasing, 0.0f);
}

// --- Update ---

void cScene80::Update()
{
    for (cMeshRipple* ripple : m_ripples)
        if (ripple)
            ripple->UpdateLongWave();
    m_camera.Update();
}

// --- Events ---

void cScene80::OnStep(int k, void* data, int param)
{
    // The camera path gets the first look, because its three events are private steps of this
    // scene too. The step is turned back into the full event number that the constructor gave the
    // path.
    if (m_camera.HandleEvent(GetPrivateEvent(k), data, param))
        return;
    cGUIManager* gui = Gui();
    switch (k) {
    case kCutSceneEnded:
        m_cutScenePlaying = 0;
        // If the movie ends before the closing step is due, that step would still lock the input
        // and lower the curtain over the boat.
        CancelStep(kCutSceneClosing);
        if (gui)
            gui->HideGroup(GetGroupId(kCutSceneView));
        ShowBoatGroup();
        cNPCDialogs::Instance().Play(kPortalIdle);
        PostStep(kJaneFirstLine, 2.3f);
        break;
    case kLightPulse:
        FadeComponent(Component(kBoat, kLight), 0.0f, 1.0f, 6.0f, -1, kFlashEasing);
        // The step posts itself again. A fade lasts 6 s and the next starts after 9 s, which
        // leaves 3 s of rest.
        PostStep(kLightPulse, 9.0f);
        break;
    case kPortalClick:
        RestartSound(kPortalSound);
        SetBit(kBitPortalUsed);
        // Disabled so that a second click cannot start the camera and the travel again.
        Enable(kBoat, kPortal, false);
        m_camera.Play(kCameraPath);
        PostStep(kTravel, kTravelDelay);
        // The fade starts after 2.7 - 0.7 = 2.0 s and reaches black at 2.7 s, just when kTravel
        // fires.
        PostStep(kFadeToBlack, kTravelDelay - kBlackBeforeTravel);
        break;
    case kFadeToBlack:
        if (gui)
            gui->ShowGroup(GetGroupId(kCurtainView), false, false);
        FadeCurtain(0.0f, 1.0f, kBlackBeforeTravel);
        break;
    case kPlayCutScene:
        m_cutScenePlaying = 1;
        if (gui)
            gui->ShowGroup(GetGroupId(kCutSceneView), false, false);
        cNPCDialogs::Instance().Play(kCutScene);
        // The curtain starts to fall 1.5 s before the end, so that it is black when the movie
        // stops. The lower limit keeps the delay from going negative for a movie shorter than the
        // fade.
        PostStep(kCutSceneClosing, std::max(0.0f, VideoDuration(m_cutScenePlayer) - kCurtainFade));
        break;
    case kCutSceneClosing:
        // Leaving before the input comes back reopens it.
        LockInput(true);
        if (gui)
            gui->ShowGroup(GetGroupId(kCurtainView), false, false);
        FadeCurtain(0.0f, 1.0f, kCurtainFade);
        // For a 60 s movie this step runs at 58.5 s: black at 60, lifting from 60.5, clear at 62,
        // input back at 62.5. The input thus returns only after the curtain has gone.
        PostStep(kInputBack, 4.0f);
        PostStep(kCurtainLifts, 2.0f);
        break;
    case kBoatSails:
        SetBit(kBitBoatSailed);
        if (iGUIComponent* boat = Component(kBoat, kFarBoat))
            if (cGUITransform* t = TransformOf(boat))
                t->Move(*boat->GetPosition(), pixelToWorld(-54, 241), 60.0f, -1, kFadeEasing, false, 0.0f);
        break;
    case kJaneFirstLine:
        SetBit(kBitJaneSpoke);
        PostStep(kSayJane0);
        break;
    case kSayJane0:
        cNPCDialogs::Instance().PlayLine(kJane0Sound, L"jane0", GetGroupId(kBoat), 0, false);
        break;
    case kSayJane1:
        cNPCDialogs::Instance().PlayLine(kJane1Sound, L"jane1", GetGroupId(kBoat), 0, false);
        break;
    case kInputBack:
        LockInput(false);
        break;
    case kCurtainLifts:
        FadeCurtain(1.0f, 0.0f, kCurtainFade);
        PostStep(kCurtainGone, kCurtainFade);
        break;
    case kCurtainGone:
        if (gui)
            gui->HideGroup(GetGroupId(kCurtainView));
        break;
    case kBackgroundClick:
        // A click on the portal reaches the background too; once kPortalClick has set the bit, no
        // line or comment gets in the way of leaving.
        if (GetBit(kBitPortalUsed))
            break;
        // Clicks take turns, starting with the spoken line since Start sets the value to 1: line,
        // hint, line, and so on.
        if (m_nextBackgroundAction == 1) {
            m_nextBackgroundAction = 0;
            PostStep(kSayJane1);
        } else {
            m_nextBackgroundAction = 1;
            ShowComment(L"hint_portal");
        }
        break;
    case kOpening:
        // Set at the beginning, so an opening left halfway is not played again.
        SetBit(kBitOpeningSeen);
        if (gui) {
            gui->ShowGroup(GetGroupId(kCurtainView), false, false);
            // The boat stays hidden behind title and movie until ShowBoatGroup brings it back.
            gui->HideGroup(GetGroupId(kBoat));
        }
        SetCurtainAlpha(1.0f);
        PostStep(kTitleIn);
        break;
    case kTitleIn:
        FadeComponent(Component(kCurtainView, kTitle), -1.0f, 1.0f, kTitleFade, -1, kFadeEasing);
        // The title fades out from 2.7 s to 4.2 s, so kTitleGone takes the curtain away at the
        // moment the movie begins.
        PostStep(kPlayCutScene, 4.2f);
        PostStep(kTitleOut, 2.7f);
        break;
    case kTitleOut:
        FadeComponent(Component(kCurtainView, kTitle), -1.0f, 0.0f, kTitleFade, -1, kFadeEasing);
        PostStep(kTitleGone, kTitleFade);
        break;
    case kTitleGone:
        // Left transparent before hiding, so the group does not appear black when kCutSceneClosing
        // shows it again to fade from 0.
        SetCurtainAlpha(0.0f);
        if (gui)
            gui->HideGroup(GetGroupId(kCurtainView));
        break;
    case kEarlyClick:
        // Acts only while the movie's clock reads exactly 0. Jane's first line may be waiting in
        // either of two steps or already be playing, so all three are dropped.
        if (VideoTime(m_cutScenePlayer) == 0.0f) {
            cNPCDialogs::Instance().Stop(kJane0Sound);
            CancelStep(kJaneFirstLine);
            CancelStep(kSayJane0);
        }
        break;
    case kTravel:
        PostEvent(cSceneTable::SceneNumberToTravelEvent(81));
        break;
    default:
        break;
    }
}

void cScene80::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        // The kit's intro has begun the melody's fade; the effects go with it.
        if (Intro().GetMelody() == kCutSceneMusic)
            cSoundEngine::Instance().StopSfx(kCutSceneSfx, 0.5f);
        break;
    case EVT_MOUSE_LEFT_UP:
        // Clicks outside the cut-scene are ignored here. The check itself runs a frame later, in
        // kEarlyClick.
        if (m_cutScenePlaying)
            PostStepNextFrame(kEarlyClick);
        break;
    default:
        break;
    }
}

// --- Helpers ---

void cScene80::ShowBoatGroup()
{
    cGUIManager* gui = Gui();
    if (!gui)
        return;
    const int id = GetGroupId(kBoat);
    // Showing the group is not enough, as the curtain must stay above it. The loop moves it down
    // until it is first in the list of shown groups: from curtain, HUD, boat that takes two moves.
    // The count of shown groups limits the loop, so it ends even if the group stops moving.
    gui->ShowGroup(id, false, false);
    std::vector<int> shown;
    for (int guard = gui->GetShownGroupCount(); guard > 0; --guard) {
        shown.clear();
        gui->GetShownGroupIds(shown);
        if (shown.empty() || shown.front() == id)
            break;
        gui->MoveGroupDown(id);
    }
}

void cScene80::SetCurtainAlpha(float alpha)
{
    if (iGUIComponent* curtain = Component(kCurtainView, kCurtain))
        curtain->SetAlpha(alpha);
}

// Changes the alpha only, so the curtain's group must already be shown by the caller or by an
// earlier step.
void cScene80::FadeCurtain(float from, float to, float seconds)
{
    FadeComponent(Component(kCurtainView, kCurtain), from, to, seconds, -1, kFadeEasing);
}
