// The squirrel that guards the wall and the place where the three rune pebbles go.
#include "game/scenes/scene45/cScene45.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"

using B = cScene45Board;

namespace {

constexpr int kEaseThereAndBack = 125;
constexpr int kEaseThereAndBackSlow = 126;
constexpr int kEaseIn = 104;
constexpr int kEaseSway = 101;
constexpr int kEaseTail = 102;
// Long enough to last the visit: the idle sways never end by themselves.
constexpr float kForever = 100000.0f;

// Stops the sound first, so a quick repeat starts over instead of playing on top of itself.
void PlayOnce(int soundId)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, false);
}

} // namespace

// Sets off three movements that run side by side: the blink, which posts its own successor, the
// tail, and the sway of the head, which a nod interrupts and later restarts.
void cScene45::StartSquirrel()
{
    PostStep(kBlink, randomFloat(1.0f, 3.0f));
    if (cGUITransform* t = TransformOf(Component(kBoard, kTail)))
        t->RotateAboutPivot(m_tailPivot, 0.03f, -0.03f, kForever, -1, kEaseTail, 0.0f);
    PostStep(kSway);
}

// 165009 nods and waves slowly, 165010 waves twice quickly, 165011 does both, the second a
// second later; param 1 marks the parts of 165011, which keeps the squirrel busy itself.
void cScene45::Gesture(int k, int param)
{
    switch (k) {
    case kGestureNod:
        // As a part of kGestureBoth the nod leaves the busy flag alone, since that gesture posts
        // the one release itself.
        if (param != 1) {
            m_squirrelBusy = true;
            PostStep(kSquirrelFree, 2.0f);
        }
        PostStep(kNod);
        PostStep(kPaws);
        break;
    case kGestureWave:
        if (param != 1) {
            m_squirrelBusy = true;
            PostStep(kSquirrelFree, 2.0f);
        }
        PostStep(kPaws, 0.0f, 1);
        // Half a second is the length of a quick movement in Paws, so the second wave starts as
        // the first ends.
        PostStep(kPaws, 0.5f, 1);
        break;
    case kGestureBoth:
        m_squirrelBusy = true;
        PostStep(kGestureNod, 0.0f, 1);
        PostStep(kGestureWave, 1.0f, 1);
        PostStep(kSquirrelFree, 2.0f);
        break;
    default:
        break;
    }
}

void cScene45::Paws(bool quick)
{
    const float d = quick ? 0.5f : 1.0f;
    if (cGUITransform* t = TransformOf(Component(kBoard, kLeftPaw)))
        t->RotateAboutPivot(m_leftPawPivot, 0.0f, 0.1f, d, -1, kEaseThereAndBack, 0.0f);
    if (cGUITransform* t = TransformOf(Component(kBoard, kRightPaw)))
        t->RotateAboutPivot(m_rightPawPivot, 0.0f, -0.1f, d, -1, kEaseThereAndBack, 0.0f);
}

// Head and eyelids are separate components and get the same tweens, or the lids would slide off
// the face. The nod takes one second: half to turn to 0.05, half for NodBack to return to 0.02,
// while the shift in y goes out and back over the whole second.
void cScene45::Nod()
{
    for (int id : {kHead, kEyelids}) {
        iGUIComponent* c = Component(kBoard, id);
        cGUITransform* t = TransformOf(c);
        if (!t)
            continue;
        // The sway has no end of its own and would pull against the nod; the turn then starts from
        // the angle the sway had reached, so nothing jumps.
        t->StopAll();
        t->RotateAboutPivot(m_headPivot, c->GetRotation(), 0.05f, 0.5f, -1, kEaseIn, 0.0f);
        const Vec2 from = *c->GetPosition();
        t->Move(from, {from.x, from.y - 0.007f}, 1.0f, -1, kEaseThereAndBack, false, 0.0f);
    }
    PostStep(kNodBack, 0.5f);
}

// Does not stop the tweens, because the shift begun in Nod still has half a second to run. Sway
// follows when both are over.
void cScene45::NodBack()
{
    for (int id : {kHead, kEyelids}) {
        iGUIComponent* c = Component(kBoard, id);
        if (cGUITransform* t = TransformOf(c))
            t->RotateAboutPivot(m_headPivot, c->GetRotation(), 0.02f, 0.5f, -1, kEaseIn, 0.0f);
    }
    PostStep(kSway, 0.5f);
}

