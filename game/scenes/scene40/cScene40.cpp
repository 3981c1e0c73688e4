/*
 * Runs a playable room with two close-ups, one where a picture falls and yields a photograph and a
 * key, the other with a door handle that only rattles. Init builds the windows and fills the
 * tutorial records, then Start makes the sequence players and replays what the saved bits say has
 * already happened. Clicks, timers and sequences all arrive as private steps in OnStep, so a live
 * action and its restoration on re-entry often share one branch. Windows are found by number, and
 * those numbers follow the order of the Add calls in the Build methods. Closing the frame close-up
 * brings the advisor, whose scene moves the camera and turns the stairs into the exit.
 */
#include "game/scenes/scene40/cScene40.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/uikit/uiTexts.h"

#include <algorithm>
#include <cmath>

namespace {

// The room's builder and its dust emitters use this layer, and Update transforms it alone, so
// camera moves carry them together while the close-ups on layer 0 stay still.
constexpr int kRoomLayer = 1000;
constexpr int kRoom = cScene40::kRoom;
constexpr int kFrameCloseUp = cScene40::kFrameCloseUp;
constexpr int kDoorCloseUp = cScene40::kDoorCloseUp;

constexpr int kTutorialFont = 101007;
constexpr float kPi = 3.14159265358979f;
// In radians this is kPi / 4 - 0.1: 0.7853982 - 0.1 = 0.6853982. The two middle steps of the
// handle's sequence swing between the two angles.
constexpr float kRattleAngle = 0.6853982f; // a quarter turn less a tenth
constexpr float kHandleEasing = 103;

// Control points of the picture's fall. The first equals the centre at which BuildFrameCloseUp
// places the picture, and the last is where PutFallen puts it on re-entry, so the three places
// must change together.
const Vec2 kFlight[4] = {{-0.1782f, 0.1947f}, {0.08645f, 0.2323f}, {0.09247f, -0.0218f}, {0.09848f, -0.1616f}};
// Shared by PictureTilt, which animates to it, and PutFallen, which sets it at once.
const Vec2 kFallenScale = {0.78f, 0.83f};
// The small slide after landing. PictureLand animates it and Start adds it directly, so a restored
// close-up matches one that was just played.
const Vec2 kLandingNudge = {0.01f, -0.005f};
const Vec2 kHandlePivot = {0.1406f, -0.0128f};

// Accepts null, so the result of Group() can be passed straight in.
void WholeScreen(cGUIMenu* group)
{
    if (group)
        group->SetRect(-1.0f, 1.0f, 1.0f, -1.0f);
}

cGUIMenu* Group(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(id) : nullptr;
}

void HideGroup(int id)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->HideGroup(id);
}

bool IsGroupShown(int id)
{
    const cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(id);
}

// What a solved step shows when the room is entered again.
constexpr sRestore kRestore[] = {
    {cScene40::kBitAdvisorCame, kRoom, 1, -1, 0},
    {cScene40::kBitAdvisorCame, kRoom, 102, 1},
    {cScene40::kBitPictureFell, kFrameCloseUp, 4, -1, 0},
};

// Every point but the last of the hit polygon, then the last one appended.
void SetStairsPolygon(iGUIComponent* stairs, float topY, float middleX, float middleY)
{
    // Builds a five-point shape: four points from the quad and one appended. It runs when the room
    // is built and again in MakeNorthwestExit on the same hotlink, hence the clearing first.
    if (!stairs)
        return;
    stairs->ClearHitPolygon();
    stairs->SetHitQuad({-0.4503f, 0.4022f}, {-0.4503f, topY}, {middleX, middleY}, {0.2864f, 0.1045f}, false);
    stairs->AddHitPoint({0.2744f, 0.2834f}, false);
}

} // namespace

cScene40::cScene40()
    : cHandBuiltScene(40, L"data/scene40/")
    , m_camera(ScenePrivateEvent(40, kCameraNext), ScenePrivateEvent(40, kCameraEnded))
{
    // Both timers are handed to the base so that they belong to the scene's visit. The camera
    // reports back through the two private events given to its constructor.
    OwnEventTimer(&m_tiltTimer);
    OwnEventTimer(&m_camera.GetTimer());
    SetFootstepSurface(1);
    SetRestoreRows(kRestore);
    // The builder's video registered the advisor's voice under the dialogue's id.
    UnloadSoundOnRelease(kAdvisorDialogue);
    for (cSceneBuilder** builder : {&m_room, &m_frame, &m_door})
        ResetOnRelease(*builder);
    ResetOnRelease(m_advisorPlayer);
    ResetOnRelease(m_handlePlayer);
    ResetOnRelease(m_picturePlayer);
    // This record is the payload of the EVT_OPEN_ZOOM posted when the bag window closes, so its
    // group must be known before the first visit.
    m_reopenFrame.groupId = GetGroupId(kFrameCloseUp);
    // The conditions overlap: while the picture still hangs, both close-up rows hold. After it has
    // fallen only the second of them does, until the advisor has come.
    SetHints({
        {kRoom, [this] { return !GetBit(kBitAdvisorCame); }, sHintReply::World(-0.4262f, -0.1286f)},
        {kFrameCloseUp, [this] { return !GetBit(kBitPictureFell); }, sHintReply::World(-0.1737f, 0.2082f)},
        {kFrameCloseUp, [this] { return !GetBit(kBitAdvisorCame); }, sHintReply::World(0.1105f, -0.1676f)},
    });
    AddTutorialSteps();
}

