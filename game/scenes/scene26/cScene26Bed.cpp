// The garden bed: the bug toy, the rake and the walk that uncovers the wing; the hole, the bean
// and the coral dust; the watering pot and the magic tree with its fruits.
#include "game/scenes/scene26/cScene26.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sceneUtils.h"

#include <cmath>
#include <initializer_list>

namespace {

// As a param this marks a step that rebuilds a finished state on entry, so fades take no time.
// BugStartAnimation reads the same value as the first call of its loop.
constexpr int kReplay = 1;
// A drop with this param skips the pouring test, so the pot goes home wherever the mouse is.
constexpr int kDragLeftScene = 2;
constexpr int kBugToySound = 425;
constexpr int kRakeSound = 426;
constexpr int kBugStartSound = 427;
constexpr int kHoleSound = 428;
constexpr int kBeanSound = 429;
constexpr int kDustSound = 432;
constexpr int kPotUpSound = 433;
constexpr int kPourSound = 434;
constexpr int kBugStarts = 5;
constexpr int kTrace1 = 208;
constexpr int kTrace2 = 209;
constexpr int kSmoke = 11503;
constexpr int kMagicEmitter = 11500;
constexpr int kPot = 226;
constexpr int kTreeFrames = 12;

// Path B starts where path A ends and ends where path A starts, so playing them in turn moves the
// emitter round a closed loop without a jump.
constexpr Vec2 kPathA[4] = {{-0.2639f, 0.3872f}, {-0.06841f, 0.5165f}, {0.127f, 0.06841f}, {0.3225f, 0.1857f}};
constexpr Vec2 kPathB[4] = {{0.3225f, 0.1857f}, {0.127f, 0.4864f}, {-0.06841f, 0.04285f}, {-0.2639f, 0.3872f}};
constexpr Vec2 kPouringPoint = {-0.1887f, 0.5676f};
constexpr Vec2 kPourPivot = {-0.0038f, 0.2533f};

// The walk's rake traces and dust trail, timed from its start.
struct sTimed {
    // Seconds from the moment WalkTimeline runs, not from the row before.
    float delay;
    int step;
    // Length in walk frames, turned into seconds by TraceStep. The jumps carry -1 because they
    // take no time; for the smoke trail -1 is the first state of its own chain.
    int frames;
};
// Rows for one trace depend on their order in time: a jump must come before the second target,
// because the move starts from wherever the trace stands. Frame counts are converted at 37 frames
// to 4.5 seconds, so 8 frames last about 0.973 seconds.
constexpr sTimed kWalkSchedule[] = {
    {1.033784f, cScene26::kTrace1Target, 8},  {1.033784f, cScene26::kSmokeTrail, -1},
    {1.094595f, cScene26::kTrace1In, 3},      {1.945946f, cScene26::kTrace1Out, 15},
    {2.736486f, cScene26::kTrace2In, 3},      {2.979730f, cScene26::kTrace2Target, 9},
    {4.135135f, cScene26::kTrace2Out, 15},    {4.5f, cScene26::kTrace1In, 2},
    {4.5f, cScene26::kTrace1Jump, -1},        {4.828379f, cScene26::kTrace1SecondTarget, 7},
    {5.108108f, cScene26::kTrace2Jump, -1},   {5.716216f, cScene26::kTrace1Out, 15},
    {6.342568f, cScene26::kTrace2In, 3},      {6.464190f, cScene26::kTrace2SecondTarget, 7},
    {7.418919f, cScene26::kTrace2Out, 15},
};

// The dust trail: a puff moves between two points while it is on, then it pauses.
struct sPuff {
    Vec2 from;
    Vec2 to;
    float seconds; // the move, and the wait before the next step
    float pause;   // the wait after the puff fades out
};
// SmokeTrail uses each row twice, first to switch the puff on and then to switch it off. Its range
// check must match the number of rows.
constexpr sPuff kPuffs[] = {
    {{0.0f, 0.0f}, {-0.424f, 0.052f}, 0.972973f, 0.972973f},
    {{-0.424f, 0.104f}, {0.1069f, 0.08674f}, 1.094595f, 0.754054f},
    {{0.08509f, 0.154f}, {-0.3271f, 0.1849f}, 0.851351f, 0.784459f},
    {{-0.3746f, 0.1776f}, {0.1206f, 0.1707f}, 0.851351f, 0.851351f},
};

iParticleEmitter* EmitterOf(iGUIComponent* c)
{
    return c ? c->AsParticleEmitter() : nullptr;
}

} // namespace

