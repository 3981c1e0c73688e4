// The hall as a whole: the way back, the cuckoo and the hook that comes with it, the two
// figures to find, the endless loops (breathing, light rays, lightning, eyelids) and the hint
// answers of the hall and its close-ups.
#include "game/scenes/scene31/cScene31.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene49/cScene49.h"
#include "game/scenes/scene50/cScene50.h"

#include <cmath>

namespace {

// The rays take turns in this order.
constexpr int kRays[] = {115, 116, 142, 143};

// Wraps round at the end of the list: for 143, i is 3 and (3 + 1) % 4 gives 0, so 115 follows.
int NextRay(int current)
{
    for (int i = 0; i < 4; ++i)
        if (kRays[i] == current)
            return kRays[(i + 1) % 4];
    // A value that is not a ray, such as a default param, starts the cycle at the first one.
    return kRays[0];
}

} // namespace

void cScene31::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(29);
        break;
    case kBreathe:
        Breathe(param);
        break;
    case kLightCycle:
        StepLightCycle(param);
        break;
    case kFlicker:
        // The data of this step must be a row of kFlickerRows; Flicker checks the address before
        // it reads the row.
        Flicker(static_cast<const sFlickerRow*>(data));
        break;
    case kFirstFigure:
        FindFirstFigure(data);
        break;
    case kSecondFigure:
        FindSecondFigure(data);
        break;
    case kBlink:
        Blink();
        break;
    default:
        // The handlers are tried in turn and the first to return true ends the search. The sun
        // clock comes last and its answer is dropped, so a step nobody knows passes without
        // effect.
        if (!OnCubeStep(k, data, param) && !OnCloseUpStep(k, data, param))
            OnSunClockStep(k, data, param);
        break;
    }
}

// A close-up's slot clicked with an object held: the right one is used, any other goes back to
// OnStep, which comments on it.
bool cScene31::OnItemUsed(int target, int item)
{
    switch (target) {
    case kLockTry:
        // Each wrong item is refused before anything changes, so it stays in the player's hand.
        if (item != kMetalSnake)
            return false;
        PlaceSnake();
        return true;
    case kEyepieceTry:
        if (item != kSpyglass)
            return false;
        // The bit is set here and not in the posted step, so the progress counts even before the
        // windows have caught up.
        SetBit(kBitSpyglassPlaced);
        UseHeldItem();
        RestartSound(485);
        PostStep(kSpyglassInPlace);
        return true;
    case kRunesTry:
        if (item != kCompass)
            return false;
        SetBit(kBitCompassPlaced);
        UseHeldItem();
        cSoundEngine::Instance().PlaySfx(477, 1.0f, 0.0f, 0.0f, 0, false);
        PostStep(kCompassInPlace);
        return true;
    case kFormTry:
        if (item != kFormulaPlate)
            return false;
        RestartSound(478);
        SetBit(kBitPlatePlaced);
        UseHeldItem();
        PostStep(kPlateInPlace);
        return true;
    case kSlotsTry:
        // Two different items fit here, so PlaceHand does the checking and its result is passed
        // on.
        return PlaceHand(item);
    default:
        return false;
    }
}

void cScene31::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    // PlateInPlace sets this flag; clearing it keeps kReliefClose from closing a second time.
    case EVT_ZOOM_CLOSE:
        m_formulaZoom = false;
        break;
    // Listened for scene-wide because the button may be released when the pointer is no longer
    // over a grip.
    case EVT_MOUSE_LEFT_UP:
        if (m_dragging)
            EndDrag();
        break;
    default:
        break;
    }
}

// The HUD's close button: closing the cuckoo's picture brings the hook and string.
void cScene31::OnBack()
{
    if (Found(kCuckoo) && !Found(kHookAndString))
        GiveHookLater(0.6f);
}

// The hook and string flies to the bag from the hall's centre; a second close before it
// leaves gives nothing more.
void cScene31::GiveHookLater(float delay)
{
    if (m_hookPending)
        return;
    iGUIComponent* from = Component(kHall, kHookAndString);
    // Leaves before the flag is set, so a missing window does not block a later try.
    if (!from)
        return;
    m_hookPending = true;
    PostSharedLater(EVT_COLLECT_ITEM, from, -1, delay);
}

