// The forest pool's moving decoration: eyes, glows, sways, fog, bubbles and steam puffs of
// the location, and the waves, shine, snail and cascade of the pool close-up.
#include "game/scenes/scene07/cScene7.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sSwingRow.h"

#include <cmath>
#include <string>

namespace {

constexpr int kLocation = 0;
constexpr int kPoolCloseUp = 2;
constexpr int kFirstEye = 103;
// OnGlow finds glow n as kFirstGlow + n, so the 57 glows are expected at ids 113 to 169.
// BuildGlows passes no id to AddImage, so the order and number of pictures added to the location
// must stay in step with this constant.
constexpr int kFirstGlow = 113;
// The growing bubbles are looked up at 179 to 187 and the bursting ones at 188 to 196, bubble k of
// one row pairing with bubble k of the other.
constexpr int kFirstGrowing = 179;
constexpr int kFirstBursting = 188;

// Seconds an eye stays open and closed.
constexpr float kOpenSeconds[4] = {3.0f, 3.5f, 2.5f, 4.2f};
constexpr float kClosedSeconds[4] = {1.2f, 0.6f, 1.5f, 2.0f};

// Top-left of each glow in logical pixels.
constexpr int kGlowAt[cScene7::kGlows][2] = {
    {835, 121}, {731, 138}, {777, 147}, {798, 134}, {838, 162}, {870, 158}, {378, 69},   {279, 77},
    {420, 159}, {301, 149}, {172, 69},  {251, 154}, {30, 262},  {242, 295}, {333, 299},  {880, 67},
    {968, 72},  {1032, 88}, {998, 152}, {1083, 134}, {824, 208}, {964, 229}, {940, 275}, {1021, 315},
    {1014, 251}, {49, 23},  {-84, 10},  {12, 114},  {118, 109}, {-43, 240}, {79, 221},   {151, 364},
    {263, 145}, {329, 62},  {262, 279}, {393, 297}, {16, 28},   {76, 113},  {109, 87},   {0, 221},
    {99, 261},  {871, 70},  {1001, 73}, {993, 132}, {993, 192}, {1034, 193}, {1034, 244}, {919, 217},
    {971, 248}, {931, 200}, {946, 294}, {991, 286}, {40, 233},  {129, 11},  {662, 20},   {689, -207},
    {-183, -191}};

// Three leaves swing, each with its glows; part 102 swings alone.
constexpr sSwingRow kLeaf1 = {kLocation, 110, {-0.681845f, -0.0368361f}, 0.02f, -0.02f, 101};
constexpr sSwingRow kLeaf2 = {kLocation, 111, {-0.653278f, 0.241314f}, -0.02f, 0.02f, 101};
constexpr sSwingRow kLeaf3 = {kLocation, 112, {0.851742f, -0.155614f}, -0.012f, 0.012f, 101};
// Copies a leaf's row and changes the id alone, so a glow swings with exactly the same numbers as
// the leaf it lies on and the two cannot drift apart.
constexpr sSwingRow With(sSwingRow row, int id)
{
    row.id = id;
    return row;
}
// Glow pictures appear here by component id: 113 to 127, 145 to 148 and 165 to 167 are glows 0 to
// 14, 32 to 35 and 52 to 54. A glow moved to another leaf in kGlowAt needs its row changed here
// too.
constexpr sSwingRow kSways[26] = {
    kLeaf1,             With(kLeaf1, 165), With(kLeaf1, 148), With(kLeaf1, 147), With(kLeaf1, 127),
    With(kLeaf1, 126),  With(kLeaf1, 125), kLeaf2,            With(kLeaf2, 166), With(kLeaf2, 146),
    With(kLeaf2, 145),  With(kLeaf2, 124), With(kLeaf2, 123), With(kLeaf2, 122), With(kLeaf2, 121),
    With(kLeaf2, 120),  With(kLeaf2, 119), kLeaf3,            With(kLeaf3, 167), With(kLeaf3, 118),
    With(kLeaf3, 117),  With(kLeaf3, 116), With(kLeaf3, 115), With(kLeaf3, 114), With(kLeaf3, 113),
    {kLocation, 102, {0.125544f, 0.22762f}, -0.15f, 0.1f, 102}};

// Centres of the growing and the bursting bubbles.
const Vec2 kGrowingAt[cScene7::kBubbles] = {
    {0.669817f, -0.287923f}, {-0.327015f, -0.215755f}, {-0.447296f, -0.163132f},
    {-0.2353f, -0.116523f},  {0.060892f, -0.190195f},  {0.639746f, -0.157117f},
    {0.716426f, -0.227783f}, {-0.343553f, -0.143586f}, {0.026311f, -0.112012f}};
// Index k must name the same bubble as in kGrowingAt, since the burst picture takes over where the
// growing one fades. The paired centres differ by less than 0.02 on either axis.
const Vec2 kBurstingAt[cScene7::kBubbles] = {
    {0.678838f, -0.284916f}, {-0.317994f, -0.217258f}, {-0.438275f, -0.17935f},
    {-0.233797f, -0.118026f}, {0.059389f, -0.191698f},  {0.644257f, -0.145621f},
    {0.72695f, -0.23079f},   {-0.343553f, -0.133061f}, {0.023304f, -0.102991f}};

// Passes a missing component on as a null transform, so callers can look up and test in one
// condition.
cGUITransform* TransformOf(iGUIComponent* w)
{
    return w ? w->GetTransform() : nullptr;
}

void Fade(iGUIComponent* w, float from, float to, float seconds)
{
    if (cGUITransform* t = TransformOf(w))
        t->Fade(from, to, seconds, -1, 0, 0.0f, false);
}

// The top edge of a bubble's picture at v: -1 shows nothing, 0 all of it.
void SetTopV(iGUIComponent* w, float v)
{
    if (!w)
        return;
    // Both top corners get the same v, which keeps the edge level; u stays 0 and 1, so the picture
    // keeps its full width.
    w->SetCornerUV(1, {0.0f, v});
    w->SetCornerUV(3, {1.0f, v});
}

} // namespace