// Returns true once the step is handled; false lets OnStep pass it on to the box. Longer sequences
// are chains in which one step posts the next with a delay, so a step must leave the state that
// the next one reads.
bool cScene26::OnBedStep(int k, void* data, int param)
{
    switch (k) {
    case kBugSpotClick:
        UseBugSpot();
        return true;
    case kBugToyOnBed: {
        const float t = param == kReplay ? 0.0f : 0.15f;
        ShowFaded(kGarden, 231, t, 104);
        ShowFaded(kMain, 117, t, 104);
        // The next step looks at the record before it offers the bug, so a replay in which the
        // rake has been used already does not open this spot again.
        PostStepNextFrame(kBugNoRakeReady);
        Enable(kGarden, 4802, false);
        return true;
    }
    case kBugNoRakeReady:
        if (!GetBit(kBitRake)) {
            PostSparkle(kSparkleBugNoRake);
            Enable(kGarden, 231, true);
        }
        return true;
    case kBugNoRakeClick:
        BugNoRakeClick();
        return true;
    case kRakeOnBug:
        RakeOnBug();
        return true;
    case kBugStartClick:
        RestartSound(kBugStartSound);
        // Recorded at the click, before any animation has run. If the player leaves in the middle
        // of the walk, the next visit shows it as finished and offers the wing.
        SetBit(kBitBugWalked);
        Enable(kGarden, 230, false);
        PostStep(kBugStartAnimation, 0.0f, param, data);
        return true;
    case kBugStartAnimation:
        BugStartAnimation(data, param);
        return true;
    // The two walk animations, the timed traces and the fading ground run side by side from here.
    // The still bug is hidden first, since window 229 takes its place.
    case kWalkBegins:
        Show(kGarden, 230, false);
        PostStep(kWalkFirst);
        PostStep(kWalkTimeline);
        PostStep(kEarthFades, 0.5f, 207);
        return true;
    case kWalkFirst:
        Show(kGarden, 229, true);
        Show(kGarden, 228, false);
        PlayAnimation(kGarden, 229);
        // The second walk window takes over exactly when the first animation's length has passed,
        // so the handover follows the animation's own duration.
        PostStep(kWalkSecond, AnimationSeconds(kGarden, 229));
        return true;
    case kWalkSecond:
        Show(kGarden, 229, false);
        Show(kGarden, 228, true);
        PlayAnimation(kGarden, 228);
        return true;
    case kWalkTimeline:
        WalkTimeline();
        return true;
    case kTrace1In:
    case kTrace1Out:
    case kTrace1Move:
    case kTrace1Target:
    case kTrace2In:
    case kTrace2Target:
    case kTrace2Move:
    case kTrace2Out:
    case kTrace1SecondTarget:
    case kTrace1Jump:
    case kTrace2Jump:
    case kTrace2SecondTarget:
        TraceStep(k, data, param);
        return true;
    case kSmokeTrail:
        SmokeTrail(param);
        return true;
    case kEarthFades:
        EarthFades();
        return true;
    // Reached from the end of the timeline and from the replay. It enables the wing without
    // looking at the record, which is why the replay posts the wing's step again after this one.
    case kBugWalked:
        Enable(kGarden, kWing, true);
        PostSparkle(kSparkleWing);
        return true;
    case kWingTaken:
        WingTaken(data, param);
        return true;
    case kHoleClick:
        HoleClick(data, param);
        return true;
    case kBeanSpotReady:
        // A bean planted already (the replay) keeps its spot shut.
        if (!GetBit(kBitBeanPlanted)) {
            Enable(kGarden, 4805, true);
            PostSparkle(kSparkleBeanSpot);
        }
        return true;
    case kBeanSpotClick:
        BeanSpotClick();
        return true;
    case kBeanPlanted:
        BeanPlanted(param);
        return true;
    // The bed opens for the dust or the water only while it has not been watered, so replaying a
    // planted bean on a finished bed leaves the spot shut.
    case kBedSpotCheck:
        if (!GetBit(kBitWatered))
            PostStep(kBedSpotReady);
        return true;
    case kBedSpotReady:
        Enable(kGarden, 4806, true);
        PostSparkle(kSparkleBedSpot);
        return true;
    case kBedSpotClick:
        BedSpotClick(data, param);
        return true;
    case kBedDusted:
        BedDusted(param);
        return true;
    case kMagicDust:
        MagicDust();
        return true;
    case kDustPathA:
        DustAlong(kPathA);
        return true;
    case kDustPathB:
        DustAlong(kPathB);
        return true;
    case kDustStops:
        if (iParticleEmitter* e = EmitterOf(Component(kGarden, kMagicEmitter)))
            e->Stop();
        return true;
    case kPotPress:
        PotPress();
        return true;
    case kPotHome:
        PotHome();
        return true;
    case kPotReady:
        Enable(kGarden, kPot, true);
        PostSparkle(kSparklePot);
        return true;
    // Lets the pot drag close the bed spot and open it again. The sparkle is posted only on
    // opening.
    case kBedSpotToggle:
        HandlerState().bedSpotOn = param != 0;
        Enable(kGarden, 4806, param != 0);
        if (param != 0)
            PostSparkle(kSparkleBedSpot);
        return true;
    case kPotPour:
        PotPour();
        return true;
    case kPotPouring:
        PotPouring();
        return true;
    // The ripple flag is cleared first, so Update stops driving the ripple while the pot fades
    // out.
    case kPotFades:
        m_potRippleOn = false;
        FadeComponent(Component(kGarden, kPot), -1.0f, 0.0f, 1.0f, -1, 104);
        return true;
    case kBedWatered:
        BedWatered(param);
        return true;
    case kTreeGrows:
        TreeGrows();
        return true;
    case kTreeFrame:
        TreeFrame();
        return true;
    case kFruitsReady:
        // Fruits taken on an earlier visit stay gone.
        if (!GetBit(kBitFruitsTaken)) {
            Enable(kGarden, kMagicFruits, true);
            PostSparkle(kSparkleFruits);
        }
        return true;
    case kFruitsClick:
        FruitsTaken(data, param);
        return true;
    // Only the main view changes here: the way into the garden closes and window 114 replaces 115.
    // Both the live pick-up and the replay end in this step, so nothing may be collected here.
    case kFruitsTaken:
        Enable(kMain, 4800, false);
        Show(kMain, 115, false);
        Show(kMain, 114, true);
        return true;
    default:
        return false;
    }
}

