/*
 * Helpers for scene code: they turn logical pixels into world units, adjust components behind a
 * null check, read and write the current player's scene records, and run sets of floating
 * particles. The record helpers look up the current profile on each call and keep no copy, so they
 * follow a change of player; without a profile, reads answer false and writes do nothing. For
 * dust, SetUpDust allocates and configures a set, and SpawnAndLaunch is what sets its particles
 * moving.
 */
#include "game/scenekit/sceneUtils.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cFloatingParticleArray.h"
#include "Engine/dev/vfx/cVFXFloatingParticle.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <cmath>
#include <numbers>

// The corners are converted one by one and never sorted, so the order the caller gives them in is
// kept.
void PixelRectToWorld(sSceneRect& out, int x1, int y1, int x2, int y2)
{
    const Vec2 a = pixelToWorld(x1, y1);
    const Vec2 b = pixelToWorld(x2, y2);
    out = {a.x, a.y, b.x, b.y};
}

void SetPixelHitRect(iGUIComponent* component, int x1, int y1, int x2, int y2)
{
    if (!component)
        return;
    const Vec2 a = pixelToWorld(x1, y1);
    const Vec2 b = pixelToWorld(x2, y2);
    component->SetHitRect({a.x, a.y, b.x, b.y}, false);
}

// Null can mean no component or a component without a transform; callers check the result either
// way.
cGUITransform* TransformOf(iGUIComponent* component)
{
    return component ? component->GetTransform() : nullptr;
}

void SetLinearFilter(iGUIComponent* component)
{
    // cWindow::SetFilter's smooth filtering.
    constexpr int kLinearFilter = 2;
    if (component)
        component->SetFilter(kLinearFilter);
}

void SetAdditiveBlend(iGUIComponent* component)
{
    if (component)
        component->SetBlendMode(false, true, false, false);
}

void SetFilterOf(iGUIComponent* component, int filter)
{
    if (component)
        component->SetFilter(filter);
}

void SetAlphaOf(iGUIComponent* component, float alpha)
{
    if (component)
        component->SetAlpha(alpha);
}

void HideComponent(iGUIComponent* component)
{
    if (component)
        component->SetVisible(false);
}

void DisableComponent(iGUIComponent* component)
{
    if (component)
        component->SetEnabled(false);
}

// The array is taken by reference with its size, so passing anything but four corners fails to
// compile.
void SetHitQuadOf(iGUIComponent* component, const Vec2 (&corners)[4], bool relative)
{
    SetHitQuadOf(component, corners[0], corners[1], corners[2], corners[3], relative);
}

void SetHitQuadOf(iGUIComponent* component, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, bool relative)
{
    if (component)
        component->SetHitQuad(a, b, c, d, relative);
}

cTexture* SharedSceneTexture(cTextureGroup& textures, const wchar_t* path)
{
    // FindTexture answers a missing picture with the null texture, never with nullptr.
    if (cTexture* texture = FindTexture(path); texture != &GetNullTexture())
        return texture;
    // The picture joins the caller's group only when the lookup above found nothing, so later
    // callers with the same path get this one.
    textures.Load(path, plat::PixelFormat::A8R8G8B8, nullptr);
    // A failed load comes back from this lookup as the null texture.
    return FindTexture(path);
}

// A component without a transform is skipped as well. In both skipped cases this call starts no
// fade, so doneEvent does not come from it and a step waiting for it would not go on.
void FadeComponent(iGUIComponent* component, float from, float to, float seconds, int doneEvent, int easing)
{
    if (cGUITransform* t = component ? component->GetTransform() : nullptr)
        t->Fade(from, to, seconds, doneEvent, easing, 0.0f, false);
}

// Reads four floats from pixels; with a null pointer, out keeps its old value.
void PixelRectToWorldF(sSceneRect& out, const float* pixels)
{
    if (!pixels)
        return;
    const Vec2 a = pixelToWorldF(pixels[0], pixels[1]);
    const Vec2 b = pixelToWorldF(pixels[2], pixels[3]);
    out = {a.x, a.y, b.x, b.y};
}

