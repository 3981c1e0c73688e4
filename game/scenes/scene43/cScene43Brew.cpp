// Scene 43: the grinder, the beaker, the flame, the brewing of the weed killer and the bottle.
#include "game/scenes/scene43/cScene43.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cVFXBubble.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <numbers>

using S = cScene43;

// Runs the workbench: grinding the raw objects, pouring powders and nectar into the beaker,
// brewing, and handing over the bottle. A grinding passes from the grinder click through delayed
// steps to FinishGrinding and then TakePowder, with its progress held in the two record bits of
// its kIngredients row. The beaker counts pours in m_ingredients; the fourth pour over a lit
// flame, or lighting the flame under four, leads through StartBrewing to the timed sequence of
// BrewWeedKiller. RestoreWorkbench rebuilds the bench from those bits and from which objects were
// found and used.
struct cScene43::sIngredient {
    int raw;
    int powder;
    int bitIn;
    int bitGround;
    int grinderWindow;
    int powderWindow;
    int inSound;
};

// The finishing loop stops at the first row that fits, so the row order decides which ingredient
// is looked at first. The window ids must agree with the picture tables of the bench: the first
// shows the raw object in the grinder, the second its powder in the drawer.
const cScene43::sIngredient cScene43::kIngredients[3] = {
    {kRainbowCoal, kGroundCoal, kBitCoalIn, kBitCoalGround, 43, 44, 229},
    {kMushroom, kGroundMushroom, kBitMushroomIn, kBitMushroomGround, 45, 46, 234},
    {kTreeSap, kGroundSap, kBitSapIn, kBitSapGround, 47, 48, 234},
};

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
constexpr int kDoorClosed[2] = {842, 258};
constexpr int kDoorOpen[2] = {787, 268};
constexpr int kRecipeIndex = 0;

constexpr int kSoundDoorOpens = 227;
constexpr int kSoundDoorCloses = 228;
constexpr int kSoundFlameLit = 230;
constexpr int kSoundFlameBurns = 231;
constexpr int kSoundFlameOut = 232;
constexpr int kSoundBrew = 238;

// Stopping the same id first makes a repeated action start the sound afresh instead of layering
// two copies.
void Play(int id, bool loop = false)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(id, 0.0f);
    sound.PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, loop);
}

int PourSound(int item)
{
    switch (item) {
    case S::kGroundCoal: return 233;
    case S::kGroundMushroom: return 235;
    case S::kGroundSap: return 236;
    default: return 237;
    }
}

} // namespace

void cScene43::Fade(int k, int id, float from, float to, float seconds, int doneEvent, int easing)
{
    FadeComponent(Component(k, id), from, to, seconds, doneEvent, easing);
}

void cScene43::Alpha(int k, int id, float alpha)
{
    SetComponentAlpha(k, id, alpha);
}

// Both flags of the recipe are needed. Without a profile the answer is false, and the grinder and
// beaker then only give comments.
bool cScene43::RecipeComplete() const
{
    const cPlayerProfile* profile = Profile();
    return profile && profile->TestRecipeFlag(kRecipeIndex, 0) && profile->TestRecipeFlag(kRecipeIndex, 1);
}

// The grinder counts as occupied from the moment a raw object goes in until its powder is
// collected. The bits stay set afterwards, so finding the powder is what frees the grinder for the
// next ingredient.
bool cScene43::GrinderOccupied() const
{
    for (const sIngredient& in : kIngredients)
        if ((GetBit(in.bitIn) || GetBit(in.bitGround)) && !IsItemFound(in.powder))
            return true;
    return false;
}

// --- Restore ---