cScene40::~cScene40() = default;

// --- Init ---

void cScene40::Init()
{
    // 160 is restarted by HandleTurn and 161 by PictureFall.
    LoadSceneSound(L"160.ogg", 160);
    LoadSceneSound(L"161.ogg", 161);
    m_camera.Clear();
    LoadSceneTexts();

    BuildRoom();
    BuildFrameCloseUp();
    BuildDoorCloseUp();

    // The tutorial rows name these pictures by their full paths, so they are loaded before
    // FillTutorialRecords runs.
    for (const wchar_t* file : {L"arrow0.png", L"arrow1.png", L"arrow2.png", L"turtle_key.png"})
        LoadSceneTexture(file);
    GetTextures().Load(L"data/Inventory/turtle_key_big.png", plat::PixelFormat::A8R8G8B8, nullptr);
    FillTutorialRecords();
}

void cScene40::BuildRoom()
{
    AddSceneGroup(kRoom);
    // Images are numbered from 100 in the order they are added: the light is 102, the broken
    // picture 106 and the whole picture 109. Other methods and the restore rows use these numbers,
    // so an image inserted in the middle shifts all that follow. The advisor's video goes by its
    // dialogue id and takes no number, which keeps 109 right whether or not it is built.
    cSceneBuilder* b = m_room = MakeBuilder(kRoom, 100, kRoomLayer);

    SetLinearFilter(b->AddImage(L"back_a.jpg", pixelToWorld(-128, 0)));
    SetLinearFilter(b->AddImage(L"back_b.jpg", pixelToWorld(896, 0)));
    cWindow* light = b->AddImage(L"upstairs_light.jpg", {-0.4789f, 0.5435f});
    light->SetCentre({-0.09547f, 0.1601f});
    SetLinearFilter(light);
    // Stays hidden until RunAdvisor shows window 102, or the restore row does so on a later visit.
    light->SetVisible(false);
    b->SetClipRect(40, 472, 110, 400, light);
    b->AddBlendedImageSizedCentred(L"ray1.png", {0.545f, -0.0699f}, 605, 537)->SetAlpha(0.4f);
    b->AddBlendedImageSizedCentred(L"ray2.png", {0.7074f, -0.1135f}, 443, 531)->SetAlpha(0.4f);
    b->AddBlendedImageSized(L"light_cover.jpg", {-0.742f, 0.4864f}, 1132, 705)->SetAlpha(0.4f);
    cWindow* broken = b->AddImage(L"broken_picture.png", {-0.3631f, -0.3451f});
    broken->SetVisible(false);
    SetLinearFilter(broken);

    m_advisorPlayer = nullptr;
    // Once the advisor has been played, neither the clip nor its melody is loaded again and the
    // player pointer stays null.
    if (!GetBit(kBitAdvisorPlayed)) {
        LoadSceneSound(L"melody1.ogg", kMelody);
        LoadSceneSound(L"advisor_SFX.ogg", 40000);
        m_advisorPlayer = AddBuilderVideo(b, DialogueClip(kAdvisorDialogue, L"advisor.ogv", L"scene40_fey_video",
                                                          {-0.1f, 0.1646f}, false, L"advisor.ogg"));
        if (iGUIComponent* w = FindComponent(kRoom, kAdvisorDialogue)) {
            w->SetSize(pixelSizeToWorld(515, 515));
            SetLinearFilter(w);
            b->SetClipRect(0, 437, 0, 289, w);
            w->SetCentre({-0.0985f, 0.1646f});
            // Ties the dialogue to this player and window, so that RunAdvisor can start it by id
            // alone.
            cNPCDialogs::Instance().Bind(kAdvisorDialogue, GetGroupId(kRoom), m_advisorPlayer, w);
        }
    }
    // Start sets kBitGreeted, and Init comes before it, so the first visit still finds the bit
    // clear here and loads the voice that the kGreeting step plays.
    if (!GetBit(kBitGreeted))
        LoadSceneSound(L"jane_on_entry.ogg", 111);

    cWindow* web1 = b->AddImageCentred(L"web_mask1.png", {-0.2308f, 0.0774f});
    SetLinearFilter(web1);
    b->SetClipRect(103, 404, 0, 512, web1);
    cWindow* web3 = b->AddImageCentred(L"web_mask3.png", {0.1165f, 0.3616f});
    SetLinearFilter(web3);
    b->SetClipRect(0, 128, 1, 88, web3);
    b->AddImage(L"picture.png", pixelToWorld(226, 425));

    // Hotlinks carry their own numbers, apart from the images: 0, 1 and 2 in the room, 3 in the
    // door close-up, 4 and 5 in the frame close-up. Enable calls and sparkles refer to them by
    // these.
    if (cHotlink* h = b->AddHotlink({0, 0.0f, 0.2797f, 0.2421f, -1, 0.4278f, 0.2203f}))
        h->SetClickEvent(GetPrivateEvent(kComment));
    if (cHotlink* h = b->AddHotlink({1, 0.0f, 0.3578f, 0.215f, EVT_CURSOR_ZOOM, -0.6668f, -0.02631f})) {
        h->SetClickEvent(GetPrivateEvent(kWallPicture));
        h->SetEventTag(kItemTargetTag);
        b->StartSparkleAt(&m_wallSparkle, -0.4217f, -0.1195f, 1);
    }
    AddDustEmitters();
    // The size and position given here are only a start; SetStairsPolygon replaces the hit shape
    // at once.
    if (cHotlink* h = b->AddHotlink({2, 0.0f, 0.1f, 0.1f, EVT_CURSOR_ZOOM, 0.1f, 0.1f})) {
        SetStairsPolygon(h, 0.2909f, 0.06089f, -0.003759f);
        h->SetClickEvent(GetPrivateEvent(kStairs));
        h->SetEventTag(kItemTargetTag);
    }
}

