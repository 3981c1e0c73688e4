/*
 * Runs a workbench scene with two views: a bench where ingredients are ground, mixed and brewed
 * over a flame, and a key close-up where tweezers carry pearls from a tray to sockets. Clicks,
 * fades and timers come back as private steps, and OnStep hands each to its method. Lasting
 * progress is read from scene bits and from items found or used, from which Start rebuilds both
 * views. What the hand is doing lives in m_tweezers, m_heldPearl and m_hoveredSocket, which start
 * idle on each Init. The hint code reads the same bits and items to choose the next useful place.
 */
#include "game/scenes/scene43/cScene43.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/state/cPlayerProfile.h"

using S = cScene43;

namespace {

// The ids double as file names and both ends are included, so each number from 227 to 246 needs
// its own .ogg file.
constexpr int kFirstSound = 227;
constexpr int kLastSound = 246;

// Where the tweezers' tip touches pearl i on the tray (G) and socket j of the key (S), as
// pointer places; the tip lies 190 pixels left of and 12 below the pointer.
constexpr int kGrip[S::kPearlCount][2] = {{472, 525}, {401, 495}, {435, 453}, {422, 391}, {385, 345},
                                          {424, 262}, {384, 232}, {452, 213}, {395, 164}};
constexpr int kSocketGrip[S::kPearlCount][2] = {{602, 235}, {743, 180}, {878, 230}, {888, 355}, {738, 438},
                                                {583, 366}, {787, 354}, {741, 296}, {696, 238}};

// Indexed by a bit mask of what is in the beaker: 1 tree sap, 2 mushroom, 4 coal, 8 nectar. Mask 5
// is sap and coal, so row 5 names those two and its second key counts 2. A new ingredient would
// need another bit and twice the rows. With all four in, row 15, both columns ask for fire.
constexpr const wchar_t* kBeakerComments[16][2] = {
    {L"beaker_comment_have_recipe", L"consult_recipe_added_0"},
    {L"added_1_treesap", L"consult_recipe_added_1"},
    {L"added_1_mushroom", L"consult_recipe_added_1"},
    {L"added_2_treesap_mushroom", L"consult_recipe_added_2"},
    {L"added_1_coal", L"consult_recipe_added_1"},
    {L"added_2_treesap_coal", L"consult_recipe_added_2"},
    {L"added_2_mushroom_coal", L"consult_recipe_added_2"},
    {L"added_3_treesap_mushroom_coal", L"consult_recipe_added_3"},
    {L"added_1_nectar", L"consult_recipe_added_1"},
    {L"added_2_treesap_nectar", L"consult_recipe_added_2"},
    {L"added_2_mushroom_nectar", L"consult_recipe_added_2"},
    {L"added_3_treesap_mushroom_nectar", L"consult_recipe_added_3"},
    {L"added_2_coal_nectar", L"consult_recipe_added_2"},
    {L"added_3_treesap_coal_nectar", L"consult_recipe_added_3"},
    {L"added_3_mushroom_coal_nectar", L"consult_recipe_added_3"},
    {L"need_fire", L"need_fire"},
};

// The brewed weed killer waits in its bottle, the beaker and the flame done with; taken, the
// bottle is gone. RestoreWorkbench applies them where the brew's look comes back.
constexpr sRestore kRestore[] = {
    {S::kBitBrewed, S::kBench, S::kBottleFillLast, -1, -1, 1.0f},
    {S::kBitBrewed, S::kBench, S::kBeakerArea, -1, 0},
    {S::kBitBrewed, S::kBench, S::kFlameArea, -1, 0},
    {S::kBitBrewed, S::kBench, S::kWeedKiller, -1, 1, -1.0f, false, 338, 523},
    {S::kBitBrewed, S::kBench, S::kBeakerFlow, -1, -1, 0.0f},
    {S::kBitBrewed, S::kBench, S::kBeakerFlowMask, -1, -1, 0.0f},
};

// kWeedKiller is the item id in the first column and also a component id in the second row. The
// item is drawn by several bench components, so each one needs its own row.
constexpr sPickUp kPickUps[] = {
    {S::kWeedKiller, S::kBench, S::kBottleFull},
    {S::kWeedKiller, S::kBench, S::kWeedKiller},
    {S::kWeedKiller, S::kBench, S::kBottleEmpty},
    {S::kWeedKiller, S::kBench, S::kBottleFillLast},
};

} // namespace

