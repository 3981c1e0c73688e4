// The flock of scene 27: every bird flies again and again along one of eleven four-point
// Bezier paths, in the location and, seen through the gun, in its close-up.
#include "game/scenes/scene27/cScene27.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"

#include <cstdint>

namespace {

struct sPoint {
    int x;
    int y;
};
using Path = sPoint[4];

// Scene pixels: the first flight in the location (A), the later ones there (B), the later
// ones in the close-up (C) and the first one there (D), in the order of cScene27::eFlight.
constexpr Path kPaths[4][cScene27::kPathCount] = {
    {
        {{424, 354}, {463, 228}, {531, 122}, {653, 25}},
        {{549, 321}, {564, 220}, {622, 95}, {683, 13}},
        {{629, 378}, {627, 293}, {650, 182}, {685, 27}},
        {{754, 315}, {752, 218}, {726, 73}, {693, 13}},
        {{873, 319}, {865, 241}, {818, 137}, {719, 11}},
        {{533, 435}, {543, 301}, {564, 168}, {644, 59}},
        {{688, 386}, {685, 257}, {683, 164}, {694, 16}},
        {{603, 341}, {610, 246}, {651, 116}, {678, 16}},
        {{753, 286}, {727, 177}, {711, 100}, {680, 26}},
        {{869, 269}, {818, 183}, {739, 93}, {695, 37}},
        {{736, 254}, {724, 183}, {704, 77}, {676, 10}},
    },
    {
        {{468, 509}, {480, 361}, {523, 195}, {669, 30}},
        {{557, 535}, {560, 361}, {604, 193}, {673, 19}},
        {{724, 507}, {691, 286}, {657, 127}, {643, 35}},
        {{846, 451}, {809, 286}, {752, 134}, {663, 27}},
        {{1034, 399}, {949, 227}, {814, 120}, {668, 35}},
        {{534, 507}, {551, 364}, {574, 231}, {661, 24}},
        {{670, 446}, {658, 344}, {640, 216}, {660, 18}},
        {{788, 416}, {768, 316}, {717, 200}, {675, 33}},
        {{889, 269}, {848, 190}, {779, 87}, {666, 23}},
        {{1013, 297}, {978, 199}, {923, 136}, {814, 67}},
        {{427, 388}, {486, 261}, {570, 131}, {691, 35}},
    },
    {
        {{163, 587}, {187, 401}, {251, 184}, {371, 58}},
        {{278, 578}, {327, 314}, {390, 155}, {484, 46}},
        {{414, 587}, {437, 346}, {471, 182}, {519, 53}},
        {{540, 590}, {561, 359}, {589, 145}, {614, 45}},
        {{658, 596}, {662, 339}, {665, 171}, {662, 41}},
        {{769, 591}, {776, 417}, {777, 187}, {743, 53}},
        {{934, 591}, {919, 337}, {881, 168}, {848, 60}},
        {{1035, 593}, {1030, 322}, {990, 141}, {921, 47}},
        {{821, 592}, {809, 296}, {806, 126}, {779, 47}},
        {{350, 596}, {367, 420}, {389, 247}, {436, 75}},
        {{161, 263}, {194, 196}, {255, 109}, {329, 52}},
    },
    {
        {{232, 215}, {270, 155}, {324, 107}, {395, 53}},
        {{340, 310}, {350, 230}, {371, 144}, {409, 68}},
        {{548, 208}, {546, 156}, {538, 87}, {522, 47}},
        {{731, 189}, {712, 130}, {698, 79}, {683, 52}},
        {{891, 159}, {863, 117}, {824, 62}, {780, 50}},
        {{1017, 292}, {1010, 235}, {983, 151}, {944, 60}},
        {{241, 285}, {259, 218}, {296, 139}, {353, 69}},
        {{161, 219}, {203, 149}, {238, 109}, {281, 57}},
        {{1017, 292}, {1010, 235}, {983, 151}, {944, 60}},
        {{241, 185}, {259, 218}, {296, 139}, {353, 69}},
        {{161, 219}, {203, 149}, {238, 109}, {281, 57}},
    },
};

// What sets one kind of flight apart: where its windows are, how it moves and which events follow
// it.
struct sFlightKind {
    int group;
    int firstWindow;
    // Takes the flight time directly instead of drawing it from a range.
    bool first;
    // Scales the flight time: 0.8 turns 30 seconds into 24.
    float factor;
    int easing;
    bool fadeIn;
    int fadeOutEvent;
    // Both first kinds name the event of the later kind in their own group, so a bird uses its
    // first table once and the later table from then on.
    int nextEvent;
};

// Indexed by eFlight, like kPaths, so the rows of both tables must keep the order of that enum.
constexpr sFlightKind kKinds[4] = {
    {cScene27::kGuid, cScene27::kFirstBird, true, 1.0f, 100, false, 16019, 16018},
    {cScene27::kGuid, cScene27::kFirstBird, false, 1.0f, 122, true, 16019, 16018},
    {cScene27::kGunGroup, cScene27::kFirstBird + cScene27::kGunBirdOffset, false, 1.0f, 122, true, 16022, 16021},
    {cScene27::kGunGroup, cScene27::kFirstBird + cScene27::kGunBirdOffset, false, 0.8f, 122, true, 16022, 16021},
};

constexpr float kFlightSeconds = 30.0f;
constexpr float kFadeOutLead = 1.5f;

// Stores the index in the pointer value itself, so nothing is allocated or freed and the pointer
// must never be followed. Path 0 travels as a null pointer and is a valid path.
void* PathParam(int path)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(path));
}

} // namespace