// --- Building ---

void cScene7::BuildGlows()
{
    for (int n = 0; n < kGlows; ++n) {
        const std::wstring file = L"leaf_glows" + std::to_wstring(n + 1) + L".png";
        cWindow* glow = m_location->AddImage(file.c_str(), pixelToWorld(kGlowAt[n][0], kGlowAt[n][1]));
        if (!glow)
            continue;
        glow->SetFilter(2);
        // Any start inside the 0.5 to 1.0 pulse range will do, because the first OnGlow step reads
        // the present alpha instead of assuming an end of the range.
        glow->SetAlpha(randomFloat(0.5f, 1.0f));
    }
}

void cScene7::BuildBubbles()
{
    // Bubble 1 is moved by this offset in both passes, so its growing and bursting pictures stay
    // together.
    const Vec2 shift = pixelSizeToWorld(-10, 45);
    // The passes must keep this order: all nine growing pictures come first, then the nine
    // bursting ones, as the two id ranges expect.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < kBubbles; ++k) {
            const std::wstring file =
                L"bubble" + std::to_wstring(k + 1) + (pass == 0 ? L"h.png" : L"f.png");
            Vec2 centre = pass == 0 ? kGrowingAt[k] : kBurstingAt[k];
            if (k == 1)
                centre = centre + shift;
            if (cWindow* w = m_location->AddImageCentred(file.c_str(), centre)) {
                w->SetFilter(2);
                // Hidden until OnBubbleTick or OnBubbleBurst shows it; both test visibility to
                // tell whether a bubble is already in play.
                w->SetVisible(false);
            }
        }
    }
}