// Gives the place of the pointer, not of the tweezers' tip; ShowHint adds the offset itself. An
// index outside the table yields a default Vec2, which a caller can't tell from a real place.
Vec2 cScene43::GripPoint(int i)
{
    return i >= 0 && i < kPearlCount ? Vec2{float(kGrip[i][0]), float(kGrip[i][1])} : Vec2{};
}

Vec2 cScene43::SocketGripPoint(int j)
{
    return j >= 0 && j < kPearlCount ? Vec2{float(kSocketGrip[j][0]), float(kSocketGrip[j][1])} : Vec2{};
}

// Any value of which other than 0 selects the second column: mask 3 with which 1 gives
// "consult_recipe_added_2". The result is null for a mask outside 0 to 15, so callers must be
// ready for that.
const wchar_t* cScene43::BeakerCommentKey(int mask, int which)
{
    if (mask < 0 || mask > 15)
        return nullptr;
    return kBeakerComments[mask][which == 0 ? 0 : 1];
}

cScene43::cScene43() : cHandBuiltScene(43, L"data/Scene43/")
{
    SetFootstepSurface(2);
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    // The tweezers in the hand hid the pointer.
    ShowCursorOnRelease([this] {
        return m_tweezers == kTweezersHeld || m_tweezers == kHoldingPearl || m_tweezers == kPuttingBack;
    });
    // These idle values must agree with the ones Init sets, since -1 is what the rest of the code
    // tests for as no pearl and no socket.
    ResetOnRelease(m_tweezers, int(kNoTweezers));
    ResetOnRelease(m_heldPearl, -1);
    ResetOnRelease(m_hoveredSocket, -1);
    for (int i = 0; i < kBubblesPerSet; ++i) {
        ResetOnRelease(m_beakerBubbles[i]);
        ResetOnRelease(m_bottleBubbles[i]);
    }
    ResetOnRelease(m_curtain);
    for (cMeshGrid16& rune : m_runes)
        ResetOnRelease(rune);
    DefinePuzzle();
}

void cScene43::Init()
{
    for (int id = kFirstSound; id <= kLastSound; ++id)
        LoadSoundPath((L"data/scene43/" + std::to_wstring(id) + L".ogg").c_str(), id);
    m_tweezers = kNoTweezers;
    m_heldPearl = -1;
    m_hoveredSocket = -1;
    m_pickTime = 0.0f;
    m_commentToggle = 0;
    m_ingredients = 0;
    LoadSceneTexts();
    for (const wchar_t* path :
         {L"data/Inventory/ground_rainbow_coal_big.png", L"data/Inventory/ground_glowing_mushroom_big.png",
          L"data/Inventory/ground_tree_sap_big.png", L"data/Inventory/weed_killer_big.png",
          L"data/Inventory/garden_key_big.png"})
        SharedSceneTexture(GetTextures(), path);
    BuildBench();
    BuildKeyView();
}

// The workbench is restored before the puzzle is judged, and the key view after it. The bench
// pieces are set last, from the item states as they then stand.
void cScene43::Start()
{
    PlaySceneSoundSet(105014);
    ShowSceneGroup(kBench);
    PostBackTarget(GotoSceneEvent(kParentScene));
    PostNormalMode();
    cEventQueue::Instance().Post(EVT_SCENE_STATE_CHANGED, nullptr, kParentScene, 0.0f);

    RestoreWorkbench();
    PuzzleLifecycle().Judge();
    RestoreKeyView();

    // The key and its halves leave the bench once the garden key is found, but the pearls go
    // earlier, as soon as the bit for all sockets is set.
    const bool keyFound = IsItemFound(kGardenKey);
    Show(kBench, kBenchKey, !keyFound);
    Show(kBench, kBenchHalf1, IsItemUsed(kKeyHalf1) && !keyFound);
    Show(kBench, kBenchHalf2, IsItemUsed(kKeyHalf2) && !keyFound);
    Show(kBench, kBenchPearls, IsItemUsed(kPearls) && !GetBit(kBitAllSockets));

    ShowFlames();
    FlickerFlame(0);
    // The mark on the parent scene depends on the weed killer alone; a garden key still to be
    // found doesn't set it here.
    if (!IsItemFound(kWeedKiller))
        SetSceneMapMark(kParentScene, kInterestWeedKiller, true);
}

