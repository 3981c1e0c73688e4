// The garden close-up's mortar and pestle, and the recipe shortcut that serves the whole bed.
#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cPlayerProfile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCoralSound = 430;
constexpr int kPestleSound = 431;
constexpr int kReplay = 1;
constexpr int kFirstCoral = 215;
constexpr int kSecondCoral = 216;
constexpr float kCoralFade = 3.0f;
constexpr float kStroke = 0.3f;
// One pair is an out stroke and a back stroke of kStroke each, 0.3 + 0.3 = 0.6 s. Ten pairs last 6
// s, which equals two cross-fades of kCoralFade, so the pestle stops just as the dust is fully
// shown. Changing one of these values means changing the others.
constexpr float kStrokePairTime = 0.6f;
constexpr int kStrokePairs = 10;
constexpr float kPestleFade = 0.7f;

constexpr Vec2 kGrindingPoint = {-0.03082f, 0.4969f};
// Each curve ends on the point where the other begins, so alternating strokes join without a jump.
constexpr Vec2 kStrokeOutCurve[4] = {{0.01729f, 0.4007f}, {0.004261f, 0.3857f}, {-0.00877f, 0.3841f}, {-0.0218f, 0.4007f}};
constexpr Vec2 kStrokeBackCurve[4] = {
    {-0.0218f, 0.4007f}, {-0.00877f, 0.4127f}, {0.004261f, 0.4112f}, {0.01729f, 0.4007f}};

} // namespace

// Runs one step of the garden's event chain and returns false for steps it does not know. Taking
// the pestle starts a sequence in which each step posts the next: move to the mortar, grind, fade
// the pestle away, release the dust. The parameter kReplay makes the coral appear at once in
// kCoralInMortar, but in kStrokePair and kCoralFadeStep it marks the first round and resets their
// stored progress.
bool cScene26::OnGardenStep(int k, void* data, int param)
{
    switch (k) {
    case kMortarClick:
        UseMortar();
        return true;
    case kCoralInMortar:
        PutCoralInMortar(param == kReplay);
        return true;
    case kPestleTaken:
        TakePestle();
        return true;
    case kPestleToMortar:
        MovePestleToMortar();
        return true;
    case kGrindStart:
        // Both loops start in the same moment and then run independently, each on its own timer.
        PostStep(kStrokePair, 0.0f, kReplay);
        PostStep(kCoralFadeStep, 0.0f, kReplay);
        return true;
    case kStrokePair:
        StrokePair(param);
        return true;
    case kStrokeOut:
        Stroke(kStrokeOutCurve, -0.15f);
        return true;
    case kStrokeBack:
        Stroke(kStrokeBackCurve, 0.15f);
        return true;
    case kCoralFadeStep:
        CoralFadeStep(param);
        return true;
    case kCoralFadeIn:
        CoralFadeIn(data);
        return true;
    case kPestleAway:
        FadeComponent(Component(kGarden, 212), -1.0f, 0.0f, kPestleFade, -1, 104);
        PostStep(kCoralDustReady, kPestleFade);
        return true;
    case kCoralDustReady:
        // The dust has been fading in since the second half of the grinding, but it is enabled
        // only here, once the pestle is gone.
        Enable(kGarden, kCoralDust, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleCoralDust), -1, 0.0f);
        return true;
    case kCoralDustTaken:
        SetBit(kBitCoralDustTaken);
        CollectItem(static_cast<iGUIComponent*>(data), param);
        return true;
    case kRecipeArea:
        RecipeArea();
        return true;
    case kOpenRecipe:
        cEventQueue::Instance().Post(EVT_HELD_ITEM_CLEAR, nullptr, -1, 0.0f);
        cEventQueue::Instance().Post(EVT_OPEN_RECIPES, nullptr, kRecipe, 0.0f);
        return true;
    default:
        return false;
    }
}

// Accepts the coral. With any other object the click stays silent if the recipe would open,
// because RecipeArea does the opening. An empty hand gets the comment, since RecipeWouldOpen is
// false when nothing is held.
void cScene26::UseMortar()
{
    if (IsHolding(kCoral)) {
        RestartSound(kCoralSound);
        SetBit(kBitCoralInMortar);
        UseHeldItem();
        PostStep(kCoralInMortar);
        return;
    }
    // The recipe page opens instead of the comment.
    if (RecipeWouldOpen())
        return;
    ShowComment(L"hint0");
}

void cScene26::PutCoralInMortar(bool replay)
{
    const float t = replay ? 0.0f : 0.15f;
    if (iGUIComponent* coral = Component(kGarden, kFirstCoral)) {
        coral->SetAlpha(0.0f);
        coral->SetVisible(true);
        FadeComponent(coral, 0.0f, 1.0f, t);
    }
    Enable(kGarden, 211, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparklePestle), -1, 0.0f);
    Enable(kGarden, 4801, false);
    Enable(kGarden, 4803, true);
}

// Swaps the resting pestle, 211, for the raised one, 212, at the same centre, and brings 212 to
// the front of its group so that it is drawn over the mortar.
void cScene26::TakePestle()
{
    RestartSound(kPestleSound);
    iGUIComponent* pestle = Component(kGarden, 211);
    iGUIComponent* raised = Component(kGarden, 212);
    if (pestle) {
        pestle->SetVisible(false);
        pestle->SetEnabled(false);
    }
    if (raised) {
        raised->SetVisible(true);
        if (pestle)
            raised->SetCentre(pestle->GetCentre());
    }
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(GetGroupId(kGarden)))
            group->MoveComponentToFront(212);
    // Set before the grinding animation has run, so the state already counts the coral as ground
    // and the hints move on from the pestle to the dust.
    SetBit(kBitCoralGround);
    PostStep(kPestleToMortar);
}