void cScene40::AddDustEmitters()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    const wchar_t* path = L"data/ui/tolv_ho_microparticle.png";
    GetTextures().Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    cTexture* dust = FindTexture(path);

    // One row per emitter. The polygon bounds where particles appear and may have any number of
    // points: five in the first row, four in the second.
    struct sDust {
        int id;
        Vec2 area, startSize, endSize, velocityMin, velocityMax, fade;
        float interval;
        int rate, burst, maxParticles;
        std::vector<Vec2> polygon;
    };
    const sDust table[2] = {
        {61, {0.5f, 0.5f}, {0.008f, 0.012f}, {0.008f, 0.012f}, {-0.008f, -0.008f}, {-0.015f, -0.015f}, {0.2f, 0.8f},
         0.75f, 7, 14, 256,
         {{0.8638f, 0.1827f}, {0.2173f, -0.3285f}, {0.4864f, -0.4563f}, {0.9555f, 0.0233f}, {0.9525f, 0.1812f}}},
        {62, {0.9f, 0.9f}, {0.0069f, 0.01035f}, {0.0075f, 0.01125f}, {-0.008f, -0.008f}, {-0.006f, -0.006f},
         {0.25f, 0.25f}, 1.0f, 3, 7, 768,
         {{0.8863f, 0.2248f}, {0.1767f, -0.3586f}, {0.5871f, -0.4127f}, {0.957f, 0.07142f}}},
    };
    for (const sDust& d : table) {
        cEmitter* e = gui->AddEmitter(GetGroupId(kRoom));
        if (!e)
            continue;
        e->Init(kRoomLayer, d.id, d.area, {0.5706f, -0.1722f}, dust, {2.0f, 3.0f}, d.startSize, d.endSize,
                d.velocityMin, d.velocityMax, d.fade, d.interval, d.rate, d.burst, 0, {255.0f, 255.0f},
                {255.0f, 255.0f}, {255.0f, 255.0f}, d.maxParticles);
        SetLinearFilter(e);
        for (const Vec2& p : d.polygon)
            e->AddSpawnPolygonPoint(p);
        // The denser, slower emitter 62 is dimmed through a multiplier, while 61 is set to full
        // alpha.
        if (d.id == 62)
            e->AddAlphaMultiplier(0.6f, 0);
        else
            e->SetAlpha(1.0f);
        e->Start();
    }
}

void cScene40::BuildFrameCloseUp()
{
    AddSceneGroup(kFrameCloseUp);
    // Numbers start at 130: shadow 131, bare frame 132, picture 133, broken glass 134, cleaned
    // glass 135. The key is added between 132 and 133 but is addressed by its item id, so it does
    // not disturb the count.
    cSceneBuilder* b = m_frame = MakeBuilder(kFrameCloseUp, 130, 0);

    cWindow* back = b->AddImageCentred(L"fd_back.jpg", {0.0f, 0.118f});
    b->SetClipRect(250, 775, 0, 512, back);
    cWindow* shadow = b->AddImage(L"fd_picture_shadow.png", {-0.0038f, -0.0699f});
    SetLinearFilter(shadow);
    shadow->SetVisible(false);
    cWindow* frame = b->AddImageCentred(L"fd_picture_frame.png", {-0.1782f, 0.1947f});
    SetLinearFilter(frame);
    frame->SetVisible(false);

    sSparklingPickUpDesc key;
    key.itemId = kKey;
    key.file = L"fd_turtle_key_inv.png";
    key.sparkle = &m_keySparkle;
    key.position = {0.0654f, -0.121f};
    key.clickEvent = EVT_COLLECT_ITEM;
    if (cWindow* w = b->AddSparklingPickUp(key)) {
        // The key exists from the start but can be neither seen nor taken until the kShowKey step,
        // which runs a frame after the photograph is found.
        w->SetVisible(false);
        w->SetEnabled(false);
    }

    SetLinearFilter(b->AddImageCentred(L"fd_picture.png", {-0.1782f, 0.1947f}));
    // Visible but fully transparent, so PictureLand only has to fade it in. Start sets its alpha
    // to 1 when the picture fell on an earlier visit.
    b->AddImage(L"fd_broken_glass.png", {0.0038f, -0.118f})->SetAlpha(0.0f);
    b->AddImageCentred(L"fd_broken_glass_cleaned.png", {0.109f, -0.1706f})->SetVisible(false);

    if (cHotlink* h = b->AddHotlink({4, 0.0f, 0.218f, 0.221f, EVT_CURSOR_HAND, -0.2849f, 0.3075f})) {
        h->SetClickEvent(GetPrivateEvent(kPictureClicked));
        b->StartSparkleAt(&m_photoSparkle, -0.1722f, 0.1992f, 4);
    }
    if (cHotlink* h = b->AddHotlink({5, 0.0f, 0.1759f, 0.1458f, EVT_CURSOR_HAND, 0.0203f, -0.09698f})) {
        h->SetClickEvent(GetPrivateEvent(kGlassClicked));
        b->StartSparkleAt(&m_glassSparkle, 0.109f, -0.1676f, 5);
        // The kPictureFell step enables it, so the glass cannot be clicked while the picture is
        // still on the wall.
        h->SetEnabled(false);
    }
    b->PostPopupWindow(543, 530, 2001, 510, 310, EVT_ZOOM_CLOSE);
}