// One half of a breath. Param 0 moves back and anything else moves out, so the -1 that restarts
// the loop begins with an outward half.
void cScene31::Breathe(int param)
{
    // Returning without a new post is what ends the loop; it does not come back by itself when the
    // flag is set again.
    if (!m_breathing)
        return;
    const float direction = param != 0 ? 1.0f : -1.0f;
    const float light = param != 0 ? 1.0f : 0.5f;
    const int next = param != 0 ? 0 : 1;
    constexpr float kSeconds = 2.5f;
    // A distance of 0.01 at 120 degrees, about (-0.005, 0.0087). The two halves use the same step
    // with opposite signs, so the windows end where they began and do not drift.
    static const Vec2 kStep{0.01f * std::cos(2.0943952f), 0.01f * std::sin(2.0943952f)};

    // Once the snake is in, LightsOut takes over the cube's lights, and this pulse no longer
    // plays.
    if (!GetBit(kBitSnakePlaced))
        FadeTo(kCube, 212, light, kSeconds, 0);
    const Vec2 step{kStep.x * direction, kStep.y * direction};
    // The range takes in the four sliding pieces, 207 to 210, which is why breathing must pause
    // while they open.
    for (int id = 202; id <= 211; ++id)
        MoveBy(kCube, id, step, kSeconds);
    MoveBy(kCube, kFertilityPotion, step, kSeconds);
    if (cGUITransform* t = TransformOf(m_cubeSide)) {
        const Vec2 from = *m_cubeSide->GetPosition();
        t->Move(from, from + Vec2{0.0f, 0.005f * direction}, kSeconds, -1, 0, false, 0.0f);
    }
    // The planet goes against the cube and three times as far, 0.015 to its 0.005.
    MoveBy(kHall, kPlanet, {0.0f, -0.015f * direction}, kSeconds);
    PostStep(kBreathe, kSeconds, next);
}

void cScene31::StepLightCycle(int current)
{
    // With 116 current, 142 comes up over 4 s while 116 goes down over 6 s. The next step follows
    // at 9 s with 142 as current, after both fades are over.
    const int next = NextRay(current);
    LightCycle() = {current, next};
    FadeTo(kHall, next, 0.75f, 4.0f, 113);
    FadeTo(kHall, current, 0.0f, 6.0f, 113);
    PostStep(kLightCycle, 9.0f, next);
}

void cScene31::Flicker(const sFlickerRow* row)
{
    // Each row runs its own loop; this ends a loop at its next turn, once the figures are down.
    if (m_figuresFallen)
        return;
    int index = -1;
    // Rows are matched by address, not by content, so a copy of a row would not be found. A null
    // pointer fails here too, before row is read.
    for (int i = 0; i < 3; ++i)
        if (row == &kFlickerRows[i])
            index = i;
    if (index < 0) {
        ReportMissingData(__LINE__);
        return;
    }
    iGUIComponent* c = Component(kHall, row->window);
    if (cGUITransform* t = TransformOf(c))
        t->Fade(0.0f, 1.0f, row->fade, -1, 126, 0.0f, false);
    // The shift is taken from the stored position, so random steps do not add up and the window
    // stays within 0.015 of its place. Only x varies.
    if (c)
        c->SetPosition({m_flickerPositions[index].x + randomFloat(-0.015f, 0.015f), m_flickerPositions[index].y});
    // The cast just fits the step's untyped data pointer; the row is read and not written.
    PostStep(kFlicker, row->repeat, -1, const_cast<sFlickerRow*>(row));
}

void cScene31::Blink()
{
    iGUIComponent* lids = Component(kHall, kEyelids);
    // Hidden or missing lids end the loop, since nothing is posted after this.
    if (!lids || !lids->IsVisible())
        return;
    if (cGUITransform* t = lids->GetTransform())
        t->Fade(0.0f, 1.0f, 0.3f, -1, 125, 0.0f, false);
    // The next blink comes after 2.5 to 4.5 s, so the eyes do not keep a regular beat.
    PostStep(kBlink, 3.5f + randomFloat(-1.0f, 1.0f));
}

