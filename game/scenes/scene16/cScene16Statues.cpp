// The lion and the griffon: their objects set in place, their claws opening, twitching and
// giving up what they hold.
#include "game/scenes/scene16/cScene16.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/sceneUtils.h"

namespace {

// The stop comes first so that a repeat call while the sound is still playing starts it again from
// the beginning.
void Restart(int sound)
{
    cSoundEngine& engine = cSoundEngine::Instance();
    engine.StopSfx(sound, 0.0f);
    engine.PlaySfx(sound);
}

} // namespace

// Anything but the crown ends in the hint, with the bit and the held item left as they were. For
// the crown, the bit is set and the item used up before the next step is posted.
void cScene16::PlaceCrown(int item)
{
    if (item != kCrown) {
        ShowComment(L"hint0");
        return;
    }
    Restart(381);
    SetBit(kBitCrown);
    UseHeldItem();
    PostStep(kCrownShown);
}

void cScene16::PlaceRing(int item)
{
    if (item != kRing) {
        ShowComment(L"hint1");
        return;
    }
    Restart(382);
    SetBit(kBitRing);
    UseHeldItem();
    PostStep(kRingShown);
}

// The object fades in on the statue at once; the claws wait for a twitch to end.
void cScene16::ShowPlaced(int k, int id, int claws, bool twitchBusy, bool& openPending, int openStep)
{
    if (iGUIComponent* placed = Component(k, id)) {
        // Alpha goes to zero before the component becomes visible, so it never shows at full
        // strength ahead of the fade.
        placed->SetAlpha(0.0f);
        placed->SetVisible(true);
        FadeComponent(placed, 0.0f, 1.0f, 0.1f);
    }
    Enable(k, claws, false);
    // openPending is the caller's own flag, passed by reference. When it is set here, nothing is
    // posted now; TwitchEnd posts the opening step once it is handed that flag as true.
    if (twitchBusy)
        openPending = true;
    else
        PostStep(openStep, 0.1f);
}

void cScene16::OpenLion()
{
    m_lionOpening = true;
    m_lionTimer.Reset();
    Enable(kLion, 4802, false);
    // Reads the current position and moves the component from there, taking "by" off y and keeping
    // x: with 0.08, a part at y 0.50 ends at 0.42. A missing component or transform is skipped.
    auto down = [this](int id, float by) {
        iGUIComponent* c = Component(kLion, id);
        if (cGUITransform* t = c ? c->GetTransform() : nullptr) {
            const Vec2 from = *c->GetPosition();
            t->Move(from, {from.x, from.y - by}, 2.0f, -1, 104, false, 0.0f);
        }
    };
    down(204, 0.08f);
    down(201, 0.11f);
    FadeComponent(Component(kLion, 203), -1.0f, 0.0f, 1.4f);
    FadeComponent(Component(kLion, 205), -1.0f, 0.0f, 0.8f);
    RevealOpenStatue(117, 115, kLion, 11502, kLionSmokeOff);
    // The delays set the order, not the lines: the figurine step is due at 1.0, this one at 1.4
    // and the smoke's end at 2.0.
    PostStep(kLionOpened, 1.4f);
    PostStep(kFigurineFree, 1.0f);
}

// Crossfades two pictures of the statue in the main location: the open one rises while the closed
// one fades, both over 2.0. The smoke runs in close-up k and its stop step is posted with that
// same 2.0, so all three lengths must change together.
void cScene16::RevealOpenStatue(int open, int closed, int k, int smoke, int smokeOff)
{
    if (iGUIComponent* statue = Component(kLocation, open)) {
        statue->SetAlpha(0.0f);
        statue->SetVisible(true);
        FadeComponent(statue, 0.0f, 1.0f, 2.0f);
    }
    FadeComponent(Component(kLocation, closed), -1.0f, 0.0f, 2.0f);
    SetSmoke(k, smoke, true);
    PostStep(smokeOff, 2.0f);
}

void cScene16::OpenGriffon()
{
    m_griffonOpening = true;
    m_griffonTimer.Reset();
    Enable(kGriffon, 4804, false);
    if (iGUIComponent* lower = Component(kGriffon, 301))
        if (cGUITransform* t = lower->GetTransform()) {
            const Vec2 from = *lower->GetPosition();
            t->Move(from, {from.x, from.y - 0.36f}, 2.0f, -1, 104, false, 0.0f);
        }
    RevealOpenStatue(116, 114, kGriffon, 11507, kGriffonSmokeOff);
    PostStep(kGriffonFree, 0.9f);
    PostStep(kGriffonOpened, 1.4f);
}

// The two bits are tested separately, so a part whose bit is already set is not offered again. The
// sparkle events carry addresses of members, not copies.
void cScene16::FreeGriffonClaws()
{
    if (!GetBit(kBitRivet)) {
        Enable(kGriffon, kRivet, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_rivetSparkle, -1);
    }
    if (!GetBit(kBitPebble)) {
        Enable(kGriffon, kPebble, true);
        cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_pebbleSparkle, -1);
    }
}

// Works for either part in either order. The first take finds otherBit clear and leaves the
// close-up open; the second finds it set, closes the close-up and retires its hotspot and map
// interest. The data pointer must really be an iGUIComponent, because the cast checks nothing.
void cScene16::TakeFromClaws(int bit, int otherBit, int hotspot, int interest, int mainPicture, void* data, int param)
{
    SetBit(bit);
    if (GetBit(otherBit)) {
        CloseCloseUp();
        Enable(kLocation, hotspot, false);
        ClearMapInterest(interest);
    }
    Show(kLocation, mainPicture, false);
    CollectItem(static_cast<iGUIComponent*>(data), param);
}

void cScene16::ClawsClick(int sound, int twitchStep)
{
    Restart(sound);
    PostStep(twitchStep);
}

// The busy flag stays set from here until TwitchEnd, so a second call in between does nothing. The
// parts take 0.2 to move out and TwitchBack gives them 1.2 to return; each following step is
// posted with the same length as the move it waits for.
void cScene16::Twitch(int k, bool& busy, int smoke, int upper, float upperY, int lower, float lowerY, int nextStep)
{
    if (busy)
        return;
    busy = true;
    SetSmoke(k, smoke, true);
    MoveY(k, upper, upperY, 0.2f);
    MoveY(k, lower, lowerY, 0.2f);
    PostStep(nextStep, 0.2f);
}

void cScene16::TwitchBack(int k, int upper, float upperY, int lower, float lowerY, int nextStep)
{
    MoveY(k, upper, upperY, 1.2f);
    MoveY(k, lower, lowerY, 1.2f);
    PostStep(nextStep, 1.2f);
}

// busy is cleared before the opening step is posted, so the opening starts with the twitch over.
// openPending comes by value, so the caller's flag is not changed here.
void cScene16::TwitchEnd(bool& busy, int k, int smoke, const wchar_t* text, bool openPending, int openStep)
{
    busy = false;
    ShowComment(text);
    SetSmoke(k, smoke, false);
    if (openPending)
        PostStep(openStep);
}

void cScene16::SetSmoke(int k, int id, bool on)
{
    // The cast gives null both for a missing component and for one that is not an emitter, so
    // either case is skipped.
    iParticleEmitter* smoke = dynamic_cast<iParticleEmitter*>(Component(k, id));
    if (!smoke)
        return;
    if (on)
        smoke->Start();
    else
        smoke->Stop();
}
