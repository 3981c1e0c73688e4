/*
 * Fills the bag window, the recipe book and the bag-empty notice with their components. Build runs
 * one method per group, and each wraps its group in a cHudGroupMaker and leaves if that group is
 * missing or already holds components. The groups must therefore exist before Build is called, and
 * a second call adds nothing to a filled one. Clicks are wired purely as event ids, so the code
 * that reacts to them never has to know these components.
 */
#include "game/hud/cRecipePanelsBuilder.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudGroupMaker.h"
#include "game/hud/cRecipeBagWindow.h"
#include "game/hud/cRecipeBook.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"

namespace {

// The dark backdrop takes clicks along the screen edge and around the book in the middle.
constexpr float kBackdropOutline[][2] = {{240, 653}, {238, 462}, {128, 378},  {246, 283}, {243, 1},   {-127, 2},
                                         {-123, 760}, {1140, 763}, {1140, 7}, {883, 5},   {881, 170}, {775, 293},
                                         {894, 381}, {785, 465},  {778, 687}, {269, 680}};

void SetBackdropOutline(iGUIComponent* backdrop)
{
    // The first four points go in together through SetHitQuad, and the loop from index 4 appends
    // the other 12 of the 16. The table follows the outline from corner to corner, so a new point
    // has to be inserted between its neighbours, not at the end.
    const auto& p = kBackdropOutline;
    backdrop->SetHitQuad(Px(p[0][0], p[0][1]), Px(p[1][0], p[1][1]), Px(p[2][0], p[2][1]), Px(p[3][0], p[3][1]), true);
    for (size_t i = 4; i < std::size(kBackdropOutline); ++i)
        backdrop->AddHitPoint(Px(p[i][0], p[i][1]), true);
}

// Gives a window with alpha 0, or null when the maker returns none. It doesn't save the state
// itself: callers do that after adding their own settings.
cWindow* HiddenPicture(cHudGroupMaker& make, int id)
{
    cWindow* w = make.Empty(id);
    if (w) {
        w->SetFilter(2);
        w->SetAlpha(0.0f);
    }
    return w;
}

} // namespace

// The three steps don't depend on each other: a missing group skips its own panel and leaves the
// other two to be built.
void cRecipePanelsBuilder::Build()
{
    BuildBagWindow();
    BuildBook();
    BuildEmptyNotice();
}

void cRecipePanelsBuilder::BuildBagWindow()
{
    cHudGroupMaker make(cRecipeBagWindow::kGroup, m_textures);
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    if (cWindow* backdrop = make.Cover(cRecipeBagWindow::kBackdrop, 0, 0.65f)) {
        SetBackdropOutline(backdrop);
        // The backdrop and the close button below post the same event, so a click beside the bag
        // and a click on the button close it the same way.
        backdrop->SetClickEvent(EVT_BAG_WINDOW_CLOSE);
        backdrop->SaveState();
    }
    if (cWindow* picture = HiddenPicture(make, cRecipeBagWindow::kPicture)) {
        picture->SetPixelHitTest(true, 0.0f);
        picture->SetHoverEvent(EVT_CURSOR_ZOOM);
        picture->SetClickEvent(EVT_RECIPE_CLICK_PICTURE);
        picture->SaveState();
    }
    for (int id : {cRecipeBagWindow::kOtherPart, cRecipeBagWindow::kFull})
        if (cWindow* w = HiddenPicture(make, id))
            w->SaveState();
    if (cButton* close = make.ButtonAtCentre(cRecipeBagWindow::kClose, L"data/UI/border_close0.png",
                                             L"data/UI/border_close1.png", L"data/UI/border_close2.png", 804.0f,
                                             80.0f)) {
        // The button starts transparent like the pictures, and that is the state saved for it.
        close->SetAlpha(0.0f);
        close->SetClickEvent(EVT_BAG_WINDOW_CLOSE);
        close->SaveState();
    }
}

