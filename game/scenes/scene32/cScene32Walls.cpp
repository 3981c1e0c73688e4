// The rock garden's item puzzles: the sun clock, the pendulum clock with its lever and the
// figurine behind the rock mask, and the spiked bush that the glass shard cuts away.
#include "game/scenes/scene32/cScene32.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/sceneUtils.h"

#include <iterator>

namespace {

// Sound ids. kTicking is the one that plays on: the lever starts it and OnCloseUpClosed later
// turns it down.
constexpr int kSunPlaced = 297;
constexpr int kPendulumPlaced = 298;
constexpr int kLeverSound = 299;
constexpr int kTicking = 300;
constexpr int kThorns = 303;
constexpr int kItemOnBush = 304;

// One leg of the shard's flight: where it starts (or where the shard stands), where it ends,
// how, the step its end posts and the steps posted with it after their delays.
struct sShardLeg {
    bool hasStart;
    Vec2 from;
    Vec2 to;
    float seconds;
    int easing;
    // A step number, or -1 when the end of the move posts nothing. ShardLeg turns it into the
    // scene's private event before handing it to the move.
    int doneStep;
    // Slots with step -1 are unused. The delays count from the start of the leg, not from its end:
    // the second leg moves for 0.5 seconds, drops the left branch at 0.2, while still moving, and
    // starts the third leg at 0.6.
    struct {
        int step;
        float delay;
    } posts[3];
};

using S = cScene32;

// Row n belongs to step kShardAppears + n. Each row but the last starts the next one, either
// through doneStep or through a delayed post, so a row that names neither would stop the shard
// there.
constexpr sShardLeg kShardLegs[] = {
    {true, {-0.1977f, -0.0519f}, {-0.1797f, -0.0699f}, 0.3f, 104, S::kShardAppears + 1, {{-1, 0}, {-1, 0}, {-1, 0}}},
    {true, {-0.1797f, -0.0699f}, {-0.3721f, 0.0504f}, 0.5f, 112, -1,
     {{S::kLeftBranchFalls, 0.2f}, {S::kShardAppears + 2, 0.6f}, {-1, 0}}},
    {false, {}, {-0.2503f, 0.088f}, 0.7f, 104, S::kShardAppears + 3, {{-1, 0}, {-1, 0}, {-1, 0}}},
    {false, {}, {-0.2789f, 0.109f}, 0.2f, 104, -1, {{S::kShardAppears + 4, 0.2f}, {-1, 0}, {-1, 0}}},
    {false, {}, {0.0624f, -0.0594f}, 0.5f, 112, -1,
     {{S::kMiddleBranchFalls, 0.25f}, {S::kShardAppears + 5, 0.75f}, {-1, 0}}},
    {false, {}, {-0.0729f, 0.1045f}, 0.7f, 104, S::kShardAppears + 6, {{-1, 0}, {-1, 0}, {-1, 0}}},
    {false, {}, {-0.1361f, 0.1316f}, 0.3f, 104, S::kShardLastLeg, {{-1, 0}, {-1, 0}, {-1, 0}}},
    {false, {}, {0.2714f, 0.0429f}, 0.4f, 112, -1,
     {{S::kRightBranchFalls, 0.3f}, {S::kLensTakeable, 0.9f}, {S::kShardFades, 0.3f}}},
};
// ShardLeg indexes the table by step without a range check, so the eight rows must match the eight
// steps from kShardAppears to kShardLastLeg.
static_assert(std::size(kShardLegs) == S::kShardLastLeg - S::kShardAppears + 1);

// Two thirds of pi, which is 120 degrees in radians. The sign given to BranchFalls picks the
// direction.
constexpr float kBranchTurn = 2.094395f;
// Longer than a branch stays visible: its fade starts after 0.6 or 0.7 seconds and takes 0.2, so
// it is gone by 0.9 at the latest.
constexpr float kBranchFall = 1.5f;

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

void SetLooping(iGUIComponent* c)
{
    if (cAnimatedWindowUV2* a = c ? c->AsAnimatedWindowUV2() : nullptr)
        a->SetLoop(true);
}

} // namespace

