// The golem's close-up: the slab goes in, the golem wakes, the ruby shows and is taken, and the
// runes flicker on.
#include "game/scenes/scene67/cScene67.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/bezierPath.h"
#include "game/scenekit/floatParam.h"
#include "game/scenekit/sceneLeaveSteps.h"
#include "game/scenekit/sceneUtils.h"

#include <numbers>

using S = cScene67;

namespace {

// Converts the degrees used in the awakening table to the radians that rotations take.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// Four spark paths of four points each (logical pixels); a burst flies one set.
struct sSparkSet {
    // Indexed by path, then point, then x and y. The common start point is not stored here; Spark
    // puts it in front, so a flight has five points.
    float points[S::kSparkCount][4][2];
};
// The awakening flies sets 0 and 1. Set 2 holds no new curves: its paths repeat two from each of
// the other sets, so an edit to one of those has to be made here as well.
constexpr sSparkSet kSparkSets[3] = {
    {{{{634, 132}, {649, 124}, {664, 153}, {669, 192}},
      {{646, 140}, {669, 135}, {688, 148}, {695, 181}},
      {{646, 127}, {663, 120}, {683, 127}, {699, 150}},
      {{628, 127}, {612, 123}, {601, 133}, {591, 171}}}},
    {{{{624, 135}, {616, 115}, {609, 153}, {606, 192}},
      {{612, 140}, {591, 135}, {579, 153}, {573, 181}},
      {{644, 127}, {659, 120}, {676, 131}, {687, 171}},
      {{637, 127}, {644, 123}, {653, 139}, {659, 171}}}},
    {{{{646, 140}, {669, 135}, {688, 148}, {695, 181}},
      {{628, 127}, {612, 123}, {601, 133}, {591, 171}},
      {{637, 127}, {644, 123}, {653, 139}, {659, 171}},
      {{624, 135}, {616, 115}, {609, 153}, {606, 192}}}},
};
// The same pixel BuildSparks centres the windows on.
constexpr int kSparkStartX = 623;
constexpr int kSparkStartY = 147;

// The chest slab's three pieces: start (top-left), flight time and the five points they fly
// through (logical pixels).
struct sDebris {
    int x, y;
    // Flight time only; Debris makes the fade half as long again.
    float seconds;
    float path[5][2];
};
// Pieces 0 and 2 fly off to the right and piece 1 to the left. The start corners equal the
// positions of the debris pictures in kGolemFront.
constexpr sDebris kDebrisFlights[S::kDebrisCount] = {
    {620, 145, 1.2f, {{658, 115}, {692, 128}, {729, 184}, {756, 285}, {798, 577}}},
    {620, 145, 1.0f, {{610, 117}, {579, 37}, {537, 92}, {517, 253}, {490, 478}}},
    {618, 146, 1.3f, {{653, 100}, {684, 74}, {742, 99}, {823, 317}, {867, 585}}},
};

// The falling dust streaks: column and start delay after the shake begins.
constexpr int kStreakX[S::kStreakCount] = {850, 875, 870, 910, 890, 855, 905, 920, 900};
// ShakeOn adds another 0.4 s to these, so the first streak falls 0.4 s after the shake starts and
// the last at 1.95 s.
constexpr float kStreakDelay[S::kStreakCount] = {0.0f, 0.15f, 0.2f, 0.3f, 0.6f, 0.75f, 0.9f, 1.4f, 1.55f};

// The rest position must equal the jaw's place in kFront, or the first closing move would leave it
// displaced. Open is 3 pixels to the right and 15 down.
constexpr int kJawRestX = 513, kJawRestY = 187;
constexpr int kJawOpenX = 516, kJawOpenY = 202;

void* SetData(const sSparkSet& set)
{
    // Event data travels as a plain void pointer, hence the cast. SparkBurst and Spark cast it
    // back to const and only read it. The sets are static, so the pointer still holds when a
    // delayed step arrives.
    return const_cast<sSparkSet*>(&set);
}

} // namespace

// --- Tables ---

