/*
 * Runs the flying pixies: six behind the ice in the close-up and a set of smaller fairies in the
 * location, built from shared tables. A pixie is a roaming body whose wings, trail and dust are
 * placed around it by PlacePixie, while Flap reposts itself to keep the wings beating. BuildPath
 * swaps roaming for a table path on escape or flight, going by flags that the scene must set
 * beforehand. Posted steps carry the story on: the last EscapeFade posts the flight, the flight's
 * paths post FlightEnd, and PortalCloses and FairiesFade follow.
 */
#include "game/scenes/scene86/cScene86.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sRenderStates.h"

#include <algorithm>
#include <string>

using S = cScene86;

namespace {

constexpr const wchar_t* kEmitterPaths = L"data/CE/scene86/emitter.txt";
constexpr const wchar_t* kTrailTexture = L"data/ui/tolv_sparkle.png";
constexpr const wchar_t* kDustTexture = L"data/Common/dust_particle.png";
constexpr float kFairyScale = 0.59f;

// The wing and pivot vectors are offsets from the body's centre, while centre and outline are
// positions in the view. angle1 drives the left wing and angle2 the right; period is both the
// length of a wing turn and the delay until Flap runs again.
struct sPixieRecord {
    Vec2 centre;
    Vec2 leftWing;
    Vec2 rightWing;
    Vec2 outline[4];
    Vec2 pivot;
    bool xAxis;
    float angle1;
    float angle2;
    float period;
};

constexpr sPixieRecord kIcePixieRecords[S::kIcePixies] = {
    {{0.2308f, 0.2323f}, {-0.01203f, 0.0436f}, {0.06164f, 0.05563f},
     {{0.1722f, 0.2067f}, {0.3315f, 0.1481f}, {0.3766f, 0.3601f}, {0.2774f, 0.3518f}},
     {0.02555f, -0.02106f}, true, 1.12f, 1.3f, 0.3f},
    {{0.1902f, 0.0504f}, {0.01654f, 0.05112f}, {0.07067f, 0.02406f},
     {{0.1676f, 0.1451f}, {0.127f, -0.03383f}, {0.3631f, -0.0654f}, {0.4037f, 0.1556f}},
     {-0.01354f, -0.0271f}, false, 1.33f, 0.7f, 0.27f},
    {{0.02782f, 0.082f}, {0.05413f, 0.0421f}, {-0.04661f, 0.0436f},
     {{-0.07893f, 0.2097f}, {-0.0639f, 0.002255f}, {0.1015f, -0.008269f}, {0.1737f, 0.2037f}},
     {-0.009026f, -0.02411f}, false, 1.3f, 1.3f, 0.255f},
    {{-0.1195f, -0.0895f}, {-0.07367f, 0.02706f}, {0.06164f, 0.03608f},
     {{-0.3947f, 0.03383f}, {-0.1977f, -0.2067f}, {0.01729f, -0.1601f}, {-0.02481f, 0.0203f}},
     {-0.00454f, 0.007558f}, false, 1.3f, 1.3f, 0.31f},
    {{-0.3195f, 0.0038f}, {-0.004511f, 0.05413f}, {-0.06164f, 0.04059f},
     {{-0.4578f, 0.2082f}, {-0.4127f, -0.07743f}, {-0.2082f, 0.002255f}, {-0.2609f, 0.2082f}},
     {0.01053f, -0.03162f}, false, 0.79f, 0.81f, 0.278f},
    {{-0.2022f, 0.1406f}, {-0.07169f, 0.04821f}, {0.03104f, 0.0497f},
     {{-0.312f, 0.3187f}, {-0.2458f, 0.106f}, {-0.09547f, 0.1105f}, {0.01879f, 0.3383f}},
     {-0.007541f, 0.04508f}, false, 1.105f, 1.51f, 0.27f},
};

// The flap part of a record. The portal pixie borrows row 0 of the ice records but has its own row
// here.
struct sFlap {
    bool xAxis;
    float angle1;
    float angle2;
    float period;
};

constexpr sFlap kFairyFlaps[S::kFairies] = {{true, 1.12f, 1.3f, 0.3f},    {false, 0.665f, 0.7f, 0.27f},
                                            {false, 0.95f, 0.7f, 0.255f}, {false, 0.65f, 1.3f, 0.31f},
                                            {false, 0.395f, 0.81f, 0.278f}, {false, 0.5525f, 1.51f, 0.27f},
                                            {true, 1.12f, 1.3f, 0.3f}};

constexpr Vec2 kPortalOutline[4] = {{0.0579f, 0.1466f}, {0.0444f, 0.0278f}, {0.2158f, 0.0203f}, {0.1992f, 0.1571f}};
constexpr Vec2 kScreenOutline[4] = {{-1.4f, 1.4f}, {-1.4f, -1.4f}, {1.4f, -1.4f}, {1.4f, 1.4f}};

// The fairies are the ice pixies drawn at 0.59 of their size; the portal pixie is the first's.
sPixieRecord FairyRecord(int k)
{
    sPixieRecord r = kIcePixieRecords[k == S::kPortalPixie ? 0 : k];
    // Only the wing offsets shrink; centre and pivot stay as in the ice record. Pixie 0's left
    // wing x goes from -0.01203 to about -0.0071.
    r.leftWing = r.leftWing * kFairyScale;
    r.rightWing = r.rightWing * kFairyScale;
    const Vec2* outline = k == S::kPortalPixie ? kPortalOutline : kScreenOutline;
    std::copy(outline, outline + 4, r.outline);
    r.xAxis = kFairyFlaps[k].xAxis;
    r.angle1 = kFairyFlaps[k].angle1;
    r.angle2 = kFairyFlaps[k].angle2;
    r.period = kFairyFlaps[k].period;
    return r;
}

sPixieRecord RecordOf(int k, bool fairy)
{
    return fairy ? FairyRecord(k) : kIcePixieRecords[k];
}

// The points follow a start that BuildPath takes from the body's position at that moment. growth
// is the size factor reached over the same duration.
struct sEscape {
    float duration;
    float growth;
    Vec2 points[3];
};

constexpr sEscape kEscapes[S::kIcePixies] = {
    {2.5f, 1.4f, {{0.0698f, 0.0999f}, {0.031f, 0.1302f}, {-0.3751f, 0.3853f}}},
    {4.0f, 1.3f, {{-0.0834f, 0.1331f}, {-0.1249f, 0.0453f}, {-0.2172f, -0.0925f}}},
    {3.0f, 1.4f, {{-0.0579f, 0.1286f}, {-0.0053f, 0.0218f}, {0.1496f, -0.2594f}}},
    {2.0f, 1.35f, {{-0.0955f, -0.0639f}, {0.0098f, -0.1015f}, {0.2173f, -0.2037f}}},
    {4.5f, 1.3f, {{-0.2097f, -0.2425f}, {-0.124f, -0.0575f}, {-0.0654f, 0.3736f}}},
    {4.0f, 1.4f, {{-0.0459f, 0.0744f}, {0.1165f, 0.088f}, {0.2548f, 0.1646f}}},
};

// One row for each fairy below kPortalPixie. Unlike an escape, a flight starts at the row's own
// first point, not where the body is.
constexpr Vec2 kFlightPaths[6][4] = {
    {{0.3962f, -0.2338f}, {0.2804f, -0.2849f}, {0.106f, -0.3015f}, {-0.0519f, -0.2939f}},
    {{0.2804f, 0.088f}, {0.1917f, 0.1661f}, {0.0955f, 0.2503f}, {-0.0955f, 0.2969f}},
    {{0.4503f, 0.0203f}, {0.3631f, -0.0834f}, {0.2939f, -0.1722f}, {0.118f, -0.1797f}},
    {{-0.0555f, 0.0564f}, {-0.2594f, 0.0429f}, {-0.4909f, 0.0609f}, {-0.6559f, 0.1661f}},
    {{-0.0564f, -0.1421f}, {-0.306f, -0.1105f}, {-0.4879f, -0.0609f}, {-0.6428f, 0.0368f}},
    {{0.118f, 0.3225f}, {-0.09898f, 0.4443f}, {-0.316f, 0.4638f}, {-0.533f, 0.339f}},
};

// Body windows: ice pixie k is 212 + 3k, fairy k is 116 + 3k; -1 for other ids.
int PixieOfBody(int bodyId, int firstWindow, int count)
{
    // Ids run wing, wing, body in threes. With the first ice window at 210, id 218 gives offset 6
    // and so pixie 2, while wing 217 gives 5 and is refused. Without the negative test, offset -6
    // would pass as pixie -2.
    const int offset = bodyId - (firstWindow + 2);
    if (offset < 0 || offset % 3 != 0 || offset / 3 >= count)
        return -1;
    return offset / 3;
}

void Fade(iGUIComponent* c, float from, float to, float seconds, int easing = 0)
{
    FadeComponent(c, from, to, seconds, -1, easing);
}

Vec3 At3D(const Vec2& p)
{
    return {p.x, p.y, 0.0f};
}

} // namespace

