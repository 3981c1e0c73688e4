// The main view and the bar close-up: the lights, the spots that open the close-ups, the book,
// the tap handle, the two figures, the cut-scene with the rolling barrel, and the hints of all
// four views.
#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr float kLightStep = 2.4f;
// Longer than kLightStep, so a light is still fading out for 1.2 s after the next step of the
// cycle has begun.
constexpr float kLightOut = 3.6f;
constexpr float kLightOn = 0.7f;
constexpr float kToggleFade = 6.0f;
constexpr float kBarrelDelay = 6.0f;
constexpr float kHudPictureFade = 0.7f;
constexpr const wchar_t* kFeyVideoTexture = L"scene26_fey_video";

constexpr Vec2 kBarSpot = {-0.0654f, -0.2428f};
constexpr Vec2 kBookSpot = {0.0173f, -0.2263f};
constexpr Vec2 kBoxSpot = {0.5616f, -0.1436f};
constexpr Vec2 kGardenSpot = {-0.3345f, -0.2082f};

} // namespace

// Runs one step of the main view or the bar and returns false for steps it does not know. The
// barrel steps form a chain that must reach kBarrelDone, because that is where the input lock
// taken by StartCutScene is released.
bool cScene26::OnMainStep(int k, void* data, int param)
{
    switch (k) {
    case kBackClick:
        GoToScene(23);
        return true;
    case kLightCycle:
        LightCycle(param);
        return true;
    case kLightToggle:
        LightToggle();
        return true;
    case kGardenClick:
        SetMapInterest(kInterestGarden);
        OpenCloseUp(kGarden);
        return true;
    case kBoxClick:
        SetMapInterest(kInterestBox);
        OpenCloseUp(kBox);
        return true;
    case kBarClick:
        SetMapInterest(kInterestBar);
        OpenCloseUp(kBar);
        return true;
    case kBookTaken:
        SetBit(kBitBookTaken);
        // Remembered until OnBack, which starts the cut-scene only after the player has come back
        // and the lock keys are there.
        m_bookTakenThisVisit = true;
        CollectItem(static_cast<iGUIComponent*>(data), param);
        return true;
    case kTapHandleTaken:
        SetBit(kBitTapHandleTaken);
        ClearMapInterest(kInterestBar);
        CollectItem(static_cast<iGUIComponent*>(data), param);
        CloseCloseUp();
        // 4812 is enabled at the end of the barrel sequence and has no more use once the handle is
        // taken.
        Enable(kMain, 4812, false);
        return true;
    case kCommentCloth:
        ShowComment(L"hint9");
        return true;
    case kCommentTrees:
        ShowComment(L"hint11");
        return true;
    case kFirstFigure:
        FindFigure(143, 31);
        return true;
    case kSecondFigure:
        FindFigure(145, 11);
        SetBit(kBitSecondFigure);
        Enable(kMain, 145, false);
        Enable(kMain, 144, false);
        Show(kMain, 144, false);
        return true;
    case kCutScene:
        StartCutScene();
        return true;
    case kFeyTalks:
        cNPCDialogs::Instance().Play(kFeyDialogue);
        PostDialogAvatar(kFeyVideoTexture, kFeyDialogue);
        return true;
    case kFeyPictureOut:
        Intro().FadeOutHudPicture(kHudPictureFade);
        return true;
    case kBarrel1:
        BarrelStep(138, kBarrel2);
        return true;
    case kBarrel2:
        // Each step hides the previous piece before showing its own. The last one, 141, is not
        // hidden by kBarrelDone and stays as the final picture.
        Show(kMain, 138, false);
        BarrelStep(139, kBarrel3);
        return true;
    case kBarrel3:
        Show(kMain, 139, false);
        BarrelStep(140, kBarrel4);
        return true;
    case kBarrel4:
        Show(kMain, 140, false);
        BarrelStep(141, kBarrelDone);
        return true;
    case kBarrelDone:
        Enable(kMain, 4812, true);
        PostSparkle(kSparkleBarSpot);
        LockInput(false);
        return true;
    default:
        return false;
    }
}