// The toy must be laid before the rake is of use, so a rake held now is handed back with a hint.
// The bean gets its own hint, and anything else, an empty hand included, gets the general one.
void cScene26::UseBugSpot()
{
    const int held = HeldItemId();
    if (held == kBugToy) {
        RestartSound(kBugToySound);
        SetBit(kBitBugToy);
        UseHeldItem();
        PostStep(kBugToyOnBed);
    } else if (held == kRake) {
        ReturnHeldItem();
        ShowComment(L"hint8");
    } else if (held == kMagicBean) {
        ShowComment(L"hint10");
    } else {
        CommentUnlessRecipe(L"hint1");
    }
}

void cScene26::BugNoRakeClick()
{
    if (!IsHolding(kRake)) {
        CommentUnlessRecipe(L"hint3");
        return;
    }
    RestartSound(kRakeSound);
    // The bit is set before the step is posted, because the pending offer of this spot checks it
    // and must find the rake already used.
    SetBit(kBitRake);
    UseHeldItem();
    PostStep(kRakeOnBug);
}

void cScene26::RakeOnBug()
{
    Show(kMain, 118, true);
    Show(kGarden, 231, false);
    Enable(kGarden, 231, false);
    // A bug that has walked already (the replay) is not started again.
    if (GetBit(kBitBugWalked))
        return;
    Show(kGarden, 230, true);
    Enable(kGarden, 230, true);
    PostSparkle(kSparkleBugStart);
}