// --- The pixie ---

void cScene86::Pixie::OnCallback(int param)
{
    // BuildPath sets m_halted when it lays an escape path; from then on the roaming base no longer
    // hears of callbacks.
    if (!m_halted)
        cVFXRoamingCreature::OnCallback(param);
}

// The scene's Pixie objects are reused by BuildPixie, so a halt left by an earlier escape must be
// cleared or the rebuilt pixie would ignore its callbacks.
cScene86::Pixie& cScene86::Pixie::Reset()
{
    cVFXRoamingCreature::Reset();
    m_halted = false;
    return *this;
}

// Chooses between the base's roaming path, an escape from the ice and a flight row. The scene's
// flags decide, so they must be set before the move that leads here. A pixie without a bound scene
// just roams.
void cScene86::Pixie::BuildPath()
{
    cScene86* s = m_scene;
    if (!s) {
        cVFXRoamingCreature::BuildPath();
        return;
    }
    if (s->m_iceFree)
        SetPathPointCount(4);
    if (!s->m_flightMode)
        cVFXRoamingCreature::BuildPath();
    const bool inIce = m_groupId == s->GetGroupId(kIcePrison);
    const int ice = inIce ? PixieOfBody(m_id, kFirstIcePixieWindow, kIcePixies) : -1;
    if (s->m_iceFree && s->m_pickAxeUsed && ice >= 0) {
        const sEscape& e = kEscapes[ice];
        m_path.resize(4);
        // Starting from the body's present place lets the pixie leave its roaming without a jump.
        if (m_window)
            m_path[0] = m_window->GetCentre();
        std::copy(e.points, e.points + 3, m_path.begin() + 1);
        m_moveDuration = e.duration;
        m_stuck = false;
        m_halted = true;
        // The effects are timed against the move. Pixie 0 takes 2.5 seconds: it grows from the
        // start, comes in front at about 0.83 and begins its 0.6-second fade at 1.9, so fade and
        // path end together.
        s->PostStep(kEscapeGrow, 0.0f, ice, m_window);
        s->PostStep(kEscapeInFront, e.duration / 3.0f, m_id);
        s->PostStep(kEscapeFade, e.duration - 0.6f, ice, m_window);
    }
    // The flight follows flight-mode alone: a flight after an earlier visit broke the ice
    // still ends with the portal closing.
    if (s->m_flightMode) {
        // Passing kPortalPixie as the count makes the portal pixie come out as -1, so it gets no
        // flight row.
        const int fairy = inIce ? -1 : PixieOfBody(m_id, kFirstFairyWindow, kPortalPixie);
        if (fairy >= 0) {
            m_path.assign(kFlightPaths[fairy], kFlightPaths[fairy] + 4);
            m_moveDuration = 5.0f + randomFloat(-1.0f, 0.0f);
            m_stuck = false;
        }
        // Several fairies build a path in one flight, and the flag lets only the first of them
        // post its end. Moves last 4 to 5 seconds, so some fairies may still be on their way at
        // 4.8.
        if (!s->m_flightEndPosted) {
            s->m_flightEndPosted = true;
            s->PostStep(kFlightEnd, 4.8f);
        }
    }
}

