/*
 * Turns a star figure in depth after the mouse until it stands straight, then moves on to the next
 * figure until the tenth hands out the lens. SetupFigure builds a figure; each Update then lets
 * either TurnByMouse or Settle change the shared rotation, which the view, the leaning frame and
 * the turning sound all read. Progress runs through queued events: aligned, settled, dissolve,
 * next figure, and after the tenth the last two steps to Solve. m_settling takes the turning away
 * from the mouse, m_done marks the wait before the dissolve, and the solved bit ends it all.
 * Twinkling stars and pulsing marks are side chains that requeue themselves, so they have to be
 * cancelled when their figure or mark gives way.
 */
#include "game/scenes/scene49/cScene49.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"

#include <algorithm>
#include <cmath>

using S = cScene49;

namespace {

constexpr int kGuid = S::kGuid;
constexpr int kAmbience = 105086;
constexpr float kGoBackDelay = 1.5f;
constexpr float kPi = 3.14159265f;
// Each chain has one event queued at a time, because Twinkle posts its successor itself; more
// chains than kTwinklePasses would outrun the cancels.
constexpr int kTwinkleChains = 6;
constexpr float kTwinkleStart = 2.0f;
constexpr int kTwinkleEasing = 125; // out to the dim value and back
constexpr float kPictureAlpha = 0.4f;
constexpr float kLineAlpha = 0.8f;
constexpr float kSettleWait = 2.5f;
constexpr float kLeanSmoothing = 5.0f;
constexpr float kLeanMaxSpeed = 0.1f;
constexpr float kLeanStep = 0.1f; // a constant step, not the frame time
// Cancels of a chain's queued events, as many passes as the chain may hold copies.
constexpr int kTwinklePasses = 8;
constexpr int kPulsePasses = 10;

cGUIMenu* Group()
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui ? gui->FindGroup(kGuid) : nullptr;
}

// A component of the group, or null: ids that come with events are checked, not reported.
iGUIComponent* Window(int id)
{
    cGUIMenu* group = Group();
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

// Takes null, so callers can pass the result of Window straight in.
void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0)
{
    if (c)
        c->GetTransform()->Fade(from, to, seconds, -1, easing, 0.0f, false);
}

void StopTweens(iGUIComponent* c)
{
    if (c)
        c->GetTransform()->StopAll();
}

// Both ends count, so an angle of exactly the limit is inside.
bool Within(float angle, float limit)
{
    return angle >= -limit && angle <= limit;
}

} // namespace

