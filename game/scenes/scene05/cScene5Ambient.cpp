/*
 * Builds the scene's moving background and keeps it moving. The Build methods set up fog, dust,
 * leaves and videos, and keep the dust, leaves and deformable grids in m_ambience and the videos
 * in m_videos. OnAmbientEvent then runs the glows and the phoenix as chains of private steps: a
 * handled step posts its successors with random delays, and m_phoenix.busy keeps a flutter and a
 * swish from overlapping. Update, apart from those chains, derives sways and mesh shapes from the
 * scene clock, so it needs no memory of the last frame for them.
 */
#include "game/scenes/scene05/cScene5.h"

#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenekit/sceneUtils.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

// The scene's ambience: the fog, dust and leaves, the videos, the glows, the phoenix on its
// perch and the per-frame effects.

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The phoenix turns about its grip.
constexpr float kPhoenixPivot[2] = {778, 256};

const sPhoenixTurn kFlutterTurns[] = {{-0.8f, 0.17f}, {1.4f, 0.25f}, {-0.6f, 0.21f}};
const sPhoenixTurn kGentleSwishTurns[] = {{0.8f, 0.2f}, {-1.6f, 0.3f}, {1.2f, 0.25f}, {-0.4f, 0.3f}};
const sPhoenixTurn kStrongSwishTurns[] = {{2.8f, 0.15f}, {-3.6f, 0.2f}, {3.2f, 0.2f},
                                          {-2.8f, 0.25f}, {1.2f, 0.2f},  {-0.8f, 0.2f}};

// Pixel coordinates in x, y pairs: sixteen numbers make the eight corners of the area where leaves
// appear.
const int kLeafSpawn[] = {76, 27, 183, 149, 476, 206, 839, 239, 911, 209, 422, 157, 294, 122, 159, 2};

} // namespace

const sPhoenixTurns cScene5::kFlutter = {kFlutterTurns, static_cast<int>(std::size(kFlutterTurns))};
const sPhoenixTurns cScene5::kGentleSwish = {kGentleSwishTurns, static_cast<int>(std::size(kGentleSwishTurns))};
const sPhoenixTurns cScene5::kStrongSwish = {kStrongSwishTurns, static_cast<int>(std::size(kStrongSwishTurns))};

namespace {

// Turns the untyped pointer of a step back into one of the three sequences. It only compares
// addresses and does not read through data until it has matched, so a foreign pointer or null
// gives null. A new sequence must be added to this list and to the one in TurnOf, or its steps are
// rejected.
const sPhoenixTurns* TurnsOf(const void* data)
{
    for (const sPhoenixTurns* turns : {&cScene5::kFlutter, &cScene5::kGentleSwish, &cScene5::kStrongSwish})
        if (turns == data)
            return turns;
    return nullptr;
}

// Does the same for a single turn by comparing data with the address of each table entry. The
// steps therefore have to carry pointers into the tables themselves, not to copies.
const sPhoenixTurn* TurnOf(const void* data)
{
    for (const sPhoenixTurns* turns : {&cScene5::kFlutter, &cScene5::kGentleSwish, &cScene5::kStrongSwish})
        for (int i = 0; i < turns->count; ++i)
            if (&turns->entries[i] == data)
                return &turns->entries[i];
    return nullptr;
}

} // namespace

// --- Building ---

