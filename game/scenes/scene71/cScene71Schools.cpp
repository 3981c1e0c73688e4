/*
 * Keeps five lanes of fish moving through timed events instead of a per-frame update. A school
 * borrows one carrier, which sets its length and route, and fish that are separate windows given
 * the same travel and time. NewSchool and NextSchool post each other's event, so a lane keeps
 * going once it is started, while FillLane only sets schools along a lane and starts no such
 * chain. A borrowed window stays in m_taken until its return event puts it back in its pool.
 * m_active holds the swimming fish, whose saved looks FishDone restores.
 */
#include "game/scenes/scene71/cScene71Schools.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneCore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFishWidth = 0.0962f;
constexpr float kFishHeight = 0.0481f;
constexpr float kTwoPi = 6.2831853f;

float Jitter(float range)
{
    return randomFloat(-range, range);
}

float WorldXOfPixel(int x)
{
    return pixelToWorld(x, 0).x;
}

} // namespace

// Neighbouring lanes swim in opposite directions, and down the table the time falls from 34 to 18
// while the scale grows from 0.75 to 1.1. The time leaves out the school's own length: a whole
// trip takes time * (1 + fraction).
const cScene71Schools::sLane cScene71Schools::kLaneTable[kLanes] = {
    {34.0f, true, 0.28f, 0.12f, 0.16f, 0.02f, 1.0f, 0.2248f, 0.75f},
    {30.0f, false, 0.28f, 0.12f, 0.15f, 0.02f, 1.2f, 0.1234f, 0.85f},
    {26.0f, true, 0.28f, 0.12f, 0.15f, 0.02f, 1.4f, 0.022f, 0.9f},
    {22.0f, false, 0.28f, 0.12f, 0.14f, 0.02f, 1.6f, -0.0794f, 1.0f},
    {18.0f, true, 0.28f, 0.12f, 0.14f, 0.02f, 1.8f, -0.1808f, 1.1f},
};

void cScene71Schools::AddFish(cWindow* fish, bool right)
{
    if (!fish)
        return;
    fish->SetFilter(2);
    (right ? m_rightPool : m_leftPool).push_back(fish);
}

void cScene71Schools::AddCarrier(cHotlink* carrier)
{
    if (carrier)
        m_carrierPool.push_back(carrier);
}

// Both ends lie out of view. The left one is pushed out by a further school length because a
// position is a left edge. The fraction is the share of the route that equals the school's own
// length.
cScene71Schools::sPath cScene71Schools::PathOf(int lane, float length) const
{
    const sLane& l = kLaneTable[lane];
    sPath p;
    p.length = length;
    p.right = {WorldXOfPixel(1152), l.y};
    p.left = {WorldXOfPixel(-148) - length, l.y};
    p.fraction = length / std::fabs(p.right.x - p.left.x);
    return p;
}

cHotlink* cScene71Schools::TakeCarrier()
{
    if (m_carrierPool.empty())
        return nullptr;
    iGUIComponent* c = m_carrierPool.back();
    m_carrierPool.pop_back();
    m_taken.push_back({c, 2});
    return c->AsHotlink();
}

void cScene71Schools::NewSchool(int lane)
{
    if (lane < 0 || lane >= kLanes)
        return;
    const sLane& l = kLaneTable[lane];
    cHotlink* carrier = TakeCarrier();
    // With the pool empty the lane waits for another gap and tries again; without this event its
    // chain would end here.
    if (!carrier) {
        cSceneCore::PostEvent(m_events.nextSchool, 0.0f, lane);
        return;
    }
    const sPath p = PathOf(lane, l.lengthBase + Jitter(l.lengthJitter));
    carrier->SetSize({p.length, kLaneHeight});
    const Vec2 from = l.toLeft ? p.right : p.left;
    const Vec2 to = l.toLeft ? p.left : p.right;
    // In lane 0 with a fraction of 0.2 the trip takes 34 * 1.2 = 40.8 s, and the next school is
    // asked for after 34 * 0.2 = 6.8 s, about when this one has moved clear of the entry.
    const float seconds = l.time * (1.0f + p.fraction);
    carrier->SetPosition(from);
    if (cGUITransform* t = carrier->GetTransform())
        t->Move(from, to, seconds, -1, 0, false, 0.0f);
    FillCarrier(carrier, from, to, seconds, lane);
    cSceneCore::PostEvent(m_events.nextSchool, l.time * p.fraction, lane);
    cSceneCore::PostEvent(m_events.carrierBack, seconds, -1, static_cast<iGUIComponent*>(carrier));
}