cScene49::cScene49() : cDataDrivenScene(49, kGuid, kParentScene, "data/Scene49/")
{
    SetSceneSounds(kSoundTurning, kSoundAllDone);
    SetAmbience(kAmbience);
    SetStateScene(kParentScene);
    SetFootstepSurface(0);
    CancelRangeOnRelease(kEvtFirst, kEvtLast);
    ResetOnRelease(m_view); // went with the objects
    ResetOnRelease(m_settling);
    ResetOnRelease(m_done);
    m_fadeInTimer.SetSpeed(2.0f);
    m_visitTimer.SetSpeed(0.5f);
    DefinePuzzle();
    // Nothing here is hinted; the search goes on in the hall.
    SetHints({{sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene49::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved); });
    // The figure's end, from settled to the next figure: a skip drops it, so that no next figure
    // is set up over the solved puzzle.
    m_figureEndRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                       [this](ePuzzleCut) {
                                           CancelEventsById(kEvtDissolve, kTwinklePasses);
                                           CancelEventsById(kEvtNextFigure, kTwinklePasses);
                                       },
                                       static_cast<unsigned>(ePuzzleCut::kSkip) |
                                           static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The tenth figure turned straight solves: through its settling, its dissolve and the solved
    // step a leave solves the puzzle there, the lens given to the bag without its flight.
    puzzle.SetJudgement(
        [this] {
            // Tested from the angles as well as the flags: kEvtAligned goes through the queue, so
            // the figure can stand straight before m_settling is set.
            const bool aligned = Within(m_rotation.angleX, kAlignedAngle) && Within(m_rotation.angleY, kAlignedAngle);
            // A figure number above ten means NextFigure has closed the last figure and the solved
            // step is still queued.
            return m_skipped || m_figure > kFigureCount ||
                   (m_figure == kFigureCount && (m_settling || m_done || aligned));
        },
        [this] { SolveInRecord(false); });
    // The board is the sky the pointer turns, behind the frame: it takes the pointer while the
    // figures wait.
    puzzle.SetBoard([](std::vector<iGUIComponent*>& out) {
        if (iGUIComponent* sky = Window(kFrame))
            out.push_back(sky);
    });
    // The nine figures before the last one ended; the last brought straight by the pointer, which
    // stays where it stands, as a player's turn ends.
    puzzle.SetSolvingMove(nullptr, [this] {
        // False tells the caller that the last figure is not yet straight; while one settles, its
        // own events carry it on.
        if (!m_view || m_settling || m_done)
            return false;
        if (m_figure < kFigureCount) {
            // The pending test keeps repeated calls from queuing several advances, which would
            // jump over figures.
            if (!cEventQueue::Instance().IsPending(kEvtNextFigure))
                PostEvent(kEvtNextFigure);
            return false;
        }
        // Moving the zero point under the pointer makes the next TurnByMouse compute targets of
        // zero. With the angles alone set to zero, the mouse would pull the figure away again.
        m_rotation.reference = getMouseWorldPos();
        m_rotation.angleX = m_rotation.angleY = 0.0f;
        m_rotation.targetX = m_rotation.targetY = 0.0f;
        m_rotation.velocityX = m_rotation.velocityY = 0.0f;
        return true;
    });
}

// --- Cartridge ---

void cScene49::CreateObjects()
{
    // On a solved visit no view is made and m_view stays null, which is why its users here test it
    // first.
    if (!GetSceneBit(kBitSolved))
        m_view = AddObject<CSO3DView>();
}

void cScene49::Start()
{
    // Cleared ahead of the base start, so that a pointer found afterwards belongs to this visit's
    // view and not to an earlier one.
    m_view = nullptr;
    m_settling = false;
    m_done = false;
    m_skipped = false;
    // The first step of a visit is not the time since the last one.
    m_rotation.timer.Reset();
    // The prologue: sound set, group, location mode with the back target, the view, the
    // framework start (which starts the view), the state change for scene 31.
    cDataDrivenScene::Start();
    if (GetSceneBit(kBitSolved)) {
        SetBackTarget();
        rockTempleHall::ClearParentMapMarker(kHallMapInterest);
        HideFigures();
        // -1 fades out whatever marks are showing.
        PostEvent(kEvtMarks, 0.0f, -1);
        // A solved puzzle sends the player straight back.
        PostStep(kGoBackStep, kGoBackDelay);
    } else {
        EnterPuzzleMode(L"help0", false);
        if (iGUIComponent* sky = Window(kFrame))
            sky->SetEnabled(true);
        // SetupFigure steps the signs before it uses them, so from (1, 1) the first figure gets
        // (1, -1).
        m_signA = 1.0f;
        m_signB = 1.0f;
        m_figure = 1;
        SetupFigure(1);
        if (m_view)
            for (const auto& line : m_view->GetLines())
                line->window->SetAlpha(0.0f);
        m_settling = false;
        m_done = false;
        rockTempleHall::SetParentMapMarker(kHallMapInterest);
        // The marks count down: 725 - 716 = 9 is the first figure's index, and the tenth figure
        // has index 0.
        PostEvent(kEvtMarks, 0.0f, kLastMark - kFirstMark);
    }
    m_visitTimer.Reset();
    m_fadeInTimer.SetSpeed(2.0f);
    m_visitTimer.SetSpeed(0.5f);
    // The figures start again on every visit: there is no kept layout to judge.
    PuzzleLifecycle().Judge();
}