void cScene43::RestoreGrinderIngredient(const sIngredient& in, bool& stop)
{
    if (!GetBit(in.bitGround))
        return;
    Alpha(kBench, kDrawer, 1.0f);
    Alpha(kBench, kGrinderMask, 1.0f);
    Alpha(kBench, in.grinderWindow, 0.0f);
    Alpha(kBench, in.powderWindow, 1.0f);
    if (iGUIComponent* door = Component(kBench, kDoor))
        door->SetPosition(pixelToWorld(kDoorClosed[0], kDoorClosed[1]));
    Enable(kBench, kGrinderArea, false);
    // A powder taken before (and perhaps poured since) is no longer in the drawer to take.
    const bool taken = IsItemFound(in.powder);
    Enable(kBench, in.powder, !taken);
    if (!taken) {
        SparkleOnComponent(kBench, in.powder, 810, 510);
        stop = true;
        return;
    }
    Alpha(kBench, kDrawer, 0.0f);
    Alpha(kBench, kGrinderMask, 0.0f);
    Alpha(kBench, in.powderWindow, 0.0f);
    Enable(kBench, kGrinderArea, true);
    SparkleOnComponent(kBench, kGrinderArea, 901, 328);
}

void cScene43::RestoreWorkbench()
{
    // Protects a powder still waiting in the drawer. With mushroom powder waiting and sap already
    // collected, the loop ends at the mushroom row; going on to the sap row would clear the drawer
    // and enable the grinder again.
    bool stop = false;
    for (const sIngredient& in : kIngredients) {
        RestoreGrinderIngredient(in, stop);
        if (stop)
            break;
    }
    for (const sIngredient& in : kIngredients)
        if (GetBit(in.bitIn) && !GetBit(in.bitGround)) {
            // An object that was put in but not ground when the scene was left skips the handle
            // turns: its grinding finishes half a second after the return.
            Enable(kBench, kGrinderArea, false);
            PostStep(kFinishGrinding, 0.5f);
            break;
        }
    if (RecipeComplete()) {
        if (cPlayerProfile* profile = Profile())
            profile->MarkRecipeDone(kRecipeIndex);
        for (int area : {kBeakerArea, kGrinderArea})
            if (iGUIComponent* c = Component(kBench, area))
                c->SetHoverEvent(EVT_CURSOR_GEARS);
        if (GetBit(kBitRecipeShown)) {
            Alpha(kBench, kRecipe, 1.0f);
        } else {
            SetBit(kBitRecipeShown);
            PostStep(kShowRecipe, 1.0f);
        }
    }
    if (IsItemFound(kGroundCoal) && IsItemFound(kGroundMushroom) && IsItemFound(kGroundSap))
        Enable(kBench, kGrinderArea, false);

    const int beakerObjects[4][2] = {{kGroundCoal, 262}, {kGroundMushroom, 261}, {kGroundSap, 260}, {kNectar, 263}};
    // The count is not kept in the record, so it is worked out again from the objects that were
    // both found and used up. The same test brings back each stroke on the recipe.
    m_ingredients = 0;
    for (const auto& o : beakerObjects)
        if (IsItemFound(o[0]) && IsItemUsed(o[0])) {
            ++m_ingredients;
            Alpha(kBench, o[1], 1.0f);
        }
    // The colour window is 30 plus the count: with two ingredients 32 is shown and 31 is cleared.
    Alpha(kBench, kColourFirst + m_ingredients, 1.0f);
    if (m_ingredients > 0)
        Alpha(kBench, kColourFirst + m_ingredients - 1, 0.0f);

    // Rows cannot say the colour the ingredients left, the bottle's glow nor the flame put out.
    if (GetBit(kBitBrewed))
        Alpha(kBench, kColourFirst + m_ingredients, 0.0f);
    RestoreFromRecord();
    if (GetBit(kBitBrewed)) {
        if (!IsItemFound(kWeedKiller)) // the glow loop ends with the bottle taken
            PostStepNextFrame(kBottleGlow);
        // The brewed bit is set before the brewing plays, but the flame is put out only by its
        // last step. A scene left in between would come back with a burning flame without this.
        SetBit(kBitFlameLit, false);
    }
    if (IsItemFound(kWeedKiller))
        CancelStep(kBottleGlow);
}

// --- The flame ---

void cScene43::OnFlameHandle()
{
    if (cGUITransform* t = TransformOf(Component(kBench, kFlameHandleWindow)))
        t->RotateAboutPivot(pixelToWorld(551, 512), 0.0f, -40.0f * kDegree, 0.5f, -1, 127, 0.0f);
    // The bit is switched first, because ShowFlames reads it a quarter of a second later and the
    // brewing test below needs the new state.
    if (GetBit(kBitFlameLit)) {
        SetBit(kBitFlameLit, false);
        Play(kSoundFlameOut);
        cSoundEngine::Instance().StopSfx(kSoundFlameBurns, 0.0f);
    } else {
        SetBit(kBitFlameLit);
        Play(kSoundFlameLit);
    }
    PostStep(kShowFlames, 0.25f);
    if (GetBit(kBitFlameLit) && m_ingredients == 4 && !GetBit(kBitBrewed))
        StartBrewing();
}