void cScene71Schools::NextSchool(int lane)
{
    if (lane < 0 || lane >= kLanes)
        return;
    const sLane& l = kLaneTable[lane];
    const float gap = l.gapBase + Jitter(l.gapJitter);
    cSceneCore::PostEvent(m_events.newSchool, gap / WorldXOfPixel(1280) * l.time, lane);
}

float cScene71Schools::PlaceSchool(int lane, float t)
{
    const sLane& l = kLaneTable[lane];
    cHotlink* carrier = TakeCarrier();
    if (!carrier)
        return Jitter(l.gapJitter) / WorldXOfPixel(1280) + l.gapBase;
    const sPath p = PathOf(lane, l.lengthBase + Jitter(l.lengthJitter));
    carrier->SetSize({p.length, kLaneHeight});
    const Vec2 entry = l.toLeft ? p.right : p.left;
    const Vec2 exit = l.toLeft ? p.left : p.right;
    // The start lies at share w of the route, and the time left keeps the speed of a full trip. In
    // lane 0 with a fraction of 0.2 and t = 0.3, w is 0.5 and half of 40.8 s remains, 20.4 s. When
    // w passes 1 the time is held at 0.
    const float w = p.fraction + t;
    const Vec2 start{entry.x + w * (exit.x - entry.x), entry.y + w * (exit.y - entry.y)};
    const float seconds = std::max(0.0f, (1.0f - p.fraction - t) * l.time * (1.0f + p.fraction));
    carrier->SetPosition(start);
    if (cGUITransform* tr = carrier->GetTransform())
        tr->Move(start, exit, seconds, -1, 0, false, 0.0f);
    FillCarrier(carrier, start, exit, seconds, lane);
    cSceneCore::PostEvent(m_events.carrierBack, seconds, -1, static_cast<iGUIComponent*>(carrier));
    return p.fraction;
}

void cScene71Schools::FillLane(int lane)
{
    if (lane < 0 || lane >= kLanes)
        return;
    const sLane& l = kLaneTable[lane];
    float t = 0.0f;
    do {
        t += PlaceSchool(lane, t);
        t += (Jitter(l.gapJitter) / WorldXOfPixel(1280) + l.gapBase) / 1.5f;
    } while (t < 1.0f);
}