void cScene49::Stop()
{
    cDataDrivenScene::Stop();
    CancelEventsById(kEvtTwinkle, kTwinklePasses);
}

void cScene49::Update()
{
    cDataDrivenScene::Update();
    if (IsGroupActive(kGuid) && !GetSceneBit(kBitSolved)) {
        // m_settling stays set through the wait and the dissolve until SetupFigure clears it, so
        // the mouse cannot turn a figure that has been found.
        if (m_settling)
            Settle();
        else
            TurnByMouse();
        if (m_view)
            m_view->SetRotation(m_rotation.angleX, m_rotation.angleY, 0.0f);
        Lean();
    }
    UpdateTurningSound();
}

void cScene49::EnterPuzzleMode(const wchar_t* key, bool resetButton)
{
    PostPuzzleMode(key, resetButton, GotoSceneEvent(kParentScene));
}

// --- A figure ---

void cScene49::HideFigures()
{
    // Covers the components of all figures, not just the last one shown, so no leftover depends on
    // m_figure being right.
    for (int id = kFirstFigureComponent; id <= kLastFigureComponent; ++id)
        if (iGUIComponent* c = Window(id)) {
            c->SetVisible(false);
            c->SetEnabled(false);
        }
}

// The order matters: the view is emptied first, then the picture and the stars are added in id
// order, because BuildLines addresses points by that index. The dust comes after them and so does
// not shift the stars' numbers.
void cScene49::SetupFigure(int figure)
{
    const int p = GetFigureFirst(figure);
    const int c = GetFigureCount(figure);
    if (p < 0)
        return;
    HideFigures();
    if (m_view)
        m_view->Clear();
    // The picture is point 0 and turns with the stars, and the view shows the window of each
    // point. Zero alpha keeps the drawing from giving the figure away until Aligned fades it in.
    if (iGUIComponent* picture = Window(p))
        picture->SetAlpha(0.0f);

    for (int e = p; e < p + c; ++e) {
        iGUIComponent* window = Window(e);
        if (e != p && window) {
            window->SetVisible(true);
            Fade(window, 0.0f, 1.0f, 1.0f);
        }
        // Each star keeps its flat place but gets a random depth. Seen straight on the depth does
        // not show and the figure is whole; turned, stars of different depth slide apart.
        const float z = RandomRange(-0.5f, 0.5f);
        if (m_view && window) {
            const Vec2 centre = window->GetCentre();
            m_view->AddPoint(window, centre.x, centre.y, z);
        }
    }
    BuildLines(figure);

    for (int i = 0; i < CSO3DView::kDustCount; ++i) {
        // Dust fills a ball around the centre but leaves the inner quarter of its radius empty.
        const float r = RandomRange(0.25f, 1.0f);
        Vec3 d{};
        RandomUnitVector3(d);
        iGUIComponent* dust = Window(CSO3DView::kDustFirst + i);
        if (m_view && dust) {
            m_view->AddPoint(dust, r * d.x, r * d.y, r * d.z);
            Fade(dust, 0.0f, 1.0f, 1.0f);
        }
    }

    if (cGUIMenu* group = Group())
        for (int id : kFrontIds)
            group->MoveComponentToFront(id);

    // (1, 1) -> (1, -1) -> (-1, 1) -> (-1, -1) -> (1, 1).
    if (m_signB > 0.0f) {
        m_signB = -1.0f;
    } else {
        m_signA = -m_signA;
        m_signB = 1.0f;
    }

    const float signX = RandomSign();
    // Either way round, the start angle is between 60 and 120 degrees on each axis, so no figure
    // begins near its solution.
    m_rotation.angleX = signX * (RandomUpTo(kPi / 3.0f) + kPi / 3.0f);
    const float signY = RandomSign();
    m_rotation.angleY = signY * (RandomUpTo(kPi / 3.0f) + kPi / 3.0f);
    m_rotation.targetX = m_rotation.angleX;
    m_rotation.targetY = m_rotation.angleY;

    // The hidden point lies 50 to 200 pixels from the screen centre on each axis, on the side the
    // signs give. The centre itself is therefore never the answer, and successive figures use
    // different quarters.
    const int dx = static_cast<int>(m_signA * (RandomUpTo(150.0f) + 50.0f));
    const int dy = static_cast<int>(m_signB * (RandomUpTo(150.0f) + 50.0f));
    m_rotation.reference = ToScenePoint(640, 384) + pixelSizeToWorld(dx, dy);

    // -1 leaves the choice of star to the moment the event arrives; by then the one-second fade-in
    // is over.
    for (int i = 0; i < kTwinkleChains; ++i)
        PostEvent(kEvtTwinkle, kTwinkleStart, -1);
    m_settling = false;
    m_done = false;
}