// Marks the brew before it plays, so leaving midway still counts as brewed. The flame area must be
// disabled: the sequence ends by posting the flame handle step, which toggles, and a click in
// between would turn that last step into lighting the flame.
void cScene43::StartBrewing()
{
    SetBit(kBitBrewed);
    Enable(kBench, kFlameArea, false);
    PostStep(kBrew, 1.0f);
}

void cScene43::ShowFlames()
{
    const bool lit = GetBit(kBitFlameLit);
    cSoundEngine& sound = cSoundEngine::Instance();
    // The burning sound loops, so it is started only when it is not running yet.
    if (lit && !sound.IsSfxPlaying(kSoundFlameBurns))
        sound.PlaySfx(kSoundFlameBurns, 1.0f, 0.0f, 0.0f, 0, true);
    for (int id = kFlameFirst; id < kFlameFirst + 5; ++id)
        Show(kBench, id, lit);
}

// Keeps itself going: the flame chosen here travels as the parameter of the next step, which fades
// it out. A step follows after 0.02 to 0.05 seconds while a fade takes 0.1, so several fades
// overlap. A k outside 0 to 4 means there is no earlier flame to fade out.
void cScene43::FlickerFlame(int k)
{
    const int b = randomInt(0, 5);
    if (k >= 0 && k < 5)
        Fade(kBench, kFlameFirst + k, -1.0f, 0.0f, 0.1f);
    Fade(kBench, kFlameFirst + b, -1.0f, 1.0f, 0.1f);
    PostStep(kFlicker, randomFloat(0.02f, 0.05f), b);
}

// --- The grinder ---

void cScene43::OpenDoor()
{
    MoveDoor(kDoorOpen, kSoundDoorOpens, kSoundDoorCloses, 0.4f);
}

void cScene43::CloseDoor()
{
    MoveDoor(kDoorClosed, kSoundDoorCloses, kSoundDoorOpens, 0.3f);
}

void cScene43::MoveDoor(const int (&to)[2], int sound, int otherSound, float seconds)
{
    cSoundEngine& engine = cSoundEngine::Instance();
    engine.StopSfx(otherSound, 0.0f);
    engine.StopSfx(sound, 0.0f);
    iGUIComponent* door = Component(kBench, kDoor);
    if (!door)
        return;
    // The slide begins at the door's present place, so a door caught halfway turns back without a
    // jump. The distance test keeps a door that is already there silent.
    const Vec2 from = *door->GetPosition();
    const Vec2 point = pixelToWorld(to[0], to[1]);
    if (distance2D(from, point) > 0.02f)
        engine.PlaySfx(sound, 1.0f, 0.0f, 0.0f, 0, false);
    if (cGUITransform* t = TransformOf(door))
        t->Move(from, point, seconds, -1, 13, false, 0.0f);
}

void cScene43::OnGrinderEnter()
{
    if (RecipeComplete() && !GrinderOccupied())
        OpenDoor();
}

void cScene43::OnGrinderClick()
{
    const int held = HeldItemId();
    if (held < 0 || !RecipeComplete()) {
        ShowComment(L"generic_grinder_comment");
        return;
    }
    const sIngredient* in = nullptr;
    for (const sIngredient& candidate : kIngredients)
        if (candidate.raw == held)
            in = &candidate;
    if (!in)
        return;
    Play(in->inSound);
    // Recorded before the animation, so RestoreWorkbench can finish the grinding if the scene is
    // left now. The object is used up at once; the 1.0 second wait covers the 0.8 second fade.
    SetBit(in->bitIn);
    ConsumeHeldItem();
    Fade(kBench, in->grinderWindow, 0.0f, 1.0f, 0.8f);
    Enable(kBench, kGrinderArea, false);
    PostStep(kGrindStart, 1.0f);
}