void cScene40::BuildDoorCloseUp()
{
    AddSceneGroup(kDoorCloseUp);
    cSceneBuilder* b = m_door = MakeBuilder(kDoorCloseUp, 150, 0);
    cWindow* back = b->AddImageCentred(L"d_back.jpg", {0.0f, 0.091f});
    b->SetClipRect(0, 512, 187, 748, back);
    // The second image of this builder, so its number is 151, the window that HandleTurn rotates.
    SetLinearFilter(b->AddImageCentred(L"d_handle.png", {0.1195f, -0.0143f}));
    if (cHotlink* h = b->AddHotlink({3, 0.0f, 0.1955f, 0.209f, EVT_CURSOR_HAND, 0.03834f, 0.08495f}))
        h->SetClickEvent(GetPrivateEvent(kHandle));
    b->PostPopupWindow(530, 579, 2001, 510, 320, EVT_ZOOM_CLOSE);
}

void cScene40::FillTutorialRecords()
{
    // Row i fills m_steps[i], and AddTutorialSteps adds the steps in the same order. The indices
    // passed to Complete and CompleteStepIfShown count the same way: 1 close-up, 2 key, 3 exit.
    static constexpr sTutorialRow kRows[4] = {
        // The opening question.
        {.bodyKey = L"tutorial0", .bodyY = 36, .yesEvent = kQuestionYes, .yesX = -109, .yesY = -47,
         .noEvent = kQuestionNo, .noX = 109, .noY = -47, .showSkip = 0, .onTop = 1, .passesInput = 0},
        // The close-up.
        {.panelX = 650, .panelY = 290, .bodyKey = L"tutorial1", .bodyY = 52, .bodyFont = kTutorialFont,
         .secondKey = L"tutorial1a", .secondY = -100,
         .anim2 = {.files = {L"data/common/zoom0.png", L"data/common/zoom1.png", L"data/common/zoom2.png"}, .y = -37},
         .marker1 = {L"data/scene40/arrow0.png", -300, -100}},
        // Taking the key.
        {.panelX = 260, .panelY = 263, .bodyKey = L"tutorial2", .bodyY = 62, .bodyFont = kTutorialFont,
         .secondKey = L"tutorial2a", .secondY = -100,
         .anim1 = {.files = {L"data/scene40/turtle_key.png"}, .x = -32, .y = -28},
         .anim2 = {.files = {L"data/common/hand0.png", L"data/common/hand1.png"}, .x = 20, .y = -17},
         .marker1 = {L"data/scene40/arrow1.png", 260, -170}},
        // The exit.
        {.panelX = 260, .panelY = 470, .bodyKey = L"tutorial3", .bodyY = 52, .bodyFont = kTutorialFont,
         .secondKey = L"tutorial3a", .secondY = -89,
         .anim2 = {.files = {L"data/common/north0.png", L"data/common/north1.png", L"data/common/north2.png",
                             L"data/common/north3.png"},
                   .y = -37},
         .marker1 = {L"data/scene40/arrow2.png", 230, 190}},
    };
    for (int i = 0; i < 4; ++i)
        FillTutorialParams(m_steps[i], kRows[i], GetUITextTable());
}