const std::array<Vec2, 4>& cScene27::PathPoints(eFlight kind, int path)
{
    // Converts all eleven paths of a kind, 44 points, in one go on first use. The index is not
    // checked here; Fly does that before it calls. The returned reference points into the scene's
    // own table.
    if (!m_pathsConverted[kind]) {
        for (int p = 0; p < kPathCount; ++p)
            for (int k = 0; k < 4; ++k)
                m_paths[kind][p][k] = ToScenePoint(kPaths[kind][p][k].x, kPaths[kind][p][k].y);
        m_pathsConverted[kind] = true;
    }
    return m_paths[kind][path];
}

// Gives every flying bird its first event twice, for its window in the location and for its twin
// in the gun close-up.
void cScene27::ScheduleFlights()
{
    cEventQueue& queue = cEventQueue::Instance();
    int path = 0;
    for (int id = kFirstBird; id <= kLastBird; ++id) {
        // Three draws must all succeed, which with even odds is one bird in eight, or about 12 of
        // the 97. These set off at once; the others are spread over the first 30 seconds so that
        // the flock does not start as one block.
        if (RandomBool() && RandomBool() && RandomBool()) {
            queue.Post(16017, PathParam(path), id, 0.0f);
            queue.Post(16020, PathParam(path), id + kGunBirdOffset, 0.0f);
        } else {
            // The two windows share a path index but draw their delays separately, so they do not
            // fly in step.
            queue.Post(16018, PathParam(path), id, RandomUpTo(kFlightSeconds));
            queue.Post(16021, PathParam(path), id + kGunBirdOffset, RandomUpTo(kFlightSeconds));
        }
        // Deals the paths out in turn: window 303 gets path 0, 313 gets path 10 and 314 path 0
        // again.
        path = (path + 1) % kPathCount;
    }
}

void cScene27::StartFirstFlight(void* pathIndex, int windowId)
{
    Fly(kFirstInScene, pathIndex, windowId);
}

void cScene27::StartFlight(void* pathIndex, int windowId)
{
    Fly(kLaterInScene, pathIndex, windowId);
}

