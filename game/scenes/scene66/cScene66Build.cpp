// How the niche's group is built: every window in drawing order, the four emitters among them.
#include "game/scenes/scene66/cScene66.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitterP.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sRenderStates.h"

#include <string>

using S = cScene66;

namespace {

constexpr int kLayer = 0;
constexpr const wchar_t* kSmallSmoke = L"data/ui/smoke32.dds";
constexpr const wchar_t* kLargeSmoke = L"data/ui/smoke128.dds";
constexpr const wchar_t* kEmitterPaths = L"data/scene66/emitter.txt";

// A picture's index is the chip's id less 124, and its set is that index divided by five, so the
// rows must stay in blocks of five in set order. Index 7 is chip 131, and (131 - 124) / 5 = 1 puts
// it in the spring set.
constexpr const wchar_t* kChipPictures[cScene66Chips::kChips] = {
    L"automn_leaf.png",        L"automn_acorn.png",          L"automn_umbrella.png",   L"automn_pumpkin.png",
    L"automn_grapes.png",      L"spring_shoes.png",          L"spring_butterfly.png",  L"spring_swiming_mask.png",
    L"spring_watermellon.png", L"spring_hat.png",            L"summer_chick.png",      L"summer_rabbit.png",
    L"summer_branch_flowers.png", L"summer_branch.png",      L"summer_flower.png",     L"winter_sledge.png",
    L"winter_presents.png",    L"winter_new_year.png",       L"winter_snow_wokie.png", L"winter_christmas_tree.png",
};

// The highlights of sets 0-3 in that order. The art names the spring and summer quarters the
// other way round: "highlight_summer.png" lights set 1 (the spring chips) and
// "highlight_spring.png" set 2 (the summer chips); the files keep their names.
struct sHighlight {
    const wchar_t* file;
    int x;
    int y;
};
constexpr sHighlight kHighlights[cScene66Chips::kSets] = {
    {L"highlight_automn.png", 117, 268},
    {L"highlight_summer.png", 452, 273},
    {L"highlight_spring.png", 444, -65},
    {L"highlight_winter.png", 118, -64},
};

// The emitter settings that differ from one emitter to the next; AddPathEmitter supplies those
// they share.
struct sPathEmitter {
    int id;
    const wchar_t* texture;
    Vec2 lifetime;
    Vec2 startSize;
    Vec2 endSize;
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fades;
    int rate;
    int burst;
    float red;
    float green;
    float blue;
    float alpha;
};
// A row's place here is the path number that BuildWindows passes to AddPathEmitter, so moving a
// row also needs the calls and the markers in the path file changed.
constexpr sPathEmitter kEmitters[4] = {
    {S::kOpeningDust, kSmallSmoke, {0.2f, 3.0f}, {0.005f, 0.09f}, {0.005f, 0.09f}, {-0.02f, -0.06f}, {0.02f, -0.07f},
     {0.2f, 0.8f}, 100, 50, 180.0f, 180.0f, 180.0f, 0.2f},
    {S::kDiscDust, kSmallSmoke, {3.0f, 4.0f}, {0.04f, 0.02f}, {0.04f, 0.3f}, {-0.007f, -0.03f}, {0.007f, -0.07f},
     {0.2f, 0.8f}, 90, 60, 150.0f, 150.0f, 150.0f, 0.25f},
    {S::kMotes, kSmallSmoke, {10.0f, 12.0f}, {0.012f, 0.012f}, {0.0001f, 0.0001f}, {-0.1f, -0.15f}, {0.1f, -0.15f},
     {0.0f, 0.8f}, 3, 2, 170.0f, 255.0f, 255.0f, 0.8f},
    {S::kHaze, kLargeSmoke, {4.0f, 6.0f}, {0.1f, 0.2f}, {0.1f, 0.2f}, {0.0f, -0.005f}, {0.0f, -0.015f}, {0.2f, 0.8f},
     45, 5, 100.0f, 228.0f, 255.0f, 0.15f},
};

Vec2 Plus(const Vec2& a, const Vec2& b)
{
    return {a.x + b.x, a.y + b.y};
}

} // namespace

// The calls below run from back to front, and the images are numbered in the same order from
// kNicheWall. Walls, rims and chip rows use up 100 to 183, so the socket's shadow falls on 184,
// the centre piece on 185 and the highlights on 188 to 191. An image added or moved in between
// shifts the later ids away from the header's constants. The reward and the emitters carry ids of
// their own.
void cScene66::BuildWindows()
{
    AddSceneGroup(kNiche);
    cSceneBuilder* b = MakeBuilder(kNiche, kNicheWall, kLayer);
    if (!b)
        return;
    b->AddImage(L"niche.jpg", pixelToWorld(24, -146));
    if (cWindow* reward = b->AddSparklingPickUp({kMazeStonePart, L"rew_item.png", &m_rewardSparkle,
                                                 pixelToWorld(275, 139), GetPrivateEvent(kTakeReward)})) {
        // The reward lies behind the disc from the start, so it must not take a click yet.
        reward->SetEnabled(false);
        reward->SetPixelHitTest(true, 0.0f);
    }
    b->AddImageSizedCentred(L"niche_inner_shadow.png", {0.0338f, 0.0308f}, 548, 548);
    SetLinearFilter(b->AddImage(L"upper_mask.png", pixelToWorld(22, 23)));
    SetLinearFilter(b->AddImage(L"lower_mask.png", pixelToWorld(20, 241)));
    // The slots have to be filled before the chips are built: until then Slot answers (0, 0) and
    // the whole disc would pile up on one point.
    m_chips.FillSlots();
    BuildChips(*b);
    b->AddImage(L"center_shadow.png", pixelToWorld(412, 231));
    AddPathEmitter(kOpeningDust, 0);
    if (cWindow* centre = b->AddImage(L"center_piece.png", pixelToWorld(278, 105))) {
        centre->SetVisible(false);
        SetLinearFilter(centre);
    }
    AddPathEmitter(kDiscDust, 1);
    b->AddImage(L"back1_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back1_b.png", pixelToWorld(896, 0));
    // Built in set order, so the highlight of set s has the id kHighlightFirst + s.
    for (const sHighlight& h : kHighlights)
        b->AddImage(h.file, pixelToWorld(h.x, h.y));
    // The motes and the haze run from the start, while the two dust emitters are created here
    // without being started.
    if (cEmitter* motes = AddPathEmitter(kMotes, 2))
        motes->Start();
    if (cEmitter* haze = AddPathEmitter(kHaze, 3))
        haze->Start();
    b->AddImage(L"back2_a.png", pixelToWorld(-128, 0));
    b->AddImage(L"back2_b.png", pixelToWorld(896, 0));
    BuildSocket(*b);
}