// Returns true for a step handled here and false for others. The shard's legs have no cases of
// their own; the default branch catches them by range.
bool cScene32::OnWallStep(int k, void* data, int param)
{
    switch (k) {
    case kSunGearsClick:
        SunGearsClicked();
        return true;
    case kPendulumGearsClick:
        PendulumGearsClicked();
        return true;
    case kLeverClick:
        LeverPulled();
        return true;
    case kRockMaskSinks: {
        // Stays set for as long as the mask moves: kCompartmentShown is posted with the same 2.5
        // seconds as the move and clears it. Change both times together.
        m_rockMaskSinking = true;
        iGUIComponent* mask = Component(kPendulumWall, 204);
        if (cGUITransform* t = TransformOf(mask)) {
            const Vec2 from = mask->GetCentre();
            t->Move(from, from + pixelSizeToWorld(15, -65), 2.5f, -1, 104, true, 0.0f);
        }
        for (int id : {201, 208})
            SetLooping(Component(kPendulumWall, id));
        PostStep(kCompartmentShown, 2.5f);
        return true;
    }
    case kCompartmentShown:
        m_rockMaskSinking = false;
        // The figurine can be taken 2 seconds after the lever is pulled, half a second before this
        // step. Without the test a figurine already collected would appear again at the location.
        if (!GetBit(kBitFigurineTaken))
            Show(kLocation, 127, true);
        Show(kLocation, 106, true);
        return true;
    case kFigurineTakeable:
        Enable(kPendulumWall, kSaturnFigurine, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleFigurine), -1, 0.0f);
        return true;
    case kFigurineClick:
        SetBit(kBitFigurineTaken);
        Show(kLocation, 127, false);
        // The component comes with the event as data; when there is none, the window is looked up
        // by its id.
        CollectItem(data ? static_cast<iGUIComponent*>(data) : Component(kPendulumWall, kSaturnFigurine), param);
        CloseCloseUp();
        Enable(kLocation, 3, false);
        ClearMapInterest(1);
        return true;
    case kPendulumRevealOn:
        m_pendulumLightTimer.Reset();
        m_pendulumLightRevealing = true;
        return true;
    case kPendulumRevealOff:
        m_pendulumLightRevealing = false;
        return true;
    case kBushGearsClick:
        BushGearsClicked();
        return true;
    case kLensTakeable:
        Enable(kBush, kLens, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &Sparkle(kSparkleLens), -1, 0.0f);
        return true;
    case kLensClick:
        SetBit(kBitLensTaken);
        CollectItem(data ? static_cast<iGUIComponent*>(data) : Component(kBush, kLens), param);
        Show(kBush, 403, false);
        CloseCloseUp();
        Enable(kLocation, 4, false);
        ClearMapInterest(2);
        Show(kLocation, 119, false);
        if (iGUIComponent* glitter = Component(kLocation, 2800); glitter && glitter->AsParticleEmitter())
            glitter->AsParticleEmitter()->Stop();
        return true;
    case kLeftBranchFalls:
        // The branch and leaf ids must be the same as in the kLeftBranchFades case, or a piece
        // would fall without fading. The same holds for the other two branches.
        BranchFalls(410, {415}, 0.3f, {-0.0429f, -0.0489f}, -kBranchTurn, kLeftBranchFades, 0.7f);
        return true;
    case kMiddleBranchFalls:
        BranchFalls(409, {412, 413, 414}, -0.2f, {-0.0444f, -0.0504f}, kBranchTurn, kMiddleBranchFades, 0.6f);
        return true;
    case kRightBranchFalls:
        BranchFalls(408, {411}, -0.2f, {0.2293f, -0.0474f}, kBranchTurn, kRightBranchFades, 0.7f);
        return true;
    case kLeftBranchFades:
        FadeOut(kBush, {410, 415}, 0.2f);
        return true;
    case kMiddleBranchFades:
        FadeOut(kBush, {409, 412, 413, 414}, 0.2f);
        return true;
    case kRightBranchFades:
        FadeOut(kBush, {408, 411}, 0.2f);
        return true;
    case kShardFades:
        FadeOut(kBush, {407}, 0.6f);
        return true;
    default:
        if (k >= kShardAppears && k <= kShardLastLeg) {
            ShardLeg(k);
            return true;
        }
        return false;
    }
}

// The piece has to be in hand. With anything else the player gets the hint and no state changes.
void cScene32::SunGearsClicked()
{
    if (!IsHolding(kSunClockPiece)) {
        ShowComment(L"sun_clock_hint");
        return;
    }
    SetBit(kBitSunClockDone);
    UseHeldItem();
    RestartSound(kSunPlaced);
    ClearMapInterest(0);
    PostStep(kSunClockDone, 0.0f, -1);
}

void cScene32::PendulumGearsClicked()
{
    if (!IsHolding(kClockPendulum)) {
        ShowComment(L"pendulum_clock_hint");
        return;
    }
    SetBit(kBitPendulumHung);
    UseHeldItem();
    RestartSound(kPendulumPlaced);
    PostStep(kPendulumHung, 0.0f, 1);
}

