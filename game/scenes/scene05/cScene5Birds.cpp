/*
 * Animates five perched birds, A, B, D, E and F, as independent loops of private steps. ResetBirds
 * fills the hop records and the starting state, StartBirds posts each bird's first step, and
 * OnBirdEvent carries out a step and posts the next. Where a movement repeats, param counts the
 * repetitions left, and at zero the chain returns to the step that chooses or waits. Hops go
 * through m_hops, whose counters remember how far each window has moved, so ResetBirds has to come
 * before StartBirds.
 */
#include "game/scenes/scene05/cScene5.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cBezierCurve.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <bit>
#include <cmath>
#include <iterator>

// The five perched birds: endless chains of private events, each step scheduling the next.

namespace {

// Only the differences between points matter, because Hop subtracts the first or the last point.
// One hop carries bird B by (6, 0), bird D by (9, -1) and bird E by (1, 0) pixels. A path needs at
// least four points, or Hop ignores it.
const Vec2 kHopsB[] = {{1004, 515}, {1007, 514}, {1008, 514}, {1010, 515}};
const Vec2 kHopsD[] = {{372, 468}, {374, 466}, {377, 465}, {380, 465}, {381, 467}};
const Vec2 kHopsE[] = {{503, 362}, {503, 361}, {504, 361}, {504, 362}};

struct sHopWindow {
    int id;
    float x, y;
};
// Bird B's two postures, bird D's ten windows (both facings), bird E's three: where each
// window starts.
const sHopWindow kHopWindows[cScene5::kHopRecords] = {
    {3066, 786, 324}, {3067, 784, 324},
    {3071, 176, 361}, {3072, 196, 352}, {3073, 198, 351}, {3074, 202, 349}, {3075, 193, 347},
    {3076, 182, 361}, {3077, 194, 352}, {3078, 193, 351}, {3079, 189, 349}, {3080, 198, 347},
    {3081, 311, 315}, {3082, 342, 288}, {3083, 247, 270},
};
// These indexes must follow the order of kHopWindows: B fills 0 and 1, D fills 2 to 11 and E fills
// 12 to 14. ResetBirds uses them to choose the path, and the hop steps use them to reach all
// windows of one bird.
constexpr int kFirstB = 0, kFirstD = 2, kFirstE = 12;
constexpr int kCountB = 2, kCountD = 10, kCountE = 3;

// Pixel pivots.
constexpr float kBirdAHead[2] = {436, 335};
constexpr int kBirdATailPivot[2] = {460, 368};
constexpr float kBirdBPivot[2] = {815, 359};
constexpr float kBirdEHead[2] = {359, 326};
constexpr float kBirdETail[2] = {334, 355};
constexpr float kBirdFHead[2] = {105, 407};

} // namespace

// Puts the hop records back to their starting places, with the path and duration of the bird that
// owns them. It changes only the bookkeeping and does not move a window.
void cScene5::ResetBirds()
{
    for (int i = 0; i < kHopRecords; ++i) {
        cHopRecord& r = m_hops[i];
        r.id = kHopWindows[i].id;
        r.baseX = kHopWindows[i].x;
        r.baseY = kHopWindows[i].y;
        if (i < kFirstD) {
            r.points = kHopsB;
            r.count = static_cast<int>(std::size(kHopsB));
            r.duration = 0.11f;
        } else if (i < kFirstE) {
            r.points = kHopsD;
            r.count = static_cast<int>(std::size(kHopsD));
            r.duration = 0.1f;
        } else {
            r.points = kHopsE;
            r.count = static_cast<int>(std::size(kHopsE));
            r.duration = 0.15f;
        }
        // Zero means that the window stands at its base position.
        r.counter = 0;
    }
    // A placeholder until kBirdAChoose draws a value between 0.4 and 0.9.
    m_birdADamping = -1.0f;
    m_birdDFacing = 1;
}

