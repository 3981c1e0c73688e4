/*
 * Builds and plays the hint marker, either rings at a point or an arrow at an exit. Show copies
 * the record and starts the fade-in; from there window 0 acts as the clock, its fades ending in
 * kFadedIn, kHeld and kFadedOut, which OnEvent turns into Hold, FadeOut and Hide. Durations are
 * multiples of m_state.markerTimeUnit, so whoever posts kShow must set that first if the default
 * is not wanted. Build has to run before a marker can be seen, as the windows are looked up by id
 * and missing ones are skipped silently.
 */
#include "game/hud/cHintMarker.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/sHudState.h"
#include "game/state/cHiddenObject.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kArrowWindow = 3;
constexpr int kShadow = 4;
constexpr int kSparkleGroup = 103178;
constexpr int kSparkleSlots = 5;
constexpr float kSpin = 8.0f;
constexpr float kSpinTime = 6.0f;
constexpr int kScaleEasing = 111;
constexpr int kArrowScaleEasing = 109;
constexpr int kHoldEasing = 1;
constexpr float kFadeOutUnits = 1.15f;

// The position in this list is the arrow number a marker record carries, so the order must not
// change: 0 is north, 3 is south.
const wchar_t* const kDirections[cHintMarker::kArrowCount] = {L"north", L"northeast", L"east",
                                                               L"south", L"west",      L"northwest"};

iGUIComponent* MarkerComponent(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(cHintMarker::kGroup) : nullptr;
    return group && group->HasComponent(id) ? group->GetComponent(id) : nullptr;
}

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Does nothing for a null component, and then endEvent is not posted either. For window 0 that
// would stop the marker's phases.
void Fade(iGUIComponent* c, float from, float to, float duration, int endEvent = -1, int easing = 0)
{
    if (c)
        if (cGUITransform* t = c->GetTransform())
            t->Fade(from, to, duration, endEvent, easing, 0.0f, false);
}

void Restore(int id)
{
    if (iGUIComponent* c = MarkerComponent(id))
        c->RestoreState();
}

// A zero multiplier hides the three windows while their own alpha goes on fading, so window 0 can
// still drive the phases under an arrow.
void HideRings(int first)
{
    for (int id = first; id < first + 3; ++id)
        if (iGUIComponent* c = MarkerComponent(id))
            c->AddAlphaMultiplier(0.0f, 0);
}

// Stopping first makes a sound that is still playing start again from the beginning.
void PlayRestarted(int sound)
{
    cSoundEngine& engine = cSoundEngine::Instance();
    engine.StopSfx(sound, 0.0f);
    engine.PlaySfx(sound, 1.0f, 0.0f, 0.0f, 0, false);
}

} // namespace

// May be called again: the kept textures are fetched each time, but the windows are made once,
// with window 1 as the sign that they exist.
void cHintMarker::Build(cHudTextureSource& textures)
{
    m_ring = textures.Keep(L"data/ui/hintwindow1.png");
    m_ringBonus = textures.Keep(L"data/ui/hintwindow1ce.png");
    for (int a = 0; a < kArrowCount; ++a)
        for (int frame = 0; frame < 3; ++frame) {
            // Arrow 1 with frame 2, for example, gives data/common/northeast2.png.
            const std::wstring path = std::wstring(L"data/common/") + kDirections[a] + std::to_wstring(frame) + L".png";
            m_arrows[a][frame] = textures.Keep(path.c_str());
        }

    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGroup) : nullptr;
    if (!group)
        group = gui ? gui->AddGroup(kGroup) : nullptr;
    if (!group || group->HasComponent(1))
        return;
    cTexture* inner = textures.Get(L"data/ui/hintwindow0.png");
    cTexture* outer = textures.Get(L"data/ui/hintwindow2.png");
    cTexture* shadow = textures.Get(L"data/ui/shadow.png");
    // Ids follow the point: 0, 1 and 2 for the first, 10, 11 and 12 for the second. Every window
    // starts at alpha 0 and waits for Show to fade it in.
    auto window = [&](int id, cTexture* texture, float scale, bool unseen) {
        cWindow* w = gui->AddWindow(kGroup);
        if (!w)
            return;
        const Vec2 size = textureWorldSize(texture);
        w->Init(0, id, texture, {0.0f, 0.0f}, {size.x * scale, size.y * scale});
        w->SetCentre({0.0f, 0.0f});
        w->SetFilter(2);
        w->SetAlpha(0.0f);
        // Only the ring and the arrow are ever seen; the rest move along unseen.
        if (unseen)
            w->AddAlphaMultiplier(0.0f, 0);
    };
    window(1, m_ring, 1.0f, false);
    window(2, outer, 1.0f, true);
    window(0, inner, 1.0f, true);
    window(kShadow, shadow, 4.0f, true);
    if (cAnimatedWindow* arrow = gui->AddAnimatedWindow(kGroup)) {
        arrow->Init(0, kArrowWindow, {0.0f, 0.0f}, textureWorldSize(m_arrows[0][0]), 0.5f, 0);
        arrow->SetCentre({0.0f, 0.0f});
        arrow->SetLoop(true);
        arrow->SetFilter(2);
        arrow->SetAlpha(0.0f);
    }
    window(11, m_ring, 1.0f, false);
    window(12, outer, 1.0f, true);
    window(10, inner, 1.0f, true);
    // This must come last: Restore goes back to the state saved here, with the windows centred and
    // at alpha 0.
    group->SaveStateAll();
}