// --- Building ---

void cScene86::AddPixieEmitter(int view, int id, bool dust, int pathNumber)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitterP* e = gui ? gui->AddEmitterP(GetGroupId(view)) : nullptr;
    if (!e)
        return;
    if (dust)
        e->Init(kLayer, id, SharedSceneTexture(GetTextures(), kDustTexture), {0.8f, 1.4f}, {0.02f, 0.035f},
                {0.005f, 0.01f}, {-0.03f, -0.04f}, {0.03f, 0.0f}, {0.2f, 0.5f}, 0.75f, 40, 20, 0,
                {220.0f, 255.0f}, {220.0f, 255.0f}, {230.0f, 255.0f}, 128);
    else
        e->Init(kLayer, id, SharedSceneTexture(GetTextures(), kTrailTexture), {0.5f, 1.0f}, {0.01f, 0.02f},
                {0.003f, 0.006f}, {-0.01f, -0.02f}, {0.01f, 0.0f}, {0.2f, 0.5f}, 0.75f, 24, 4, 0,
                {200.0f, 255.0f}, {220.0f, 255.0f}, {230.0f, 255.0f}, 96);
    e->LoadPath(kEmitterPaths, (L"emitter" + std::to_wstring(pathNumber)).c_str(), L"<end>");
    ApplyRenderStates(*e, kRenderLaidOverClamped);
    e->SetFilter(1);
    if (dust) {
        e->SetAlpha(0.322f);
        e->AddAlphaMultiplier(0.8f, 0);
        ApplyRenderStates(*e, kRenderAddedClamped);
    }
}