// --- Turning ---

void cScene49::TurnByMouse()
{
    FigureRotation& r = m_rotation;
    r.timer.Update();
    const float dt = r.timer.GetDelta();
    const Vec2 m = getMouseWorldPos();
    const Vec2 h = pixelSizeToWorld(640, 384);
    r.targetY = Clamp(-(r.reference.x - m.x) / h.x * kHalfPi, -kHalfPi, kHalfPi);
    r.targetX = Clamp((r.reference.y - m.y) / h.y * kHalfPi, -kHalfPi, kHalfPi);
    r.angleX = SmoothDamp(r.angleX, r.targetX, r.velocityX, r.smoothX, r.maxSpeedX, dt);
    r.angleY = SmoothDamp(r.angleY, r.targetY, r.velocityY, r.smoothY, r.maxSpeedY, dt);
    // The damped angles decide, not the targets: a pointer resting on the hidden point succeeds
    // only once the figure has caught up, with both axes within a degree in the same frame.
    if (Within(r.angleX, kAlignedAngle) && Within(r.angleY, kAlignedAngle)) {
        r.targetX = 0.0f;
        r.targetY = 0.0f;
        PostEvent(kEvtAligned);
    }
}

// Runs the last degree down to the zero targets, starting from the velocities TurnByMouse left, so
// the motion does not jerk at the handover.
void cScene49::Settle()
{
    FigureRotation& r = m_rotation;
    r.timer.Update();
    const float dt = r.timer.GetDelta();
    r.angleX = SmoothDamp(r.angleX, r.targetX, r.velocityX, r.smoothX, r.maxSpeedX, dt);
    r.angleY = SmoothDamp(r.angleY, r.targetY, r.velocityY, r.smoothY, r.maxSpeedY, dt);
    // m_done is set by the kEvtSettled handler; without this test every later frame would post the
    // event again and start another dissolve.
    if (!m_done && Within(r.angleX, kSettledAngle) && Within(r.angleY, kSettledAngle))
        PostEvent(kEvtSettled);
}

void cScene49::Lean()
{
    // The frame tilts by a sixth of the summed angles: 1.2 and 0.6 radians give 0.3. Opposite
    // angles cancel out, and a straight figure brings the frame upright.
    m_leanTarget = (m_rotation.angleY + m_rotation.angleX) / 6.0f;
    m_lean = SmoothDamp(m_lean, m_leanTarget, m_leanVelocity, kLeanSmoothing, kLeanMaxSpeed, kLeanStep);
    if (iGUIComponent* frame = Window(kFrame))
        frame->SetRotationAboutPivot(m_lean, frame->GetCentre());
}