// Plays the start animation five times by posting itself again, then lets the walk begin. With a
// clip of 0.5 seconds the plays start 0.65 seconds apart, and the sixth call, at 3.25 seconds,
// finds the count at 5 and posts the walk for 3.35.
void cScene26::BugStartAnimation(void* data, int param)
{
    int& count = HandlerState().bugStarts;
    // The counter outlives the visit, so the first call has to clear it. Without that, a finished
    // count of 5 would skip straight to the walk.
    if (param == kReplay)
        count = 0;
    if (count >= kBugStarts) {
        PostStep(kWalkBegins, 0.1f);
        return;
    }
    PlayAnimation(kGarden, 230);
    ++count;
    // Posted with -1 rather than the incoming param; passing 1 on would clear the counter at every
    // call and the loop would not end.
    PostStep(kBugStartAnimation, AnimationSeconds(kGarden, 230) + 0.15f, -1, data);
}

void cScene26::WalkTimeline()
{
    // Both walk lengths together, so the fades in the main view finish with the walk in the
    // garden.
    const float walk = AnimationSeconds(kGarden, 228) + AnimationSeconds(kGarden, 229);
    FadeComponent(Component(kGarden, 201), -1.0f, 0.0f, walk, -1, 104);
    FadeComponent(Component(kMain, 117), -1.0f, 0.0f, walk);
    FadeComponent(Component(kMain, 118), -1.0f, 0.0f, walk);
    ShowFaded(kMain, 116, walk, 0);
    ShowFaded(kMain, 112, walk, 0);
    iGUIComponent* walker = Component(kGarden, 229);
    // Window 229 goes along as data for the later rows too, so one frame rate applies to the whole
    // schedule.
    for (const sTimed& t : kWalkSchedule)
        PostStep(t.step, t.delay, t.frames, walker);
    // The wing becomes available 1.4 seconds before the walk ends: a walk of 9 seconds gives 7.6.
    PostStep(kBugWalked, walk - 1.4f);
}

void cScene26::TraceStep(int k, void* data, int param)
{
    const iGUIComponent* walker = static_cast<iGUIComponent*>(data);
    const float frames = static_cast<float>(param);
    // A missing walker, or one with another window id, gives 0 seconds, and the fades and moves
    // then get no duration.
    const float seconds = walker ? BugFrameTime(frames, walker->GetId()) : 0.0f;
    sHandlerState& state = HandlerState();
    const bool first = k == kTrace1In || k == kTrace1Out || k == kTrace1Move || k == kTrace1Target ||
                       k == kTrace1SecondTarget || k == kTrace1Jump;
    iGUIComponent* trace = Component(kGarden, first ? kTrace1 : kTrace2);
    switch (k) {
    case kTrace1In:
    case kTrace2In:
        ShowFaded(kGarden, first ? kTrace1 : kTrace2, seconds, 104);
        break;
    case kTrace1Out:
    case kTrace2Out:
        FadeComponent(trace, -1.0f, 0.0f, seconds, -1, 104);
        break;
    // A target step only stores the end point in the handler state and posts the move, which reads
    // it back. Each trace has its own slot, so the two can overlap without overwriting each
    // other's target.
    case kTrace1Target:
        state.trace1Target = {-0.2563f, 0.1661f};
        PostStep(kTrace1Move, 0.0f, param, data);
        break;
    case kTrace1SecondTarget:
        state.trace1Target = {-0.1676f, 0.2969f};
        PostStep(kTrace1Move, 0.0f, param, data);
        break;
    case kTrace2Target:
        state.trace2Target = {-0.1406f, 0.2398f};
        PostStep(kTrace2Move, 0.0f, param, data);
        break;
    case kTrace2SecondTarget:
        state.trace2Target = {-0.1301f, 0.312f};
        PostStep(kTrace2Move, 0.0f, param, data);
        break;
    case kTrace1Move:
    case kTrace2Move:
        if (cGUITransform* t = TransformOf(trace)) {
            const Vec2 to = first ? state.trace1Target : state.trace2Target;
            // The last argument is the length of one frame, about 0.1216 seconds for 8 frames. The
            // check on param keeps a zero or negative count from dividing here.
            t->Move(*trace->GetPosition(), to, seconds, -1, 0, false, param > 0 ? seconds / frames : 0.0f);
        }
        break;
    // Takes effect at once, so the second move, posted later in the schedule, starts from this new
    // place instead of the end of the first move.
    case kTrace1Jump:
        if (trace)
            trace->SetPosition({0.1902f, 0.2233f});
        break;
    case kTrace2Jump:
        if (trace)
            trace->SetPosition({-0.5586f, 0.3405f});
        break;
    default:
        break;
    }
}