// The puffs live for the visit: their bubbles call themselves back while they rise.
void cScene7::CreatePuffs()
{
    m_puffs.clear();
    m_freePuffs.clear();
    m_puffs.reserve(kPuffs);
    m_freePuffs.reserve(kPuffs);
    for (int n = 0; n < kPuffs; ++n) {
        sPuff* puff = &MakeForVisit<sPuff>();
        const std::wstring texture = L"data/Scene7/bubble_" + std::to_wstring(n % 5) + L".png";
        puff->bubble.Init(GetGroupId(kLocation), 10000 + 10 * n, FindTexture(texture.c_str()),
                          randomFloat(0.5f, 0.85f));
        puff->bubble.SetRiseDistance(100, 150);
        // Copied after Init and SetRiseDistance, so restoring from it brings back the texture,
        // size and rise range as well as the active state.
        puff->fresh = puff->bubble;
        m_freePuffs.push_back(&puff->bubble);
        m_puffs.push_back(puff);
    }
}

// --- Start ---

void cScene7::StartIdleAnimations()
{
    const struct {
        int id;
        float u;
    } fogs[3] = {{107, -1623.81f}, {178, -360.836f}, {201, 541.262f}};
    // One scroll of 100000 seconds, nearly 28 hours, carries each fog, so the drift needs no
    // restart. The first averages -1623.81 / 100000, about -0.016 a second.
    for (const auto& fog : fogs)
        if (cGUITransform* t = TransformOf(FindComponent(kLocation, fog.id)))
            t->ScrollTexture({fog.u, 0.0f}, 100000.0f, -1, -1, 0.0f);
    StartSwings(kSways, [this](int view, int id) { return FindComponent(view, id); });
    if (cGUITransform* t = TransformOf(FindComponent(kLocation, 202)))
        t->Fade(1.0f, 0.3f, 100000.0f, -1, 102, 0.0f, false);
    // Even glows start by rising and odd ones by falling, which keeps the leaves from pulsing as
    // one. One step is posted per glow, and OnGlow keeps that chain going.
    for (int k = 0; k < kGlows; ++k)
        PostStep(k % 2 == 0 ? kGlowUp : kGlowDown, 0.0f, k);
    PostStep(kEyeClose, 0.2f, 0);
    PostStep(kEyeOpen, 1.5f, 1);
    PostStep(kEyeOpen, 2.2f, 2);
    PostStep(kEyeClose, 2.3f, 3);
}

// --- Location steps ---

void cScene7::OnEye(bool open, int k)
{
    // Guards the four-entry time tables below as well as the lookup.
    if (k < 0 || k >= 4)
        return;
    iGUIComponent* eye = FindComponent(kLocation, kFirstEye + k);
    if (open) {
        Fade(eye, -1.0f, 1.0f, 0.15f);
        // The wait includes the fade itself, so the opposite fade cannot begin before this one is
        // done. Eye 0 closes 3.15 to 3.35 seconds after it starts to open. One step posts one
        // successor, so each eye keeps a single blink chain.
        PostStep(kEyeClose, randomFloat(0.0f, 0.2f) + kOpenSeconds[k] + 0.15f, k);
    } else {
        Fade(eye, -1.0f, 0.0f, 0.3f);
        PostStep(kEyeOpen, randomFloat(0.0f, 0.2f) + kClosedSeconds[k] + 0.3f, k);
    }
}

// kGlowDown and kGlowUp are entry steps that start from whatever alpha the glow has; afterwards
// kGlowFall and kGlowRise alternate over the full range. The entry time scales with the distance:
// from 0.8 down to 0.5 takes 0.3 times 0.5 to 0.7, so 0.15 to 0.21 seconds, while a full fall
// takes 0.75 to 1.15. A missing glow posts nothing, which ends its chain.
void cScene7::OnGlow(int step, int k)
{
    if (k < 0 || k >= kGlows)
        return;
    iGUIComponent* glow = FindComponent(kLocation, kFirstGlow + k);
    if (!glow)
        return;
    float from = glow->GetAlpha();
    float to = 0.5f;
    float seconds = 0.0f;
    int next = kGlowRise;
    switch (step) {
    case kGlowDown:
        seconds = std::fabs(from - 0.5f) * randomFloat(0.5f, 0.7f);
        break;
    case kGlowUp:
        to = 1.0f;
        seconds = std::fabs(from - 1.0f) * randomFloat(0.5f, 0.7f);
        next = kGlowFall;
        break;
    case kGlowFall:
        from = 1.0f;
        seconds = 0.5f * randomFloat(1.5f, 2.3f);
        break;
    default: // rise
        from = 0.5f;
        to = 1.0f;
        seconds = 0.5f * randomFloat(1.5f, 2.3f);
        next = kGlowFall;
        break;
    }
    Fade(glow, from, to, seconds);
    PostStep(next, seconds, k);
}