void cScene5::BuildFogAndDust()
{
    if (iGUIComponent* fog = AddPicture(kLocation, 12, L"fog.png", -128, 100, true)) {
        fog->SetSize(pixelSizeToWorld(1280, 768));
        fog->SetAlpha(0.8f);
        ApplyRenderStates(*fog, kRenderLaidOverWrapped);
        if (cGUITransform* t = fog->GetTransform())
            t->ScrollTexture({210.0f, 0.0f}, 100000.0f, -1, -1, 0.0f);
    }
    // Two layers near the common dust's middling and fine ones, fainter, that drift in from
    // x 1200 px.
    static constexpr sDustLayer kLayers[2] = {{50, 600, 0.03f, 0.05f, 60.0f, 80.0f, 0.2f},
                                              {70, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.2f}};
    // Both arrays take their windows from one id record, the small dust after the large.
    sAmbience& a = *m_ambience;
    a.dustIds = {GetGroupId(kLocation), 2061, 0, 200.0f};
    cFloatingParticleArray* sets[2] = {&a.largeDust, &a.smallDust};
    for (int i = 0; i < 2; ++i) {
        SetUpDust(*sets[i], a.dustIds, kLayers[i]);
        sets[i]->SetXRange(1200, 1200);
    }
    // Launching waits until both arrays have been set up from the shared id record.
    for (cFloatingParticleArray* set : sets)
        SpawnAndLaunch(*set);
}

void cScene5::BuildLeaves()
{
    // The leaves receive the polygon's address, so it lives in m_ambience beside them instead of
    // in a local, and it is filled before the first leaf launches.
    std::vector<Vec2>& polygon = m_ambience->leafPolygon;
    AppendPixelPointsToWorld(std::begin(kLeafSpawn), std::end(kLeafSpawn), polygon);
    for (int k = 0; k < kLeaves; ++k) {
        cVFXFloatingParticle& leaf = m_ambience->leaves[k];
        // Each leaf owns two windows, hence the step of two: leaf 0 takes ids 39 and 40, leaf 1
        // takes 41 and 42. Changing the window count means changing this spacing too.
        leaf.SetDefaults().SetGroup(GetGroupId(kLocation)).SetWindowCount(2).SetIds(39 + 2 * k, 40 + 2 * k);
        // Four pictures are shared out in turn, so leaf 5 uses leaf_1.png.
        leaf.CreateWindows(LoadSceneTexture((L"leaf_" + std::to_wstring(k % 4) + L".png").c_str()), false);
        leaf.SetSpawnPolygon(&polygon)
            .SetDirection(randomFloat(-160.0f, -110.0f))
            .SetStartScale(0.5f)
            .SetEndScale(0.6f)
            .SetFlightDuration(randomFloat(14.0f, 20.0f))
            .SetFadeInFraction(0.05f)
            .SetGrowingJitter(true);
        leaf.Launch(false);
    }
}

// Configures one video slot and brings it up. The defaults are set first, because the setters
// after them would otherwise be overwritten. A null textureName leaves the default name in place.
void cScene5::BuildVideo(eVideo v, int id, const wchar_t* file, const wchar_t* textureName, int x, int y, bool asVideo)
{
    cVideo& video = m_videos[v];
    const std::wstring path = GetFolder() + file;
    const Vec2 at = pixelToWorld(x, y);
    video.SetDefaults();
    video.SetGroup(GetGroupId(kLocation)).SetId(id).SetFile(path.c_str());
    if (textureName)
        video.SetTextureName(textureName);
    video.SetAlphaChannel(true).SetPosition(at.x, at.y);
    // The idle loop is loaded instead of created, so asVideo has no effect for it.
    if (v == kIdleLoop)
        video.Load();
    else
        video.Create(asVideo);
}

