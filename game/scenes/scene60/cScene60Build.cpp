// How the box's group is built.
#include "game/scenes/scene60/cScene60.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/sRenderStates.h"

#include <string>

using S = cScene60;

namespace {

constexpr int kLayer = 0;
// Left edges in pixels of the seven slots, 86 or 87 apart. CellPoint puts its two points beyond
// the ends 87 pixels further out, so a change of spacing here has to be matched there.
constexpr int kSlotX[cScene60Rows::kSlots] = {202, 289, 375, 462, 548, 635, 722};
constexpr int kLowerRowY = 336;
// The upper belt stands this far above the lower one: 336 - 286 puts its cards at pixel 50. The
// two masks in BuildCards, at 337 and 51, keep the same distance.
constexpr int kRowOffsetPixels = 286;

// The window under its id in the table of the box (the builder counts ids of its own).
template <class T>
T* Named(T* component, int id)
{
    // Null passes straight through, so a builder call can be wrapped here and the result tested
    // once by the caller.
    if (component)
        component->SetId(id);
    return component;
}

// One arrow of the belts: where its picture lies, which private step a press sends and with which
// tag. The hit rectangle is in world units and is read only when pictureHit is false.
struct sArrow {
    const wchar_t* file;
    int x;
    int y;
    int step;
    int tag;
    bool pictureHit;
    sWorldRect hit;
};
// The order fixes the ids: entry i becomes picture 127 + i and button 133 + i. Tags 3 and 2 are
// kUp and kDown of the card code. The up arrow goes to kUpperButton as well, because that handler
// covers both moves between the belts.
constexpr sArrow kArrows[6] = {
    {L"arrow_up.png", 495, 258, S::kUpperButton, 3, false, {-0.0233f, 0.1932f, 0.0654f, 0.1045f}},
    {L"arrow_right.png", 838, 114, S::kUpperButton, -1, false, {0.5285f, 0.3932f, 0.6367f, 0.2503f}},
    {L"arrow_left.png", 89, 114, S::kUpperButton, 1, false, {-0.6037f, 0.3841f, -0.4924f, 0.2548f}},
    {L"arrow_down.png", 495, 316, S::kUpperButton, 2, true, {}},
    {L"arrow_right.png", 838, 405, S::kLowerButton, -1, false, {0.53f, -0.0474f, 0.6322f, -0.1842f}},
    {L"arrow_left.png", 89, 405, S::kLowerButton, 1, false, {-0.6037f, -0.0579f, -0.4924f, -0.1917f}},
};

} // namespace

