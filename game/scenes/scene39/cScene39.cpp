/*
 * Runs the scene where a fairy offers a pendant and the heroine uses it to open a portal to scene
 * 1. Init builds the location and a cut-scene layer, leaving out clips that the record's bits show
 * as already played; Start then restores the state those bits describe or begins the first visit
 * with a flash. From there events carry the story: flash, entry clips, cut-scene, pendant floating
 * over, pendant used, portal, zoom out. Update joins in only where a step depends on a frame of
 * the fairy's clip. Looping motions run in sequence players that Start creates for the visit, so
 * they must exist before a sequence is played.
 */
#include "game/scenes/scene39/cScene39.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/cTutorialController.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/uikit/uiTexts.h"

#include <algorithm>

namespace {

constexpr int kLocation = cScene39::kLocation;
constexpr int kCutSceneLayer = cScene39::kCutSceneLayer;
// Also the layer that the final zoom transforms, so pictures on other layers don't shrink with the
// location.
constexpr int kLocationLayer = 1100;
// Dialogue ids 3007 to 3014 map to slots 0 to 7 of m_players by subtracting this.
constexpr int kFirstVideo = 3007;
// Both frame numbers belong to the fairy's clip, dialogue 3011. The cut-scene comes first, the
// raising of the pendant later.
constexpr int kCutSceneFrame = 633;
constexpr int kRaiseFrame = 1775;

// Control points of the pendant's flight, from the fairy's hands to the heroine. The last point is
// also where the pendant is put directly when the scene is re-entered.
const Vec2 kPendantCurve[4] = {{-0.324f, -0.1722f}, {-0.2148f, -0.1706f}, {-0.1055f, -0.03533f}, {0.003759f, -0.03233f}};
const Vec2 kHeroinePolygon[4] = {{-0.3962f, 0.3872f}, {-0.1797f, -0.333f}, {0.1541f, -0.333f}, {0.333f, 0.3872f}};
// The heroine's hotlink doubles as the portal: once the portal is open, the hotlink takes this
// wider shape.
const Vec2 kPortalPolygon[4] = {{-0.3496f, 0.4172f}, {-0.2007f, -0.3225f}, {0.4323f, -0.321f}, {0.3466f, 0.4157f}};
const Vec2 kStepPolygon[6] = {{0.0579f, 0.4413f},  {0.0564f, 0.0308f},  {-0.2804f, 0.0248f},
                              {-0.2654f, -0.3481f}, {0.3436f, -0.315f}, {0.3451f, 0.4368f}};
// Pivot and angle are shared by the animated reach and by the restored pose in Start, so both
// leave the hand in the same place.
const Vec2 kLeftHandPivot = {-0.0323f, -0.0669f};
constexpr float kLeftHandAngle = 0.4759989f;

// Once the fairy came and the pendant is in the bag, its glow is gone.
constexpr sRestore kRestore[] = {
    sRestore(cScene39::kBitFairyCame, kLocation, 109, 0).OnItem(cScene39::kPendant, kItemFound),
};

cGUIManager* Gui()
{
    return cGUIManager::Instance();
}

} // namespace

cScene39::cScene39() : cHandBuiltScene(39, L"data/scene39/")
{
    SetRestoreRows(kRestore);
    // The zoom timer and the members below are registered here once, and the base class clears
    // them on release. A new pointer to something made for one visit has to be added too, or it
    // outlives its object.
    OwnEventTimer(&m_zoomTimer);
    // This stop is posted seven seconds ahead, so it can still be waiting when the player leaves.
    CancelOnRelease(kStopPortalMelody);
    AddTutorialStep();
    AddHints();
    // The entry clip's voice was loaded with its video.
    UnloadSoundOnRelease(3011);
    ResetOnRelease(m_ripple);
    for (cSequencePlayer** player : {&m_raise, &m_bob, &m_glow, &m_breathe, &m_hand})
        ResetOnRelease(*player);
    for (cLibtheoraPlayer*& player : m_players)
        ResetOnRelease(player);
    ResetOnRelease(m_location);
    ResetOnRelease(m_cutScene);
}

void cScene39::AddTutorialStep()
{
    cTutorialController::sStep step;
    // Only the address is stored here; the texts and pictures of the step are filled in by Init.
    step.record = &m_step;
    step.doneBit = kPendantStepBit;
    step.showEvent = kShowPendantStep;
    step.groupId = GetGroupId(kLocation);
    step.groupArea = {true, -0.3781f, 0.4157f, 0.3676f, -0.327f};
    step.hudArea = {true, -0.4247f, -0.4378f, 0.8518f, -0.5721f};
    // The step is due only between picking the pendant up and using it.
    step.ready = [this] { return PendantFound() && !PendantUsed(); };
    // While the step shows, only the heroine's lower half takes the pendant.
    step.onShow = [this] { SetHeroinePolygon(kStepPolygon, 6); };
    step.onEnd = [this] { RestoreHeroinePolygon(); };
    Tutorial().AddStep(step);
}