void cScene40::AddTutorialSteps()
{
    // Called from the constructor, before the records have any content. The steps keep pointers to
    // m_steps, which Init fills later, so the array must stay in place.
    cTutorialController& tutorial = Tutorial();
    const cTutorialController::sArea hud = {true, 0.5901f, -0.5225f, 0.742f, -0.5961f};
    cTutorialController::sStep step;
    step.record = &m_steps[0];
    step.showEvent = kShowQuestion;
    tutorial.AddStep(step);

    step = {};
    step.record = &m_steps[1];
    step.doneBit = 3;
    step.showEvent = kShowCloseUpStep;
    step.groupId = GetGroupId(kRoom);
    step.groupArea = {true, -0.6954f, 0.0549f, -0.2218f, -0.3165f};
    step.hudArea = hud;
    tutorial.AddStep(step);

    step = {};
    step.record = &m_steps[2];
    step.doneBit = 4;
    step.showEvent = kShowTakeStep;
    step.groupId = GetGroupId(kFrameCloseUp);
    step.groupArea = {true, 0.0068f, -0.0774f, 0.2067f, -0.2443f};
    step.hudArea = hud;
    step.disableHudPanel = true;
    // The key must lie ready in the close-up on the screen, whether or not a window closing
    // over it still holds the input.
    step.ready = [this] { return IsGroupShown(GetGroupId(kFrameCloseUp)) && GetBit(kBitPhotograph); };
    tutorial.AddStep(step);

    // Each step starts from a blank value. Without this the exit step would inherit the ready
    // condition and disableHudPanel of the key step.
    step = {};
    step.record = &m_steps[3];
    step.doneBit = 5;
    step.showEvent = kShowExitStep;
    step.groupId = GetGroupId(kRoom);
    step.groupArea = {true, -0.2759f, 0.4142f, 0.3706f, -0.1631f};
    step.hudArea = hud;
    tutorial.AddStep(step);
}

// --- Start ---

void cScene40::MakePlayers()
{
    // The turn runs up in 0.4 s, rattles back and forth in 0.15 s each, and returns in 0.4 s, 1.1
    // s in all. The first and last angles are 0, so the handle is ready to be turned again.
    m_handlePlayer = &MakeSequencePlayer(true, 1);
    m_handlePlayer->AddStep({[this](int, int) { return HandleTurn(0.0f, kPi / 4.0f, 0.4f, false); }, 0, -1});
    m_handlePlayer->AddStep({[this](int, int) { return HandleTurn(kPi / 4.0f, kRattleAngle, 0.15f, false); }, 0, -1});
    m_handlePlayer->AddStep({[this](int, int) { return HandleTurn(kRattleAngle, kPi / 4.0f, 0.15f, false); }, 0, -1});
    m_handlePlayer->AddStep({[this](int, int) { return HandleTurn(kPi / 4.0f, 0.0f, 0.4f, true); }, 0, -1});
    // Takes no time itself. It clears m_handleBusy through a step, after which the next click on
    // the handle is accepted.
    m_handlePlayer->AddStep({[this](int, int) {
                                 PostStepNextFrame(kHandleFree);
                                 return 0.0f;
                             },
                             0, -1});

    // PictureFall returns 0, so the pause starts together with the 1 s flight. The pause of 0.13 s
    // and the tilt of 0.87 s then add up to 1 s, and PictureLand begins just as the flight ends.
    // Changing one of these times means changing the others.
    m_picturePlayer = &MakeSequencePlayer(true, 1);
    m_picturePlayer->AddStep({[this](int, int) { return PictureFall(); }, 0, -1});
    m_picturePlayer->AddStep({[](int, int) { return 0.13f; }, 0, -1});
    m_picturePlayer->AddStep({[this](int, int) { return PictureTilt(); }, 0, -1});
    m_picturePlayer->AddStep({[this](int, int) { return PictureLand(); }, 0, -1});
}

void cScene40::Start()
{
    MarkRevealed(39);
    StartPrologue(105017, -1, 105054);

    // The first visit locks input for 1.5 s until the kGreeting step unlocks it and speaks the
    // line. The bit is set at once, so a later visit goes straight to the tutorial check.
    if (GetBit(kBitGreeted)) {
        Tutorial().Check();
    } else {
        LockInput(true);
        SetBit(kBitGreeted);
        PostStep(kGreeting, 1.5f);
    }

    m_commentToggle = 0;
    MakePlayers();
    // A visit left in mid-turn never reaches kHandleFree, so the flag is cleared here or the
    // handle would ignore clicks.
    m_handleBusy = 0;

    // Rebuilds the end state of the fall without playing it: the step swaps the pictures in the
    // room and enables the glass, and the lines below put the picture, glass and shadow where
    // PictureLand would have left them.
    if (GetBit(kBitPictureFell)) {
        PostStep(kPictureFell);
        PutFallen(133, true);
        if (iGUIComponent* glass = FindComponent(kFrameCloseUp, 134)) {
            glass->SetAlpha(1.0f);
            glass->SetCentre(glass->GetCentre() + kLandingNudge);
        }
        if (iGUIComponent* shadow = FindComponent(kFrameCloseUp, 131)) {
            shadow->SetCentre(shadow->GetCentre() + kLandingNudge);
            shadow->SetAlpha(1.0f);
            shadow->SetVisible(true);
        }
    }
    if (GetBit(kBitPhotograph))
        PostStep(kPhotographFound);
    // Done on every visit, whatever the bits say. Window 132 is hidden until the photograph is
    // found, and it then appears exactly where picture 133 came to rest.
    PutFallen(132, true);

    iGUIComponent* wallPicture = FindComponent(kRoom, 1);
    // Covers a visit that ended after the key was taken but before the advisor came. The wall
    // picture is turned off once kBitAdvisorCame is set, so finding it still enabled means the
    // scene is owed.
    if (IsItemFound(kKey) && wallPicture && wallPicture->IsEnabled())
        PostStep(kAdvisor);
    if (GetBit(kBitAdvisorPlayed))
        PostStep(kNorthwestExit);
}