// Plays one turn and posts the next with one turn fewer, one frame before the animation would end.
// At 0.7 seconds and 7 frames that is 0.6 seconds. The last turn posts the finishing step instead;
// a frame count of 0 is taken as 1 to avoid dividing by zero.
void cScene43::TurnGrinderHandle(int turns)
{
    cAnimatedWindowUV2* handle = nullptr;
    if (iGUIComponent* c = Component(kBench, kGrinderHandle))
        handle = c->AsAnimatedWindowUV2();
    float d = 0.7f;
    int f = 1;
    if (handle) {
        handle->Play();
        d = handle->GetDuration();
        f = handle->GetFrameCount() > 0 ? handle->GetFrameCount() : 1;
    }
    if (turns - 1 > 0)
        PostStep(kTurnHandle, d - d / static_cast<float>(f), turns - 1);
    else
        PostStep(kFinishGrinding, 0.5f);
}

void cScene43::FinishGrinding()
{
    for (int id : {43, 45, 47})
        Alpha(kBench, id, 0.0f);
    Fade(kBench, kDrawer, 0.0f, 1.0f, 0.1f);
    Fade(kBench, kGrinderMask, 0.0f, 1.0f, 0.1f);
    for (const sIngredient& in : kIngredients)
        if (GetBit(in.bitIn) && !GetBit(in.bitGround)) {
            SetBit(in.bitGround);
            Enable(kBench, in.powder, true);
            SparkleOnComponent(kBench, in.powder, 810, 510);
            Fade(kBench, in.powderWindow, 0.0f, 1.0f, 0.1f);
            return;
        }
}

void cScene43::TakePowder(void* data, int param)
{
    auto* area = static_cast<iGUIComponent*>(data);
    if (!area) {
        ReportMissingData(__LINE__);
        return;
    }
    // The area's id is also the id of the powder object. A second click that arrives before the
    // area is gone gives nothing and only disables it.
    if (!PuzzleLifecycle().HandOutOnce(area->GetId())) {
        area->SetEnabled(false);
        return;
    }
    CollectItem(area, param);
    Fade(kBench, kDrawer, 1.0f, 0.0f, 0.1f);
    Fade(kBench, kGrinderMask, 1.0f, 0.0f, 0.1f);
    for (const sIngredient& in : kIngredients)
        if (in.powder == area->GetId())
            Fade(kBench, in.powderWindow, 1.0f, 0.0f, 0.1f);
    PostStepNextFrame(kOfferGrinder);
}

// --- The beaker ---

void cScene43::OnBeakerClick()
{
    if (!RecipeComplete()) {
        ShowComment(L"beaker_comment_no_recipe");
        return;
    }
    const int held = HeldItemId();
    if (held >= 0) {
        if (held < kTreeSap || held > kGroundSap)
            return;
        // A raw object goes back to the inventory, and the grinder door opens and closes once to
        // point the player there.
        if (held == kTreeSap || held == kRainbowCoal || held == kMushroom) {
            ReturnHeldItem();
            ShowComment(L"grind_to_powder_first");
            PostStep(kOpenDoor, 0.6f);
            PostStep(kCloseDoor, 2.0f);
        } else if (held == kGroundCoal || held == kGroundMushroom || held == kGroundSap || held == kNectar) {
            Pour(held);
        }
        return;
    }
    // One bit for each object already poured, giving 0 to 15: coal and nectar alone make 4 + 8 =
    // 12. Repeated clicks alternate between the two comments of that mask, and a new pour starts
    // again with the first.
    const int mask = (IsItemUsed(kGroundSap) ? 1 : 0) + (IsItemUsed(kGroundMushroom) ? 2 : 0) +
                     (IsItemUsed(kGroundCoal) ? 4 : 0) + (IsItemUsed(kNectar) ? 8 : 0);
    ShowComment(BeakerCommentKey(mask, m_commentToggle));
    m_commentToggle = 1 - m_commentToggle;
}