// Ids tie this to other code: the wings take two from the builder, GetNextId gives the body's, and
// SkipIds passes over it, so the next pixie starts three later, as PixieOfBody and EscapeInFront
// expect. Another builder window added in here would break both.
void cScene86::BuildPixie(int k, bool fairy)
{
    const sPixieRecord r = RecordOf(k, fairy);
    const int view = fairy ? kLocation : kIcePrison;
    // Ice pixies and fairies share m_wings and m_trails: ice pixie 2 has slot 2, fairy 2 has slot
    // 8.
    const int slot = fairy ? kIcePixies + k : k;
    cSceneBuilder* b = fairy ? m_locationBuilder : m_closeUpBuilder;
    const std::wstring name = L"c_fairy_" + std::to_wstring((fairy && k == kPortalPixie ? 0 : k) + 1);
    cWindow* wings[2] = {b->AddImageCentred((name + L"_wing_left.png").c_str(), r.centre + r.leftWing),
                         b->AddImageCentred((name + L"_wing_right.png").c_str(), r.centre + r.rightWing)};
    for (int i = 0; i < 2; ++i) {
        cWindow* w = wings[i];
        m_wings[slot][i] = w;
        if (!w)
            continue;
        w->SetFilter(2);
        if (fairy) {
            // The centre is read before the resize and put back after it, so the wing shrinks
            // about its own middle.
            const Vec2 centre = w->GetCentre();
            w->SetSize(*w->GetSize() * kFairyScale);
            w->SetCentre(centre);
            if (k != kPortalPixie)
                w->SetAlpha(0.0f);
        }
    }
    const int path = fairy && k == kPortalPixie ? 0 : k;
    const int trail = fairy ? kFirstFairyTrail + k : kFirstIceTrail + k;
    AddPixieEmitter(view, trail, false, path);
    m_trails[slot] = Component(view, trail);
    if (fairy)
        AddPixieEmitter(view, kFirstFairyDust + k, true, path);

    cTexture* body = SharedSceneTexture(GetTextures(), (L"data/CE/Scene86/" + name + L".png").c_str());
    Pixie& p = fairy ? m_fairies[static_cast<std::size_t>(k)] : m_icePixies[static_cast<std::size_t>(k)];
    p.Reset();
    p.Bind(this);
    p.SetGroup(GetGroupId(view)).SetId(b->GetNextId()).SetUserValue(k).SetLayer(kLayer);
    p.CreateWindow(body);
    p.SetScale(fairy ? kFairyScale : 1.0f);
    p.SetPolygon(r.outline[0], r.outline[1], r.outline[2], r.outline[3]);
    if (fairy)
        p.PlaceRandomly();
    p.SetCentre(r.centre);
    p.SetTurnAngle(fairy ? 45.0f : 30.0f)
        .SetTurnStep(fairy ? 10.0f : 20.0f)
        .SetStepLength(fairy ? 10.0f : 30.0f)
        .SetMoveDuration(fairy ? 3.0f : 3.5f)
        .SetFixedOrientation(true)
        .SetPathPointCount(fairy ? 4 : 7);
    if (cWindow* w = p.GetWindow()) {
        w->SetVisible(true);
        if (fairy) {
            if (cGUITransform* t = TransformOf(w))
                t->SetAutoUpdate(false);
            if (k != kPortalPixie)
                w->SetAlpha(0.0f);
        }
    }
    b->SkipIds(1);
    // While the ice is whole, the ice pixies and the portal pixie move and leave trails. The other
    // fairies wait at alpha 0 until Flight fades them in.
    const bool iceWhole = !GetBit(kBitIceBroken);
    if (!fairy && iceWhole)
        if (iParticleEmitter* e = m_trails[slot] ? m_trails[slot]->AsParticleEmitter() : nullptr)
            e->Start();
    if (fairy && k == kPortalPixie && iceWhole)
        if (iParticleEmitter* e = m_trails[slot] ? m_trails[slot]->AsParticleEmitter() : nullptr)
            e->Start();
    if (iceWhole && (!fairy || k == kPortalPixie))
        p.Move();
}