void cRecipePanelsBuilder::BuildBook()
{
    cHudGroupMaker make(cRecipeBook::kGroup, m_textures);
    cGUIMenu* group = make.Group();
    if (!group || group->GetComponentCount() > 0)
        return;
    if (cWindow* backdrop = make.Cover(cRecipeBook::kBackdrop, 0, 0.65f)) {
        backdrop->SaveState();
        SetBackdropOutline(backdrop);
        backdrop->SetClickEvent(EVT_RECIPE_BOOK_CLOSE);
    }
    for (int id : {101, 102}) {
        // With a height of 256, the bar placed at -128 reaches down to 128 and the one at 640
        // reaches 896. On a screen 768 high, half of each bar lies outside.
        cWindow* bar = make.WindowAtTopLeft(id, L"data/UI/topbar.png", -128.0f, id == 101 ? -128.0f : 640.0f);
        if (!bar)
            continue;
        bar->SetSize(PxSize(1280.0f, 256.0f));
        bar->AddAlphaMultiplier(0.45f, 0);
        if (id == 102)
            if (cGUITransform* t = bar->GetTransform())
                t->FlipTextureVertical();
    }
    for (int card = 0; card < cRecipeBook::kCardCount; ++card) {
        if (cWindow* w = HiddenPicture(make, card))
            w->SaveState();
    }
    // Moving card 15 first and card 0 last leaves card 0 in front, with each lower index above the
    // next higher one. Counting upwards would turn the stack round.
    for (int card = cRecipeBook::kCardCount - 1; card >= 0; --card)
        group->MoveComponentToFront(card);
    for (int id : {cRecipeBook::kPrevious, cRecipeBook::kNext}) {
        const bool previous = id == cRecipeBook::kPrevious;
        // Both arrows use the left-pointing pictures, and the next arrow is mirrored below. The 0,
        // 0 position is temporary: the real centre is set once the width has been cut to 82
        // percent.
        cButton* arrow = make.ButtonAtCentre(id, L"data/UI/uiscrollleft2x.png", L"data/UI/uiscrollleft12x.png",
                                             L"data/UI/uiscrollleft22x.png", 0.0f, 0.0f);
        if (!arrow)
            continue;
        const Vec2 size = *arrow->GetSize();
        arrow->SetSize({size.x * 0.82f, size.y});
        arrow->SetCentre(previous ? Px(226.4f, 380.0f) : Px(792.0f, 380.0f));
        arrow->SetFilter(2);
        if (!previous)
            if (cGUITransform* t = arrow->GetTransform())
                t->FlipTextureHorizontal();
        arrow->SetClickEvent(previous ? EVT_RECIPE_PAGE_PREVIOUS : EVT_RECIPE_PAGE_NEXT);
    }
    if (cButton* close = make.ButtonAtCentre(cRecipeBook::kClose, L"data/UI/border_close0.png",
                                             L"data/UI/border_close1.png", L"data/UI/border_close2.png", 810.7f,
                                             80.0f))
        close->SetClickEvent(EVT_RECIPE_BOOK_CLOSE);
    if (cText* title = make.Text(cRecipeBook::kTitle, 101013, 21, 0.0f, 0.0f, 256.0f, 64.0f, L"Recipe 1/6")) {
        title->SetCentre(Px(522.0f, 48.0f));
        title->SetColourBytes(218, 201, 156);
        title->SetShadow(0.75f, PxSize(1.0f, 1.0f), 0xFF000000u, {1.0f, 1.0f});
    }
}

void cRecipePanelsBuilder::BuildEmptyNotice()
{
    cHudGroupMaker make(cRecipeBook::kEmptyNotice, m_textures);
    // As in the other two builders, a filled group is left alone, or a repeated Build would add a
    // second notice.
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    make.Notice(0.8f, 385.0f, 397.0f, EVT_BAG_EMPTY_CLOSE, 344.8f, 285.3f, 332.6f, 133.0f, 101007, L"bagempty", 468,
                238, 512);
}