std::array<S::sTimedStep, 24> cScene67::AwakeningTimeline()
{
    // Increments after the previous row; equal sums keep the table's order.
    constexpr sTimedStep kSteps[24] = {
        {0.0f, kGolemSpeaks, -1}, {0.15f, kWritingIn, -1}, {0.5f, kEyeIn, -1},      {0.7f, kGridIn, -1},
        {0.1f, kEyeTurn, 90},     {0.1f, kShakeOn, -1},    {0.5f, kEyeTurn, -120},  {2.2f, kShakeOff, -1},
        {0.0f, kFlickerTable, -1}, {0.1f, kSparkBurst, 4}, {0.2f, kEyeTurn, 90},    {0.1f, kJawTable, -1},
        {4.2f, kEyeTurn, -80},    {3.4f, kSparkBurst, 4},  {0.1f, kCrack, 0},       {0.1f, kDebris, 0},
        {0.2f, kDebris, 1},       {0.0f, kDebris, 2},      {0.4f, kEyeOut, 0},      {0.0f, kGridOut, 0},
        {0.2f, kWritingDim, 0},   {0.25f, kFlickerBurst, 0}, {0.0f, kGolemBack, 0}, {0.0f, kInputBack, 0},
    };
    // The sums put the shake at 1.55 to 4.25 s, the jaw table at 4.65 s, the crack at 12.35 s and
    // the last three steps at 13.5 s. A changed increment therefore moves each row after it too.
    std::array<sTimedStep, 24> out{};
    float t = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The row's own increment is added before it is stored, so it counts as the wait before
        // that row.
        t += kSteps[i].delay;
        out[i] = {t, kSteps[i].step, kSteps[i].param};
    }
    return out;
}

std::array<S::sTimedStep, 92> cScene67::FlickerTable()
{
    std::array<sTimedStep, 92> out{};
    std::size_t n = 0;
    float t = 0.0f;
    // Adds one row at the running time. The calls below must make exactly 92 rows: more would
    // write past the array, fewer would leave zeroed rows at the end.
    auto row = [&](float delay, bool shown) {
        t += delay;
        out[n++] = {t, kRunesShown, shown ? 1 : 0};
    };
    // 38 rows in 0.57 s, ending with the runes shown; they then stay lit for 0.2 s until the next
    // row hides them at 0.77 s.
    for (int i = 0; i < 19; ++i)
        row(0.02f, false), row(0.01f, true);
    row(0.2f, false);
    for (int i = 0; i < 9; ++i)
        row(0.02f, true), row(0.02f, false);
    row(0.02f, true);
    for (int i = 0; i < 9; ++i)
        row(0.01f, false), row(0.01f, true);
    row(0.01f, false);
    // The runes are already hidden here, so this row only stretches the dark pause to 0.12 s, from
    // 1.34 to 1.46 s.
    row(0.12f, false);
    for (int i = 0; i < 3; ++i)
        row(0.02f, true), row(0.02f, false);
    // The last of these rows comes at about 1.66 s and shows the runes, so the table ends with
    // them lit.
    for (int i = 0; i < 4; ++i)
        row(0.01f, false), row(0.01f, true);
    return out;
}

namespace {
// The closing flicker: the gap after each of its 33 posts; their sum is the whole length.
constexpr float kClosingGaps[33] = {0.03f, 0.02f, 0.03f, 0.02f, 0.03f, 0.02f, 0.03f, 0.02f, 0.03f, 0.02f, 0.03f,
                                    0.02f, 0.03f, 0.02f, 0.03f, 0.03f, 0.02f, 0.03f, 0.02f, 0.03f, 0.02f, 0.03f,
                                    0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.03f};
} // namespace

float cScene67::ClosingSeconds()
{
    // Summed from the gaps so that ClosingSequence's smoke and fade-out times follow any change to
    // the flicker.
    float total = 0.0f;
    for (float gap : kClosingGaps)
        total += gap;
    return total;
}

std::array<S::sTimedStep, 33> cScene67::ClosingFlicker()
{
    std::array<sTimedStep, 33> out{};
    float t = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Stored before the gap is added, so the first row is at 0 and the last at 0.76 s, one gap
        // short of the total. Even rows show the runes; row 32 is even, so the flicker ends lit.
        out[i] = {t, kCloseUpRunesShown, i % 2 == 0 ? 1 : 0};
        t += kClosingGaps[i];
    }
    return out;
}

std::array<S::sTimedStep, 13> cScene67::JawTable()
{
    // Unlike the awakening's increments, these times count from the table's start. Moves may
    // overlap: the jaw starts to open at 0 for 0.9 s, yet is told to close at 0.3 s. MoveJaw copes
    // by starting from wherever the jaw is.
    constexpr struct {
        float at;
        bool open;
        float seconds;
    } kMoves[13] = {{0.0f, true, 0.9f}, {0.3f, false, 0.9f}, {0.9f, true, 0.8f}, {1.4f, false, 0.8f},
                    {2.4f, true, 0.7f}, {2.8f, false, 1.1f}, {3.3f, true, 0.7f}, {3.8f, false, 0.8f},
                    {5.1f, true, 0.9f}, {5.3f, true, 0.7f},  {5.6f, false, 0.7f}, {6.0f, true, 0.9f},
                    {6.9f, false, 1.6f}};
    std::array<sTimedStep, 13> out{};
    // The step's param is an int, so the duration is packed into it here and unpacked in MoveJaw.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = {kMoves[i].at, kMoves[i].open ? kJawOpen : kJawClose, FloatToParam(kMoves[i].seconds)};
    return out;
}