// Each answer marks what the player clicks next and holds only while that takes clicks: over the
// cut-scene layer, and while the heroine waits out the pendant's video and the portal's
// opening, there is nothing to hint.
void cScene39::AddHints()
{
    // One answer for each stage: before the fairy has come, while the pendant is on offer, while
    // it is in the bag, and once it is used. The last two both point at the heroine's hotlink,
    // which serves as her and as the portal.
    SetHints({
        sHint(kLocation, [this] { return PendantUsed(); }, sHintReply::World(-0.0293f, 0.0008f)).On(kHeroine),
        sHint(kLocation, [this] { return GetBit(kBitFairyCame) && !PendantFound(); },
              sHintReply::World(0.0098f, -0.0293f))
            .On(kPendant),
        sHint(kLocation, [this] { return PendantFound() && !PendantUsed(); }, sHintReply::World(0.0053f, -0.0278f))
            .On(kHeroine),
        {kLocation, [this] { return !GetBit(kBitFairyCame); }, sHintReply::Keep(0.0098f, -0.0293f)},
    });
}

cScene39::~cScene39() = default;

// --- Init ---

void cScene39::Init()
{
    SetFootstepSurface(2);
    // The ids are the ones played later: 187 when the pendant floats, 188 on entering the portal,
    // 189 when the pendant is used.
    LoadSceneSound(L"187.ogg", 187);
    LoadSceneSound(L"188.ogg", 188);
    LoadSceneSound(L"189.ogg", 189);
    LoadSceneTexts();

    // The location has to be built first, because the cut-scene layer's builder reads the centres
    // of the pendant and its glow from it.
    BuildLocation();
    BuildCutSceneLayer();

    // The tutorial row refers to these two pictures by path. The inventory picture loaded next has
    // the same file name but is another file.
    LoadSceneTexture(L"arrow0.png");
    LoadSceneTexture(L"feys_pendant_big.png");
    GetTextures().Load(L"data/Inventory/feys_pendant_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    FillTutorialRecord();
}

// Builds a clip, keeps its player and ties both to the dialogue system, so that Play(id) finds
// them. The id must lie between 3007 and 3014, since it is turned into an array index without a
// check: 3012 goes to slot 5.
cLibtheoraPlayer* cScene39::AddSceneVideo(cSceneBuilder* b, int id, const wchar_t* video, const wchar_t* texture,
                                          Vec2 position, const wchar_t* sound)
{
    cLibtheoraPlayer* player = AddBuilderVideo(b, DialogueClip(id, video, texture, position, false, sound));
    m_players[id - kFirstVideo] = player;
    if (cGUIMenu* group = Gui() ? Gui()->FindGroup(b->GetGroupId()) : nullptr)
        if (group->HasComponent(id))
            cNPCDialogs::Instance().Bind(id, b->GetGroupId(), player, group->GetComponent(id));
    return player;
}

void cScene39::BuildLocation()
{
    AddSceneGroup(kLocation);
    // Pictures and the skirt mesh get ids counted up from 100 in the order they are added, so 104
    // is the bag, 105 and 106 the right and left hand, 108 the fairy's hands, 109 the medallion,
    // 110 the raised hands, 112 and 113 the pauldrons. The pick-up has its item id instead, so the
    // glow after it is 114. The sequences use these numbers directly, so a picture inserted in
    // between breaks them.
    cSceneBuilder* b = m_location = MakeBuilder(kLocation, 100, kLocationLayer);

    b->AddImage(L"back_a.jpg", pixelToWorld(-128, 0));
    b->AddImage(L"back_b.jpg", pixelToWorld(896, 0));
    SetLinearFilter(b->AddImage(L"jane.png", pixelToWorld(454, 208)));
    // Stays null if the mesh can't be made; Update then skips the ripple.
    m_ripple = nullptr;
    if (cMesh* skirt = b->AddMesh(L"jane_skirt.png", pixelToWorld(452, 425), 128, 128, 16)) {
        m_ripple = &MakeForVisit<cMeshRipple>();
        m_ripple->Init(skirt, 0.0f, 0.0f, 5000.0f, 3.3f, 0.35f, 10.0f, 1);
    }
    SetLinearFilter(b->AddImage(L"jane_bag.png", pixelToWorld(507, 387)));
    SetLinearFilter(b->AddImage(L"jane_hand_right.png", pixelToWorld(525, 409)));
    SetLinearFilter(b->AddImage(L"jane_hand_left.png", pixelToWorld(479, 406)));
    b->AddImageCentred(L"fey_nh.png", {-0.3315f, -0.2819f});
    SetLinearFilter(b->AddImage(L"fey_hands.png", pixelToWorld(231, 456)));
    b->AddImage(L"fey_medalion.png", pixelToWorld(262, 437));
    cWindow* raised = b->AddImage(L"fey_hands_raised.png", pixelToWorld(225, 494));
    raised->SetVisible(false);
    SetLinearFilter(raised);
    b->AddImage(L"fey_hands_mask.png", pixelToWorld(241, 469));
    SetLinearFilter(b->AddImage(L"fey_leaf_pauldron_right.png", pixelToWorld(298, 452)));
    SetLinearFilter(b->AddImage(L"fey_leaf_pauldron_left.png", pixelToWorld(227, 428)));

    sPickUpDesc pendant;
    pendant.itemId = kPendant;
    pendant.file = L"fey_medalion_raised.png";
    pendant.position = pixelToWorld(265, 435);
    pendant.clickEvent = GetPrivateEvent(kPendantClicked);
    if (cWindow* w = b->AddPickUp(pendant)) {
        w->SetSize(pixelSizeToWorld(64, 128));
        // Invisible and disabled until the fairy offers it: Raise makes it appear and Float makes
        // it clickable.
        w->SetVisible(false);
        w->SetEnabled(false);
        SetLinearFilter(w);
        // With the shift the quad runs from x = -0.425 to -0.213, around the pendant's starting x
        // of -0.324, which gives a target much larger than the small picture.
        const float h = pixelSizeToWorld(0, 25).y;
        const Vec2 shift = {-0.327759f, -(0.13987f + h)};
        // Kept relative to the pick-up, so that the area floats with the pendant to the heroine.
        w->SetHitQuad(Vec2{-0.09698f, 0.07593f} + shift, Vec2{-0.09698f, -0.1496f} + shift,
                      Vec2{0.115f, -0.1526f} + shift, Vec2{0.1135f, 0.07743f} + shift, true);
    }
    cWindow* glow = b->AddImage(L"fey_medalion_light.png", pixelToWorld(258, 476));
    glow->SetVisible(false);
    SetLinearFilter(glow);

    // The size of 0.1 is only nominal; the quad set next decides where the hotlink reacts.
    if (cHotlink* h = b->AddHotlink({kHeroine, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.0f, 0.0f})) {
        h->SetHitQuad(kHeroinePolygon[0], kHeroinePolygon[1], kHeroinePolygon[2], kHeroinePolygon[3], false);
        h->SetEventTag(kItemTargetTag);
        h->SetClickEvent(GetPrivateEvent(kHeroineClicked));
    }

    const Vec2 heroine = {-0.03232f, 0.09398f};
    const Vec2 heroineCentre = {0.0158f, 0.0444f};
    const Vec2 fairy = {-0.4097f, -0.005262f};
    // Gives both clips of the heroine the same centre, so that she doesn't jump when the entry
    // clip gives way to the idle one.
    auto centre = [&](int id) {
        if (iGUIComponent* w = FindComponent(kLocation, id))
            w->SetCentre(heroineCentre);
    };
    // Some clips below are built only on certain visits. Clearing the slots makes GetVideoPlayer
    // return null for those left out.
    std::fill(std::begin(m_players), std::end(m_players), nullptr);
    // The bit is still clear here on the first visit, because Start sets it only after Init has
    // built everything.
    if (!GetBit(kBitFairyCame)) {
        AddSceneVideo(b, 3010, L"jane_entry_video.ogv", L"scene39_scene_jane_dialog", heroine);
        centre(3010);
        AddSceneVideo(b, 3011, L"fey_entry_video.ogv", L"scene39_scene_fey_dialog", fairy, L"fey_entry_video.ogg");
    }
    AddSceneVideo(b, 3012, L"jane_idle.ogv", L"scene39_jane_idle", heroine);
    centre(3012);
    if (!GetBit(kBitTransitionSeen))
        AddSceneVideo(b, 3008, L"interplanetary_transition1.ogv", L"scene39_scene_transition1", pixelToWorld(-128, 0));
    AddSceneVideo(b, 3009, L"interplanetary_transition2.ogv", L"scene39_scene_transition2", pixelToWorld(-128, 0));
    AddSceneVideo(b, 3013, L"fey_idle.ogv", L"scene39_fey_idle", fairy);

    // The flash is a full-screen picture blended additively and starting at alpha 0. If its
    // texture can't be found, the window still gets the scene's size of 1280 by 768 pixels.
    if (!GetBit(kBitFlashSeen)) {
        const wchar_t* bloom = L"data/scene39/bloom.jpg";
        GetTextures().Load(bloom, plat::PixelFormat::A8R8G8B8, nullptr);
        if (cWindow* flash = Gui() ? Gui()->AddWindow(GetGroupId(kLocation)) : nullptr) {
            cTexture* t = FindTexture(bloom);
            flash->Init(0, 9999, t, pixelToWorld(-128, 0), t ? t->GetWorldSize() : pixelSizeToWorld(1280, 768));
            flash->SetAlpha(0.0f);
            SetAdditiveBlend(flash);
        }
    }
    // Black cover for leaving through the portal, transparent until kCoverFront fades it in.
    if (cHotlink* cover = b->AddHotlink({3501, 0.0f, pixelSizeToWorld(1280, 768).x, pixelSizeToWorld(1280, 768).y,
                                         -1, pixelToWorld(-128, 0).x, pixelToWorld(-128, 0).y}))
        cover->SetColour(0.0f, 0.0f, 0.0f);

    if (!GetBit(kBitFairyCame)) {
        LoadSceneSound(L"fey_entry_video_SFX.ogg", 39000);
        LoadSceneSound(L"melody2.ogg", kEntryMelody);
    }
    if (!GetBit(kBitTransitionSeen))
        LoadSceneSound(L"melody3.ogg", kPortalMelody);
}

void cScene39::BuildCutSceneLayer()
{
    AddSceneGroup(kCutSceneLayer);
    cSceneBuilder* b = m_cutScene = MakeBuilder(kCutSceneLayer, 200, 0);
    const Vec2 size = pixelSizeToWorld(1280, 1024);
    if (cHotlink* cover = b->AddHotlink({3502, 0.0f, size.x, size.y, -1, pixelToWorld(-128, 0).x,
                                         pixelToWorld(-128, 0).y})) {
        cover->SetColour(0.0f, 0.0f, 0.0f);
        cover->SetVisible(false);
    }
    if (!GetBit(kBitFairyCame))
        AddSceneVideo(b, 3014, L"cutscene.ogv", L"scene39_cutscene", pixelToWorld(0, 80));
    if (!GetBit(kBitPendantUsed))
        AddSceneVideo(b, 3007, L"jane_uses_pendant.ogv", L"scene39_jane_uses_pendant", pixelToWorld(0, 0));

    // Offset from the pendant to its glow, so the glow can fly along the same curve. It is zero if
    // either one doesn't exist.
    const Vec2 d = [&] {
        iGUIComponent* glow = FindComponent(kLocation, 114);
        iGUIComponent* pendant = FindComponent(kLocation, 109);
        return glow && pendant ? glow->GetCentre() - pendant->GetCentre() : Vec2{0.0f, 0.0f};
    }();
    iGUIComponent* glow = FindComponent(kLocation, 114);
    // The first point is the glow's own centre and not the shifted curve, so the flight begins
    // without a jump. The others are the pendant's points plus the offset, and the end point gets
    // a further correction of 8 and -5 pixels.
    m_glowCurve[0] = glow ? glow->GetCentre() : kPendantCurve[0];
    for (int i = 1; i < 4; ++i)
        m_glowCurve[i] = kPendantCurve[i] + d;
    m_glowCurve[3] = m_glowCurve[3] + pixelSizeToWorld(8, -5);
}

void cScene39::FillTutorialRecord()
{
    static constexpr sTutorialRow kRow{
        .panelX = 300, .panelY = 210, .bodyKey = L"tutorial4", .bodyY = 68, .bodyFont = 101006,
        .secondKey = L"tutorial4a", .secondY = -110,
        .anim2 = {.files = {L"data/scene39/feys_pendant_big.png"}, .y = -30, .duration = 1.25f},
        .marker1 = {L"data/scene39/arrow0.png", 100, -200}, .onTop = 1};
    FillTutorialParams(m_step, kRow, GetUITextTable());
}

// --- Start ---

void cScene39::MakePlayers()
{
    // Each step returns its length in seconds, after which the player goes on. Raising and
    // reaching run once; bobbing, glowing and breathing repeat. The bob's two steps of 0.01 and
    // -0.01 cancel out, so the pendant doesn't wander off.
    m_raise = &MakeSequencePlayer(false, -1);
    m_raise->AddStep({[this](int, int) { return Raise(false); }, 0, -1});
    m_raise->AddStep({[this](int, int) { return Float(false); }, 0, -1});
    m_bob = &MakeSequencePlayer(true, -1);
    m_bob->AddStep({[this](int, int) { return Bob(0.01f); }, 0, -1});
    m_bob->AddStep({[this](int, int) { return Bob(-0.01f); }, 0, -1});
    m_glow = &MakeSequencePlayer(true, -1);
    m_glow->AddStep({[this](int, int) { return Glow(0.6f); }, 0, -1});
    m_glow->AddStep({[this](int, int) { return Glow(1.0f); }, 0, -1});
    m_breathe = &MakeSequencePlayer(true, -1);
    m_breathe->AddStep({[this](int, int) { return Breathe(); }, 0, -1});
    m_hand = &MakeSequencePlayer(false, -1);
    m_hand->AddStep({[this](int, int) { return Reach(); }, 0, -1});
}

void cScene39::Start()
{
    ShowSceneGroup(kLocation);
    PostLocationMode(GetPrivateEvent(kBackToRoom));
    PostSceneStateChanged();

    // Someone who has already gone through the portal is sent on to scene 1. There is no return
    // here, so the rest of Start still runs.
    if (GetBit(kBitThroughPortal)) {
        SetFootstepSurface(-1);
        GoToScene(1);
    }
    // Must come before Raise and Float below, which use the glow and bob players right away.
    MakePlayers();
    m_breathe->Rewind();
    m_breathe->Advance(0.0f);

    // The fairy has come but the pendant was left behind: the scene jumps to the end of the
    // raising, with the pendant floating beside the heroine and ready to be picked up.
    if (GetBit(kBitFairyCame) && !PendantFound()) {
        PostStep(kPendantReady);
        Play(3013);
        Play(3012);
        Raise(true);
        Float(true);
    } else if (GetBit(kBitFairyCame)) {
        Play(3013);
        Play(3012);
        // The reach isn't played again on this path, so the left hand is turned to its final angle
        // directly.
        if (iGUIComponent* hand = FindComponent(kLocation, 106))
            hand->SetRotationAboutPivot(kLeftHandAngle, kLeftHandPivot);
    }
    RestoreFromRecord();
    // The portal is already open: its loop plays, the cursor points north and the heroine's idle
    // clip, started just above, is stopped again.
    if (GetBit(kBitPendantUsed)) {
        Play(3009);
        if (iGUIComponent* heroine = FindComponent(kLocation, kHeroine)) {
            heroine->SetHoverEvent(EVT_CURSOR_NORTH);
            heroine->SetDragOverEvent(EVT_CURSOR_NORTH);
        }
        SetHeroinePolygon(kPortalPolygon, 4);
        StopDialogue(3012);
        PostBackTarget(-1);
    }
    PlaySceneSoundSet(105015, 105054);
    if (!GetBit(kBitFairyCame)) {
        // Set only now, after the build and the restoring have seen the bit clear. Setting it
        // earlier would leave out the entry clips.
        SetBit(kBitFairyCame);
        Play(3013);
        cEventQueue::Instance().Post(kFlash, nullptr, -1, 0.0f);
    } else {
        PostTutorialCheck();
    }
    // These members outlive a visit, so their progress has to be reset each time.
    m_raiseStarted = false;
    m_commentToggle = 0;
    m_cutSceneStarted = false;
}

// --- Update ---

void cScene39::Update()
{
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    if (dialogs.IsPlaying(3011)) {
        const int frame = VideoFrameNumber(GetVideoPlayer(3011));
        // Compares with "greater than" plus a flag, because updates don't land on every video
        // frame. An exact match could be skipped, and without the flag the layer would be shown
        // again on each update.
        if (!m_cutSceneStarted && frame > kCutSceneFrame) {
            m_cutSceneStarted = true;
            if (Gui())
                Gui()->ShowGroup(GetGroupId(kCutSceneLayer), false, false);
            Play(3014);
            FadeIn(kCutSceneLayer, 3502, 0.5f);
            // The step comes 0.3 seconds before the clip ends, at 9.7 for a clip of 10 seconds.
            // The lower limit keeps the delay from going negative for a very short clip.
            PostStep(kCutSceneFade, std::max(0.0f, VideoDuration(GetVideoPlayer(3014)) - 0.3f));
        }
        if (!m_raiseStarted && frame > kRaiseFrame)
            StartRaise();
    }
    if (m_ripple)
        m_ripple->UpdateLongWave();
}

// --- Release ---

// --- Helpers ---

cLibtheoraPlayer* cScene39::GetVideoPlayer(int dialogueId) const
{
    // Ids outside 3007 to 3014 give null: 3015, for example, becomes index 8 and is refused.
    const int i = dialogueId - kFirstVideo;
    return i >= 0 && i < 8 ? m_players[i] : nullptr;
}

void cScene39::Play(int dialogueId)
{
    cNPCDialogs::Instance().Play(dialogueId);
}

void cScene39::StopDialogue(int dialogueId)
{
    cNPCDialogs::Instance().Stop(dialogueId);
}

void cScene39::FadeIn(int k, int id, float seconds, float to)
{
    iGUIComponent* c = FindComponent(k, id);
    if (!c)
        return;
    // Alpha goes to 0 before the component is made visible, so it can't show at its old strength
    // before the fade begins.
    c->SetAlpha(0.0f);
    c->SetVisible(true);
    if (cGUITransform* t = TransformOf(c))
        t->Fade(0.0f, to, seconds, -1, 0, 0.0f, false);
}

void cScene39::FadeTo(int k, int id, float to, float seconds, int endEvent, int easing)
{
    // The caller gives no starting alpha; -1 is passed in its place, unlike FadeIn, which begins
    // at 0.
    FadeComponent(FindComponent(k, id), -1.0f, to, seconds, endEvent, easing);
}

void cScene39::SetHeroinePolygon(const Vec2* points, int count)
{
    iGUIComponent* heroine = FindComponent(kLocation, kHeroine);
    // Fewer than four points are ignored and the old shape stays, since the first four are needed
    // for the quad.
    if (!heroine || count < 4)
        return;
    // Cleared first, so that no points of the six-point tutorial shape remain when a four-point
    // one follows.
    heroine->ClearHitPolygon();
    heroine->SetHitQuad(points[0], points[1], points[2], points[3], false);
    for (int i = 4; i < count; ++i)
        heroine->AddHitPoint(points[i], false);
}

void cScene39::RestoreHeroinePolygon()
{
    SetHeroinePolygon(kHeroinePolygon, 4);
}

bool cScene39::PendantFound() const
{
    // This asks for the state of the item, which is kept apart from the scene's own bits for the
    // pendant being taken or used.
    return IsItemFound(kPendant);
}

bool cScene39::PendantUsed() const
{
    return IsItemUsed(kPendant);
}

// --- Sequences ---

void cScene39::StartRaise()
{
    // Set before the early return below, so that Update and kCutSceneEnded don't try again.
    m_raiseStarted = true;
    // A pendant already in the bag (only a skipped story order gets there) is not offered twice.
    if (PendantFound())
        return;
    m_raise->Rewind();
    m_raise->Advance(0.0f);
}

float cScene39::Raise(bool instant)
{
    // The instant form is for re-entering the scene: the same changes with zero length, so that
    // both ways end in the same state.
    const float s = instant ? 0.0f : 0.3f;
    // The raised hands, the glow and the pick-up replace the lowered hands and the medallion
    // painted on them.
    FadeIn(kLocation, 110, s);
    FadeTo(kLocation, 108, 0.0f, s);
    FadeIn(kLocation, 114, s);
    FadeIn(kLocation, kPendant, s);
    FadeTo(kLocation, 109, 0.0f, s);
    Show(kLocation, 114, true);
    // The heroine takes no clicks while the pendant is on offer; kPendantClicked enables her
    // again.
    Enable(kLocation, kHeroine, false);
    m_glow->Rewind();
    // The pulse waits for the fade-in, since both change the glow's alpha.
    m_glow->Advance(s);
    return instant ? 0.0f : 0.6f;
}

float cScene39::Float(bool instant)
{
    const float s = instant ? 0.0f : 2.5f;
    RestartSound(187);
    if (!instant) {
        m_hand->Rewind();
        m_hand->Advance(0.3f);
    }
    // The raised hands sink after 2 seconds, half a second before the pendant arrives.
    PostStep(kHandsDown, instant ? 0.0f : 2.0f);
    Enable(kLocation, kPendant, true);
    for (int id : {114, kPendant}) {
        iGUIComponent* w = FindComponent(kLocation, id);
        cGUITransform* t = TransformOf(w);
        if (!t)
            continue;
        const Vec2* curve = id == 114 ? m_glowCurve : kPendantCurve;
        // Puts the pieces where the animated flight would end: on the curve's last point and at
        // 1.4 times their size.
        if (instant) {
            w->SetCentre(curve[3]);
            w->SetSizeKeepCentre(*w->GetSize() * 1.4f);
        } else {
            t->MoveAlongBezier(curve[0], curve[1], curve[2], curve[3], s, -1, 103, true, 0.0f);
            t->Scale({1.0f, 1.0f}, {1.4f, 1.4f}, s, -1, 103, 0.0f);
        }
    }
    m_bob->Rewind();
    // Bobbing reads the current centre, so it must begin only after the flight, at 2.5 seconds.
    // The lower limit of 0.01 covers the instant form, where the length is zero.
    m_bob->Advance(std::max(s, 0.01f));
    return 0.0f;
}

float cScene39::Bob(float dy)
{
    // Once the pendant is taken nothing moves any more, but the step still returns its length, so
    // the loop keeps its normal pace.
    if (GetBit(kBitPendantTaken))
        return 1.5f;
    for (int id : {114, kPendant}) {
        iGUIComponent* w = FindComponent(kLocation, id);
        if (cGUITransform* t = TransformOf(w)) {
            const Vec2 c = w->GetCentre();
            t->Move(c, c + Vec2{0.0f, dy}, 1.5f, -1, 13, true, 0.0f);
        }
    }
    return 1.5f;
}

float cScene39::Glow(float to)
{
    // Called in turn with 0.6 and 1.0, so a full pulse takes 6 seconds.
    FadeTo(kLocation, 114, to, 3.0f);
    return 3.0f;
}

float cScene39::Breathe()
{
    // Moves the two pauldrons and whichever pair of hands is showing. The hidden pair is skipped.
    for (int id : {113, 112, 108, 110}) {
        iGUIComponent* w = FindComponent(kLocation, id);
        if (!w || ((id == 108 || id == 110) && !w->IsVisible()))
            continue;
        if (cGUITransform* t = TransformOf(w)) {
            const Vec2 c = w->GetCentre();
            t->Move(c, c + Vec2{0.0f, 0.002f}, 2.5f, -1, 125, true, 0.0f);
        }
    }
    // One second more than the movement of 2.5 seconds, which leaves a pause between breaths.
    return 3.5f;
}

float cScene39::Reach()
{
    struct sTurn {
        int id;
        Vec2 pivot;
        float angle;
    };
    // Left hand, right hand and bag turn together, each about its own pivot. Every turn begins at
    // angle 0, so this is meant to run from the untouched pose.
    for (const sTurn& turn : {sTurn{106, kLeftHandPivot, kLeftHandAngle}, sTurn{105, {0.0474f, -0.0594f}, -0.15f},
                              sTurn{104, {0.0098f, -0.0459f}, -0.05f}})
        if (cGUITransform* t = TransformOf(FindComponent(kLocation, turn.id)))
            t->RotateAboutPivot(turn.pivot, 0.0f, turn.angle, 1.5f, -1, 103, 0.0f);
    return 0.0f;
}

// --- Events ---

void cScene39::OnBagSlotClicked()
{
    if (!PendantFound() || PendantUsed())
        return;
    // With the panel open a click on any slot completes the step. Without it, only holding the
    // pendant does, and the pending event is cancelled so that the panel doesn't open after the
    // player has already understood.
    if (cTutorialController::IsPanelShown()) {
        Tutorial().Complete(0);
    } else if (IsHolding(kPendant)) {
        cEventQueue::Instance().CancelPending(kShowPendantStep);
        Tutorial().Complete(0);
    }
}

void cScene39::OnMouseUp()
{
    if (PendantFound())
        return;
    iGUIComponent* pendant = FindComponent(kLocation, kPendant);
    const Vec2 mouse = getMouseWorldPos();
    // Releasing the button anywhere but over the pendant brings the reminder to take it. This goes
    // on until the item is found.
    if (!pendant || !pendant->IsMouseOver(mouse.x, mouse.y))
        ShowComment(L"must_take_medallion");
}

void cScene39::OnBack()
{
    PostTutorialCheck();
}

void cScene39::OnSharedEvent(int eventId, void* data, int param)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        // The entry melody fades with dialogue 3011 (Intro).
        if (!data && sound.IsSceneMusicPlaying(kEntryMelody))
            ReportMissingData(532);
        break;
    case EVT_SCENE_SOUND_STOPPED:
        // Either melody gives the music back, even one the other has replaced.
        if ((param == kEntryMelody || param == kPortalMelody) && Intro().IsMusicHeld())
            Intro().ReturnMusic();
        break;
    case EVT_BAG_SLOT_CLICK:
        OnBagSlotClicked();
        break;
    case EVT_MOUSE_LEFT_UP:
        OnMouseUp();
        break;
    case kStopPortalMelody:
        sound.StopSceneMusic(kPortalMelody, 0.5f);
        break;
    case kFlash:
        // The flash is played once per record. If the event comes again, the window is only
        // hidden.
        if (GetBit(kBitFlashSeen)) {
            Show(kLocation, 9999, false);
            break;
        }
        // Input stays locked through both fades, 0.2 seconds up and 1 second down, and is released
        // only by kFlashDone. Each fade triggers the next step through its end event, so those
        // events must be kept.
        LockInput(true);
        SetBit(kBitFlashSeen);
        if (cGUITransform* t = TransformOf(FindComponent(kLocation, 9999)))
            t->Fade(0.0f, 0.3f, 0.2f, kFlashBack, 110, 0.0f, false);
        break;
    case kFlashBack:
        FadeTo(kLocation, 9999, 0.0f, 1.0f, kFlashDone);
        break;
    case kFlashDone:
        LockInput(false);
        PostStep(kEntryVideos);
        break;
    default:
        break;
    }
}