void cScene43::Update()
{
    const float t = SceneClock();
    AnimateCurtains(t);
    AnimateRunes(t);
    // While the tweezers are being put back they no longer follow the pointer, although the
    // constructor still counts that state as one that hides it.
    if (m_tweezers == kTweezersHeld || m_tweezers == kHoldingPearl)
        FollowPointer();
}

void cScene43::OnBack()
{
    // Nothing closes here. The kBackLater step looks at the items and the open view when it runs,
    // so it acts on the state 0.8 seconds later.
    PostStep(kBackLater, 0.8f);
}

void cScene43::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_ZOOM_CLOSE:
        // The falling pearl is posted ahead of the putting back, and only if one is held at this
        // moment; the test reads m_tweezers before any of these steps can change it.
        if (m_tweezers == kHoldingPearl)
            PostStep(kFallBack);
        PostStep(kRefreshPearls);
        PostStep(kPutBack);
        break;
    case EVT_MOUSE_LEFT_UP:
        DropTest();
        break;
    default:
        break;
    }
}

// The meaning of data and param depends on the step: param may be an item, a component or a pearl,
// and data is cast to a bubble in the bubble steps. Whoever posts a step must fill in what its
// case reads.
void cScene43::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kShowRecipe:
        cSoundEngine::Instance().StopSfx(99, 0.0f);
        cSoundEngine::Instance().PlaySfx(99, 1.0f, 0.0f, 0.0f, 0, false);
        Fade(kBench, kRecipe, -1.0f, 1.0f, 1.0f);
        break;
    case kTickRecipe: {
        // Turns the ingredient's item id into the component of its tick on the recipe. Any other
        // item gives -1 and no tick is faded in.
        const int tick = param == kGroundSap        ? 260
                         : param == kGroundMushroom ? 261
                         : param == kGroundCoal     ? 262
                         : param == kNectar         ? 263
                                                    : -1;
        if (tick >= 0)
            Fade(kBench, tick, -1.0f, 1.0f, 0.4f);
        break;
    }
    case kFlameHandle: OnFlameHandle(); break;
    case kFlicker: FlickerFlame(param); break;
    case kShowFlames: ShowFlames(); break;
    case kOfferGrinder:
        // The grinder stays on offer until all three powders are found. Nectar isn't tested, as it
        // has no raw form to grind.
        if (!(IsItemFound(kGroundCoal) && IsItemFound(kGroundMushroom) && IsItemFound(kGroundSap))) {
            Enable(kBench, kGrinderArea, true);
            SparkleOnComponent(kBench, kGrinderArea, 901, 328);
        }
        break;
    case kGrinderClick: OnGrinderClick(); break;
    case kGrinderEnter: OnGrinderEnter(); break;
    case kGrinderLeave:
    case kCloseDoor: CloseDoor(); break;
    case kGrindStart:
        // The door closes at once and the handle starts 0.8 seconds later, with 3 as its starting
        // param.
        PostStep(kTurnHandle, 0.8f, 3);
        CloseDoor();
        break;
    case kTurnHandle: TurnGrinderHandle(param); break;
    case kFinishGrinding: FinishGrinding(); break;
    case kTakeCoal:
    case kTakeMushroom:
    // The step number isn't passed on, so TakePowder has to tell the three powders apart by data
    // and param.
    case kTakeSap: TakePowder(data, param); break;
    case kOpenDoor: OpenDoor(); break;
    case kBeakerClick: OnBeakerClick(); break;
    case kBeakerColour:
        // Reads m_ingredients when the step runs, so it must already include the new ingredient.
        // With a value of 2, colour kColourFirst + 2 starts to appear at once and kColourFirst + 1
        // starts to go 0.12 seconds later; the overlap keeps the beaker from looking empty. The
        // colour components must have consecutive ids.
        PostStep(kFadeIn, 0.0f, m_ingredients + kColourFirst);
        PostStep(kFadeOut, 0.12f, m_ingredients + kColourFirst - 1);
        break;
    case kTipBeaker:
        if (iGUIComponent* flow = Component(kBench, kBeakerFlow))
            if (cGUITransform* t = TransformOf(flow)) {
                constexpr float kDegree = 3.14159265f / 180.0f;
                // The pivot is converted from pixels to world units and the angle to radians: 60
                // degrees is about 1.047.
                t->RotateAboutPivot(pixelToWorld(236, 448), 0.0f, 60.0f * kDegree, 3.0f, -1, 0, 0.0f);
            }
        break;
    case kBrew: BrewWeedKiller(); break;
    case kSteamOn:
    case kSteamOff:
        if (iGUIComponent* c = Component(kBench, kSteam))
            if (iParticleEmitter* e = c->AsParticleEmitter()) {
                if (k == kSteamOn)
                    e->Start();
                else
                    e->Stop();
            }
        break;
    case kFadeIn: Fade(kBench, param, -1.0f, 1.0f, 1.2f); break;
    case kFadeOut: Fade(kBench, param, -1.0f, 0.0f, 0.7f); break;
    case kOfferBottle:
        Enable(kBench, kWeedKiller, true);
        SparkleOnComponent(kBench, kWeedKiller, 338, 523);
        break;
    case kBottleShows:
        // The bottle appears over 0.3 seconds and the dimming is posted at 0.45, so the first fade
        // has ended before the next begins. Each later fade starts at the alpha where the one
        // before stopped, 1.0 and then 0.3, which avoids a visible jump.
        Fade(kBench, kBottleFull, 0.0f, 1.0f, 0.3f);
        PostStep(kBottleDims, 0.45f);
        break;
    case kBottleDims: Fade(kBench, kBottleFull, 1.0f, 0.3f, 1.5f, GetPrivateEvent(kBottleGlow)); break;
    case kBottleGlow: Fade(kBench, kBottleFull, 0.3f, 0.9f, 2.6f, GetPrivateEvent(kBottleGlow), 126); break;
    case kTakeWeedKiller: TakeWeedKiller(data, param); break;
    case kBubbleRise:
        // The cast is unchecked, so the poster must pass a cVFXBubble that still exists when the
        // step runs. Null is reported and skipped.
        if (data)
            static_cast<cVFXBubble*>(data)->Rise(true);
        else
            ReportMissingData(__LINE__);
        break;
    case kBubbleEnd:
        if (data)
            static_cast<cVFXBubble*>(data)->Deactivate();
        else
            ReportMissingData(__LINE__);
        break;
    case kKeyClick: OpenKeyView(); break;
    case kBackLater:
        // Closes the close-up only when the key is taken, the weed killer is still to be found and
        // the key view is still on screen; otherwise the delayed step does nothing.
        if (IsItemFound(kGardenKey) && !IsItemFound(kWeedKiller))
            if (cGUIManager* gui = cGUIManager::Instance(); gui && gui->IsGroupShown(GetGroupId(kKeyView)))
                CloseCloseUp();
        break;
    case kLayPart: LayPart(); break;
    case kOfferTweezers: OfferTweezers(); break;
    case kPickTweezers: PickTweezers(); break;
    case kPearlDrops: DropPearl(param); break;
    case kPutBack: PutBack(); break;
    case kPutBackDone: PutBackDone(); break;
    case kRefreshPearls: RefreshPearlAreas(); break;
    case kPearlEnter: Highlight(data, true); break;
    case kPearlLeave: Highlight(data, false); break;
    case kPickPearl: PickPearl(data); break;
    case kTrayClick:
        if (m_tweezers == kNoTweezers)
            ShowComment(L"need_tweezers");
        break;
    case kSocketEnter: m_hoveredSocket = IndexOf(data, kSocketAreaFirst); break;
    case kSocketLeave: m_hoveredSocket = -1; break;
    case kSetPearl: SetPearl(); break;
    case kFallBack: FallBack(); break;
    case kFallBackDone:
        // The tray pearl is made visible again before the index is cleared, because the index
        // picks the picture: pearl 4 is kTrayPearlFirst + 4. With no pearl held, nothing is shown.
        if (m_heldPearl >= 0)
            Alpha(kKeyView, kTrayPearlFirst + m_heldPearl, 1.0f);
        m_heldPearl = -1;
        break;
    // The glow names kKeyReady as its follow-up event, and that step enables the key and adds its
    // sparkle.
    case kKeyGlow: Fade(kKeyView, kKeyReadyGlow, -1.0f, 1.0f, 0.5f, GetPrivateEvent(kKeyReady), 125); break;
    case kKeyReady:
        Enable(kKeyView, kGardenKey, true);
        SparkleOnComponent(kKeyView, kGardenKey, 551, 308);
        break;
    case kTakeKey: TakeKey(data, param); break;
    default: break;
    }
}