void cScene5::BuildVideos()
{
    auto hide = [this](eVideo v) {
        if (iGUIComponent* w = m_videos[v].GetWindow())
            w->SetVisible(false);
    };
    // This flag is the asVideo choice for both greeting videos below.
    const bool firstVisit = !GetBit(kBitGreetingStarted);

    BuildVideo(kIdleLoop, 5026, L"idle.ogv", nullptr, 517, 190, true);
    BindDialogueVideo(kIdleDialogue, m_videos[kIdleLoop]);

    LoadSceneSound(L"av_059_060.ogg", kGreetingDialogue);
    LoadSceneSound(L"melody7.ogg", 7000);
    BuildVideo(kGreetingAvatar, 5021, L"av_059.ogv", L"av_059", 2000, 0, firstVisit);
    if (iGUIComponent* w = m_videos[kGreetingAvatar].GetWindow())
        w->SetOffset(pixelSizeToWorld(-2048, 2048), false);
    BindDialogueVideo(kGreetingDialogue, m_videos[kGreetingAvatar]);

    BuildVideo(kGreetingClipVideo, 5022, L"av_060.ogv", nullptr, 517, 190, firstVisit);
    // The clip starts out hidden, as do the four avatars below. The idle loop and the greeting
    // avatar are not hidden here.
    hide(kGreetingClipVideo);

    struct sAvatar {
        eVideo video;
        int dialogue;
        const wchar_t *voice, *file, *name;
        bool asVideo;
    };
    // One row for each remaining dialogue. The last column comes from the state of the items: the
    // egg's row, for instance, is true only while item 500096 has been found but not yet used.
    const sAvatar avatars[] = {
        {kStarAvatar, kStarDialogue, L"av_062.ogg", L"av_062.ogv", L"av_062", !IsItemFound(500052)},
        {kPhoenixAvatar, kPhoenixDialogue, L"av_064.ogg", L"av_064.ogv", L"av_064", !IsItemUsed(500024)},
        {kEggAvatar, kEggDialogue, L"av_066.ogg", L"av_066.ogv", L"av_066", IsItemFound(500096) && !IsItemUsed(500096)},
        {kWhistleAvatar, kWhistleDialogue, L"av_068.ogg", L"av_068.ogv", L"av_068", !IsItemFound(500118)},
    };
    for (const sAvatar& a : avatars) {
        LoadSceneSound(a.voice, a.dialogue);
        // The dialogue number serves three purposes: it is the id of the voice sound, the id of
        // the video's window and the key under which the video is bound.
        BuildVideo(a.video, a.dialogue, a.file, a.name, 517, 190, a.asVideo);
        hide(a.video);
        BindDialogueVideo(a.dialogue, m_videos[a.video]);
    }
}

// --- Glows and the phoenix ---

void cScene5::GlowTo(int id, float minAlpha, float maxAlpha, float minSeconds, float maxSeconds, int endStep)
{
    iGUIComponent* w = GetSceneComponent(id);
    if (cGUITransform* t = w ? w->GetTransform() : nullptr)
        t->Fade(w->GetAlpha(), randomFloat(minAlpha, maxAlpha), randomFloat(minSeconds, maxSeconds),
                GetPrivateEvent(endStep), 0, 0.0f, false);
}

// Decides by chance whether a flutter follows, and posts it if so. More than 15 s must have passed
// since the last flutter began, and then about three calls in ten succeed. Returns the delay until
// the flutter, or -1 when there is none, so callers test for a value of at least 0.
float cScene5::PhoenixMayFlutter()
{
    if (SceneClock() - m_phoenix.lastFlutter > 15.0f && randomInt(0, 100) > 70) {
        const float delay = randomFloat(0.4f, 0.6f);
        PostStep(kPhoenixFlutter, delay);
        return delay;
    }
    return -1.0f;
}