void cHintMarker::Reset()
{
    // Window 0 carries the end events, so stopping its fade and cancelling those already pending
    // breaks the chain of phases.
    if (iGUIComponent* inner = MarkerComponent(0))
        if (cGUITransform* t = inner->GetTransformIfMade())
            t->StopAll();
    cEventQueue& queue = cEventQueue::Instance();
    for (int id : {kFadedIn, kHeld, kFadedOut})
        queue.CancelPending(id);
    // With the chain broken Hide will not run, so the values it would reset are reset here.
    m_state.markerTimeUnit = kDefaultTimeUnit;
    m_state.markerShown = false;
}

bool cHintMarker::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case kShow:
        if (const auto* marker = EventPayload<HintMarker>(data, param))
            Show(*marker);
        return true;
    case kNextPoint:
        // Point 0 is shown by Show itself. The upper check drops a delayed event left from an
        // earlier marker when the present one has fewer points.
        if (param >= 1 && param < m_record.pointCount)
            ShowPoint(param, m_record.second, -1);
        return true;
    case kFadedIn:
        Hold();
        return true;
    case kHeld:
        FadeOut();
        return true;
    case kFadedOut:
        Hide();
        return true;
    case EVT_HO_HINT_OBJECT:
        // A round with nothing left to point at sends no object.
        if (const auto* object = EventPayload<cHiddenObject>(data, param))
            cEventQueue::Instance().Post(kShow, const_cast<HintMarker*>(&object->GetHintMarker()), -1);
        return true;
    default:
        return false;
    }
}

void cHintMarker::Show(const HintMarker& marker)
{
    m_state.hintRedirect = false;
    cPlayerProfile* profile = Profile();
    // The countdown starts over even when the marker does not use up a hint.
    if (profile)
        profile->RestartHintRecharge();
    // A copy is kept because the later phases read the point count long after the event that
    // brought the marker.
    m_record = marker;
    m_state.markerShown = true;
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
    // A marker asked for without a stored hint (a script's retry) must not leave a debt.
    if (m_state.hintConsume && profile)
        profile->hints = std::max(0, profile->hints - 1);
    // The request not to consume holds for one marker only, so the flag goes back to true at once.
    m_state.hintConsume = true;
    if (gui)
        gui->ShowGroup(kGroup, false, true);

    // Restoring must come before ShowPoint sets offsets and fades. It is also the only step in
    // this class that can clear the zero multiplier HideRings left after an arrow.
    for (int id : {kArrowWindow, kShadow, 0, 1, 2})
        Restore(id);
    ShowPoint(0, m_record.first, kFadedIn);
    if (iGUIComponent* arrow = MarkerComponent(kArrowWindow))
        arrow->SetOffset(m_record.first, false);
    if (iGUIComponent* shadow = MarkerComponent(kShadow))
        shadow->SetOffset(m_record.first, false);
    SetRingTexture();
    PlayRestarted(kSound);
    if (m_record.arrow >= 0)
        ShowArrow(m_record.arrow);

    for (int id : {10, 11, 12})
        Restore(id);
    // Later points start 0.1 behind the first and carry no end event, so they follow its phases.
    for (int i = 1; i < m_record.pointCount; ++i)
        cEventQueue::Instance().Post(kNextPoint, nullptr, i, 0.1f);
    for (int k = 0; k < kSparkleSlots; ++k)
        for (int id : {500000 + 100000 * k, 500001 + 100000 * k})
            if (cGUIMenu* sparkles = gui ? gui->FindGroup(kSparkleGroup) : nullptr; sparkles && sparkles->HasComponent(id))
                Fade(sparkles->GetComponent(id), 1.0f, 0.0f, 0.5f);
    // Window 11 has been restored since the first call, so the texture is set once more.
    SetRingTexture();
}