// Louder the faster the figure turns; after a quiet spell it fades in again.
void cScene49::UpdateTurningSound()
{
    cSoundEngine& sound = cSoundEngine::Instance();
    if (!sound.IsSfxPlaying(kSoundTurning))
        sound.PlaySfx(kSoundTurning, 0.0f, 0.0f, 0.0f, 0, true);
    // Uses the undamped lean, so the sound follows the figure itself and not the slower frame.
    const float lean = (m_rotation.angleY + m_rotation.angleX) / 6.0f;
    // A change of 0.001 radians between two updates already gives the full value of 1; half of
    // that gives 0.5.
    const float speed = std::min(1.0f, std::fabs(m_previousLean - lean) * 1000.0f);

    m_visitTimer.Update();
    m_fadeInTimer.Update();
    // Held at 1 because both timers serve as volume factors, not as clocks.
    if (m_visitTimer.GetElapsed() > 1.0f)
        m_visitTimer.SetElapsed(1.0f);
    if (m_fadeInTimer.GetElapsed() > 1.0f)
        m_fadeInTimer.SetElapsed(1.0f);

    // m_levelTimer is used as a falling peak: a faster turn lifts it at once, and the countdown
    // lets it sink when the turning slows. A jump of more than 0.5 from near silence restarts the
    // fade-in, so the sound does not burst in.
    float level = m_levelTimer.GetElapsed();
    if (level < 0.1f && speed - level > 0.5f)
        m_fadeInTimer.Reset();
    m_levelTimer.SetElapsed(std::max(level, speed));
    m_levelTimer.UpdateCountdown();
    if (m_levelTimer.GetElapsed() < 0.0f)
        m_levelTimer.SetElapsed(0.0f);
    level = m_levelTimer.GetElapsed();

    m_turningVolume = level * m_fadeInTimer.GetElapsed() * m_visitTimer.GetElapsed();
    sound.SetSfxSoundVolume(kSoundTurning, m_turningVolume);
    m_previousLean = lean;
}

// --- Events ---

void cScene49::OnStep(int k, void*, int)
{
    if (k == kGoBackStep)
        PostEvent(GotoSceneEvent(kParentScene));
}

void cScene49::OnBack()
{
    PostStep(kGoBackStep, kGoBackDelay);
}

void cScene49::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case kEvtAligned:
        Aligned();
        break;
    case kEvtSettled:
        // Set before the wait, so that Settle stops posting while the finished figure stays on
        // show.
        m_done = true;
        PuzzleLifecycle().Begin(m_figureEndRun);
        PostEvent(kEvtDissolve, kSettleWait, -1);
        break;
    case kEvtDissolve:
        Dissolve();
        break;
    case kEvtNextFigure:
        NextFigure();
        break;
    case kEvtLastFigureDone:
        // NextFigure and Skip both end here, so a played and a skipped puzzle share the same way
        // to Solve.
        PostEvent(kEvtSolved);
        break;
    case kEvtSolved:
        Solve();
        break;
    case kEvtTwinkle:
        Twinkle(param);
        break;
    case kEvtStarGrow:
        GrowStar(param);
        break;
    case kEvtMarks:
        ShowMarks(param);
        break;
    case kEvtMarkDim:
        PulseMark(param, true);
        break;
    case kEvtMarkLift:
        PulseMark(param, false);
        break;
    case EVT_PUZZLE_SKIPPED:
        Skip();
        break;
    default:
        break;
    }
}

// Ends the mouse's control. The zero targets give Settle its goal, and the drawing fades in behind
// the stars to 0.4.
void cScene49::Aligned()
{
    m_settling = true;
    m_rotation.targetX = 0.0f;
    m_rotation.targetY = 0.0f;
    if (iGUIComponent* picture = Window(GetFigureFirst(m_figure))) {
        StopTweens(picture);
        picture->SetVisible(true);
        Fade(picture, 0.0f, kPictureAlpha, 1.0f);
    }
    RestartSound(kSoundAligned);
}

void cScene49::FadeLinesAndDust(float lineSeconds, float dustSeconds)
{
    if (m_view)
        for (const auto& line : m_view->GetLines())
            Fade(line->window, kLineAlpha, 0.0f, lineSeconds);
    for (int i = 0; i < CSO3DView::kDustCount; ++i)
        Fade(Window(CSO3DView::kDustFirst + i), 1.0f, 0.0f, dustSeconds);
}