bool cScene5::OnAmbientEvent(int k, void* data, int param)
{
    switch (k) {
    case kOvenGlowUp: GlowTo(38, 0.9f, 1.0f, 0.15f, 0.2f, kOvenGlowDown); return true;
    case kOvenGlowDown: GlowTo(38, 0.8f, 0.85f, 0.15f, 0.2f, kOvenGlowUp); return true;
    case kPhoenixGlowUp: GlowTo(33, 0.9f, 1.0f, 1.15f, 1.2f, kPhoenixGlowDown); return true;
    case kPhoenixGlowDown: GlowTo(33, 0.5f, 0.6f, 1.15f, 1.2f, kPhoenixGlowUp); return true;

    // Starts three loops that then keep themselves going: the swish, the look away and back, and
    // the glow. Posting this step again while they run would double them.
    case kPhoenixIdle:
        PostStep(kPhoenixSwish, randomFloat(1.0f, 4.0f));
        PostStep(kPhoenixLookAway, randomFloat(4.0f, 6.0f));
        PostStep(kPhoenixGlowUp, 0.5f);
        return true;
    case kPhoenixLookAway: {
        if (iGUIComponent* w = GetSceneComponent(35))
            w->SetVisible(false);
        if (iGUIComponent* w = GetSceneComponent(36))
            w->SetVisible(true);
        float hold = randomFloat(1.0f, 1.2f);
        const float flutter = PhoenixMayFlutter();
        // A flutter lengthens the look away so that it can finish first. If it starts after 0.5 s
        // it ends at 1.13 s, while the look back comes no sooner than 1.6 s.
        if (flutter >= 0.0f)
            hold = flutter + randomFloat(1.1f, 1.15f);
        PostStep(kPhoenixLookBack, hold);
        return true;
    }
    case kPhoenixLookBack:
        if (iGUIComponent* w = GetSceneComponent(35))
            w->SetVisible(true);
        if (iGUIComponent* w = GetSceneComponent(36))
            w->SetVisible(false);
        // The returned delay is not needed: the next look away is at least 8 s off, and a flutter
        // is over after at most 0.6 + 0.63 s.
        PhoenixMayFlutter();
        PostStep(kPhoenixLookAway, randomFloat(8.0f, 15.0f));
        return true;
    case kPhoenixFlutter:
        // A flutter that meets another movement is dropped, not postponed. Since lastFlutter stays
        // as it was, a later look can try again at once.
        if (m_phoenix.busy != 0)
            return true;
        m_phoenix.busy = 1;
        // Components 35 and 36 both turn although the look steps show one and hide the other. That
        // keeps their angles equal when they are swapped.
        for (int id : {32, 35, 36})
            PostStep(kPhoenixTurns, 0.0f, id, const_cast<sPhoenixTurns*>(&kFlutter));
        m_phoenix.lastFlutter = SceneClock();
        return true;
    case kPhoenixSwish:
        // A swish is skipped while the phoenix is busy, but the next one is posted below either
        // way, or the loop would end here.
        if (m_phoenix.busy == 0) {
            m_phoenix.busy = 2;
            const sPhoenixTurns* turns = randomInt(0, 100) < 80 ? &kGentleSwish : &kStrongSwish;
            PostStep(kPhoenixTurns, 0.0f, 37, const_cast<sPhoenixTurns*>(turns));
        }
        PostStep(kPhoenixSwish, randomFloat(4.0f, 6.0f));
        return true;
    case kPhoenixTurns: {
        const sPhoenixTurns* turns = TurnsOf(data);
        if (!turns) {
            ReportMissingData(__LINE__);
            return true;
        }
        // Spreads the sequence over time, with each turn starting as the previous one ends. The
        // gentle swish has turns at 0, 0.2, 0.5 and 0.75 s and its rest at 1.05 s. Here param is
        // the component to turn, and it travels on with each turn.
        float t = 0.0f;
        for (int i = 0; i < turns->count; ++i) {
            PostStep(kPhoenixTurn, t, param, const_cast<sPhoenixTurn*>(&turns->entries[i]));
            t += turns->entries[i].seconds;
        }
        // The rest step copies its param into busy, so this 0 frees the phoenix for the next
        // movement.
        PostStep(kPhoenixRest, t, 0);
        return true;
    }
    case kPhoenixTurn: {
        const sPhoenixTurn* turn = TurnOf(data);
        if (!turn) {
            ReportMissingData(__LINE__);
            return true;
        }
        TurnAboutBy(param, kPhoenixPivot[0], kPhoenixPivot[1], turn->degrees, turn->seconds, 113);
        return true;
    }
    case kPhoenixRest: m_phoenix.busy = param; return true;
    default: return false;
    }
}

// --- Per frame ---