void cScene67::PostTable(const sTimedStep* steps, int count, float offset, void* data)
{
    // The same data pointer goes out with each row, so a table whose rows need different data has
    // to be posted row by row, as StartAwakening does.
    for (int i = 0; i < count; ++i)
        PostStep(steps[i].step, offset + steps[i].delay, steps[i].param, data);
}

// --- The close-up ---

void cScene67::OpenGolem()
{
    OpenCloseUp(kCloseUp);
    // The two sounds may have been started at 0.4 while the close-up was shut; CloseUpVolume is
    // read only at their start, so they are raised here.
    SetVolumeIfPlaying(kSoundFlicker, 1.0f);
    SetVolumeIfPlaying(kSoundClosing, 1.0f);
    // Once the slab has been used the map must not mark this interest again, since PlaceSlab has
    // cleared it.
    if (!IsItemUsed(kSlab))
        SetMapInterest(kInterestSlab);
}

// The volume of the rune and closing sounds: full while the close-up is in front, else 0.4.
float cScene67::CloseUpVolume() const
{
    const cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->IsGroupShown(GetGroupId(kCloseUp)) ? 1.0f : 0.4f;
}

void cScene67::SetVolumeIfPlaying(int soundId, float volume)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (sound.IsSfxPlaying(soundId))
        sound.SetSfxSoundVolume(soundId, volume);
}

void cScene67::RestartAt(int soundId, float volume)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopped first, so the sound begins again from its start instead of doubling with a copy
    // still playing.
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, volume, 0.0f, 0.0f, 0, false);
}

void cScene67::PlaceSlab()
{
    RestartSound(kSoundSlab);
    // Recorded at once, before the delayed steps run. The map's interest moves from the slab to
    // the ruby at the same moment.
    SetBit(kBitAwake);
    ClearMapInterest(kInterestSlab);
    SetMapInterest(kInterestRuby);
    ConsumeHeldItem();
    // The golem's hotlink goes off in the location, then the socket's in the close-up, so neither
    // takes another click while the slab fades in.
    Enable(kLocation, kGolem, false);
    FadeComponent(L(kPlacedSlab), 0.0f, 1.0f, 0.1f);
    Enable(kCloseUp, kSocket, false);
    FadeComponent(C(kCloseUpSlab), 0.0f, 1.0f, 0.2f, GetPrivateEvent(kSlabGlow));
    // The close-up is told to close at 1.3 s, the same moment its pictures change to the cracked
    // slab, and the awakening starts in the location 0.2 s later.
    PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 1.3f);
    PostStep(kRevealRuby, 1.3f);
    PostStep(kAwaken, 1.5f);
    // Input is locked from here. The timeline's kInputBack comes 13.5 s after kAwaken, about 15 s
    // after this call.
    LockInput(true);
}

void cScene67::RevealRuby(bool sparkle)
{
    // The whole slab gives way to the cracked one with the ruby and its glow behind it.
    Show(kCloseUp, kCloseUpWhole, false);
    for (int id : {kCloseUpCracked, kCloseUpRuby, kRubyGlow})
        Show(kCloseUp, id, true);
    // kRuby is the hotlink and shares its number with the inventory object; kCloseUpRuby is the
    // picture. BuildCloseUp leaves the hotlink disabled until this point.
    Enable(kCloseUp, kRuby, true);
    if (sparkle)
        SparkleOnComponent(kCloseUp, kRuby, 485, 355);
}

void cScene67::TakeRuby(void* data, int param)
{
    // The event normally carries the clicked hotlink; without one the ruby's own component stands
    // in.
    auto* hotlink = static_cast<iGUIComponent*>(data);
    CollectItem(hotlink ? hotlink : C(kRuby), param);
    ClearMapInterest(kInterestRuby);
    Show(kCloseUp, kCloseUpRuby, false);
    Show(kCloseUp, kRubyGlow, false);
    Enable(kCloseUp, kRuby, false);
    // Hiding the writing is not enough: FlickerBurst posts itself again and again, and
    // kWritingShown steps already queued would light it once more. Both are cancelled for that
    // reason.
    SetComponentAlpha(kLocation, kWriting, 0.0f);
    CancelStep(kFlickerBurst);
    CancelStep(kWritingShown);
    Enable(kLocation, kGolem, false);
}