// Runs as a chain from -1 to 6, each call posting the next. An odd p switches a puff on and an
// even p switches it off: -1 starts row 0, 0 ends it, 1 starts row 1, and 6 ends row 3.
void cScene26::SmokeTrail(int p)
{
    // Ends the chain when 7 arrives and keeps the row index between 0 and 3.
    if (p < -1 || p > 6)
        return;
    m_smokeWindow = Component(kGarden, kSmoke);
    iGUIComponent* smoke = m_smokeWindow;
    const sPuff& puff = kPuffs[(p + 1) / 2];
    const bool on = (p + 1) % 2 == 0;
    if (smoke) {
        if (on) {
            smoke->SetAlpha(0.0f);
            smoke->SetVisible(true);
            FadeComponent(smoke, 0.0f, 0.5f, 0.3f);
            if (iParticleEmitter* e = EmitterOf(smoke))
                e->Start();
            if (cGUITransform* t = TransformOf(smoke))
                t->Move(puff.from, puff.to, puff.seconds, -1, 0, true, 0.0f);
        } else {
            FadeComponent(smoke, -1.0f, 0.0f, 0.35f);
            if (iParticleEmitter* e = EmitterOf(smoke))
                e->Stop();
        }
    }
    // After switching on, the wait is as long as the move, so the puff reaches its end point
    // before it fades. After switching off, the row's pause separates it from the next puff.
    PostStep(kSmokeTrail, on ? puff.seconds : puff.pause, p + 1);
}

void cScene26::EarthFades()
{
    float& total = HandlerState().groundFadeTotal;
    // A negative total means not measured yet. The sum is kept in the handler state, so later
    // visits reuse it.
    if (total < 0.0f)
        total = AnimationSeconds(kGarden, 228) + AnimationSeconds(kGarden, 229);
    // All six ground windows start fading together but finish in turn. With a total of 9 seconds,
    // 207 is gone after 1.5, 206 after 3, and 202 only after the full 9.
    for (int k = 1; k <= 6; ++k)
        FadeComponent(Component(kGarden, 208 - k), -1.0f, 0.0f, static_cast<float>(k) * total / 6.0f, -1, 104);
}

void cScene26::WingTaken(void* data, int param)
{
    // The replay skips the record and the inventory, since the wing was collected on an earlier
    // visit. Everything below runs in both cases and can be repeated without harm to the result.
    if (param != kReplay) {
        SetBit(kBitWingTaken);
        CollectItem(static_cast<iGUIComponent*>(data), param);
    }
    Show(kMain, 116, false);
    Enable(kGarden, kWing, false);
    Show(kGarden, kWing, false);
    Enable(kGarden, 4804, true);
    PostSparkle(kSparkleHole);
}