void cScene43::Pour(int item)
{
    Play(PourSound(item));
    PostStep(kTickRecipe, 0.7f, item);
    ++m_ingredients;
    ConsumeHeldItem();
    // The colour changes at 0.9 seconds, before a brew started below raises the count at 1.0.
    PostStep(kBeakerColour, 0.9f);
    PostStep(kSteamOn);
    PostStep(kSteamOff, 1.5f);
    m_commentToggle = 0;
    if (m_ingredients > 3 && GetBit(kBitFlameLit))
        StartBrewing();
    if (item == kNectar) {
        if (cPlayerProfile* profile = Profile())
            profile->RemoveItem(kPitcher);
        cEventQueue::Instance().Post(EVT_GIVE_ITEM, nullptr, kPitcher, 0.0f);
    }
}

// --- Brewing and the bottle ---

void cScene43::BrewWeedKiller()
{
    Play(kSoundBrew);
    // Takes the count from 4 to 5, which makes the colour window 30 + 5 = 35, the one faded out at
    // 4.08 seconds below.
    ++m_ingredients;
    PostStep(kBeakerColour, 0.3f);
    Enable(kBench, kBeakerArea, false);

    float t = 0.0f;
    for (int wave = 0; wave < 2; ++wave) {
        // The same seven bubbles rise twice. The seventh ends its first rise at the latest after 7
        // * 0.3 + 0.5 = 2.6 seconds, and its second begins at the earliest at 1.9 + 7 * 0.1 = 2.6,
        // so the rises of one bubble do not overlap.
        t = wave == 0 ? 0.0f : 1.9f;
        for (cVFXBubble* bubble : m_beakerBubbles) {
            t += randomFloat(0.1f, 0.3f);
            PostStep(kBubbleRise, t, -1, bubble);
            PostStep(kBubbleEnd, t + randomFloat(0.1f, 0.5f), -1, bubble);
        }
    }
    PostStep(kTipBeaker, 1.95f);

    struct sTimed {
        int step;
        int component;
        float at;
    };
    // Each picture starts to fade in shortly before the one it replaces fades out: 13 comes at
    // 4.8, 12 goes at 4.98. Window 41 has no fade out, because it is the full bottle's last
    // picture and stays until the bottle is taken.
    static constexpr sTimed kPouring[] = {
        {kFadeIn, 12, 3.9f},   {kFadeIn, 13, 4.8f},   {kFadeIn, 14, 5.7f},   {kFadeOut, 35, 4.08f},
        {kFadeOut, 12, 4.98f}, {kFadeOut, 13, 5.88f}, {kFadeOut, 14, 6.78f}, {kFadeIn, 39, 4.98f},
        {kFadeIn, 40, 5.88f},  {kFadeIn, 41, 6.78f},  {kFadeOut, 39, 6.06f}, {kFadeOut, 40, 6.96f},
        {kFadeOut, 10, 7.86f}, {kFadeOut, 11, 8.76f},
    };
    for (const sTimed& s : kPouring)
        PostStep(s.step, s.at, s.component);
    PostStep(kOfferBottle, 7.884f);
    PostStep(kBottleShows, 7.884f);
    PostStep(kFlameHandle, 9.636f);

    // The last bubble ends by 7.008 + 2.1 + 0.5 = 9.608 seconds, just before the flame handle step
    // at 9.636.
    t = 7.008f;
    for (cVFXBubble* bubble : m_bottleBubbles) {
        t += randomFloat(0.2f, 0.3f);
        PostStep(kBubbleRise, t, -1, bubble);
        PostStep(kBubbleEnd, t + randomFloat(0.1f, 0.5f), -1, bubble);
    }
}

void cScene43::TakeWeedKiller(void* data, int param)
{
    if (!data) {
        ReportMissingData(__LINE__);
        return;
    }
    if (!PuzzleLifecycle().HandOutOnce(kWeedKiller)) {
        Enable(kBench, kWeedKiller, false);
        return;
    }
    CollectItem(static_cast<iGUIComponent*>(data), param);
    SetSceneMapMark(kParentScene, kInterestWeedKiller, false);
    for (cVFXBubble* bubble : m_bottleBubbles)
        if (bubble)
            bubble->Stop();
    Enable(kBench, kWeedKiller, false);
    for (int id : {kBottleEmpty, kBottleFull, kBottleFillLast})
        Show(kBench, id, false);
}