void cScene45::Sway()
{
    for (int id : {kHead, kEyelids})
        if (cGUITransform* t = TransformOf(Component(kBoard, id)))
            t->RotateAboutPivot(m_headPivot, -0.04f, 0.04f, kForever, -1, kEaseSway, 0.0f);
}

void cScene45::Blink()
{
    FadeComponent(Component(kBoard, kEyelids), 0.0f, 1.0f, 0.4f, -1, kEaseThereAndBack);
    // The loop lives on this post alone; without it the squirrel would blink once.
    PostStep(kBlink, randomFloat(4.0f, 7.0f));
}

void cScene45::SetPebble()
{
    const int held = HeldItemId();
    if (held < 0) {
        PlayOnce(247);
        PostStep(kPebbleCount);
        return;
    }
    const int pebbles[3] = {kRunePebble1, kRunePebble2, kRunePebble3};
    // Pebble p sets bit kBitPebble1 + p, so the three bits must stay consecutive and in the order
    // of the pebbles. The bit is set before the item is used up and the tile appears at the
    // pebble's own cell.
    for (int p = 0; p < 3; ++p)
        if (held == pebbles[p]) {
            PlayOnce(249);
            SetBit(kBitPebble1 + p);
            UseHeldItem();
            PostStep(kShowPebbleTile, 0.0f, -1, Component(kBoard, RockOfCell(PebbleCell(p))));
            return;
        }
    // Not a pebble: the HUD takes it back to the bag.
    PostStep(kPebbleCount);
}

void cScene45::PebbleCount()
{
    static const wchar_t* const kKeys[3] = {L"hint2", L"hint3", L"hint4"};
    const int n = PebblesSet();
    // With three pebbles set there is no fourth key, so the comment is left out; the glimpse step
    // is posted either way.
    if (n < 3)
        ShowComment(kKeys[n]);
    PostStep(kGlimpseAll);
}

void cScene45::GlimpseAll()
{
    // A second click while a preview runs is dropped, so glimpses don't pile up on the same rocks.
    // Only pebbles still to be set are shown.
    if (m_previewBusy)
        return;
    m_previewBusy = true;
    for (int p = 0; p < 3; ++p)
        if (!GetBit(kBitPebble1 + p))
            PostStep(kGlimpse, 0.0f, -1, Component(kBoard, RockOfCell(PebbleCell(p))));
    PostStep(kPreviewOver, 0.8f, 1);
}

// The rock and its ornament from nothing to shown over the seconds.
void cScene45::FadeInTile(int rock, float seconds, int easing)
{
    // A cell's components have consecutive ids: the rock, its highlight at + 1 and the ornament at
    // + 2. Alpha goes to 0 before the component turns visible, or it could appear at full strength
    // before the fade.
    for (int id : {rock, rock + 2}) {
        iGUIComponent* c = Component(kBoard, id);
        if (!c)
            continue;
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        FadeComponent(c, 0.0f, 1.0f, seconds, -1, easing);
    }
}

// Lights up the tiles still on the wall once and closes the pebble place. Puzzle mode is posted at
// once, but kPlayable waits 1.5 seconds, the length of the glow.
void cScene45::AllPebbles()
{
    for (int cell = 0; cell < B::kCells; ++cell) {
        if (!GetBoard().IsSet(cell))
            continue;
        iGUIComponent* highlight = Component(kBoard, RockOfCell(cell) + 1);
        if (!highlight)
            continue;
        highlight->SetAlpha(0.0f);
        highlight->SetVisible(true);
        FadeComponent(highlight, 0.0f, 1.0f, 1.5f, -1, kEaseThereAndBackSlow);
    }
    Enable(kBoard, kPebblePlace, false);
    PostStep(kPuzzleMode);
    PostStep(kPlayable, 1.5f);
}

// Counted from the saved bits on each call, so there is no separate counter to keep in step.
int cScene45::PebblesSet() const
{
    int n = 0;
    for (int p = 0; p < 3; ++p)
        n += GetBit(kBitPebble1 + p) ? 1 : 0;
    return n;
}

bool cScene45::AllPebblesSet() const
{
    return PebblesSet() == 3;
}