void cScene26::HoleClick(void* data, int param)
{
    const bool replay = param == kReplay;
    // A replay counts as an empty hand whatever the player holds, so it takes the branch that
    // opens the hole and cannot use up an item.
    const int held = replay ? -1 : HeldItemId();
    if (held == kCoral) {
        PostStep(kMortarClick, 0.0f, param, data);
        return;
    }
    if (held == kMagicBean) {
        // Using the bean on a closed hole does both steps in one click, so both bits are needed:
        // the replay shows the hole from the first and the bean from the second.
        SetBit(kBitHoleOpen);
        SetBit(kBitBeanPlanted);
        ShowFaded(kGarden, 217, 0.4f, 0);
        Enable(kGarden, 4804, false);
        RestartSound(kBeanSound);
        UseHeldItem();
        // Waits for the hole's fade of 0.4 seconds, so the bean appears in an open hole.
        PostStep(kBeanPlanted, 0.4f);
        return;
    }
    // Any other held item is ignored here without a comment; only an empty hand opens the hole.
    if (held >= 0)
        return;
    const float t = replay ? 0.0f : 0.4f;
    if (!replay)
        SetBit(kBitHoleOpen);
    ShowFaded(kGarden, 217, t, 0);
    Enable(kGarden, 4804, false);
    // The bean's spot opens only once the hole is fully shown. With the bean already on record,
    // that step does nothing.
    PostStep(kBeanSpotReady, t);
    if (!replay)
        RestartSound(kHoleSound);
}

void cScene26::BeanSpotClick()
{
    if (!IsHolding(kMagicBean)) {
        CommentUnlessRecipe(L"hint4");
        return;
    }
    RestartSound(kBeanSound);
    SetBit(kBitBeanPlanted);
    UseHeldItem();
    PostStep(kBeanPlanted);
}

// The replay shows the bean at once, while a live planting fades it in over 0.2 seconds and checks
// the bed spot when the fade is over.
void cScene26::BeanPlanted(int param)
{
    const float t = param == kReplay ? 0.0f : 0.2f;
    ShowFaded(kGarden, 218, t, 104);
    ShowFaded(kMain, 113, t, 104);
    Enable(kGarden, 4805, false);
    PostStep(kBedSpotCheck, t);
}

// The order of the tests matters: a dusted bed is settled before the held item is looked at, so
// coral dust cannot be used on it twice. Unground coral on an undusted bed is passed to the
// mortar's click.
void cScene26::BedSpotClick(void* data, int param)
{
    const int held = HeldItemId();
    if (held < 0) {
        ShowComment(GetBit(kBitDusted) ? L"hint5" : L"hint6");
    } else if (GetBit(kBitDusted)) {
        CommentUnlessRecipe(L"hint5");
    } else if (held == kCoralDust) {
        RestartSound(kDustSound);
        SetBit(kBitDusted);
        UseHeldItem();
        PostStep(kBedDusted);
    } else if (held == kCoral) {
        PostStep(kMortarClick, 0.0f, param, data);
    } else {
        CommentUnlessRecipe(L"hint6");
    }
}

// Live, the hole, bean and window 219 fade out in 4 / 3, about 1.33 seconds, while the dusted bed
// takes the full 4 to appear. The replay uses 0 for both and leaves out the flying dust.
void cScene26::BedDusted(int param)
{
    float t = 4.0f;
    if (param == kReplay) {
        t = 0.0f;
    } else {
        PostStep(kMagicDust);
        // The pot is out of reach while the dust flies and comes back after 3.5 seconds.
        Enable(kGarden, kPot, false);
        PostStep(kPotReady, 3.5f);
    }
    for (int id : {219, 217, 218})
        FadeComponent(Component(kGarden, id), -1.0f, 0.0f, t / 3.0f);
    ShowFaded(kGarden, 214, t, 104);
    SetComponentAlpha(kMain, 113, 0.0f);
}

void cScene26::MagicDust()
{
    // Closed while the dust is in the air; it opens again when the emitter stops at 4 seconds.
    Enable(kGarden, 4806, false);
    iGUIComponent* c = Component(kGarden, kMagicEmitter);
    if (cEmitter* e = c ? c->AsEmitter() : nullptr)
        e->SetWorldSpace(true);
    if (iParticleEmitter* e = EmitterOf(c))
        e->Start();
    // Each path lasts one second, so the delays give A at 0, B at 1, A at 2 and B at 3: two full
    // loops that end just as the emitter stops.
    PostStep(kDustPathA, 0.0f);
    PostStep(kDustPathA, 2.0f);
    PostStep(kDustPathB, 1.0f);
    PostStep(kDustPathB, 3.0f);
    PostStep(kDustStops, 4.0f);
    if (!GetBit(kBitWatered))
        PostStep(kBedSpotReady, 4.0f);
}