// Builds the windows of the group, then hides what the record says is not reached yet. The slots
// and the row offset are worked out before BuildCards runs, since the cards are created at the
// first slot.
void cScene60::BuildWindows()
{
    AddSceneGroup(kBox);
    cSceneBuilder* b = MakeBuilder(kBox, kBoxLeft, kLayer);
    if (!b)
        return;
    for (int i = 0; i < cScene60Rows::kSlots; ++i)
        m_slots[static_cast<std::size_t>(i)] = pixelToWorld(kSlotX[i], kLowerRowY);
    // Kept as a world height so that CellPoint can derive the upper belt from the lower one;
    // m_slots holds the lower belt only.
    m_rowOffset = pixelSizeToWorld(0, kRowOffsetPixels).y;

    BuildBox(*b);
    BuildCards(*b);
    BuildArrows(*b);

    if (cWindow* recipe = Named(b->AddImage(L"recipe.png", pixelToWorld(-108, -4)), kRecipe)) {
        recipe->SetHoverEvent(EVT_CURSOR_HAND);
        recipe->SetClickEvent(GetPrivateEvent(kRecipeClick));
        SetHitQuadOf(recipe, {-0.1827f, 0.4157f}, {-0.4353f, -0.06089f}, {-0.8728f, 0.1165f}, {-0.3571f, 0.4247f},
                     false);
        // Sparkles are handed over by address, one entry of m_sparkles per object: 0 handle, 1
        // socket, 2 recipe, 3 tray, 4 key half. Reusing an index would make two objects share one
        // sparkle.
        b->StartSparkleAt(&m_sparkles[2], -0.4849f, 0.1646f, kRecipe);
    }
    // Starts fully transparent; the steps set up in BuildRoomLight fade it up and down.
    if (cWindow* light = Named(b->AddBlendedImageSized(L"room_light.jpg", pixelToWorld(-131, -3), 1286, 671), kRoomLight))
        light->SetAlpha(0.0f);

    // The video window is made only while this bit is unset, so later lookups of kAdvisorVideo can
    // come back null.
    if (!GetBit(kBitAdvisor)) {
        sVideoDesc advisor;
        advisor.windowId = kAdvisorVideo;
        advisor.dialogueId = kAdvisorDialogue;
        advisor.soundFile = L"on_box_click_advisor_audio.ogg";
        advisor.videoFile = L"on_box_click_advisor_video.ogv";
        advisor.textureName = L"scene60_fey_video";
        advisor.position = {0.0f, 0.0f};
        AddBuilderVideo(b, advisor);
        // Only the HUD's dialogue frame shows its picture.
        if (iGUIComponent* w = At(kAdvisorVideo)) {
            const Vec2 away = pixelSizeToWorld(2048, 2048);
            const Vec2 at = *w->GetPosition();
            w->SetPosition({at.x + away.x, at.y - away.y});
        }
    }

    // Until the three slides are in, the open box and its rows are out of sight.
    if (!GetBit(kBitLive)) {
        // One call covers ids 110 to 132: the left half of the open box, belt backs, compartment,
        // cards, masks, ornaments, shine and arrow pictures. The corner masks and the right half
        // have ids outside that run and need calls of their own. A new window of the open box must
        // fall into one of these ranges.
        ShowRange(kOpenedLeft, kFirstArrow + 5, false);
        ShowRange(kFirstCornerMask, kLastCornerMask, false);
        ShowRange(kOpenedRight, kOpenedRight, false);
        // The buttons are only disabled, since their alpha of 0 already keeps them out of sight.
        EnableRange(kFirstButton, kLastButton, false);
    }
}