void cScene5::WaveTails(float t)
{
    const float w = kTwoPi * t;
    if (cMesh* tail = m_ambience->phoenixTail.GetMesh()) {
        // Two slow waves with periods of 3.7 s and 5 s are multiplied, so the strength varies
        // irregularly between 0.00005 and 0.00015. At d = 10 the tail thus moves by at most 0.0015
        // world units.
        const float g = (0.5f * std::sin(w / 3.7f) + 0.5f) * (0.5f * std::sin(w / 5.0f) + 0.5f) * 0.0001f + 0.00005f;
        for (int i = 7; i < cMeshGrid32::kSize; ++i) {
            const float d = static_cast<float>(i - 7);
            const float offset = std::sin(d * 0.045f * kTwoPi + 0.5f * w) * d * g;
            for (int j = 0; j < cMeshGrid32::kSize; ++j) {
                const plat::Vec3& rest = m_ambience->phoenixTail.GetVertex(i, j);
                tail->SetVertex(i, j, rest.x + offset, rest.y, rest.z);
            }
        }
    }
    // The divisors are periods in seconds, the frequencies are waves per grid index and the phases
    // are fractions of a full turn. They differ so that the three tails do not swing in step.
    static const float divisors[3] = {1.4f, 1.7f, 1.51f};
    static const float frequencies[3] = {0.037f, 0.037f, 0.045f};
    static const float phases[3] = {0.2f, 0.3f, 0.4f};
    const float u = (0.5f * std::sin(w / 3.8f) + 0.5f) * 0.00005f + 0.0001f;
    for (int k = 0; k < 3; ++k) {
        cMesh* tail = m_ambience->birdFTails[k].GetMesh();
        if (!tail)
            continue;
        for (int i = 7; i < cMeshGrid32::kSize; ++i) {
            const float d = static_cast<float>(i - 7);
            const float offset = std::sin((d * frequencies[k] + phases[k]) * kTwoPi + w / divisors[k]) * d * u;
            for (int j = 0; j < cMeshGrid32::kSize; ++j) {
                const plat::Vec3& rest = m_ambience->birdFTails[k].GetVertex(i, j);
                tail->SetVertex(i, j, rest.x + offset, rest.y, rest.z);
            }
        }
    }
}

void cScene5::Update()
{
    const float t = SceneClock();
    static constexpr sSwayRow kTrees[2] = {{kLocation, 14, -150, 760, 3.7f, 0.0f, 0.16f},
                                           {kLocation, 15, 612, 171, 4.4f, 0.0f, 0.2f}};
    SwayComponents(kTrees, t, [this](int, int id) { return GetSceneComponent(id); });
    const float a = 0.003f * std::sin(kTwoPi * t / 3.0f);
    // The three parts share one angle and one pivot, so they swing as a single piece.
    for (int id : {2058, 2059, 2060})
        if (iGUIComponent* c = GetSceneComponent(id))
            c->SetRotationAboutPivot(a, pixelToWorld(342, 185));
    // A fifth of the angle is enough here, because the pivot lies far off at y -800: 0.0006 rad
    // moves a point 1000 px away by about 0.6 px.
    for (int id : {3207, 3208, 3209})
        if (iGUIComponent* c = FindComponent(kFeederView, id))
            c->SetRotationAboutPivot(a / 5.0f, pixelToWorld(548, -800));
    if (m_ambience->ovenRipple.GetMesh())
        m_ambience->ovenRipple.UpdateLongWave();
    WaveTails(t);
    if (cMesh* gnome = m_ambience->gnomeGrid.GetMesh()) {
        const float b = 0.5f * std::sin(kTwoPi * t / 3.5f) + 0.5f;
        // Only this patch of three by four vertices moves. Since b runs from 0 to 1, x shifts by
        // up to 0.002 from rest, while z is set outright to 0.03 * b and ignores the rest depth.
        for (int i = 17; i <= 19; ++i)
            for (int j = 12; j <= 15; ++j) {
                const plat::Vec3& rest = m_ambience->gnomeGrid.GetVertex(i, j);
                gnome->SetVertex(i, j, rest.x + 0.002f * b, rest.y, 0.03f * b);
            }
    }
    for (cVFXFloatingParticle& leaf : m_ambience->leaves)
        leaf.Tumble(t);
    m_videos[kGreetingClipVideo].Update();
}