void cScene27::Fly(eFlight kind, void* pathIndex, int windowId)
{
    const sFlightKind& k = kKinds[kind];
    // The path index travels as the event's data; anything else is no flight of ours.
    const std::intptr_t path = reinterpret_cast<std::intptr_t>(pathIndex);
    // Protects both table lookups and the window range. For the location the ids run from 303 to
    // 399, for the gun close-up from 1303 to 1399.
    if (path < 0 || path >= kPathCount || windowId < k.firstWindow || windowId > k.firstWindow + kLastBird - kFirstBird)
        return;

    // Between about 179 and 359 degrees in radians, turning either way.
    const float angle = RandomRange(3.1241393f, 6.2657323f) * RandomSign();
    // Both ends of the range are equal, so every kind lasts 30 seconds before the factor, and the
    // first flight in the close-up 24.
    const float duration = (k.first ? kFlightSeconds : RandomRange(kFlightSeconds, kFlightSeconds)) * k.factor;

    iGUIComponent* bird = Component(k.group, windowId);
    cGUITransform* tween = bird ? bird->GetTransform() : nullptr;
    // The next flight is posted at the end of this method, so a missing window ends the chain here
    // as well.
    if (!tween || tween->IsRunning())
        return;
    bird->SetVisible(true);
    // Read before SizeTo starts. The flight ends at this same size, so the next one starts from it
    // and the birds do not grow or shrink from flight to flight.
    const Vec2 size = *bird->GetSize();

    const std::array<Vec2, 4>& table = PathPoints(kind, static_cast<int>(path));
    Vec2 p[4];
    // Each of the four points is shifted on its own, by up to 50 pixels sideways and 5 up or down,
    // so that birds sharing a path do not follow one line.
    for (int i = 0; i < 4; ++i) {
        const int dx = RandomBelow(100) - 50;
        const int dy = RandomBelow(10) - 5;
        p[i] = table[static_cast<std::size_t>(i)] + pixelSizeToWorld(dx, dy);
    }
    tween->MoveAlongBezier(p[0], p[1], p[2], p[3], duration, -1, k.easing, true, 0.0f);
    if (k.fadeIn)
        tween->Fade(0.0f, 1.0f, 1.0f, -1, 122, 0.0f, false);
    // Path, turn and shrinking share one duration and easing, so they finish together. Going from
    // triple size to normal makes the bird seem to fly away.
    tween->RotateBy(angle, duration, -1, k.easing, 0.0f);
    tween->SizeTo(size * 3.0f, size, duration, -1, k.easing, 0.0f);

    cEventQueue& queue = cEventQueue::Instance();
    // In a flight of 30 seconds the fade-out comes at 28.5 and takes half a second, so it is over
    // by 29, before the next flight finds out whether the window's tweens still run.
    queue.Post(k.fadeOutEvent, nullptr, windowId, duration - kFadeOutLead);
    // The path index is handed on unchanged: a bird keeps its number for good, though the next
    // kind may look it up in another table.
    queue.Post(k.nextEvent, pathIndex, windowId, duration);
}

void cScene27::FadeOutBird(int group, int windowId)
{
    // The group decides which id range is valid; an id outside it is ignored, which leaves the
    // still birds 400 and 401 alone.
    const int first = group == kGunGroup ? kFirstBird + kGunBirdOffset : kFirstBird;
    if (windowId < first || windowId > first + kLastBird - kFirstBird)
        return;
    if (iGUIComponent* bird = Component(group, windowId))
        if (cGUITransform* tween = bird->GetTransform())
            tween->Fade(1.0f, 0.0f, 0.5f, -1, 100, 0.0f, false);
}

// Only picks the kind. Fly finds the close-up's group and windows in the table row of that kind,
// so the location and the gun share one flight routine.
void cScene27::Gun::StartFirstFlight(void* pathIndex, int windowId)
{
    if (cScene27* scene = Owner())
        scene->Fly(kFirstInCloseUp, pathIndex, windowId);
}

void cScene27::Gun::StartFlight(void* pathIndex, int windowId)
{
    if (cScene27* scene = Owner())
        scene->Fly(kLaterInCloseUp, pathIndex, windowId);
}