// Four separate passes give two things at once: the layers stack as whole sheets, so no chip's
// shadow falls over a neighbouring chip, and partners stay a fixed distance apart in id. Chip 130
// has its shadow at 110, its cover at 150 and its copy at 170.
void cScene66::BuildChips(cSceneBuilder& b)
{
    constexpr int n = cScene66Chips::kChips;
    for (int k = 0; k < n; ++k)
        b.AddImage(L"piece_shadow.png", Plus(m_chips.Slot(k), ShadowShift()));
    for (int k = 0; k < n; ++k) {
        cWindow* chip = b.AddImage(kChipPictures[k], m_chips.Slot(k));
        if (!chip)
            continue;
        chip->SetHoverEvent(EVT_CURSOR_FINGER);
        chip->SetDragOverEvent(EVT_CURSOR_FINGER);
        chip->SetPixelHitTest(true, 0.0f);
        chip->SetEnabled(false);
        chip->SetPressEvent(GetPrivateEvent(kChipPress));
        chip->SetClickEvent(GetPrivateEvent(kChipClick));
        chip->SetFilter(2);
    }
    for (int k = 0; k < n; ++k)
        b.AddImage(L"chip_mask.png", m_chips.Slot(k));
    // The copy is the chip's own picture laid over it with added colours. At alpha 0 it adds
    // nothing, and raising its alpha makes the chip glow. It also takes the enter and leave
    // events, so the glow steps receive the copy and not the chip.
    for (int k = 0; k < n; ++k) {
        cWindow* copy = b.AddImage(kChipPictures[k], m_chips.Slot(k));
        if (!copy)
            continue;
        copy->SetAlpha(0.0f);
        ApplyRenderStates(*copy, kRenderAddedClamped);
        copy->SetFilter(2);
        copy->SetEnterEvent(GetPrivateEvent(kGlowOn));
        copy->SetLeaveEvent(GetPrivateEvent(kGlowOff));
        copy->SetPixelHitTest(true, 0.0f);
        copy->SetEnabled(false);
    }
}

void cScene66::BuildSocket(cSceneBuilder& b)
{
    cHotlink* socket = b.AddHotlink({kSocket, 0.0f, 0.1f, 0.1f, EVT_CURSOR_GEARS, 0.0f, 0.0f});
    if (!socket)
        return;
    // The hit area is a diamond about 0.34 wide and 0.34 high, with its middle near (0.032,
    // 0.041); the sparkle below starts close to that point.
    SetHitQuadOf(socket, {-0.1376f, 0.0459f}, {0.0338f, -0.1301f}, {0.2022f, 0.0459f}, {0.0353f, 0.2112f}, true);
    socket->SetEventTag(kItemTargetTag);
    socket->SetClickEvent(GetPrivateEvent(kSocketClick));
    b.StartSparkleAt(&m_nicheSparkle, 0.0383f, 0.0413f, kSocket);
}

// The path number picks both the settings row and the block of the path file: path 2 reads
// kEmitters[2] and the marker "emitter2". It is not range-checked, so it must be 0 to 3. The
// answer is null when there is no GUI or no emitter could be added, and callers that start the
// emitter test for that.
cEmitter* cScene66::AddPathEmitter(int id, int path)
{
    cGUIManager* gui = cGUIManager::Instance();
    cEmitterP* e = gui ? gui->AddEmitterP(GetGroupId(kNiche)) : nullptr;
    if (!e)
        return nullptr;
    const sPathEmitter& d = kEmitters[path];
    e->Init(kLayer, id, SharedSceneTexture(GetTextures(), d.texture), d.lifetime, d.startSize, d.endSize,
            d.velocityMin, d.velocityMax, d.fades, 0.75f, d.rate, d.burst, 0, {d.red, d.red}, {d.green, d.green},
            {d.blue, d.blue}, 256);
    e->SetAlpha(d.alpha);
    const std::wstring marker = L"emitter" + std::to_wstring(path);
    e->LoadPath(kEmitterPaths, marker.c_str(), L"<end>");
    ApplyRenderStates(*e, kRenderLaidOverClamped);
    e->SetFilter(1);
    return e;
}