void cScene71Schools::FillCarrier(iGUIComponent* carrier, const Vec2& from, const Vec2& to, float seconds, int lane)
{
    if (m_leftPool.empty() || m_rightPool.empty())
        return;
    const sLane& l = kLaneTable[lane];
    const bool right = !l.toLeft;
    std::vector<iGUIComponent*>& pool = right ? m_rightPool : m_leftPool;
    const float w0 = kFishWidth * l.scale;
    const float h0 = kFishHeight * l.scale;
    const Vec2 size = *carrier->GetSize();
    const Vec2 at = *carrier->GetPosition();
    // The factor 0.9 leaves slack, so freeWidth stays above zero. In lane 0 a carrier 0.28 long
    // with fish 0.0722 wide gives 0.252 / 0.0722 = 3.49, so 3 fish.
    const int n = static_cast<int>(std::floor(size.x * 0.9f / w0));
    if (n <= 0)
        return;
    const float freeWidth = size.x / static_cast<float>(n) - w0;
    const float freeHeight = size.y - h0;
    const Vec2 pivot = right ? from : to;
    const Vec2 travel{to.x - from.x, to.y - from.y};
    for (int i = 0; i < n && !m_leftPool.empty() && !m_rightPool.empty(); ++i) {
        iGUIComponent* fish = pool.back();
        pool.pop_back();
        m_taken.push_back({fish, right ? 1 : 0});
        cSceneCore::PostEvent(m_events.fishBack, seconds, right ? 1 : 0, fish);
        // Must come before the resizing, placing and tinting below, because FishDone goes back to
        // this state.
        fish->SaveState();
        cGUITransform* t = fish->GetTransform();
        if (t) {
            t->ScaleAboutPoint(pivot, {1.0f, 1.0f}, {0.8f, 1.0f}, seconds, -1, 115, 0.0f);
            // A random starting point keeps the fish of one school from wiggling in step.
            t->GetSizeTimer()->SetElapsed(randomFloat(0.0f, kTwoPi));
            t->GetSizeTimer()->SetSpeed(l.wiggle);
        }
        const float s = 1.0f + Jitter(0.05f);
        fish->SetSize({s * w0, s * h0});
        // The first fish takes the carrier's left edge and the last ends at its right edge, so the
        // school fills the whole length. Those between get one slot each, with a random shift no
        // larger than the slot's free width.
        Vec2 place = at;
        if (i == n - 1 && i > 0)
            place = {at.x + size.x - fish->GetSize()->x, at.y};
        else if (i > 0)
            place = {at.x + size.x / static_cast<float>(n) * static_cast<float>(i) + randomFloat(0.0f, freeWidth),
                     at.y - size.y / static_cast<float>(n) - randomFloat(freeHeight / 2.0f, freeHeight)};
        fish->SetPosition(place);
        if (t)
            t->Move(place, {place.x + travel.x, place.y + travel.y}, seconds, -1, 0, false, 0.0f);
        fish->SetColour(randomFloat(0.8f, 1.0f), randomFloat(0.8f, 1.0f), randomFloat(0.7f, 1.0f));
        m_active.push_back(fish);
        cSceneCore::PostEvent(m_events.fishDone, seconds, -1, fish);
    }
}

// Looks the window up by address before touching it, so a window that is not on the list is left
// alone. Only carriers are stopped here; fish are stopped by FishDone.
void cScene71Schools::Untake(iGUIComponent* window)
{
    auto it = std::find_if(m_taken.begin(), m_taken.end(), [window](const sTaken& t) { return t.window == window; });
    if (it == m_taken.end())
        return;
    const int pool = it->pool;
    m_taken.erase(it);
    if (cGUITransform* t = window->GetTransformIfMade(); t && pool == 2)
        t->StopAll();
    (pool == 2 ? m_carrierPool : pool == 1 ? m_rightPool : m_leftPool).push_back(window);
}

void cScene71Schools::CarrierBack(void* carrier)
{
    Untake(static_cast<iGUIComponent*>(carrier));
}

void cScene71Schools::FishBack(void* fish, int)
{
    // The pool is the one the fish was taken from, whatever the param says.
    Untake(static_cast<iGUIComponent*>(fish));
}

void cScene71Schools::FishDone(void* fish)
{
    auto* window = static_cast<iGUIComponent*>(fish);
    auto it = std::find(m_active.begin(), m_active.end(), window);
    if (it == m_active.end())
        return;
    m_active.erase(it);
    if (cGUITransform* t = window->GetTransformIfMade())
        t->StopAll();
    window->RestoreState();
}

void cScene71Schools::ReturnAll()
{
    // Fish are stopped and restored first, so that they go back to their pools in their saved
    // state. Each call removes one entry, which ends both loops.
    while (!m_active.empty())
        FishDone(m_active.back());
    while (!m_taken.empty())
        Untake(m_taken.back().window);
}

void cScene71Schools::Clear()
{
    m_leftPool.clear();
    m_rightPool.clear();
    m_carrierPool.clear();
    m_active.clear();
    m_taken.clear();
}