void cScene26::DustAlong(const Vec2 (&path)[4])
{
    if (cGUITransform* t = TransformOf(Component(kGarden, kMagicEmitter)))
        t->MoveAlongBezier(path[0], path[1], path[2], path[3], 1.0f, -1, 0, true, 0.0f);
}

// Swaps the standing pot, windows 224 and 225, for the draggable window 226. From here Update
// moves that window with the mouse until PotDropped clears the drag flag.
void cScene26::PotPress()
{
    RestartSound(kPotUpSound);
    m_draggedWindow = Component(kGarden, kPot);
    Enable(kGarden, kPot, false);
    m_dragging = true;
    Show(kGarden, kPot, true);
    Show(kGarden, 224, false);
    Show(kGarden, 225, false);
    const iGUIComponent* bed = Component(kGarden, 4806);
    // Remembered so that PotHome reopens the bed spot only if it was open before the drag.
    m_potSpotWasEnabled = bed && bed->IsEnabled();
    if (m_potSpotWasEnabled)
        PostStep(kBedSpotToggle, 0.0f, 0);
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(GetGroupId(kGarden)))
            group->MoveComponentToFront(kPot);
}

// The left button is up: the pot pours when it is over the dusted bed, else it flies home.
void cScene26::PotDropped(int param)
{
    // A release with no drag under way must not send the pot anywhere, so it stops here.
    if (!m_dragging)
        return;
    m_dragging = false;
    if (!m_draggedWindow)
        return;
    if (param != kDragLeftScene) {
        iGUIComponent* bed = Component(kGarden, 4806);
        const Vec2 mouse = getMouseWorldPos();
        if (bed && bed->IsMouseOver(mouse.x, mouse.y)) {
            if (GetBit(kBitDusted)) {
                RestartSound(kPourSound);
                // Recorded at the drop, before the pouring is shown, so leaving during the
                // animation still brings back a grown tree.
                SetBit(kBitWatered);
                PostStep(kPotPour);
                m_draggedWindow = nullptr;
                return;
            }
            ShowComment(L"hint12");
        }
    }
    // Reached by a missed drop, by a drop on an undusted bed after its hint, and by leaving the
    // scene. The standing pot comes back when the kPotHome step runs.
    if (cSceneBuilder* b = m_builders[kGarden])
        b->FlyWindowTo({kPot, m_potHome.x, m_potHome.y, GetPrivateEvent(kPotHome)});
    m_draggedWindow = nullptr;
}

void cScene26::PotHome()
{
    Show(kGarden, 224, true);
    Show(kGarden, 225, true);
    PostStep(kPotReady);
    Show(kGarden, kPot, false);
    if (m_potSpotWasEnabled)
        PostStep(kBedSpotToggle, 0.0f, 1);
    // Cleared after use, so the answer from one drag does not carry over to the next.
    m_potSpotWasEnabled = false;
}

void cScene26::PotPour()
{
    Enable(kGarden, kPot, false);
    iGUIComponent* pot = Component(kGarden, kPot);
    if (!pot)
        return;
    const Vec2 centre = pot->GetCentre();
    // The distance serves as the time, one world unit per second. From a centre of (0.1113,
    // 0.1676) the offsets are -0.3 and 0.4, so the flight takes 0.5 seconds and pouring starts
    // right after it.
    const float d = std::hypot(kPouringPoint.x - centre.x, kPouringPoint.y - centre.y);
    if (cGUITransform* t = TransformOf(pot))
        t->Move(*pot->GetPosition(), kPouringPoint, d, -1, 103, false, 0.0f);
    PostStep(kPotPouring, d);
}