void cScene49::Dissolve()
{
    const int p = GetFigureFirst(m_figure);
    const int c = GetFigureCount(m_figure);
    if (p < 0)
        return;
    // A twinkle arriving now would stop the star's fade-out and light it up again.
    CancelEventsById(kEvtTwinkle, kTwinklePasses);
    for (int star = p + 1; star < p + c; ++star) {
        iGUIComponent* window = Window(star);
        StopTweens(window);
        Fade(window, 1.0f, 0.0f, 1.0f);
        // A random delay of 0.2 to 0.7 seconds makes the stars swell one by one.
        PostEvent(kEvtStarGrow, RandomUpTo(0.5f) + 0.2f, star);
    }
    if (iGUIComponent* picture = Window(p)) {
        StopTweens(picture);
        Fade(picture, picture->GetAlpha(), 0.0f, 1.0f);
    }
    FadeLinesAndDust(1.0f, 1.0f);
    // Matches the one-second fades, so SetupFigure hides the old windows when they are already
    // clear.
    PostEvent(kEvtNextFigure, 1.0f, -1);
}

void cScene49::NextFigure()
{
    // Closed before the early return, so the run does not stay open when there is no figure left
    // to set up.
    PuzzleLifecycle().Done(m_figureEndRun);
    if (GetSceneBit(kBitSolved) || m_figure > kFigureCount)
        return;
    // Past the tenth, the number stays at 11, for which GetFigureFirst gives -1; star and picture
    // code then does nothing.
    ++m_figure;
    if (m_figure <= kFigureCount) {
        SetupFigure(m_figure);
        // Figure 2 passes 10 - 2 = 8, figure 10 passes 0.
        PostEvent(kEvtMarks, 0.0f, kFigureCount - m_figure);
        return;
    }
    RestartSound(kSoundAllDone);
    PostEvent(kEvtLastFigureDone);
    PostEvent(kEvtMarks, 0.0f, -1);
}

void cScene49::Solve()
{
    // Once: a late step of the last figure must not hand out the lens again.
    if (GetSceneBit(kBitSolved))
        return;
    SetBackTarget();
    SolveInRecord(true);
}

void cScene49::SolveInRecord(bool flight)
{
    rockTempleHall::ClearParentMapMarker(kHallMapInterest);
    // Both ways of giving the lens stand behind this one test, so a solve on leaving and a played
    // solve cannot each hand it out.
    if (PuzzleLifecycle().HandOutOnce(kLens)) {
        if (flight)
            CollectItem(Window(kLens));
        else
            PostEvent(EVT_GIVE_ITEM, 0.0f, kLens);
    }
    // From here on Update no longer turns the figure, and a queued Solve or NextFigure returns
    // early.
    SetSceneBit(kBitSolved, true);
    if (iGUIComponent* sky = Window(kFrame))
        sky->SetEnabled(false);
}

void cScene49::Skip()
{
    if (GetSceneBit(kBitSolved))
        return;
    CancelEventsById(kEvtTwinkle, kTwinklePasses);
    const int p = GetFigureFirst(m_figure);
    const int c = GetFigureCount(m_figure);
    // After the tenth figure there is no range to fade, but the lines, the dust and the closing
    // event below still apply.
    if (p >= 0) {
        for (int star = p + 1; star < p + c; ++star) {
            iGUIComponent* window = Window(star);
            StopTweens(window);
            Fade(window, 1.0f, 0.0f, 0.5f);
        }
        if (iGUIComponent* picture = Window(p))
            Fade(picture, picture->GetAlpha(), 0.0f, 1.0f);
    }
    FadeLinesAndDust(0.5f, 1.0f);
    PostEvent(kEvtLastFigureDone);
    // A leave before the solved step solves there.
    m_skipped = true;
}

// --- Twinkles and marks ---

bool cScene49::IsStarOnShow(int id) const
{
    const int p = GetFigureFirst(m_figure);
    return p >= 0 && id > p && id < p + GetFigureCount(m_figure);
}