void cScene7::OnBubbleTick(int k)
{
    if (k < 0 || k >= kBubbles)
        return;
    iGUIComponent* a = FindComponent(kLocation, kFirstGrowing + k);
    if (!a)
        return;
    const float v = lerp(-1.0f, 0.0f, Ease(m_growth[k].GetProgress(), 105, 100000.0f));
    // The pop is posted once per growth: every tick while the bubble is full would repeat it.
    if (v > -0.15f && a->IsVisible() && !m_popPending[k]) {
        m_popPending[k] = true;
        PostStep(kBubbleFade, 0.15f, k);
        PostStep(kBubbleBurst, 0.15f, k);
    }
    // Near the start of a growth a hidden bubble is brought back. Alpha goes to 0 before it is
    // made visible, so it fades in without a flash. Once the steam is cleared it stays hidden.
    if (v < -0.85f && !a->IsVisible()) {
        a->SetAlpha(0.0f);
        if (!GetBit(kBitSteamCleared)) {
            a->SetVisible(true);
            Fade(a, 0.0f, 1.0f, 0.5f);
        }
    }
    SetTopV(a, v);
}

void cScene7::OnBubbleBurst(int k)
{
    if (k < 0 || k >= kBubbles)
        return;
    iGUIComponent* b = FindComponent(kLocation, kFirstBursting + k);
    // A burst still on screen is left to finish; restarting it would reset its timer and fade
    // halfway through.
    if (!b || b->IsVisible())
        return;
    if (!m_freePuffs.empty() && randomInt(0, 2) == 0) {
        // Puffs are taken from the front and OnPuffBack appends at the back, so the one that has
        // rested longest goes next.
        cVFXBubble* puff = m_freePuffs.front();
        m_freePuffs.erase(m_freePuffs.begin());
        // The copy goes into the same object, so the address held in puff, and later sent with
        // kPuffBack, stays valid.
        for (sPuff* owner : m_puffs)
            if (&owner->bubble == puff)
                owner->bubble = owner->fresh; // active again for one more rise
        const Vec2 centre = b->GetCentre();
        puff->SetPosition(centre.x, centre.y);
        puff->SetSpeed(randomFloat(6.0f, 10.0f));
        const float rise = puff->Rise(true);
        puff->Deactivate();
        // The return is posted one percent after the rise ends, 8.08 seconds for a rise of 8, so a
        // puff cannot be thrown again while still in the air.
        PostStep(kPuffBack, rise > 0.0f ? rise * 1.01f : 0.0f, -1, puff);
    }
    b->SetVisible(true);
    b->SetAlpha(0.0f);
    Fade(b, 0.0f, 1.0f, 0.1f);
    // Ticks every hundredth of a second for 1.5 seconds with the bubble number as param. The fade
    // posted below at 0.9 overlaps the end of the picture's collapse.
    m_burst[k].Start(1.5f, 0.01f, GetPrivateEvent(kBurstTick), nullptr, k, -1);
    PostStep(kBurstFade, 0.9f, k);
}

void cScene7::OnBurstTick(int k)
{
    if (k < 0 || k >= kBubbles)
        return;
    const float v = lerp(0.0f, -1.0f, Ease(m_burst[k].GetProgress(), 0, 1.5f));
    // After the steam clears, a running burst is allowed to play almost to its end before both
    // timers stop; stopping at once would freeze a half-drawn bubble.
    if (GetBit(kBitSteamCleared) && v < -0.85f) {
        m_growth[k].Stop();
        m_burst[k].Stop();
        SetVisible(kLocation, kFirstGrowing + k, false);
    }
    SetTopV(FindComponent(kLocation, kFirstBursting + k), v);
}