// --- Hints ---

void cScene43::HintAtPixel(int px, int py)
{
    AnswerHintAtPixel(px, py);
}

void cScene43::OnHintRequest()
{
    ShowHint();
}

// The first matching case returns, so the order of the tests is the order of advice: the brew on
// the bench, then the key parts, then the close-up.
void cScene43::ShowHint()
{
    // Found but not yet used means the player is still carrying the item.
    auto owned = [this](int id) { return IsItemFound(id) && !IsItemUsed(id); };
    if (IsViewOpen(kBench)) {
        if (RecipeComplete()) {
            if (GetBit(kBitBrewed) && !IsItemFound(kWeedKiller))
                return HintAtPixel(337, 540);
            if (!GetBit(kBitBrewed) && IsItemUsed(kGroundSap) && IsItemUsed(kNectar) && IsItemUsed(kGroundCoal) &&
                IsItemUsed(kGroundMushroom) && !GetBit(kBitFlameLit))
                return HintAtPixel(541, 529);
            if (owned(kGroundSap) || owned(kNectar) || owned(kGroundCoal) || owned(kGroundMushroom))
                return HintAtPixel(544, 368);
            const struct {
                int raw, ground, in, done;
            } order[3] = {{kRainbowCoal, kGroundCoal, kBitCoalIn, kBitCoalGround},
                          {kMushroom, kGroundMushroom, kBitMushroomIn, kBitMushroomGround},
                          {kTreeSap, kGroundSap, kBitSapIn, kBitSapGround}};
            for (int n = 0; n < 3; ++n) {
                bool otherWaits = false;
                // A raw ingredient that is used but whose powder isn't found still occupies the
                // grinder, so the others are passed over. With the mushroom in there, coal and sap
                // are skipped and only the mushroom's own turn gives an answer.
                for (int m = 0; m < 3; ++m)
                    if (m != n && IsItemUsed(order[m].raw) && !IsItemFound(order[m].ground))
                        otherWaits = true;
                if (otherWaits || !IsItemFound(order[n].raw) || IsItemFound(order[n].ground))
                    continue;
                if (GetBit(order[n].in) && !GetBit(order[n].done))
                    return; // grinding under way: no hint at all
                // Here a set "in" bit means the grinding is done, since the line above returned
                // otherwise. The hint then points at (812, 512); an ingredient not yet put in gets
                // (902, 326).
                return GetBit(order[n].in) ? HintAtPixel(812, 512) : HintAtPixel(902, 326);
            }
        }
        // Reached when the recipe is incomplete or the brewing has nothing left to suggest.
        if (!IsItemFound(kGardenKey)) {
            if (owned(kPearls) || owned(kKeyHalf1) || owned(kKeyHalf2))
                return HintAtPixel(136, 512);
            if (PartsUsed())
                return HintAtPixel(136, 512);
        }
    }
    if (!IsViewOpen(kKeyView))
        return AnswerNoHintFromCloseUp(kParentScene);
    if (owned(kKeyHalf1) || owned(kKeyHalf2) || owned(kPearls))
        return HintAtPixel(549, 309);
    if (PartsUsed() && !AreAllSocketsFilled()) {
        int pearl = -1;
        int socket = -1;
        // Takes the lowest pearl and the lowest socket whose bits are clear, each on its own. If
        // pearls 0 and 1 are gone and socket 0 is empty, the hint leads from pearl 2 to socket 0.
        for (int i = 0; i < kPearlCount && pearl < 0; ++i)
            if (!GetBit(kBitPearlFirst + i))
                pearl = i;
        for (int j = 0; j < kPearlCount && socket < 0; ++j)
            if (!GetBit(kBitSocketFirst + j))
                socket = j;
        if (pearl < 0 || socket < 0)
            return;
        // The table holds pointer places, so the offset moves both ends to the tweezers' tip:
        // pearl 0 at (472, 525) becomes (282, 537).
        const Vec2 from = GripPoint(pearl) + Vec2{-190.0f, 12.0f};
        const Vec2 to = SocketGripPoint(socket) + Vec2{-190.0f, 12.0f};
        const Vec2 a = pixelToWorldF(from.x, from.y);
        const Vec2 b = pixelToWorldF(to.x, to.y);
        return AnswerHintFromToWorld(a.x, a.y, b.x, b.y);
    }
    if (AreAllSocketsFilled() && !IsItemFound(kGardenKey))
        return HintAtPixel(549, 309);
    AnswerNoHintFromCloseUp(kParentScene);
}