// Looks a record up by window id and gives null for a window that does not hop.
const cHopRecord* cScene5::FindHopRecord(int id) const
{
    for (const cHopRecord& r : m_hops)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Checks the untyped pointer of a step against the addresses in m_hops before it is used, so only
// a pointer to a record held there is accepted. The result is writable because Hop changes the
// counter.
cHopRecord* cScene5::HopRecordOf(void* data)
{
    for (cHopRecord& r : m_hops)
        if (&r == data)
            return &r;
    return nullptr;
}

// Moves one window along its path, forward or back. The start is worked out from the base position
// and the counter, not read from the window, so rounding cannot add up. Window 3071 with counter 1
// starts at (185, 360): forward takes it to (194, 359), back takes it to (176, 361).
void cScene5::Hop(cHopRecord& record, bool forward)
{
    if (!record.points || record.count < 4)
        return;
    const Vec2 first = record.points[0];
    const Vec2 last = record.points[record.count - 1];
    const Vec2 base = {record.baseX + record.counter * (last.x - first.x),
                       record.baseY + record.counter * (last.y - first.y)};
    // The counter changes after the start is computed but before the window is looked up. A window
    // that is absent therefore still stays in step with the other windows of its bird.
    record.counter += forward ? 1 : -1;
    constexpr int kMaxHopPoints = cBezierCurve::kMaxPoints;
    Vec2 path[kMaxHopPoints];
    const int count = record.count < kMaxHopPoints ? record.count : kMaxHopPoints;
    for (int k = 0; k < count; ++k) {
        // Going back, the points are read from the end and measured from the last one, so the
        // offset again begins at zero and the window does not jump.
        const Vec2 offset = forward ? Vec2{record.points[k].x - first.x, record.points[k].y - first.y}
                                    : Vec2{record.points[count - 1 - k].x - last.x, record.points[count - 1 - k].y - last.y};
        path[k] = pixelToWorldF(base.x + offset.x, base.y + offset.y);
    }
    iGUIComponent* w = GetSceneComponent(record.id);
    cGUITransform* t = w ? w->GetTransform() : nullptr;
    if (!t)
        return;
    t->MoveAlongBezier(path[0], path[1], path[2], path[3], record.duration, -1, 0, false, 0.0f);
    // The move takes four points. Bird D's path has five, so its last point is added to the curve
    // here; for B and E the loop does not run.
    for (int k = 4; k < count; ++k)
        t->GetBezierCurve().AddPoint(path[k]);
}

// Turns between two fixed angles, whatever the window's angle is now. Repeated nods built on it
// cannot drift, but a window at another angle jumps to fromDegrees first.
void cScene5::TurnAbout(int id, float px, float py, float fromDegrees, float toDegrees, float seconds, int easing,
                        int endEvent)
{
    iGUIComponent* w = GetSceneComponent(id);
    if (cGUITransform* t = w ? w->GetTransform() : nullptr)
        t->RotateAboutPivot(pixelToWorldF(px, py), degToRad(fromDegrees), degToRad(toDegrees), seconds, endEvent, easing,
                            0.0f);
}

// Turns by an amount relative to the current angle. A movement and its counterpart, such as +3 and
// -3 degrees, cancel out only if the first has finished before the second reads the angle.
void cScene5::TurnAboutBy(int id, float px, float py, float degrees, float seconds, int easing, int endEvent)
{
    iGUIComponent* w = GetSceneComponent(id);
    cGUITransform* t = w ? w->GetTransform() : nullptr;
    if (!t)
        return;
    const float current = w->GetRotation();
    t->RotateAboutPivot(pixelToWorldF(px, py), current, current + degToRad(degrees), seconds, endEvent, easing, 0.0f);
}

// The nod turns about the neck, which goes along when the bird has hopped.
Vec2 cScene5::BirdDNodPivot()
{
    Vec2 moved = {0.0f, 0.0f};
    if (iGUIComponent* body = GetSceneComponent(3071)) {
        // The body started at (176, 361), its base in kHopWindows, so the difference is the
        // distance hopped. After one hop to the right the pivot is (223, 394) instead of (214,
        // 395). Changing the base there means changing it here.
        const Vec2 at = worldToScreen(*body->GetPosition());
        moved = {at.x - 176.0f, at.y - 361.0f};
    }
    return {214.0f + moved.x, 395.0f + moved.y};
}

// Posts one first step for each bird, plus the step that shows bird D in its current facing. A
// second call would set a second chain running beside each first one.
void cScene5::StartBirds()
{
    for (int k : {kBirdDFacing, kBirdAStart, kBirdBChoose, kBirdDChoose, kBirdEChoose, kBirdFStart})
        PostStep(k);
}

// Returns true for every step that belongs to the birds, even when its param or data is rejected,
// and false for the rest.
bool cScene5::OnBirdEvent(int k, void* data, int param)
{
    switch (k) {
    // --- Bird A: 3063 head, 3065 tail ---
    case kBirdAStart: PostStep(kBirdAChoose, randomFloat(1.0f, 2.0f)); return true;
    case kBirdAChoose: {
        m_birdADamping = randomFloat(0.4f, 0.9f);
        const float angle = randomFloat(2.0f, 6.0f);
        // About nine times in ten the head moves as well. The head steps do not return to
        // kBirdAChoose; only the tail does, so the tail step must be posted in every case.
        if (randomInt(0, 100) > 10) {
            if (randomInt(0, 2) != 0)
                PostStep(kBirdAPeck, 0.0f, 3);
            else
                PostStep(kBirdATilt);
        }
        // The angle travels in the int param as its bit pattern. A plain conversion would cut 2.7
        // degrees down to 2.
        PostStep(kBirdATail, randomFloat(0.2f, 0.4f), std::bit_cast<int>(angle));
        return true;
    }
    case kBirdATail: {
        const float angle = std::bit_cast<float>(param);
        if (!std::isfinite(angle))
            return true;
        iGUIComponent* tail = GetSceneComponent(3065);
        if (cGUITransform* t = tail ? tail->GetTransform() : nullptr)
            t->RotateAboutPivot(pixelToWorld(kBirdATailPivot[0], kBirdATailPivot[1]), tail->GetRotation(),
                                degToRad(angle), 0.2f, -1, 113, 0.0f);
        // Each swing goes to the other side and is smaller, because the damping is below 1. With 5
        // degrees and a damping of 0.5 the angles are 5, -2.5, 1.25, -0.625, 0.31 and -0.16; the
        // next, 0.08, is under the limit, so the bird chooses again.
        const float next = -m_birdADamping * angle;
        if (std::fabs(next) > 0.1f)
            PostStep(kBirdATail, 0.2f, std::bit_cast<int>(next));
        else
            PostStep(kBirdAChoose, randomFloat(2.0f, 3.0f));
        return true;
    }
    case kBirdATilt:
        TurnAboutBy(3063, kBirdAHead[0], kBirdAHead[1], 3.0f, 0.2f, 13);
        // The wait comes to 0.6 to 0.7 s, well past the 0.2 s tilt, so the turn back starts from
        // the full angle.
        PostStep(kBirdATiltBack, randomFloat(2.0f, 2.5f) * 0.2f + 0.2f);
        return true;
    case kBirdATiltBack: TurnAboutBy(3063, kBirdAHead[0], kBirdAHead[1], -3.0f, 0.4f, 100); return true;
    case kBirdAPeck:
        if (param < 1)
            return true;
        // The end event of the downward turn raises the head again. Down and up take 0.14 s
        // together, which fits into the 0.175 s before the next peck.
        TurnAboutBy(3063, kBirdAHead[0], kBirdAHead[1], -4.0f, 0.07f, 13, GetPrivateEvent(kBirdAPeckUp));
        PostStep(kBirdAPeck, 0.175f, param - 1);
        return true;
    case kBirdAPeckUp: TurnAboutBy(3063, kBirdAHead[0], kBirdAHead[1], 4.0f, 0.07f, 13); return true;

    // --- Bird B: 3066 posture 0, 3067 posture 1 ---
    case kBirdBChoose: {
        const int r = randomInt(0, 100);
        // About three choices in five are the second posture, the others a hop.
        PostStep(r >= 60 ? kBirdBHop : kBirdBPosture, randomFloat(0.6f, 1.3f));
        return true;
    }
    case kBirdBPosture:
        if (iGUIComponent* w = GetSceneComponent(3066))
            w->SetVisible(false);
        if (iGUIComponent* w = GetSceneComponent(3067))
            w->SetVisible(true);
        PostStep(kBirdBNod, 0.08f, randomInt(2, 4));
        return true;
    case kBirdBNod:
        if (param < 1) {
            PostStep(kBirdBPostureBack, randomFloat(0.1f, 0.15f));
            return true;
        }
        // Easing 126 goes out and back: each nod ends where it started.
        TurnAboutBy(3067, kBirdBPivot[0], kBirdBPivot[1], 3.0f, 0.13f, 126);
        PostStep(kBirdBNod, 0.13f, param - 1);
        return true;
    case kBirdBPostureBack:
        if (iGUIComponent* w = GetSceneComponent(3066))
            w->SetVisible(true);
        if (iGUIComponent* w = GetSceneComponent(3067))
            w->SetVisible(false);
        PostStep(kBirdBChoose, randomFloat(1.8f, 2.2f));
        return true;
    case kBirdBHop: {
        // The direction is settled once for both hops. From counter 0 the bird goes forward to 2,
        // and the next time it returns to 0, so it never strays more than two hops.
        const int forward = m_hops[kFirstB].counter < 1 ? 1 : 0;
        float d = randomFloat(1.2f, 2.3f);
        for (int hop = 0; hop < 2; ++hop) {
            // Both postures hop, including the hidden one, so that a later change of posture
            // happens on the spot.
            for (int i = 0; i < kCountB; ++i)
                PostStep(kHop, d, forward, &m_hops[kFirstB + i]);
            // The interval of 0.143 s leaves a short pause after each 0.11 s hop. If it were
            // shorter than the hop, the second would begin before the first had landed.
            d += 0.11f * 1.3f;
        }
        PostStep(kBirdBChoose, d + randomFloat(0.8f, 1.5f));
        return true;
    }

    // --- Bird D: 3071-3075 facing right, 3076-3080 facing left ---
    case kBirdDFacing:
        for (int id = 3071; id <= 3075; ++id)
            if (iGUIComponent* w = GetSceneComponent(id))
                w->SetVisible(m_birdDFacing == 1);
        for (int id = 3076; id <= 3080; ++id)
            if (iGUIComponent* w = GetSceneComponent(id))
                w->SetVisible(m_birdDFacing != 1);
        return true;
    case kBirdDChoose: {
        const int r = randomInt(0, 100);
        // Roughly 15 percent hops, 20 percent looks and 65 percent nods.
        if (r >= 85)
            PostStep(kBirdDHop, randomFloat(0.5f, 1.2f), randomInt(1, 4));
        else if (r >= 65)
            PostStep(kBirdDLook, 0.5f, randomInt(1, 4));
        else
            PostStep(kBirdDNod, 0.5f, randomInt(1, 4));
        return true;
    }
    case kBirdDNod: {
        if (param < 1) {
            PostStep(kBirdDChoose, randomFloat(0.4f, 0.7f));
            return true;
        }
        const Vec2 pivot = BirdDNodPivot();
        for (int id : {3074, 3072})
            TurnAbout(id, pivot.x, pivot.y, 0.0f, -3.5f, 0.15f, 0);
        // Slightly longer than the 0.15 s turn, so that the nod is finished before the way back
        // begins. The count drops only in kBirdDNodBack, once for each full nod.
        PostStep(kBirdDNodBack, 0.165f, param);
        return true;
    }
    case kBirdDNodBack: {
        if (param < 1)
            return true;
        const Vec2 pivot = BirdDNodPivot();
        for (int id : {3074, 3072})
            TurnAbout(id, pivot.x, pivot.y, -3.5f, 0.0f, 0.15f, 0);
        PostStep(kBirdDNod, 0.165f, param - 1);
        return true;
    }
    case kBirdDLook:
    case kBirdDLookBack: {
        const bool away = k == kBirdDLook;
        const int head = m_birdDFacing == 1 ? 3074 : 3079;
        const int crown = m_birdDFacing == 1 ? 3072 : 3077;
        const int turnedHead = m_birdDFacing == 1 ? 3075 : 3080;
        const int turnedCrown = m_birdDFacing == 1 ? 3073 : 3078;
        // The look swaps the heads by alpha because visibility already belongs to the facing:
        // kBirdDFacing shows all five windows of a side together. The facing cannot change in
        // between, since a hop is chosen only after the look back.
        for (int id : {head, crown})
            if (iGUIComponent* w = GetSceneComponent(id))
                w->SetAlpha(away ? 0.0f : 1.0f);
        for (int id : {turnedHead, turnedCrown})
            if (iGUIComponent* w = GetSceneComponent(id))
                w->SetAlpha(away ? 1.0f : 0.0f);
        if (away)
            PostStep(kBirdDLookBack, randomFloat(0.5f, 0.6f));
        else
            PostStep(kBirdDChoose, randomFloat(0.4f, 0.7f));
        return true;
    }
    case kBirdDHop: {
        // The facing also serves as the hop direction. At counter 0 the bird faces right and makes
        // three hops, 27 px across and 3 px up; at counter 3 it faces left and comes back.
        m_birdDFacing = m_hops[kFirstD].counter < 1 ? 1 : 0;
        PostStep(kBirdDFacing);
        float d = randomFloat(0.05f, 0.1f);
        if (randomInt(0, 100) > 90)
            d += randomFloat(0.3f, 0.5f);
        for (int hop = 0; hop < 3; ++hop) {
            // The windows of both facings hop, so the hidden side is already in the right place
            // when the bird turns round.
            for (int i = 0; i < kCountD; ++i)
                PostStep(kHop, d, m_birdDFacing, &m_hops[kFirstD + i]);
            d += 0.1f * 1.3f;
        }
        PostStep(kBirdDChoose, d + randomFloat(0.3f, 0.6f));
        return true;
    }

    // --- Bird E: 3081 body, 3082 head, 3083 tail ---
    case kBirdEChoose: {
        const int r = randomInt(0, 100);
        const float delay = randomFloat(0.4f, 0.7f);
        // Roughly 15 percent hops, 35 percent wags and 50 percent pecks.
        if (r >= 85)
            PostStep(kBirdEHop, delay, randomInt(1, 3));
        else if (r >= 50)
            PostStep(kBirdEWag, delay, randomInt(2, 5));
        else
            PostStep(kBirdEPeck, delay, randomInt(1, 3));
        return true;
    }
    case kBirdEPeck:
        if (param < 1) {
            PostStep(kBirdEChoose, randomFloat(0.4f, 0.7f));
            return true;
        }
        TurnAbout(3082, kBirdEHead[0], kBirdEHead[1], 0.0f, -4.0f, 0.15f, 0);
        PostStep(kBirdEPeckUp, 0.165f, param);
        return true;
    case kBirdEPeckUp:
        if (param < 1)
            return true;
        TurnAbout(3082, kBirdEHead[0], kBirdEHead[1], -4.0f, 0.0f, 0.15f, 0);
        PostStep(kBirdEPeck, 0.165f, param - 1);
        return true;
    case kBirdEWag: {
        if (param < 1) {
            PostStep(kBirdEChoose, randomFloat(0.8f, 1.0f));
            return true;
        }
        // Gives 2.8 to 4.2 degrees, drawn anew for each wag as is the time, so that no two in a
        // row need look alike.
        const float angle = randomFloat(0.8f, 1.2f) * 3.5f;
        const float time = randomFloat(0.7f, 1.2f) * 0.17f;
        TurnAbout(3083, kBirdETail[0], kBirdETail[1], 0.0f, -angle, time, 127);
        PostStep(kBirdEWag, 1.3f * time, param - 1);
        return true;
    }
    case kBirdEHop: {
        // As with bird B, two hops go out and the next two come back, here only 2 px in all.
        const int forward = m_hops[kFirstE].counter <= 0 ? 1 : 0;
        float d = 0.0f;
        for (int hop = 0; hop < 2; ++hop) {
            for (int i = 0; i < kCountE; ++i)
                PostStep(kHop, d, forward, &m_hops[kFirstE + i]);
            d += 0.15f * 1.3f;
        }
        PostStep(kBirdEChoose, d + randomFloat(0.3f, 0.6f));
        return true;
    }

    // --- Bird F: 3085 head ---
    case kBirdFStart: PostStep(kBirdFNod, randomFloat(0.4f, 0.7f), randomInt(1, 3)); return true;
    case kBirdFNod:
        if (param < 1) {
            PostStep(kBirdFStart, randomFloat(0.8f, 2.0f));
            return true;
        }
        TurnAbout(3085, kBirdFHead[0], kBirdFHead[1], 0.0f, 5.0f, 0.13f, 0);
        PostStep(kBirdFNodBack, 0.143f, param);
        return true;
    case kBirdFNodBack:
        if (param < 1)
            return true;
        TurnAbout(3085, kBirdFHead[0], kBirdFHead[1], 5.0f, 0.0f, 0.13f, 0);
        PostStep(kBirdFNod, 0.143f, param - 1);
        return true;

    // The one step shared by all hopping birds: data names the record, and a param of 1 means
    // forward. A pointer that is not in m_hops is reported and moves nothing.
    case kHop:
        if (cHopRecord* record = HopRecordOf(data))
            Hop(*record, param == 1);
        else
            ReportMissingData(__LINE__);
        return true;
    default: return false;
    }
}