void cScene40::PutFallen(int windowId, bool moved)
{
    iGUIComponent* w = FindComponent(kFrameCloseUp, windowId);
    if (!w)
        return;
    // A motion still running would go on moving the window away from the values set below.
    if (cGUITransform* t = w->GetTransformIfMade())
        t->StopAll();
    // The size is scaled from what the window has now, so this suits a freshly built window, once.
    // A second call would shrink it again, to 0.78 * 0.78 = 0.61 of its width.
    const Vec2 size = *w->GetSize();
    w->SetCentre(kFlight[3]);
    w->SetSizeKeepCentre({size.x * kFallenScale.x, size.y * kFallenScale.y});
    w->SetRotation(kFallenAngle);
    if (moved)
        w->SetCentre(w->GetCentre() + kLandingNudge);
    SetCorners(w, 1.0f);
}

void cScene40::SetCorners(iGUIComponent* window, float p)
{
    // Skews the picture by shifting the texture's u at two corners, with p from 0 (upright) to 1
    // (fallen). At p = 0.5 they are -0.0225 and 1.0225. The tilt timer feeds p during the fall;
    // PutFallen passes 1.
    if (!window)
        return;
    window->SetCornerUV(1, {-0.045f * p, 0.0f});
    window->SetCornerUV(3, {1.0f + 0.045f * p, 0.0f});
}

void cScene40::RestartSparkle(cSparkleRecord& record)
{
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}

// --- Update ---

void cScene40::Update()
{
    Vec2 offset;
    float zoom = 1.0f;
    // The layer is touched only when the camera reports a change, and otherwise keeps its last
    // transform.
    if (m_camera.Update(offset, zoom))
        SetLayerTransform(kRoomLayer, kRoomLayer, zoom, offset);
}

// --- Release ---

void cScene40::Release()
{
    // The kit cancels pending steps only; the camera's steps heard this frame are forgotten too.
    // Its path is cleared before the visit's timers stop.
    cEventQueue& queue = cEventQueue::Instance();
    for (int k : {kCameraPath, kCameraEnded, kCameraNext})
        queue.Consume(GetPrivateEvent(k));
    m_camera.Clear();
    cHandBuiltScene::Release();
}

// --- Sequences ---

float cScene40::PictureFall()
{
    RestartSound(161);
    // Only starts the flight; the 0 returned below lets the next steps of the sequence run
    // alongside it.
    if (cGUITransform* t = TransformOf(FindComponent(kFrameCloseUp, 133)))
        t->MoveAlongBezier(kFlight[0], kFlight[1], kFlight[2], kFlight[3], 1.0f, -1, 110, true, 0.0f);
    return 0.0f;
}

float cScene40::PictureTilt()
{
    if (cGUITransform* t = TransformOf(FindComponent(kFrameCloseUp, 133))) {
        t->Rotate(0.0f, kFallenAngle, 0.87f, -1, 0, 0.0f);
        t->Scale({1.0f, 1.0f}, kFallenScale, 0.87f, -1, 0, 0.0f);
    }
    // The corner skew is not part of the window's transform, so a separate timer of the same 0.87
    // s drives it.
    PostStep(kTiltStart);
    // The shadow's fade lasts 0.15 s, so starting at 0.72 s it is complete at 0.87 s, the moment
    // of landing.
    PostStep(kShadow, 0.72f);
    return 0.87f;
}

float cScene40::PictureLand()
{
    PostStep(kPictureFell);
    FadeComponent(FindComponent(kFrameCloseUp, 134), -1.0f, 1.0f, 0.05f);
    // Glass, picture and shadow slide together, each from its own centre, so their positions
    // relative to one another are kept.
    for (int id : {134, 133, 131}) {
        iGUIComponent* w = FindComponent(kFrameCloseUp, id);
        cGUITransform* t = TransformOf(w);
        if (!t)
            continue;
        const Vec2 centre = w->GetCentre();
        t->Move(centre, centre + kLandingNudge, 0.15f, -1, 111, true, 0.0f);
    }
    return 0.15f;
}

float cScene40::HandleTurn(float from, float to, float seconds, bool comment)
{
    // Only the first step of the turn starts at 0, so the sound plays once per turn. The exact
    // comparison works because that step passes the literal 0.0f.
    if (from == 0.0f)
        RestartSound(160);
    if (cGUITransform* t = TransformOf(FindComponent(kDoorCloseUp, 151)))
        t->RotateAboutPivot(kHandlePivot, from, to, seconds, -1, static_cast<int>(kHandleEasing), 0.0f);
    // Set only for the last step, so the remark comes as the handle starts back, not after it has
    // stopped.
    if (comment)
        PostStep(kHandleComment);
    return seconds;
}

// --- Events ---