// --- Wings ---

void cScene86::StartFlaps(int k, bool fairy)
{
    const int slot = fairy ? kIcePixies + k : k;
    const sPixieRecord r = RecordOf(k, fairy);
    const int base = fairy ? kFairyFlapFirst : kIcePixieFlapFirst;
    // Off the x axis the right wing normally takes base + 5, which turns it by the negative angle
    // to mirror the left. Pixie 4 takes base + 4 instead, so both its wings turn the same way.
    PostStep(r.xAxis ? base : base + 2, 0.0f, k, m_wings[slot][0]);
    PostStep(r.xAxis ? base + 1 : (k == 4 ? base + 4 : base + 5), 0.0f, k, m_wings[slot][1]);
}

// Turns a wing once and posts the same step again after the period, so one post from StartFlaps
// keeps it beating. A missing wing or a bad index ends the chain; a missing body or transform only
// skips the turn. The pivot is worked out anew each time because the body moves between beats.
void cScene86::Flap(int step, void* data, int k)
{
    const bool fairy = step >= kFairyFlapFirst;
    const int count = fairy ? kFairies : kIcePixies;
    auto* wing = static_cast<iGUIComponent*>(data);
    if (!wing || k < 0 || k >= count) {
        ReportMissingData(__LINE__);
        return;
    }
    const sPixieRecord r = RecordOf(k, fairy);
    const Pixie& p = fairy ? m_fairies[static_cast<std::size_t>(k)] : m_icePixies[static_cast<std::size_t>(k)];
    cGUITransform* t = TransformOf(wing);
    if (t && p.GetWindow()) {
        const Vec3 pivot = At3D(p.GetWindow()->GetCentre() + r.pivot);
        switch (step - (fairy ? kFairyFlapFirst : kIcePixieFlapFirst)) {
        case 0: t->RotateX(pivot, 0.0f, r.angle1, r.period, -1, 125, 0.0f); break;
        case 1: t->RotateX(pivot, 0.0f, r.angle2, r.period, -1, 125, 0.0f); break;
        case 2: t->RotateY(pivot, 0.0f, r.angle1, r.period, -1, 125, 0.0f); break;
        case 4: t->RotateY(pivot, 0.0f, r.angle2, r.period, -1, 125, 0.0f); break;
        default: t->RotateY(pivot, 0.0f, -r.angle2, r.period, -1, 125, 0.0f); break;
        }
    }
    PostStep(step, r.period, k, wing);
}

