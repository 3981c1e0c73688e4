// How the lock's group is built.
#include "game/scenes/scene58/cScene58.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sRenderStates.h"

#include <string>

using S = cScene58;

namespace {

constexpr int kLayer = 1000;
constexpr const wchar_t* kSparkleTexture = L"data/ui/tolv_sparkle.png";
constexpr const wchar_t* kSmokeTexture = L"data/ui/smoke32.dds";
constexpr const wchar_t* kEmitterPaths = L"data/scene58/emitter.txt";

// Top-left corners in scene pixels, in disc index order. BuildDiscs uses each pair twice, for the
// disc and for the glow over it.
constexpr int kDiscPixels[cScene58Discs::kDiscs][2] = {{155, 20}, {381, 17}, {610, 18},
                                                      {266, 219}, {498, 219}, {381, 419}};

// A point of the weight's hit quad: pixels right and down from its top-left corner.
Vec2 Below(const Vec2& topLeft, float px, float py)
{
    // One pixel's width in world units serves both axes, and y is subtracted because world y grows
    // upwards. So Below(at, 64, 70) lies 64 units right of the corner and 70 down.
    const float unit = pixelSizeToWorld(1, 1).x;
    return {topLeft.x + px * unit, topLeft.y - py * unit};
}

} // namespace

// The builder hands out running ids from kBackground, so the order of the calls below fixes the
// window ids that the constants in cScene58 name. The ring and the dark patch bring their own ids
// and use up none of the running ones. An image added or moved here shifts the ids of those after
// it.
void cScene58::BuildWindows()
{
    AddSceneGroup(kLock);
    cSceneBuilder* b = MakeBuilder(kLock, kBackground, kLayer);
    if (!b)
        return;
    b->AddImage(L"back.jpg", pixelToWorld(4, -128));

    SharedSceneTexture(GetTextures(), L"data/Inventory/ring_big.png");
    // Disabled from the start, so that the ring takes no click while the closed lock still lies
    // over it.
    if (cWindow* ring = b->AddSparklingPickUpWithPoint(
            {kRing, L"reward.png", &m_ringSparkle, -0.0053f, 0.1286f, pixelToWorld(254, 50), GetPrivateEvent(kTakeRing)}))
        ring->SetEnabled(false);

    if (cHotlink* patch = b->AddHotlink({kDarkPatch, 0.0f, 1.278f, 1.108f, -1, -0.6352f, 0.5616f}))
        patch->SetColour(0.0f, 0.0f, 0.0f);

    SetFilterOf(b->AddImageCentred(L"center_piece_1.png", {-0.0098f, 0.1902f}), 2);
    SetFilterOf(b->AddImage(L"center_piece_2.png", {-0.1391f, 0.2263f}), 2);
    SetFilterOf(b->AddImage(L"center_piece_3.png", {-0.05638f, 0.2263f}), 2);
    // The metal parts go in from 3 down to 1, as kMetal3 is 104 and kMetal1 is 106.
    SetFilterOf(b->AddImage(L"metal_part_3.png", pixelToWorld(173, -69)), 2);
    SetFilterOf(b->AddImage(L"metal_part_2.png", pixelToWorld(92, -3)), 2);
    SetFilterOf(b->AddImage(L"metal_part_1.png", pixelToWorld(260, -23)), 2);
    SetFilterOf(b->AddImage(L"back_over_a.png", pixelToWorld(-128, 0)), 2);
    SetFilterOf(b->AddImage(L"back_over_b.png", pixelToWorld(896, 0)), 2);

    // Discs and glows take 109 to 120 and weights 121 to 141, which leaves 142 and 143 for the two
    // shadows. cScene58Discs relies on 109 and 121 as its first ids.
    BuildDiscs(*b);
    BuildWeights(*b);

    b->AddImageSized(L"shadow.png", {-0.7345f, 0.5781f}, 1004, 768);
    HideComponent(b->AddImageSized(L"shadow_solved.png", {-0.7285f, 0.5736f}, 989, 768));

    BuildEmitters();
}

// Adds the six pictures in two passes: the discs themselves, then the same pictures at the same
// places as glows. Disc d and its glow are thus always six ids apart, as 109 and 115 are for disc
// 0.
void cScene58::BuildDiscs(cSceneBuilder& b)
{
    iGUIComponent* discs[cScene58Discs::kDiscs] = {};
    for (int pass = 0; pass < 2; ++pass)
        for (int d = 0; d < cScene58Discs::kDiscs; ++d) {
            const std::wstring file = L"puzzle_piece_" + std::to_wstring(d + 1) + L".png";
            cWindow* w = b.AddImage(file.c_str(), pixelToWorld(kDiscPixels[d][0], kDiscPixels[d][1]));
            if (pass == 0)
                discs[d] = w;
            else if (w) {
                // A glow starts fully transparent, and added blending lets it brighten the disc
                // below as its alpha rises. The discs' enter and leave events set below ask for
                // that.
                w->SetAlpha(0.0f);
                ApplyRenderStates(*w, kRenderAddedClamped);
            }
        }
    for (iGUIComponent* disc : discs) {
        if (!disc)
            continue;
        // The mouse counts as over a disc by the picture's own pixels, not by the window's
        // rectangle.
        disc->SetPixelHitTest(true, 0.0f);
        disc->SetHoverEvent(EVT_CURSOR_FINGER);
        disc->SetDragOverEvent(EVT_CURSOR_FINGER);
        disc->SetEnterEvent(GetPrivateEvent(kGlowOn));
        disc->SetLeaveEvent(GetPrivateEvent(kGlowOff));
        disc->SetEnabled(false);
        disc->SetFilter(2);
        // The scene steps their turns itself, before it puts the weights on them.
        if (cGUITransform* t = TransformOf(disc))
            t->SetAutoUpdate(false);
    }
}