void cScene26::MovePestleToMortar()
{
    Enable(kGarden, 4803, false);
    iGUIComponent* raised = Component(kGarden, 212);
    cGUITransform* t = TransformOf(raised);
    if (!t)
        return;
    const Vec2 from = *raised->GetPosition();
    const float d = std::hypot(kGrindingPoint.x - from.x, kGrindingPoint.y - from.y);
    // Travel time grows with distance at 4 s per unit, but never drops below 0.4 s: a distance of
    // 0.25 takes 1 s, while 0.05 would give 0.2 s and is raised to 0.4 s.
    const float seconds = std::max(4.0f * d, 0.4f);
    t->Move(from, kGrindingPoint, seconds, -1, 104, false, 0.0f);
    // Ends at 0.15, the angle the back stroke also returns to, so the first out stroke starts from
    // the same tilt as the later ones.
    t->Rotate(raised->GetRotation(), 0.15f, seconds, -1, 104, 0.0f);
    PostStep(kGrindStart, seconds);
}

// Posts one pair of strokes and then itself. The count lives in the handler state because each
// round is a separate event. Rounds with count 0 to 9 play strokes; the eleventh call, 6 s after
// the first, finds 10 and sends the pestle away.
void cScene26::StrokePair(int param)
{
    int& count = HandlerState().grindCount;
    if (param == kReplay)
        count = 0;
    if (count >= kStrokePairs) {
        PostStep(kPestleAway);
        return;
    }
    PostStep(kStrokeOut);
    PostStep(kStrokeBack, kStroke);
    ++count;
    PostStep(kStrokePair, kStrokePairTime);
}

void cScene26::Stroke(const Vec2 (&curve)[4], float angle)
{
    iGUIComponent* raised = Component(kGarden, 212);
    cGUITransform* t = TransformOf(raised);
    if (!t)
        return;
    t->MoveAlongBezier(curve[0], curve[1], curve[2], curve[3], kStroke, -1, 0, true, 0.0f);
    t->Rotate(raised->GetRotation(), angle, kStroke, -1, 0, 0.0f);
}

// Advances the window that is fading out: 215 at 0 s, 216 at 3 s. At 6 s the next one would be the
// dust, which has to stay visible, so the loop ends.
void cScene26::CoralFadeStep(int param)
{
    int& current = HandlerState().coralWindow;
    if (param == kReplay) {
        current = kFirstCoral;
    } else {
        current = current == kFirstCoral ? kSecondCoral : kCoralDust;
        if (current == kCoralDust)
            return;
    }
    iGUIComponent* window = Component(kGarden, current);
    FadeComponent(window, -1.0f, 0.0f, kCoralFade, -1, 104);
    // The fading window travels as the event data, and CoralFadeIn derives its successor from that
    // window's id.
    PostStep(kCoralFadeIn, 0.0f, -1, window);
    PostStep(kCoralFadeStep, kCoralFade);
}

void cScene26::CoralFadeIn(void* data)
{
    const iGUIComponent* fading = static_cast<iGUIComponent*>(data);
    if (!fading) {
        ReportMissingData(__LINE__);
        return;
    }
    iGUIComponent* next = Component(kGarden, fading->GetId() == kFirstCoral ? kSecondCoral : kCoralDust);
    if (!next)
        return;
    // Alpha goes to zero before the window is made visible, so it cannot flash at full strength
    // before the fade.
    next->SetAlpha(0.0f);
    next->SetVisible(true);
    FadeComponent(next, 0.0f, 1.0f, kCoralFade, -1, 104);
}

// Whether the held object opens the garden recipe: the object the garden can take now never
// does, every other one does once the recipe is known.
bool cScene26::RecipeWouldOpen() const
{
    const int held = HeldItemId();
    if (held < 0 || GetBit(kBitWatered))
        return false;
    // Starts from true, so an object whose turn has not come still opens the recipe. The rake, for
    // example, opens it while kBitBugToy is unset, stops doing so once the toy is in place, and
    // opens it again after kBitRake is set. The nesting follows the order of the work: toy, rake,
    // bean, dust.
    bool opens = true;
    if (held == kCoral)
        opens = GetBit(kBitCoralInMortar);
    else if (held == kBugToy)
        opens = GetBit(kBitBugToy);
    if (GetBit(kBitBugToy)) {
        if (held == kRake)
            opens = GetBit(kBitRake);
        if (GetBit(kBitRake)) {
            if (held == kMagicBean)
                opens = GetBit(kBitBeanPlanted);
            if (GetBit(kBitBeanPlanted) && held == kCoralDust)
                opens = GetBit(kBitDusted);
        }
    }
    return opens && RecipeKnown();
}

bool cScene26::RecipeKnown() const
{
    const cPlayerProfile* profile = Profile();
    return profile && profile->TestRecipeFlag(kRecipe, 0);
}

void cScene26::RecipeArea()
{
    if (HeldItemId() < 0 || GetBit(kBitWatered))
        return;
    const bool opens = RecipeWouldOpen();
    // The answer is stored whether or not the recipe opens; the step that opens it is posted only
    // when it is true.
    HandlerState().recipeOpens = opens;
    if (opens)
        PostStep(kOpenRecipe);
}