// Rings 10i, 10i + 1 and 10i + 2 at the point: they fade in, spin both ways and shrink.
void cHintMarker::ShowPoint(int index, const Vec2& point, int endEvent)
{
    const float t = m_state.markerTimeUnit;
    const Vec2 nudge = pixelSizeToWorld(3, 0);
    iGUIComponent* inner = MarkerComponent(10 * index);
    iGUIComponent* ring = MarkerComponent(10 * index + 1);
    iGUIComponent* outer = MarkerComponent(10 * index + 2);
    if (inner)
        inner->SetOffset({point.x - nudge.x, point.y}, false);
    for (iGUIComponent* c : {ring, outer})
        if (c)
            c->SetOffset(point, false);
    // Only the inner window gets the end event; giving it to all three would run the next phase
    // three times.
    Fade(inner, 0.0f, 1.0f, 0.5f * t, endEvent);
    Fade(ring, 0.0f, 1.0f, 0.5f * t);
    Fade(outer, 0.0f, 1.0f, 0.5f * t);
    if (ring)
        if (cGUITransform* tr = ring->GetTransform())
            tr->RotateBy(-kSpin, kSpinTime, -1, 0, 0.0f);
    if (outer)
        if (cGUITransform* tr = outer->GetTransform())
            tr->RotateBy(kSpin, kSpinTime, -1, 0, 0.0f);
    // The whole marker lasts 0.5 + 3 + 1.15 = 4.65 units, about 3.26 s at 0.7, so this scale of
    // 6.5 units, 4.55 s, is still moving when the marker fades out.
    for (iGUIComponent* c : {inner, ring, outer})
        if (c)
            if (cGUITransform* tr = c->GetTransform())
                tr->Scale({1.15f, 1.15f}, {0.95f, 0.95f}, 6.5f * t, -1, kScaleEasing, 0.0f);
}

void cHintMarker::ShowArrow(int arrow)
{
    const float t = m_state.markerTimeUnit;
    HideRings(0);
    for (int i = 1; i < m_record.pointCount; ++i)
        HideRings(10 * i);
    iGUIComponent* component = MarkerComponent(kArrowWindow);
    if (!component)
        return;
    // The scale started below lasts 100000, so one from an earlier arrow may still be running.
    if (cGUITransform* tr = component->GetTransformIfMade())
        tr->StopAll();
    // A number past the last arrow has no frames; the window is then neither given pictures nor
    // faded in.
    if (arrow < kArrowCount) {
        if (cAnimatedWindow* window = component->AsAnimatedWindow()) {
            cTexture* const* frames = m_arrows[arrow];
            window->ClearFrames();
            for (int frame : {1, 2, 1, 0})
                window->AddFrame(frames[frame], 1);
            window->SetSizeKeepCentre(textureWorldSize(frames[0]));
            window->SetLoop(true);
            window->Play();
        }
        Fade(component, 0.0f, 1.0f, 0.5f * t);
    }
    if (cGUITransform* tr = component->GetTransform())
        tr->Scale({0.8f, 0.8f}, {1.0f, 1.0f}, 100000.0f, -1, kArrowScaleEasing, 0.0f);
    Fade(MarkerComponent(kShadow), 0.0f, 1.0f, 0.5f * t);
}

void cHintMarker::Hold()
{
    const float t = m_state.markerTimeUnit;
    // A fade from 1 to 1 changes nothing on screen and serves as a timer: after 3 units, 2.1 s at
    // 0.7, it posts kHeld.
    Fade(MarkerComponent(0), 1.0f, 1.0f, 3.0f * t, kHeld, kHoldEasing);
    for (int i = 1; i < m_record.pointCount; ++i)
        Fade(MarkerComponent(10 * i), 1.0f, 1.0f, 3.0f * t, -1, kHoldEasing);
}

void cHintMarker::FadeOut()
{
    const float out = kFadeOutUnits * m_state.markerTimeUnit;
    Fade(MarkerComponent(0), 1.0f, 0.0f, out, kFadedOut);
    Fade(MarkerComponent(1), 1.0f, 0.0f, out);
    Fade(MarkerComponent(2), 1.0f, 0.0f, out);
    // These start from their present alpha, because under a ring marker they are at 0 and a fade
    // from 1 would make them flash up.
    for (int id : {kArrowWindow, kShadow})
        if (iGUIComponent* c = MarkerComponent(id))
            Fade(c, c->GetAlpha(), 0.0f, out);
    for (int i = 1; i < m_record.pointCount; ++i)
        for (int id = 10 * i; id < 10 * i + 3; ++id)
            Fade(MarkerComponent(id), 1.0f, 0.0f, out);
}

void cHintMarker::Hide()
{
    if (cGUIManager* gui = cGUIManager::Instance()) {
        gui->HideGroup(kGroup);
        gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
    }
    m_state.markerShown = false;
    // A scene's shorter unit lasts for one marker; the next one gets the default unless its sender
    // sets another.
    m_state.markerTimeUnit = kDefaultTimeUnit;
}

// Without a profile the ordinary ring is used.
void cHintMarker::SetRingTexture()
{
    const cPlayerProfile* profile = Profile();
    cTexture* ring = profile && profile->chapterindex >= 1 ? m_ringBonus : m_ring;
    for (int id : {1, 11})
        if (iGUIComponent* c = MarkerComponent(id))
            if (cWindow* w = c->AsWindow())
                w->SetTexture(ring);
}