void AppendPixelPointsToWorld(const int* first, const int* last, std::vector<Vec2>& out)
{
    if (!first || !last)
        return;
    // Both halves of a pair must lie before last, so a leftover single value is ignored: with five
    // ints, pairs start at 0 and 2 and the loop stops at 4.
    for (const int* p = first; p + 1 < last; p += 2)
        out.push_back(pixelToWorldF(static_cast<float>(p[0]), static_cast<float>(p[1])));
}

bool IsItemFound(int inventoryObjectId)
{
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile && profile->IsItemFound(inventoryObjectId);
}

bool SceneRecordBit(int sceneNumber, int bit)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile && profile->GetSceneRecord(sceneNumber).GetBit(bit);
}

bool WasSceneVisited(int sceneNumber)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile && profile->GetSceneRecord(sceneNumber).visited;
}

void SetSceneRecordBit(int sceneNumber, int bit, bool on)
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(sceneNumber).SetBit(bit, on);
}

// Clears the visited flag alone; the record's bits stay as they are.
void ForgetSceneVisit(int sceneNumber)
{
    if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
        profile->GetSceneRecord(sceneNumber).visited = false;
}

void SetSceneMapMark(int sceneNumber, int bit, bool on)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile)
        return;
    cSceneRecord& record = profile->GetSceneRecord(sceneNumber);
    if (on)
        record.SetMapInterest(bit);
    else
        record.ClearMapInterest(bit);
}

// Each angle is computed from t itself, not added to the last one, so a skipped frame or a jump in
// time leaves no error behind.
void SwayWindows(cFloatingParticleArray& set, float t)
{
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    for (int i = 0; i < set.GetCount(); ++i) {
        cVFXFloatingParticle* particle = set.GetParticle(i);
        cWindow* window = particle ? particle->GetWindow(0) : nullptr;
        if (!window)
            continue;
        const float fi = static_cast<float>(i);
        const float s = (i % 2 == 1) ? 1.0f : -1.0f;
        // The sine is squeezed into 0 to 0.1 and then signed, so odd particles rock between 0 and
        // 0.1 and even ones between -0.1 and 0. The period grows with the index to keep neighbours
        // out of step: 0.6 for particle 0, 0.8 for particle 4.
        const float rock = (std::sin(kTwoPi * t / (0.05f * fi + 0.6f)) * 0.5f + 0.5f) * 0.1f * s;
        // On top of the rocking comes a steady turn of 0.033 * i per unit of t: particle 0 has
        // none, particle 4 turns by 0.132.
        window->SetRotation(rock + t * 1.1f * fi * 0.03f);
    }
}

void ResetFloatingParticleSets(cFloatingParticleArray* sets[3])
{
    if (!sets)
        return;
    // The bound is fixed because the parameter is really a pointer; the caller's array must hold
    // three entries.
    for (int k = 0; k < 3; ++k)
        if (sets[k])
            SpawnAndLaunch(*sets[k]);
}

void SpawnAndLaunch(cFloatingParticleArray& set)
{
    // Spawning comes first, so that Launch works on the newly spawned particles.
    set.SpawnAll();
    for (int i = 0; i < set.GetCount(); ++i)
        if (cVFXFloatingParticle* particle = set.GetParticle(i))
            particle->Launch(false);
}

void SetUpDust(cFloatingParticleArray& set, sFloatingParticleIds& ids, const sDustLayer& layer, const sDustLook& look)
{
    set.Allocate(layer.count);
    set.SetIdRecord(&ids);
    set.SetTexturePath(L"data/Common/dust_particle.png");
    set.SetAdditive(look.additive);
    set.SetColour(look.red, look.green, look.blue);
    set.SetWobble(0.1f);
    // Both ends of the range are the same, so all motes spawn in one column and only their row
    // varies; kStandardDust[0] spreads 5 motes over rows 0 to 400.
    set.SetXRange(look.startX, look.startX);
    set.SetYRange(0, layer.yMax);
    set.SetScaleRange(layer.scaleMin, layer.scaleMax);
    set.SetDurationRange(layer.timeMin, layer.timeMax);
    set.SetAlpha(layer.alpha);
}