void cScene32::LeverPulled()
{
    RestartSound(kLeverSound);
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopped first, so that a ticking already playing is not doubled by the new one.
    sound.StopSfx(kTicking, 0.0f);
    sound.PlaySfx(kTicking, 1.0f, 0.0f, 0.0f, 0, true);
    SetBit(kBitLeverPulled);
    Enable(kPendulumWall, 9, false);
    PostStep(kRockMaskSinks);
    PostStep(kFigurineTakeable, 2.0f);
    PostStep(kPendulumRevealOn);
    PostStep(kPendulumRevealOff, 1.5f);
    FadeTo(kLocation, 123, 1.0f, 1.5f, 0);
    PostStep(kPendulumSwingA);
}

// Three outcomes: the glass shard cuts the bush, another item makes its own sound and then meets
// the thorns, and an empty hand (a negative id) gets only the thorns and the hint.
void cScene32::BushGearsClicked()
{
    const int held = HeldItemId();
    if (held >= 0) {
        RestartSound(kItemOnBush);
        if (held == kGlassShard) {
            SetBit(kBitBushCut);
            UseHeldItem();
            Enable(kBush, 7, false);
            PostStep(kShardAppears);
            return;
        }
    }
    RestartSound(kThorns);
    ShowComment(L"spiked_bush_hint");
}

void cScene32::ShardLeg(int k)
{
    const sShardLeg& leg = kShardLegs[k - kShardAppears];
    iGUIComponent* shard = Component(kBush, 407);
    cGUITransform* t = TransformOf(shard);
    if (!t)
        return;
    // The alpha is zeroed before the window is made visible, so the shard doesn't flash up at full
    // strength. The fade lasts 0.3 seconds, as long as the first move.
    if (k == kShardAppears) {
        shard->SetAlpha(0.0f);
        shard->SetVisible(true);
        t->Fade(0.0f, 1.0f, 0.3f, -1, 0, 0.0f, false);
    }
    // A leg without a start goes on from where the shard is now, so consecutive legs join without
    // a jump.
    const Vec2 from = leg.hasStart ? leg.from : *shard->GetPosition();
    t->Move(from, leg.to, leg.seconds, leg.doneStep < 0 ? -1 : GetPrivateEvent(leg.doneStep), leg.easing, false, 0.0f);
    for (const auto& post : leg.posts)
        if (post.step >= 0)
            PostStep(post.step, post.delay);
}

// Drops a branch with its leaves as one piece: each part gets the same shift and the same turn
// about the same pivot, so they keep their places relative to each other. The fade is left to the
// step posted at the end.
void cScene32::BranchFalls(int branch, std::initializer_list<int> leaves, float dx, Vec2 pivot, float turn, int fades,
                           float fadeDelay)
{
    // The leaves' running tweens would otherwise go on working against the fall.
    for (int leaf : leaves)
        StopTweens(Component(kBush, leaf));
    auto fall = [&](int id) {
        iGUIComponent* c = Component(kBush, id);
        cGUITransform* t = TransformOf(c);
        if (!t)
            return;
        const Vec2 from = c->GetCentre();
        t->Move(from, from + Vec2{dx, 0.0f}, kBranchFall, -1, 0, true, 0.0f);
        t->RotateAboutPivot(pivot, 0.0f, turn, kBranchFall, -1, 0, 0.0f);
    };
    fall(branch);
    for (int leaf : leaves)
        fall(leaf);
    PostStep(fades, fadeDelay);
}

void cScene32::FadeOut(int k, std::initializer_list<int> ids, float seconds)
{
    for (int id : ids)
        FadeTo(k, id, 0.0f, seconds, 0);
}

void cScene32::OnCloseUpClosed()
{
    iGUIComponent* brokenGlow = Component(kLocation, 121);
    // An alpha of exactly zero stands for a glow not yet revealed. Once it has some alpha, closing
    // another close-up neither restarts the reveal nor posts kBushOpens again.
    if (GetBit(kBitSunClockDone) && brokenGlow && brokenGlow->GetAlpha() == 0.0f) {
        m_brokenGlowRevealing = true;
        m_brokenGlowTimer.Reset();
        PostStep(kBushOpens, 1.2f);
    }
    cSoundEngine& sound = cSoundEngine::Instance();
    // Back at the location the ticking goes on, only quieter; the lever had started it at full
    // volume.
    if (sound.IsSfxPlaying(kTicking))
        sound.SetSfxSoundVolume(kTicking, 0.1f);
}