// --- The awakening ---

void cScene67::StartAwakening()
{
    // The two spark bursts of the timeline fly the first and the second path set.
    int bursts = 0;
    // Posts the whole timeline in one go, with delays counted from now. Only the spark bursts
    // carry data: the one at 4.35 s gets set 0, the one at 12.25 s set 1.
    for (const sTimedStep& s : AwakeningTimeline()) {
        void* data = s.step == kSparkBurst ? SetData(kSparkSets[bursts++ % 2]) : nullptr;
        PostStep(s.step, s.delay, s.param, data);
    }
}

void cScene67::ShakeOn()
{
    m_shaking = true;
    // The carrier is a window of zero size, so nothing is seen to move; what matters is its
    // position, which runs from 0 to 1 in x over 0.6 s.
    if (cGUITransform* t = TransformOf(L(kShakeCarrier)))
        t->Move({0.0f, 0.0f}, {1.0f, 0.0f}, 0.6f, -1, 0, false, 0.0f);
    for (int i = 0; i < kStreakCount; ++i)
        PostStep(kDustStreak, kStreakDelay[i] + 0.4f, i);
}

void cScene67::ShakeOff()
{
    iGUIComponent* carrier = L(kShakeCarrier);
    // Starts from the carrier's present position, so a shake stopped during its run-up does not
    // jump. The return takes 3 s and its end event leads to ShakeEnd. With no transform that event
    // would never come, so the shake is ended directly.
    if (cGUITransform* t = TransformOf(carrier))
        t->Move(*carrier->GetPosition(), {0.0f, 0.0f}, 3.0f, GetPrivateEvent(kShakeEnd), 0, false, 0.0f);
    else
        ShakeEnd();
}

void cScene67::ShakeEnd()
{
    m_shaking = false;
    // Puts the layers back to scale 1 with no offset and the fist upright, so nothing stays
    // displaced by the last shaken frame.
    SetLayerTransform(sceneLeave::kNeutralLayer, sceneLeave::kNeutralLayer, 1.0f, {0.0f, 0.0f});
    if (iGUIComponent* fist = L(kFist))
        fist->SetRotation(0.0f);
}

void cScene67::DustStreak(int i)
{
    // The index comes in as an event param, so it is checked before it picks a column or a window.
    if (i < 0 || i >= kStreakCount)
        return;
    iGUIComponent* streak = L(kFirstStreak + i);
    if (!streak)
        return;
    // The streaks are built with alpha 0 and lie at the origin until now. The fall is straight
    // down, from well above the picture's top, in 3 s.
    streak->SetAlpha(1.0f);
    if (cGUITransform* t = streak->GetTransform())
        t->Move(pixelToWorld(kStreakX[i], -512), pixelToWorld(kStreakX[i], 768), 3.0f, -1, 0, false, 0.0f);
}

void cScene67::EyeTurn(int degrees)
{
    iGUIComponent* eye = L(kEye);
    if (cGUITransform* t = TransformOf(eye)) {
        // Turns are relative to the angle at this moment. The turn of -120 comes 0.6 s after the
        // one of 90, which takes 1.8 s, so it starts from a half-turned eye and the angles do not
        // simply add up.
        const float from = eye->GetRotation();
        t->Rotate(from, from + float(degrees) * kDegree, 1.8f, -1, 103, 0.0f);
    }
}

void cScene67::GolemSpeaks()
{
    cNPCDialogs::Instance().Play(kVoice);
    RestartAt(kSoundAwake, 1.0f);
}

void cScene67::MoveJaw(bool open, int param)
{
    iGUIComponent* jaw = L(kJaw);
    cGUITransform* t = TransformOf(jaw);
    if (!t)
        return;
    float seconds = ParamToFloat(param);
    // Written as a negated range test so that NaN, which fails both comparisons, also becomes 0,
    // as do negative values and those of 60 s or more.
    if (!(seconds >= 0.0f && seconds < 60.0f))
        seconds = 0.0f;
    const Vec2 to = open ? pixelToWorld(kJawOpenX, kJawOpenY) : pixelToWorld(kJawRestX, kJawRestY);
    t->Move(*jaw->GetPosition(), to, seconds, -1, 113, false, 0.0f);
}