// Wings take the body's centre plus their offsets, while emitters take the distance from the
// record's centre. With pixie 0 at (0.3, 0.2), the left wing goes to about (0.288, 0.244) and the
// trail to about (0.069, -0.032).
void cScene86::PlacePixie(const Pixie& pixie, int k, bool fairy)
{
    cWindow* body = pixie.GetWindow();
    if (!body)
        return;
    const int slot = fairy ? kIcePixies + k : k;
    const sPixieRecord r = RecordOf(k, fairy);
    const Vec2 centre = body->GetCentre();
    if (m_wings[slot][0])
        m_wings[slot][0]->SetCentre(centre + r.leftWing);
    if (m_wings[slot][1])
        m_wings[slot][1]->SetCentre(centre + r.rightWing);
    const Vec2 shift = centre - r.centre;
    if (m_trails[slot])
        m_trails[slot]->SetCentre(shift);
    if (fairy)
        if (iGUIComponent* dust = Location(kFirstFairyDust + k))
            dust->SetCentre(shift);
}

// Advances by hand the transforms that EscapeGrow took off automatic updating. The list holds bare
// pointers, so it has to be emptied before those components are destroyed.
void cScene86::StepOwnTransforms()
{
    for (iGUIComponent* c : m_ownStepped)
        if (cGUITransform* t = TransformOf(c))
            t->Update();
}

// --- The escape ---

void cScene86::EscapeGrow(void* data, int k)
{
    auto* body = static_cast<iGUIComponent*>(data);
    if (!body || k < 0 || k >= kIcePixies) {
        ReportMissingData(__LINE__);
        return;
    }
    const sEscape& e = kEscapes[k];
    const Vec2 centre = body->GetCentre();
    // Wings and body scale about one point, the body's centre, so the pixie grows as a whole. The
    // search before push_back matters: a second entry would make StepOwnTransforms advance a
    // transform twice in one pass.
    for (iGUIComponent* c : {m_wings[k][0], m_wings[k][1], body}) {
        cGUITransform* t = TransformOf(c);
        if (!t)
            continue;
        t->ScaleAboutPoint(centre, {1.0f, 1.0f}, {e.growth, e.growth}, e.duration, -1, 104, 0.0f);
        t->SetAutoUpdate(false);
        if (std::find(m_ownStepped.begin(), m_ownStepped.end(), c) == m_ownStepped.end())
            m_ownStepped.push_back(c);
    }
}

// With body 212 the order after the mask becomes 210, 211, 212. Ids that the menu lacks are
// skipped.
void cScene86::EscapeInFront(int bodyId)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(GetGroupId(kIcePrison)) : nullptr;
    if (!menu)
        return;
    // Each goes just after the key's mask: the body first, so the wings end up behind it.
    for (int id : {bodyId, bodyId - 1, bodyId - 2})
        if (menu->HasComponent(id))
            menu->ReorderComponent(id, kBagKeyMask, true);
}

// Fades one pixie and counts it. Only the call that brings the count to kIcePixies goes on, and
// the steps it posts wait 0.6 seconds so that the last fade can finish first.
void cScene86::EscapeFade(void* data, int k)
{
    auto* body = static_cast<iGUIComponent*>(data);
    if (!body || k < 0 || k >= kIcePixies) {
        ReportMissingData(__LINE__);
        return;
    }
    for (iGUIComponent* c : {body, m_wings[k][0], m_wings[k][1], m_trails[k]})
        Fade(c, -1.0f, 0.0f, 0.6f);
    if (++m_escaped != kIcePixies)
        return;
    PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 0.6f);
    PostStep(kVentilatorTakeable, 0.6f);
    if (m_pickAxeUsed)
        PostStep(kFlight, 0.6f);
    for (int i = 0; i < kIcePixies; ++i)
        if (iParticleEmitter* e = m_trails[i] ? m_trails[i]->AsParticleEmitter() : nullptr)
            e->Stop();
}