void cScene31::FindFirstFigure(void* data)
{
    iGUIComponent* pressed = static_cast<iGUIComponent*>(data);
    if (!pressed) {
        ReportMissingData(__LINE__);
        return;
    }
    SetBit(kBitFirstFigure);
    // Takes back the blink still waiting, so that it cannot fire after the lids are hidden.
    CancelStep(kBlink);
    Show(kHall, kEyelids, false);
    PostCollectibleFound(pressed, nullptr, 30);
}

void cScene31::FindSecondFigure(void* data)
{
    iGUIComponent* pressed = static_cast<iGUIComponent*>(data);
    if (!pressed) {
        ReportMissingData(__LINE__);
        return;
    }
    PostCollectibleFound(pressed, nullptr, 15);
}

// The conditions are stored and run later, so they see the state at that time and not the state at
// setup. Local lambdas are captured by value because they are gone when this method returns.
void cScene31::SetupHints()
{
    auto bothHandsUsed = [this] { return Used(kClockHand1) && Used(kClockHand2); };
    // True with a hand in the bag, or with both hands used and the gate still shut. With one hand
    // used and the other not yet found it is false, as there is nothing to do at the clock.
    auto clockWaits = [this, bothHandsUsed] {
        return InBag(kClockHand1) || InBag(kClockHand2) || (bothHandsUsed() && !GetBit(kBitGateOpen));
    };
    auto snakeWaits = [this] { return InBag(kMetalSnake); };
    auto potionWaits = [this] { return Used(kMetalSnake) && !Found(kFertilityPotion); };
    auto spyglassWaits = [this] { return InBag(kSpyglass); };
    auto scene49Waits = [this] { return Used(kSpyglass) && !cScene49::IsPuzzleDone(); };
    // Several conditions appear twice, once for the hall, pointing at the object, and once for its
    // close-up, pointing at the place inside it.
    SetHints({
        {kHall, [this] { return !Found(kCuckoo); }, sHintReply::World(-0.6007f, 0.0368f)},
        {kHall, [this] { return InBag(kCompass) || !Found(kSunClockPiece); }, sHintReply::Keep(-0.2954f, -0.0323f)},
        {kHall, [this] { return InBag(kFormulaPlate); }, sHintReply::Keep(-0.0549f, -0.094f)},
        {kHall, [this] { return !cScene50::WasVisited() && Used(kCompass); }, sHintReply::World(-0.1541f, -0.3f)},
        {kHall, [this] { return GetBit(kBitPlatePlaced) && !Found(kBook); }, sHintReply::World(0.0729f, -0.2699f)},
        {kHall, [=] { return spyglassWaits() || scene49Waits(); }, sHintReply::Keep(0.4683f, -0.0023f)},
        {kHall, [=] { return snakeWaits() || potionWaits(); }, sHintReply::Keep(0.3646f, 0.2864f)},
        {kHall, clockWaits, sHintReply::Keep(0.1992f, 0.1827f)},
        {kRunes, [this] { return InBag(kCompass); }, sHintReply::World(-0.0429f, 0.0699f)},
        {kRunes, [this] { return !Found(kSunClockPiece); }, sHintReply::World(-0.333f, -0.0143f)},
        {kTelescope, spyglassWaits, sHintReply::World(-0.118f, 0.1391f)},
        {kTelescope, scene49Waits, sHintReply::World(-0.1511f, -0.0639f)},
        {kCube, snakeWaits, sHintReply::World(-0.0053f, 0.2624f)},
        {kCube, potionWaits, sHintReply::World(0.2864f, 0.2022f)},
        {kSunClock, clockWaits, sHintReply::World(-0.0173f, 0.109f)},
        {kRelief, [this] { return InBag(kFormulaPlate); }, sHintReply::World(0.0849f, 0.1406f)},
    });
}