// Builds the closed box with its crank and the two click areas, then the opened box over the same
// place. Both sets are made on every call; visibility is settled by the hide calls here and the
// ranges at the end of BuildWindows.
void cScene60::BuildBox(cSceneBuilder& b)
{
    Named(b.AddImage(L"box1.jpg", pixelToWorld(-128, 0)), kBoxLeft);
    Named(b.AddImage(L"box2.jpg", pixelToWorld(896, 0)), kBoxRight);
    Named(b.AddImage(L"knob_sh_right.png", pixelToWorld(447, 538)), kKnobShadowRight);
    Named(b.AddImage(L"knob_sh_left.png", pixelToWorld(385, 538)), kKnobShadowLeft);
    SetLinearFilter(Named(b.AddImage(L"knob_right.png", pixelToWorld(531, 534)), kKnobRight));
    SetLinearFilter(Named(b.AddImage(L"knob_left.png", pixelToWorld(382, 534)), kKnobLeft));
    Named(b.AddImageCentred(L"guards.png", {0.0143f, -0.315f}), kGuards);
    HideComponent(Named(b.AddImage(L"knob_p2.png", pixelToWorld(486, 446)), kKnobPlate));
    HideComponent(Named(b.AddImage(L"knob_mask.png", {-0.0383f, -0.0413f}), kKnobMask));
    Named(b.AddBlendedImageSized(L"box_shine.jpg", pixelToWorld(6, -84), 1024, 1024), kShine);

    if (cWindow* handle = Named(b.AddImageCentred(L"handle.png", {0.0173f, -0.3466f}), kHandle)) {
        // Shifts the handle 4 pixels left and 34 up from the centre it was created at.
        const Vec2 by = pixelSizeToWorld(-4, 34);
        const Vec2 c = handle->GetCentre();
        handle->SetCentre({c.x + by.x, c.y + by.y});
        handle->SetPressEvent(GetPrivateEvent(kCrankPress));
        handle->SetHoverEvent(EVT_CURSOR_HAND);
        handle->SetDragOverEvent(EVT_CURSOR_HAND);
        handle->SetHitRect({-0.1045f, -0.1857f, 0.127f, -0.3345f}, false);
        b.StartSparkleAt(&m_sparkles[0], 0.0128f, -0.2849f, kHandle);
        // Fully wired but hidden and disabled, so it takes no press until both flags are set
        // again.
        handle->SetVisible(false);
        handle->SetEnabled(false);
    }
    if (cHotlink* socket = b.AddHotlink({kSocket, 0.0f, 1.6f, 0.7f, EVT_CURSOR_GEARS, -0.7525f, 0.3706f})) {
        socket->SetClickEvent(GetPrivateEvent(kSocketClick));
        socket->SetEventTag(kItemTargetTag);
        SetHitQuadOf(socket, {-0.09096f, 0.3691f}, {-0.4819f, -0.3195f}, {0.7014f, -0.303f}, {0.6969f, 0.3661f},
                     false);
        b.StartSparkleAt(&m_sparkles[1], 0.0083f, -0.2368f, kSocket);
    }
    if (cHotlink* tray = b.AddHotlink({kTray, 0.0f, 1.31f, 0.85f, EVT_CURSOR_GEARS, -0.6352f, 0.551f})) {
        tray->SetClickEvent(GetPrivateEvent(kTrayClick));
        tray->SetEventTag(kItemTargetTag);
        b.StartSparkleAt(&m_sparkles[3], -0.112f, 0.3105f, kTray);
        // Starts disabled, and StartCardPuzzle disables it again once the card puzzle begins.
        tray->SetEnabled(false);
    }

    Named(b.AddImage(L"opened_box_1.jpg", pixelToWorld(-128, 0)), kOpenedLeft);
    Named(b.AddImage(L"opened_box_2.jpg", pixelToWorld(896, 0)), kOpenedRight);
    for (const auto& [id, y] : {std::pair{kRowBackLower, 338}, std::pair{kRowBackUpper, 53}})
        if (cWindow* back = Named(b.AddImage(L"low_back.png", pixelToWorld(15, y)), id))
            ApplyRenderStates(*back, kRenderLaidOverWrapped);
    // Stays hidden until SlideAway shows it, just before the solved row moves off it.
    HideComponent(Named(b.AddImage(L"reward_compartment.png", pixelToWorld(273, 334)), kCompartment));
    SharedSceneTexture(GetTextures(), L"data/Inventory/garden_gate_key_half_2_big.png");
    b.AddSparklingPickUp(
        {kKeyHalf, L"garden_key_in_scene.png", &m_sparkles[4], pixelToWorld(366, 337), GetPrivateEvent(kTakeKey)});
}