// Fades one light out and another in, then posts itself with the next light. Started at 122, it
// fades out 122, 124, 123, 125 and fades in 123, 122, 125, 124; at 2.4 s a step the round takes
// 9.6 s.
void cScene26::LightCycle(int light)
{
    sHandlerState& state = HandlerState();
    state.light = light;
    // Fallback for a number outside the four cases: its lower neighbour fades in, and the cycle
    // goes on with whatever nextLight already held.
    int fadeIn = light - 1;
    switch (light) {
    case 122:
        fadeIn = 123;
        state.nextLight = 124;
        break;
    case 124:
        fadeIn = 122;
        state.nextLight = 123;
        break;
    case 123:
        fadeIn = 125;
        state.nextLight = 125;
        break;
    case 125:
        fadeIn = 124;
        state.nextLight = 122;
        break;
    default:
        break;
    }
    FadeComponent(Component(kMain, fadeIn), -1.0f, kLightOn, kLightStep, -1, 113);
    FadeComponent(Component(kMain, light), -1.0f, 0.0f, kLightOut, -1, 113);
    PostStep(kLightCycle, kLightStep, state.nextLight);
}

void cScene26::LightToggle()
{
    const iGUIComponent* first = Component(kMain, 129);
    // Light 129 decides for all eight, which keeps 129 to 136 in step. The exact comparison with
    // zero works because the 6 s fade is long finished when the next toggle comes, about 12 to 18
    // s later. Without 129 the target is zero.
    const float target = first && first->GetAlpha() == 0.0f ? kLightOn : 0.0f;
    for (int id = 129; id <= 136; ++id)
        FadeComponent(Component(kMain, id), -1.0f, target, kToggleFade, -1, 104);
    PostStep(kLightToggle, 15.0f + randomFloat(-3.0f, 3.0f));
}

// Starts the melody, the effects and the first dialogue at once, then lays out the rest as timed
// events: the second dialogue straight away, its picture fading when its video ends, and the
// barrel after 6 s. Input stays locked until the barrel sequence finishes.
void cScene26::StartCutScene()
{
    Intro().PlayMelody(kMelody);
    RestartSound(kFeyEffects);
    // Recorded at the start, so OnBack cannot post the cut-scene again; the tap handle hint also
    // depends on it.
    SetBit(kBitCutScenePlayed);
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Play(kShadowDialogue);
    PostStep(kBarrel1, kBarrelDelay);
    PostStep(kFeyTalks);
    const cNPCDialogBinding* fey = dialogs.FindBinding(kFeyDialogue);
    PostStep(kFeyPictureOut, VideoDuration(fey ? fey->video : nullptr));
    LockInput(true);
}

// Shows and plays one piece of the barrel's roll and posts the following step for the moment the
// animation ends. The timing therefore follows the animation's own length, and no delay needs
// adjusting when it changes.
void cScene26::BarrelStep(int shown, int next)
{
    Show(kMain, shown, true);
    PlayAnimation(kMain, shown);
    PostStep(next, AnimationSeconds(kMain, shown));
}

void cScene26::FindFigure(int window, int lift)
{
    PostCollectibleFound(Component(kMain, window), nullptr, lift);
}

void cScene26::OnBack()
{
    // Cleared before posting, so one sickle leads to one lock test however often the player goes
    // back afterwards.
    if (m_sickleTakenThisVisit) {
        m_sickleTakenThisVisit = false;
        PostStep(kLockTest);
    }
    // This flag is cleared only when the lock keys are present. A player who takes the book first
    // and goes back without the keys keeps it raised, and a later return in the same visit can
    // still start the cut-scene.
    if (m_bookTakenThisVisit && HasLockKeys()) {
        m_bookTakenThisVisit = false;
        if (!GetBit(kBitCutScenePlayed))
            PostStep(kCutScene);
    }
}

void cScene26::OnSharedEvent(int eventId, void* data, int param)
{
    (void)data;
    // The release arrives as a shared event, so a drag of the pot ends wherever the button is let
    // go.
    if (eventId == EVT_MOUSE_LEFT_UP)
        PotDropped(param);
}