void cScene67::Debris(int i)
{
    if (i < 0 || i >= kDebrisCount)
        return;
    iGUIComponent* piece = L(kFirstDebris + i);
    if (!piece)
        return;
    const sDebris& d = kDebrisFlights[i];
    piece->SetVisible(true);
    // Placed before the centre is read below, since the flight's first point is the piece's centre
    // at its starting place.
    piece->SetPosition(pixelToWorld(d.x, d.y));
    // The fade outlasts the flight: piece 0 flies for 1.2 s and fades for 1.8 s, so it is still
    // fading when it reaches its last point.
    FadeComponent(piece, 1.0f, 0.0f, 1.5f * d.seconds);
    Vec2 points[6];
    points[0] = piece->GetCentre();
    for (int p = 0; p < 5; ++p)
        points[p + 1] = pixelToWorldF(d.path[p][0], d.path[p][1]);
    MoveAlongBezierPath(piece, points, 6, d.seconds, 0, true);
}

void cScene67::SparkBurst(void* data, int count)
{
    const auto* set = static_cast<const sSparkSet*>(data);
    if (!set) {
        ReportMissingData(__LINE__);
        return;
    }
    // Clamped to 0 to 4, as there are four windows and four paths in a set. A full burst starts
    // its sparks at 0, 0.1, 0.2 and 0.3 s.
    const int n = count < 0 ? 0 : (count > kSparkCount ? kSparkCount : count);
    for (int i = 0; i < n; ++i)
        PostStep(kSpark, 0.1f * float(i), i, data);
}

void cScene67::Spark(void* data, int path)
{
    const auto* set = static_cast<const sSparkSet*>(data);
    if (!set || path < 0 || path >= kSparkCount) {
        ReportMissingData(__LINE__);
        return;
    }
    // The path number also picks the window, so two sparks of one burst never share one.
    iGUIComponent* spark = L(kFirstSpark + path);
    if (!spark)
        return;
    const Vec2 start = pixelToWorld(kSparkStartX, kSparkStartY);
    // The windows are used again by later bursts, so place, visibility and alpha are reset each
    // time.
    spark->SetCentre(start);
    spark->SetVisible(true);
    spark->SetAlpha(1.0f);
    Vec2 points[5];
    points[0] = start;
    for (int p = 0; p < 4; ++p)
        points[p + 1] = pixelToWorldF(set->points[path][p][0], set->points[path][p][1]);
    MoveAlongBezierPath(spark, points, 5, 1.5f, 111, true);
    FadeComponent(spark, 1.0f, 0.0f, 1.65f);
}

// --- The runes after the awakening ---

void cScene67::FlickerBurst()
{
    RestartAt(kSoundFlicker, CloseUpVolume());
    // Counts flashes, each made of one showing and one hiding post; about one burst in ten is
    // longer. Four flashes make eight posts, the last of which hides the runes.
    int n = randomInt(4, 7);
    if (randomInt(0, 100) > 90)
        n = randomInt(8, 11);
    float t = 0.0f;
    for (int i = 0; i < 2 * n; ++i) {
        const int shown = i % 2 == 0 ? 1 : 0;
        // The location's writing and the close-up's runes get the same times, so both views
        // flicker in step.
        PostStep(kWritingShown, t, shown);
        PostStep(kCloseUpRunesShown, t, shown);
        t += randomFloat(0.03f, 0.09f);
        // After the second flash has gone dark, roughly one burst in four adds sparks. A spark
        // burst still waiting is cancelled first, so they do not pile up.
        if (i == 3 && randomInt(0, 100) > 75) {
            CancelStep(kSparkBurst);
            PostStep(kSparkBurst, t, kSparkCount, SetData(kSparkSets[randomInt(0, 3)]));
        }
    }
    t += randomFloat(0.5f, 2.0f);
    // The burst posts its own successor after a pause of 0.5 to 2 s, and this goes on until the
    // step is cancelled, as TakeRuby does.
    PostStep(kFlickerBurst, t);
}

void cScene67::ClosingSequence()
{
    // The flicker's sound gives way to the closing one before the runes' last flashes are posted.
    cSoundEngine::Instance().StopSfx(kSoundFlicker, 0.0f);
    RestartAt(kSoundClosing, CloseUpVolume());
    const auto rows = ClosingFlicker();
    PostTable(rows.data(), int(rows.size()));
    const float total = ClosingSeconds();
    // With the 0.79 s flicker the smoke comes on at about 0.24 s, the runes go out at 0.94 s and
    // the smoke at about 1.04 s.
    PostStep(kSmokeOn, 0.3f * total);
    PostStep(kSmokeOut, 0.3f * total + 0.8f);
    PostStep(kCloseUpRunesOut, total + 0.15f);
}