// The first pass makes the cards, the second their glows from the same pictures. Card 3 gets
// window 116 and glow 425, both from card3.png. All are created at the first slot; PlaceCards or
// DealCard gives the cards their real places later.
void cScene60::BuildCards(cSceneBuilder& b)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 1; k <= cScene60Rows::kCards; ++k) {
            const std::wstring file = L"card" + std::to_wstring(k) + L".png";
            cWindow* w = Named(b.AddImage(file.c_str(), m_slots[0]), pass == 0 ? 113 + k : 422 + k);
            if (!w)
                continue;
            SetLinearFilter(w);
            if (pass == 0) {
                // The natural size must be read here, before any scaling, because ScaleCardTo and
                // PlaceCards measure against it.
                m_cardSize[static_cast<std::size_t>(k)] = *w->GetSize();
            } else {
                // Invisible until GlowNext centres it on its card and fades it.
                w->SetAlpha(0.0f);
                ApplyRenderStates(*w, kRenderAddedClamped);
            }
        }
    Named(b.AddImage(L"lower_cards_mask.png", pixelToWorld(15, 337)), kMaskLower);
    Named(b.AddImage(L"lower_cards_mask.png", pixelToWorld(15, 51)), kMaskUpper);
    Named(b.AddImage(L"box_ornaments.png", pixelToWorld(15, -160)), kOrnaments);
    // Names, centres and ids 226 to 229 run in the same order, so an entry moved in one array must
    // move in the other.
    const wchar_t* masks[4] = {L"upper_left_mask.png", L"upper_right_mask.png", L"lower_left_mask.png",
                               L"lower_right_mask.png"};
    const Vec2 centres[4] = {{-0.5285f, 0.3135f}, {0.5661f, 0.309f}, {-0.5225f, -0.1225f}, {0.5616f, -0.109f}};
    for (int i = 0; i < 4; ++i)
        Named(b.AddImageCentred(masks[i], centres[i]), kFirstCornerMask + i);
    HideComponent(Named(b.AddBlendedImageSized(L"opened_box_shine.jpg", pixelToWorld(12, -197), 1024, 1024),
                        kOpenedShine));
}

// Makes every arrow twice at the same place: a plain picture, and a transparent copy that takes
// the mouse and is lit through its alpha by Highlight.
void cScene60::BuildArrows(cSceneBuilder& b)
{
    for (int i = 0; i < 6; ++i)
        Named(b.AddImage(kArrows[i].file, pixelToWorld(kArrows[i].x, kArrows[i].y)), kFirstArrow + i);
    for (int i = 0; i < 6; ++i) {
        const sArrow& a = kArrows[i];
        cWindow* w = Named(b.AddImage(a.file, pixelToWorld(a.x, a.y)), kFirstButton + i);
        if (!w)
            continue;
        w->SetAlpha(0.0f);
        ApplyRenderStates(*w, kRenderAddedClamped);
        SetLinearFilter(w);
        w->SetEnterEvent(GetPrivateEvent(kButtonEnter));
        w->SetLeaveEvent(GetPrivateEvent(kButtonLeave));
        w->SetHoverEvent(EVT_CURSOR_FINGER);
        w->SetDragOverEvent(EVT_CURSOR_FINGER);
        w->SetPressEvent(GetPrivateEvent(a.step));
        w->SetEventTag(a.tag);
        // The down arrow keeps its picture's own hit area; its empty rectangle in the table is not
        // applied.
        if (!a.pictureHit)
            w->SetHitRect(a.hit, false);
    }
}

void cScene60::BuildRoomLight()
{
    // m_roomLight outlives a visit, so a second call would append the same four steps again.
    if (m_roomLightBuilt)
        return;
    m_roomLightBuilt = true;
    struct sLight {
        float alpha;
        float seconds;
        float next;
    };
    // Each row's third value, handed back to the player, is longer than its fade: 5.0 against 2.0
    // seconds in the first, 4.0 against 3.0 in the last.
    static constexpr sLight kLight[4] = {{0.6f, 2.0f, 5.0f}, {0.3f, 2.5f, 6.0f}, {0.5f, 1.0f, 3.0f}, {0.1f, 3.0f, 4.0f}};
    for (int i = 0; i < 4; ++i)
        m_roomLight.AddStep({[this](int step, int) {
                                 const sLight& l = kLight[step];
                                 // The window is looked up by id at every step instead of being
                                 // captured, as the steps stay while the windows are built anew.
                                 FadeComponent(At(kRoomLight), -1.0f, l.alpha, l.seconds);
                                 return l.next;
                             },
                             i, 0});
    OwnSequencePlayer(&m_roomLight);
}