// --- The flight ---

void cScene86::Flight()
{
    // The bit is set as soon as a flight starts, so a second call does nothing even while the
    // first flight is under way.
    if (GetBit(kBitFlightPlayed))
        return;
    RestartSound(kFlightSound);
    Intro().PlayMelody(kFlightTheme, cDialogueIntro::kNoDialogue);
    SetBit(kBitFlightPlayed);
    // BuildPath reads this flag, so it is up only around the Move calls. Left on, it would send a
    // later path back to the flight table.
    m_flightMode = true;
    for (int k = 0; k < kPortalPixie; ++k) {
        Pixie& p = m_fairies[static_cast<std::size_t>(k)];
        p.Move();
        for (iGUIComponent* c : {static_cast<iGUIComponent*>(p.GetWindow()), m_wings[kIcePixies + k][0],
                                 m_wings[kIcePixies + k][1]})
            Fade(c, -1.0f, 1.0f, 1.0f);
        StartFlaps(k, true);
    }
    m_flightMode = false;
    m_fairiesFlying = true;
    CancelStep(kPortalDust);
    PostStep(kDustOff, 0.0f, -1, Location(kPortalPixieDust));
}

// Starts a burst and posts its end m_burstLength seconds later, so that length must be set before
// this step runs. The sound drops to a tenth while the close-up is open.
void cScene86::DustOn(void* data)
{
    auto* c = static_cast<iGUIComponent*>(data);
    iParticleEmitter* e = c ? c->AsParticleEmitter() : nullptr;
    if (!e) {
        ReportMissingData(__LINE__);
        return;
    }
    m_lastDustVolume = IsViewOpen(kIcePrison) ? 0.1f : 1.0f;
    cSoundEngine::Instance().PlaySfx(kDustSound, m_lastDustVolume);
    e->Start();
    PostStep(kDustOff, m_burstLength, -1, data);
}

// Unlike Flight, the loop takes in the portal pixie. The bursts start within 0.7 seconds and last
// 3, so the portal begins to close at 2 seconds with the dust still out.
void cScene86::FlightEnd()
{
    m_burstLength = 3.0f;
    for (int k = 0; k < kFairies; ++k)
        PostStep(kDustOn, randomFloat(0.0f, 0.7f), -1, Location(kFirstFairyDust + k));
    PostStep(kPortalCloses, 2.0f);
}

// Cross-fades from the idle video to the closing one in half a second. The step that ends the idle
// video waits until 0.8, when its fade is over.
void cScene86::PortalCloses()
{
    Fade(Location(kIdleVideo), -1.0f, 0.0f, 0.5f);
    cNPCDialogs::Instance().Play(kClosingVideo);
    if (iGUIComponent* video = Location(kClosingVideo)) {
        video->SetAlpha(0.0f);
        Fade(video, -1.0f, 1.0f, 0.5f);
    }
    PostStep(kIdleVideoEnds, 0.8f);
    // The fairies start to fade half a second before the video ends, at 3.5 for a 4-second one.
    // The max keeps the delay from going negative when the video is shorter than that.
    PostStep(kFairiesFade, std::max(0.0f, VideoDuration(m_closingVideo) - 0.5f));
}

void cScene86::FairiesFade()
{
    for (int k = 0; k < kFairies; ++k)
        for (iGUIComponent* c : {static_cast<iGUIComponent*>(m_fairies[static_cast<std::size_t>(k)].GetWindow()),
                                 m_wings[kIcePixies + k][0], m_wings[kIcePixies + k][1]})
            Fade(c, -1.0f, 0.0f, 1.0f);
    PostStep(kFairiesGone, 1.0f);
}