void cScene40::OnDialogueEnded(void* data)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // While the melody plays, only the end of the advisor's own dialogue counts: it fades the
    // melody over 0.5 s and lets the tutorial go on. Other dialogues ending meanwhile are ignored.
    if (sound.IsSceneMusicPlaying(kMelody)) {
        if (!data) {
            ReportMissingData(695);
            return;
        }
        if (static_cast<const cNPCDialog*>(data)->id != kAdvisorDialogue)
            return;
        sound.StopSceneMusic(kMelody, 0.5f);
        PostTutorialCheck();
        return;
    }
    if (!data) {
        ReportMissingData(712);
        return;
    }
    PostTutorialCheck();
}

void cScene40::OnTutorialAnswer(bool yes)
{
    cEventQueue::Instance().Post(EVT_UI_SOUND_CLOSE, nullptr, -1, 0.0f);
    // The question counts as answered either way. Only a yes turns the tutorial on and asks for
    // the next step; a no leaves the declined bit.
    cTutorialController::SetTutBit(cTutorialController::kAnsweredBit, true);
    cTutorialController::SetTutBit(yes ? cTutorialController::kOnBit : cTutorialController::kDeclinedBit, true);
    HideGroup(kTutorialPanelGroup);
    if (yes)
        PostTutorialCheck();
}

void cScene40::OnKeyTaken()
{
    // Nothing to do unless the panel is up, the tutorial is on and bit 4, the key step's done bit,
    // is still clear.
    if (!cTutorialController::IsPanelShown() || !cTutorialController::GetTutBit(cTutorialController::kOnBit) ||
        cTutorialController::GetTutBit(4))
        return;
    Tutorial().Complete(2);
    // The key step was added with an area for the close-up's group and with disableHudPanel, so
    // completing it is followed by giving the group the whole screen and the HUD panel its input.
    WholeScreen(Group(GetGroupId(kFrameCloseUp)));
    if (cGUIMenu* panel = Group(kHudPanelGroup))
        panel->SetEnabled(true);
}

void cScene40::RunAdvisor()
{
    // Only the end of the advisor's lines fades it.
    Intro().PlayMelody(kMelody, kAdvisorDialogue);

    // Set as the lines begin, not when they end: a player who leaves halfway will not get the clip
    // again, and Start then makes the exit by posting kNorthwestExit.
    SetBit(kBitAdvisorPlayed);
    PostStep(kNorthwestExit);
    Show(kRoom, 102, true);

    // Step data travels as a plain void pointer, hence the cast. The kCameraPath branch reads it
    // as const again, so the path itself is not written there.
    PostStep(kCameraPath, 0.0f, -1, const_cast<sCameraKey*>(cScene40Camera::kAdvisorPath));

    cNPCDialogs::Instance().Play(kAdvisorDialogue);
    // The fade takes 0.5 s and so ends with the clip: for a clip of 20 s it starts at 19.5 s. A
    // clip shorter than 0.5 s starts fading at once instead of getting a negative delay.
    PostStep(kAdvisorFade, std::max(0.0f, VideoDuration(m_advisorPlayer) - 0.5f));

    // The comment spot and the stairs stay off during the advisor's lines; ReturnFromAdvisor turns
    // both on again.
    Enable(kRoom, 0, false);
    Enable(kRoom, 2, false);
    ClearMapInterest(1);
    ClearMapInterest(0);
    SolveStep(kBitAdvisorCame);
}

void cScene40::ReturnFromAdvisor()
{
    Enable(kRoom, 0, true);
    Enable(kRoom, 2, true);
    // With the camera at rest there is no move to undo, and enabling the hotlinks was all that was
    // needed.
    if (!m_camera.IsRunning())
        return;
    // Steps of the old path that are still waiting would otherwise advance the return path, so
    // they are cancelled and the timer stopped before the new path is posted.
    for (int k : {kCameraPath, kCameraNext, kCameraEnded})
        CancelStep(k);
    m_camera.StopTimer();
    PostStep(kCameraPath, 0.0f, -1, const_cast<sCameraKey*>(m_camera.MakeReturnPath()));
}

void cScene40::CompleteStepIfShown(int index)
{
    const cTutorialController::sStep& step = Tutorial().GetStep(index);
    // The player can do the action without being told to, so the step is completed only if the
    // panel is up, the tutorial is on and the step is not yet done.
    if (cTutorialController::IsPanelShown() && cTutorialController::GetTutBit(cTutorialController::kOnBit) &&
        !cTutorialController::IsDone(step))
        Tutorial().Complete(index);
}

void cScene40::MakeNorthwestExit()
{
    iGUIComponent* stairs = FindComponent(kRoom, 2);
    if (!stairs)
        return;
    stairs->SetHoverEvent(EVT_CURSOR_NORTHWEST);
    stairs->SetDragOverEvent(EVT_CURSOR_NORTHWEST);
    // Lowers two points of the shape built in BuildRoom by 0.18 each: 0.2909 to 0.1109 and
    // -0.003759 to -0.183759. The other three points stay.
    SetStairsPolygon(stairs, 0.1109f, 0.06089f, -0.183759f);
}

void cScene40::OnBack()
{
    PostStep(kAdvisor);
    CloseCloseUp();
}