int cScene49::RandomStar() const
{
    const int p = GetFigureFirst(m_figure);
    const int c = GetFigureCount(m_figure);
    // Truncation makes whole ids: a picture at 200 with 5 components gives 201 to 204, never the
    // picture itself.
    return p < 0 ? -1 : static_cast<int>(RandomRange(static_cast<float>(p + 1), static_cast<float>(p + c)));
}

void cScene49::Twinkle(int star)
{
    if (star == -1)
        star = RandomStar();
    // Ends the chain when an id does not belong to the current figure, including the -1 that
    // RandomStar gives outside the ten figures.
    if (!IsStarOnShow(star))
        return;
    const float t = RandomUpTo(1.0f) + 1.0f;
    iGUIComponent* window = Window(star);
    StopTweens(window);
    Fade(window, 1.0f, 0.35f, t, kTwinkleEasing);
    // The delay equals the fade's length, so the chain moves to another star just as this one is
    // bright again.
    PostEvent(kEvtTwinkle, t, RandomStar());
}

void cScene49::GrowStar(int star)
{
    // Keeps the frame and the marks, whose ids start at 713, from being resized by a stray
    // parameter.
    if (star < kFirstFigureComponent || star > kLastFigureComponent)
        return;
    if (iGUIComponent* window = Window(star))
        window->GetTransform()->SizeTo(*window->GetSize(), pixelSizeToWorld(128, 128), 1.0f, -1, 0, 0.0f);
}

void cScene49::ShowMarks(int k)
{
    // The pulse chain requeues itself with its old index and would otherwise go on brightening a
    // mark that is fading out.
    CancelEventsById(kEvtMarkDim, kPulsePasses);
    CancelEventsById(kEvtMarkLift, kPulsePasses);
    if (k == -1) {
        for (int id = kFirstMark; id <= kLastMark; ++id) {
            iGUIComponent* mark = Window(id);
            if (mark && mark->IsVisible() && mark->GetAlpha() > 0.0f) {
                StopTweens(mark);
                Fade(mark, mark->GetAlpha(), 0.0f, 0.5f);
            }
        }
        return;
    }
    if (k < 0 || k > kLastMark - kFirstMark)
        return;
    // Indexes fall as figures advance, so the mark before k is k + 1: with k = 8, 725 flattens
    // away while 724 opens. Index 9 has none before it.
    if (k < kLastMark - kFirstMark)
        if (iGUIComponent* previous = Window(kFirstMark + 1 + k)) {
            StopTweens(previous);
            Fade(previous, 1.0f, 0.0f, 0.5f);
            previous->GetTransform()->ScaleTo({1.0f, 0.1f}, 0.5f, -1, 0, 0.0f);
        }
    if (iGUIComponent* mark = Window(kFirstMark + k)) {
        // Made clear before it is shown, so it does not flash at its old alpha.
        mark->SetAlpha(0.0f);
        mark->SetVisible(true);
        StopTweens(mark);
        Fade(mark, 0.0f, 1.0f, 0.5f);
        mark->GetTransform()->Scale({1.0f, 0.1f}, {1.0f, 1.0f}, 0.5f, -1, 0, 0.0f);
    }
    PostEvent(kEvtMarkDim, 1.0f, k);
}

// Dim and lift call each other in turn. The next one comes after at least 0.15 seconds, the length
// of the fade, so each fade ends at the alpha where the next begins.
void cScene49::PulseMark(int k, bool dim)
{
    if (k < 0 || k > kLastMark - kFirstMark)
        return;
    if (dim)
        Fade(Window(kFirstMark + k), 1.0f, 0.85f, 0.15f);
    else
        Fade(Window(kFirstMark + k), 0.85f, 1.0f, 0.15f);
    PostEvent(dim ? kEvtMarkLift : kEvtMarkDim, RandomUpTo(0.5f) + 0.15f, k);
}