void cScene26::PotPouring()
{
    // Update drives the pot's ripple from now until kPotFades clears the flag 2.5 seconds later,
    // when the tilt and the stream's fade-in also end.
    m_potRippleOn = true;
    if (cGUITransform* t = TransformOf(Component(kGarden, kPot)))
        t->ScaleAboutPoint(kPourPivot, {1.0f, 1.0f}, {1.0f, 1.03f}, 2.5f, -1, 125, 0.0f);
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(GetGroupId(kGarden)))
            group->MoveComponentToFront(227);
    ShowFaded(kGarden, 227, 2.5f, 125);
    PostStep(kBedWatered);
    PostStep(kPotFades, 2.5f);
}

// Live, the growth waits 2.5 seconds for the pouring. If the tree's animation lasts 6 seconds, the
// main view's tree is complete at 8.5 and the fruits can be taken at 9. The replay shows the
// result and offers the fruits at once.
void cScene26::BedWatered(int param)
{
    const bool replay = param == kReplay;
    if (replay) {
        Show(kMain, 115, true);
        PostStep(kFruitsReady);
    } else {
        const float tree = AnimationSeconds(kGarden, 221);
        PostStep(kTreeGrows, 2.5f);
        ShowFaded(kMain, 115, tree + 2.5f, 0);
        PostStep(kFruitsReady, tree + 3.0f);
    }
    Enable(kGarden, kPot, false);
    Enable(kGarden, 4806, false);
    ShowFaded(kGarden, 220, replay ? 0.0f : 2.5f, 104);
}

void cScene26::TreeGrows()
{
    for (int id : {221, 222}) {
        // Made visible at alpha 0, because TreeFrame changes only frames and alpha.
        Show(kGarden, id, true);
        SetComponentAlpha(kGarden, id, 0.0f);
    }
    // Must be zero before the timer starts, since TreeFrame takes its frame index from this
    // counter.
    HandlerState().treeFrame = 0;
    const float d = AnimationSeconds(kGarden, 221);
    // The step is a twelfth of the animation's length: 6 seconds give a new frame every 0.5.
    m_treeTimer.Start(d, d / kTreeFrames, GetPrivateEvent(kTreeFrame), nullptr, -1, -1);
}

// The tree cross-fades from one atlas frame to the next.
void cScene26::TreeFrame()
{
    int& n = HandlerState().treeFrame;
    const float step = AnimationSeconds(kGarden, 221) / kTreeFrames;
    auto frame = [](iGUIComponent* c, int index) {
        cAnimatedWindowUV2* a = c ? c->AsAnimatedWindowUV2() : nullptr;
        if (!a)
            return;
        // Leaves a single frame in the window, so it shows a still picture and the fades alone
        // make the change.
        a->ClearFrames();
        a->AddFrame(index, 1);
    };
    // The front window fades in frame n while the back one fades out frame n - 1. At n = 3 that is
    // frame 3 over frame 2; at n = 0 there is no earlier frame, and from 12 on neither window is
    // touched.
    if (n <= kTreeFrames - 1) {
        iGUIComponent* front = Component(kGarden, 221);
        frame(front, n);
        SetComponentAlpha(kGarden, 221, 0.0f);
        FadeComponent(front, 0.0f, 1.0f, step, -1, 104);
    }
    if (n >= 1 && n < kTreeFrames) {
        iGUIComponent* back = Component(kGarden, 222);
        frame(back, n - 1);
        SetComponentAlpha(kGarden, 222, 1.0f);
        FadeComponent(back, 1.0f, 0.0f, step, -1, 104);
    }
    ++n;
}

// The live click only: it records, collects and clears the garden from the map, then leaves the
// main view to the kFruitsTaken step. The replay posts that step alone, so the fruits are not
// collected twice.
void cScene26::FruitsTaken(void* data, int param)
{
    SetBit(kBitFruitsTaken);
    CloseCloseUp();
    ClearMapInterest(kInterestGarden);
    CollectItem(static_cast<iGUIComponent*>(data), param);
    PostStep(kFruitsTaken);
}