void cScene40::OnSharedEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case EVT_DIALOG_ENDED:
        OnDialogueEnded(data);
        break;
    case EVT_COLLECT_ITEM:
        OnKeyTaken();
        break;
    case EVT_BAG_WINDOW_CLOSE:
        // Finding the photograph closes the frame close-up, and closing the bag window opens it
        // again, now with the key in it. The tutorial check follows because the key step needs
        // that close-up on the screen.
        cEventQueue::Instance().Post(EVT_OPEN_ZOOM, &m_reopenFrame, -1, 0.0f);
        PostTutorialCheck();
        break;
    case kQuestionNo:
    case kQuestionYes:
        OnTutorialAnswer(eventId == kQuestionYes);
        break;
    default:
        break;
    }
}

void cScene40::OnStep(int k, void* data, int)
{
    switch (k) {
    case kCameraPath:
        if (!data) {
            ReportMissingData(600);
            return;
        }
        m_camera.Begin(static_cast<const sCameraKey*>(data));
        break;
    case kCameraNext:
        m_camera.NextSegment();
        break;
    case kCameraEnded:
        m_camera.SegmentEnded();
        break;
    case kComment:
        ShowComment(m_commentToggle == 0 ? L"painting_comment_1" : L"painting_comment_2");
        m_commentToggle = m_commentToggle ? 0 : 1;
        break;
    case kWallPicture:
        if (!GetBit(kBitFrameOpened))
            SetBit(kBitFrameOpened);
        SetMapInterest(0);
        OpenCloseUp(kFrameCloseUp);
        CompleteStepIfShown(1);
        PostTutorialCheck();
        break;
    case kStairs:
        // One hotlink has two meanings: before the advisor has come it opens the door close-up,
        // afterwards it leaves for scene 39.
        if (GetBit(kBitAdvisorCame)) {
            CompleteStepIfShown(3);
            GoToScene(39);
        } else {
            SetMapInterest(1);
            OpenCloseUp(kDoorCloseUp);
        }
        break;
    case kHandle:
        // Clicks during a turn are dropped; a second Advance would disturb the running sequence.
        if (m_handleBusy || !m_handlePlayer)
            break;
        m_handleBusy = 1;
        m_handlePlayer->Advance(0.0f);
        break;
    case kHandleFree:
        m_handleBusy = 0;
        break;
    case kHandleComment:
        ShowComment(L"turn_handle_comment");
        break;
    case kTiltStart:
        m_tiltTimer.Start(0.87f, 0.01f, GetPrivateEvent(kTiltTick), nullptr, -1, -1);
        break;
    case kTiltTick:
        SetCorners(FindComponent(kFrameCloseUp, 133), m_tiltTimer.GetProgress());
        break;
    case kPictureClicked:
        // The step is solved before the animation starts, so leaving in mid-fall still restores
        // the fallen picture next time.
        SolveStep(kBitPictureFell);
        if (m_picturePlayer)
            m_picturePlayer->Advance(0.0f);
        break;
    case kGlassClicked:
        SetBit(kBitPhotograph);
        cEventQueue::Instance().Post(EVT_RECIPE_PART_FOUND, const_cast<wchar_t*>(L"data/Bag/jane_with_mom.png"), -1,
                                     0.0f);
        // The visible change is a step of its own because Start posts the same one when the
        // photograph was found earlier. Only the bit and the bag entry belong to the click alone.
        PostStep(kPhotographFound);
        break;
    case kAdvisorDone:
        ReturnFromAdvisor();
        break;
    case kPictureFell:
        Show(kRoom, 106, true);
        Show(kRoom, 109, false);
        Enable(kFrameCloseUp, 5, true);
        RestartSparkle(m_glassSparkle);
        break;
    case kShowKey:
        Show(kFrameCloseUp, kKey, true);
        Enable(kFrameCloseUp, kKey, true);
        RestartSparkle(m_keySparkle);
        break;
    case kPhotographFound:
        Show(kFrameCloseUp, 133, false);
        Show(kFrameCloseUp, 134, false);
        Show(kFrameCloseUp, 132, true);
        Show(kFrameCloseUp, 135, true);
        Enable(kFrameCloseUp, 5, false);
        // The key follows a frame later, after the picture and glass have been swapped for the
        // bare frame and the cleaned glass.
        PostStepNextFrame(kShowKey);
        CloseCloseUp();
        break;
    case kShadow:
        if (iGUIComponent* shadow = FindComponent(kFrameCloseUp, 131)) {
            // Made transparent before it is shown, so it does not flash at full strength before
            // the fade begins.
            shadow->SetAlpha(0.0f);
            shadow->SetVisible(true);
            FadeComponent(shadow, -1.0f, 1.0f, 0.15f);
        }
        break;
    case kAdvisorFade:
        FadeComponent(FindComponent(kRoom, kAdvisorDialogue), -1.0f, 0.0f, 0.5f);
        break;
    case kGreeting:
        // Pairs with the lock taken in Start on the first visit; without it input would stay
        // blocked.
        LockInput(false);
        cNPCDialogs::Instance().PlayLine(111, L"jane_entry_dialog", GetGroupId(kRoom), 0, true);
        break;
    case kAdvisor:
        RunAdvisor();
        break;
    case kNorthwestExit:
        MakeNorthwestExit();
        break;
    default:
        break;
    }
}