// Builds the hint table for all four views from conditions that are evaluated later, when a hint
// is asked for. Within a view the order of the rows is the order of priority, so a new row must go
// before the view's closing row without a condition.
void cScene26::SetHintRows()
{
    // These helpers capture the scene itself, not its present state, so the rows always read
    // current progress and must not outlive the scene.
    auto found = [this](int item) { return IsItemFound(item); };
    auto used = [this](int item) { return IsItemUsed(item); };
    auto bit = [this](int b) { return GetBit(b); };
    // True between picking an item up and using it, which is when its target is worth pointing at.
    auto waiting = [=](int item) { return found(item) && !used(item); };
    auto gaugeWaiting = [=] {
        return bit(kBitSickleTaken) && bit(kBitTulipIn) && bit(kBitWagonKeyIn) && bit(kBitRoseIn) && !found(kGauge);
    };
    // The rules the main view and the garden share, in order; each names the garden point it
    // hints. The main view points every one at the garden spot and keeps it.
    const std::pair<std::function<bool()>, Vec2> gardenRules[] = {
        {[=] { return waiting(kCoral); }, {-0.0143f, 0.3556f}},
        {[=] { return waiting(kBugToy); }, {-0.0053f, 0.0729f}},
        {[=] { return used(kCoral) && !bit(kBitCoralGround); }, {-0.1316f, 0.3345f}},
        {[=] { return bit(kBitCoralGround) && !found(kCoralDust); }, {-0.0113f, 0.3586f}},
        {[=] { return bit(kBitBugToy) && waiting(kRake); }, {0.2473f, 0.0053f}},
        {[=] { return used(kRake) && !bit(kBitBugWalked); }, {0.1706f, 0.1255f}},
        {[=] { return bit(kBitBugWalked) && !bit(kBitWingTaken); }, {0.0203f, -0.0534f}},
        {[=] { return bit(kBitWingTaken) && !bit(kBitHoleOpen); }, {-0.0038f, 0.0534f}},
        {[=] { return bit(kBitHoleOpen) && waiting(kMagicBean); }, {-0.0038f, 0.0534f}},
        {[=] { return bit(kBitBeanPlanted) && bit(kBitCoralDustTaken) && !used(kCoralDust); }, {-0.0038f, 0.0534f}},
        {[=] { return bit(kBitDusted) && !bit(kBitWatered); }, {-0.3466f, 0.4052f}},
        {[=] { return bit(kBitWatered) && !bit(kBitFruitsTaken); }, {0.0203f, 0.306f}},
    };
    // The conditions are copied out of the local array because gardenWork is kept in the rows
    // after this function returns. It captures the vector by value for the same reason.
    std::vector<std::function<bool()>> gardenTests;
    for (const auto& rule : gardenRules)
        gardenTests.push_back(rule.first);
    // True if any garden rule holds. With the coral used and the pestle untouched, for example,
    // the third rule holds: the main view points at the garden spot, while the garden itself
    // points at the pestle.
    auto gardenWork = [gardenTests] {
        for (const auto& holds : gardenTests)
            if (holds())
                return true;
        return false;
    };
    auto keysWaiting = [=] { return waiting(kMetalTulip) || waiting(kWagonKey) || waiting(kWoodenRose); };

    // In the main view the bar comes before the book, then the box, then the garden, so garden
    // work is hinted only when nothing is waiting in the other places.
    std::vector<sHint> rows = {
        {kMain, [=] { return bit(kBitCutScenePlayed) && !found(kTapHandle); }, sHintReply::Keep(kBarSpot.x, kBarSpot.y)},
        {kMain, [=] { return !found(kBook); }, sHintReply::World(kBookSpot.x, kBookSpot.y)},
        {kMain, [=] { return !found(kSickle) || keysWaiting() || gaugeWaiting(); }, sHintReply::Keep(kBoxSpot.x, kBoxSpot.y)},
        {kMain, gardenWork, sHintReply::Keep(kGardenSpot.x, kGardenSpot.y)},
        // Only the first open view is asked.
        {kMain, nullptr, sHintReply::None()},
    };
    // The same rules again, now each with its own point and in the same order, so the two views
    // cannot disagree about whether the garden has work.
    for (const auto& [holds, at] : gardenRules)
        rows.push_back({kGarden, holds, sHintReply::World(at.x, at.y)});
    // Has to follow the garden rules: a row without a condition ends the view's list with no hint.
    rows.push_back({kGarden, nullptr, sHintReply::None()});
    rows.insert(rows.end(), {
                                {kBox, [=] { return !found(kSickle); }, sHintReply::World(-0.1421f, 0.2488f)},
                                {kBox, [=] { return waiting(kMetalTulip); }, sHintReply::World(0.2909f, 0.2323f)},
                                {kBox, [=] { return waiting(kWagonKey); }, sHintReply::World(0.0654f, 0.0368f)},
                                {kBox, [=] { return waiting(kWoodenRose); }, sHintReply::World(0.1872f, 0.1421f)},
                                {kBox, gaugeWaiting, sHintReply::World(-0.118f, 0.1496f)},
                                {kBox, nullptr, sHintReply::None()},
                                {kBar, [=] { return found(kBook) && found(kWagonKey) && !found(kTapHandle); },
                                 sHintReply::World(0.3811f, 0.124f)},
                            });
    SetHints(std::move(rows));
}