void cScene39::OnStep(int k, void* data, int param)
{
    cEventQueue& queue = cEventQueue::Instance();
    iGUIComponent* heroine = FindComponent(kLocation, kHeroine);
    switch (k) {
    case kBackToRoom:
        GoToScene(40);
        break;
    case kTransition1:
        FadeIn(kLocation, 3008, 1.0f);
        Play(3008);
        // The loop behind the portal begins one second before the first clip ends, so its
        // one-second fade-in is finished just in time.
        PostStep(kTransition2, std::max(0.0f, VideoDuration(GetVideoPlayer(3008)) - 1.0f));
        queue.Post(kStopPortalMelody, nullptr, -1, 7.0f);
        break;
    case kTransition2:
        if (iGUIComponent* w = FindComponent(kLocation, 3008))
            w->SetAlpha(0.0f);
        if (cGUIMenu* group = Gui() ? Gui()->FindGroup(GetGroupId(kLocation)) : nullptr) {
            // The order matters: the portal loop is raised first and the fairy after it, so that
            // she stays in front.
            if (group->HasComponent(3009))
                group->RaiseComponent(3009);
            if (group->HasComponent(3013))
                group->RaiseComponent(3013);
        }
        FadeIn(kLocation, 3009, 1.0f);
        Play(3009);
        break;
    case kPendantVideoDone:
        PostStep(kTransition1);
        if (heroine) {
            // The cursor changes at once, but the heroine was disabled for the video and takes
            // clicks again only with kPortalReady, three seconds later.
            heroine->SetHoverEvent(EVT_CURSOR_NORTH);
            heroine->SetDragOverEvent(EVT_CURSOR_NORTH);
        }
        PostStep(kPortalReady, 3.0f);
        Show(kCutSceneLayer, 3502, false);
        // The layer shown for the pendant video would otherwise keep every click from the portal.
        if (Gui())
            Gui()->HideGroup(GetGroupId(kCutSceneLayer));
        break;
    case kPendantVideo:
        Intro().PlayMelody(kPortalMelody, cDialogueIntro::kNoDialogue);
        if (Gui())
            Gui()->ShowGroup(GetGroupId(kCutSceneLayer), false, false);
        FadeIn(kCutSceneLayer, 3007, 0.5f);
        Play(3007);
        if (heroine)
            heroine->SetEnabled(false);
        // Nothing but this timed step ends the pendant's video, so the delay has to match the
        // clip's length.
        PostStep(kPendantVideoDone, VideoDuration(GetVideoPlayer(3007)));
        FadeIn(kCutSceneLayer, 3502, 0.5f);
        break;
    case kHeroineClicked:
        // Three cases: the portal is open and is entered, the pendant is in hand and is used, or
        // the player gets a hint. The first must be tested first, because the same hotlink serves
        // both purposes.
        if (GetBit(kBitPendantUsed)) {
            PostStep(kIntoPortal);
        } else if (IsHolding(kPendant)) {
            RestartSound(189);
            SetBit(kBitPendantUsed);
            UseHeldItem();
            PostBackTarget(-1);
            PostStep(kPendantVideo);
        } else {
            ShowComment(m_commentToggle == 0 ? L"must_use_medallion_2" : L"must_use_medallion_1");
            // Switches between the two comments, starting with the second text on each visit.
            m_commentToggle = m_commentToggle ? 0 : 1;
        }
        break;
    case kPendantReady:
        // Sets the same pictures that Raise fades between, but directly by visibility.
        for (int id : {108, 109})
            Show(kLocation, id, false);
        for (int id : {110, kPendant, 114})
            Show(kLocation, id, true);
        break;
    case kPendantClicked:
        cSoundEngine::Instance().StopSfx(187, 0.25f);
        // Stops the bobbing, which tests this bit before each move.
        SetBit(kBitPendantTaken);
        if (heroine)
            heroine->SetEnabled(true);
        // The pick-up's click comes here first; its data and parameter are passed on unchanged so
        // that the item is really collected.
        queue.Post(EVT_COLLECT_ITEM, data, param, 0.0f);
        Show(kLocation, 114, false);
        break;
    case kHandsDown:
        // Swaps the raised hands for the lowered ones. The painted medallion isn't brought back,
        // as the pendant has left the fairy.
        FadeTo(kLocation, 110, 0.0f, 0.3f);
        FadeIn(kLocation, 108, 0.3f);
        break;
    case kPortalReady:
        if (heroine)
            heroine->SetEnabled(true);
        SetHeroinePolygon(kPortalPolygon, 4);
        break;
    case kEntryVideos:
        Intro().PlayMelody(kEntryMelody, 3011);
        // The idle clip is stopped before the entry clips start, since the fairy would otherwise
        // be shown twice.
        StopDialogue(3013);
        Play(3011);
        Play(3010);
        break;
    case kNewBreath:
        // The player exists only from Start until release, so a step arriving outside that time
        // does nothing.
        if (m_breathe) {
            m_breathe->Rewind();
            m_breathe->Advance(0.0f);
        }
        break;
    case kCutSceneEnded:
        StopDialogue(3014);
        StopDialogue(3010);
        Play(3013);
        Play(3012);
        if (Gui())
            Gui()->HideGroup(GetGroupId(kCutSceneLayer));
        if (iGUIComponent* cover = FindComponent(kCutSceneLayer, 3502)) {
            cover->SetVisible(false);
            cover->SetAlpha(0.0f);
        }
        // Makes sure that the pendant is offered even if the fairy's clip ended before Update saw
        // its raising frame.
        if (!m_raiseStarted)
            StartRaise();
        break;
    case kHideCutSceneLayer:
    case kCutSceneHidden:
        // Both steps hide the layer; only this one also hides the black cover.
        if (k == kCutSceneHidden)
            Show(kCutSceneLayer, 3502, false);
        if (Gui())
            Gui()->HideGroup(GetGroupId(kCutSceneLayer));
        break;
    case kZoomTick: {
        // Slot 0 holds the zoom, slots 1 and 2 the offset. At an eased progress of 0.5 the zoom is
        // 1 - 0.45 * 0.5 = 0.775 and the vertical offset -0.025.
        const float t = Ease(m_zoomTimer.GetProgress(), 122, 1.0f);
        const float zoom = m_zoomFrom[0] + (m_zoomTo[0] - m_zoomFrom[0]) * t;
        const Vec2 offset = {m_zoomFrom[1] + (m_zoomTo[1] - m_zoomFrom[1]) * t,
                             m_zoomFrom[2] + (m_zoomTo[2] - m_zoomFrom[2]) * t};
        SetLayerTransform(kLocationLayer, kLocationLayer, zoom, offset);
        break;
    }
    case kIntoPortal:
        SetFootstepSurface(-1);
        RestartSound(188);
        // Recorded at the start of the zoom, so a later entry into this scene leads on to scene 1.
        SetBit(kBitThroughPortal);
        if (heroine)
            heroine->SetEnabled(false);
        m_zoomFrom[0] = 1.0f;
        m_zoomFrom[1] = 0.0f;
        m_zoomFrom[2] = 0.0f;
        m_zoomTo[0] = 0.55f;
        m_zoomTo[1] = 0.0f;
        m_zoomTo[2] = -0.05f;
        // Ticks every 0.01 seconds for 2 seconds and then sends the event that changes to scene 1.
        m_zoomTimer.Start(2.0f, 0.01f, GetPrivateEvent(kZoomTick), nullptr, -1, GotoSceneEvent(1));
        // 1.7 seconds plus the cover's fade of 0.3 make 2, so the screen is fully black just as
        // the scene changes. Adjust all three together.
        PostStep(kCoverFront, 1.7f);
        break;
    case kCoverFront:
        if (cGUIMenu* group = Gui() ? Gui()->FindGroup(GetGroupId(kLocation)) : nullptr)
            if (group->HasComponent(3501))
                group->MoveComponentToFront(3501);
        FadeTo(kLocation, 3501, 1.0f, 0.3f);
        break;
    case kCutSceneFade:
        // The cover is made transparent first and hidden together with its layer in the next step.
        if (iGUIComponent* cover = FindComponent(kCutSceneLayer, 3502))
            cover->SetAlpha(0.0f);
        PostStep(kCutSceneHidden);
        break;
    default:
        break;
    }
}