// Compares data with the known addresses and does not read through it, so an unknown pointer is
// ignored. A puff already in the free list is not added twice, which would let two bursts share
// it.
void cScene7::OnPuffBack(void* data)
{
    for (sPuff* owner : m_puffs) {
        if (&owner->bubble != data)
            continue;
        for (cVFXBubble* free : m_freePuffs)
            if (free == data)
                return;
        m_freePuffs.push_back(&owner->bubble);
        return;
    }
}

// --- Pool close-up ---

void cScene7::OnCascadeTick()
{
    // The sine is mapped to 0 to 1 and then to -0.05 to 0.05, and half of that is added to 1, so
    // the v of corners 0 and 2 wavers between 0.975 and 1.025.
    const float s = (std::sin(3000000.0f * m_cascadeTimer.GetProgress()) + 1.0f) * 0.5f;
    const float m = lerp(-0.05f, 0.05f, s);
    if (iGUIComponent* mask = FindComponent(kPoolCloseUp, 610)) {
        mask->SetCornerUV(0, {0.0f, 1.0f + m * 0.5f});
        mask->SetCornerUV(2, {1.0f, 1.0f + m * 0.5f});
    }
}

float cScene7::WaveGrow(int windowId)
{
    iGUIComponent* w = FindComponent(kPoolCloseUp, windowId);
    if (!w)
        return 1.5f;
    // Size and place are set afresh each time because the previous run left the window scaled up.
    w->SetSize(pixelSizeToWorld(512, 64));
    w->SetPosition({-0.3811f, 0.1406f});
    if (cGUITransform* t = TransformOf(w)) {
        t->Fade(-1.0f, 0.4f, 1.5f, -1, 0, 0.0f, false);
        t->Scale({1.0f, 1.0f}, {1.5f, 1.3f}, 3.0f, -1, 0, 0.0f);
    }
    // Reports the fade's 1.5 seconds although the scaling lasts 3, so the wave keeps spreading
    // while a following WaveFade takes it away.
    return 1.5f;
}

float cScene7::WaveFade(int windowId)
{
    Fade(FindComponent(kPoolCloseUp, windowId), -1.0f, 0.0f, 1.5f);
    return 1.5f;
}

float cScene7::ShineUp()
{
    Fade(FindComponent(kPoolCloseUp, 612), -1.0f, 1.0f, 0.1f);
    return 0.1f;
}

float cScene7::ShineDown()
{
    // Dims to 0.6 and not to 0, so alternating with ShineUp gives a flicker, not a blink.
    Fade(FindComponent(kPoolCloseUp, 612), -1.0f, 0.6f, 0.1f);
    return 0.1f;
}

namespace {

// One crawl step: the snail scaled, snail and shell moved right by d.
void Crawl(iGUIComponent* snail, iGUIComponent* shell, const Vec2& scale)
{
    // 128 pixels times 0.025 is 3.2 pixels a step. Stretching and contracting both move to the
    // right, and snail and shell get the same distance and time so they stay together. The centres
    // are read at each call, so a step starts where the last one ended.
    const Vec2 d = pixelSizeToWorld(128, 0) * (0.05f * 0.5f);
    if (cGUITransform* t = TransformOf(snail)) {
        t->Scale({1.0f, 1.0f}, scale, 1.7f, -1, 0, 0.0f);
        const Vec2 c = snail->GetCentre();
        t->Move(c, c + d, 1.7f, -1, 0, true, 0.0f);
    }
    if (cGUITransform* t = TransformOf(shell)) {
        const Vec2 c = shell->GetCentre();
        t->Move(c, c + d, 1.7f, -1, 0, true, 0.0f);
    }
}

} // namespace

float cScene7::SnailStretch()
{
    Crawl(FindComponent(kPoolCloseUp, 615), FindComponent(kPoolCloseUp, 616), {1.1f, 1.0f});
    return 1.7f;
}

float cScene7::SnailContract()
{
    // The reciprocal of the stretch: 1.1 times 1 / 1.1 is 1, so a pair of steps leaves the snail's
    // length unchanged.
    Crawl(FindComponent(kPoolCloseUp, 615), FindComponent(kPoolCloseUp, 616), {1.0f / 1.1f, 1.0f});
    return 1.7f;
}