// Weight k gets window 121 + k, the id cScene58Discs computes for it. The windows are made at the
// origin, since their places follow from the slots and the discs' rotation.
void cScene58::BuildWeights(cSceneBuilder& b)
{
    for (int k = 0; k < cScene58Discs::kWeights; ++k) {
        cWindow* w = b.AddImageSized(L"weight.png", {0.0f, 0.0f}, 32, 64);
        if (!w)
            continue;
        const Vec2 at = *w->GetPosition();
        // The corners run clockwise from the top left. The quad is 32 pixels wide at the top like
        // the picture, but 96 wide at the bottom (from -32 to 64) and 6 pixels deeper than the
        // picture's 64.
        w->SetHitQuad(Below(at, 0, 0), Below(at, 32, 0), Below(at, 64, 70), Below(at, -32, 70), true);
        w->SetHoverEvent(EVT_CURSOR_HAND);
        w->SetDragOverEvent(EVT_CURSOR_HAND);
        w->SetPressEvent(GetPrivateEvent(kPickUp));
    }
}

// Makes one emitter that follows a path from the scene's path file: path 0 sparkles, the other
// paths smoke. Returns null when there is no GUI or the emitter cannot be added.
cEmitter* cScene58::AddPathEmitter(int id, int path)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitterP* e = gui ? gui->AddEmitterP(GetGroupId(kLock)) : nullptr;
    if (!e)
        return nullptr;
    const bool sparkle = path == 0;
    cTexture* texture = SharedSceneTexture(GetTextures(), sparkle ? kSparkleTexture : kSmokeTexture);
    if (sparkle) {
        e->Init(kLayer, id, texture, {1.0f, 2.0f}, {0.01f, 0.01f}, {0.02f, 0.02f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                {0.2f, 0.8f}, 0.75f, 20, 0, 0, {255.0f, 255.0f}, {215.0f, 215.0f}, {0.0f, 0.0f}, 256);
        e->SetAlpha(0.5f);
    } else {
        // For path 3 the sideways parts of two settings change sign, 0.008 to -0.008 and 0.012 to
        // -0.012, while the vertical parts stay as they are.
        const float side = path == 3 ? -1.0f : 1.0f;
        e->Init(kLayer, id, texture, {2.0f, 3.0f}, {0.04f, 0.02f}, {0.04f, 0.2f}, {0.008f * side, -0.01f},
                {0.012f * side, -0.03f}, {0.1f, 0.4f}, 0.75f, path == 3 ? 40 : 30, path == 3 ? 60 : 30, 0,
                {237.0f, 237.0f}, {201.0f, 201.0f}, {175.0f, 175.0f}, 256);
        e->SetAlpha(0.3f);
    }
    // The number picks the section of the shared path file: path 2 reads from "emitter2" on.
    const std::wstring marker = L"emitter" + std::to_wstring(path);
    e->LoadPath(kEmitterPaths, marker.c_str(), L"<end>");
    ApplyRenderStates(*e, kRenderLaidOverClamped);
    e->SetFilter(1);
    return e;
}

void cScene58::BuildEmitters()
{
    // Of the emitters made here, this is the one that is started at once.
    if (cEmitter* sparkle = AddPathEmitter(kSparkleEmitter, 0))
        sparkle->Start();
    cGUIManager* gui = cGUIManager::Instance();
    if (cEmitter* e = gui ? gui->AddEmitter(GetGroupId(kLock)) : nullptr) {
        e->Init(kLayer, kMouseEmitter, pixelSizeToWorld(2, 2), {0.0f, 0.0f},
                SharedSceneTexture(GetTextures(), kSparkleTexture), {1.5f, 2.0f}, {0.01f, 0.02f}, {0.01f, 0.02f},
                {-0.03f, -0.03f}, {0.03f, 0.03f}, {0.2f, 0.8f}, 0.75f, 10, 5, 0, {255.0f, 255.0f},
                {215.0f, 215.0f}, {50.0f, 50.0f}, 256);
        ApplyRenderStates(*e, kRenderLaidOverClamped);
        e->SetFilter(1);
        e->SetAlpha(1.0f);
        // Built now but left disabled and hidden until the scene needs it.
        e->SetEnabled(false);
        e->SetVisible(false);
    }
    // The id comes out equal to the path number: k = 2 gives 1 + 2 - 1 = 2. Ids 1 to 3 stay clear
    // of the sparkle's 0 and the mouse emitter's 4.
    for (int k = 1; k <= 3; ++k)
        AddPathEmitter(kDustEmitterFirst + k - 1, k);
}
