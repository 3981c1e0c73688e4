/*
 * Fills three HUD groups with windows, texts and buttons: the book, its missing-figures notice and
 * the collectibles tip. Each part goes through a cHudGroupMaker bound to one group and is skipped
 * when that group is absent or already holds components, so calling Build again adds no
 * duplicates. Clicks are wired as event ids, which leaves page turning and closing to whoever
 * handles those events. Page contents start fully transparent and without a picture or text.
 */
#include "game/hud/cCollectiblesBuilder.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cCollectibleFoundAnimation.h"
#include "game/hud/cCollectiblesBook.h"
#include "game/hud/cHudGroupMaker.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/hudRecords.h"

namespace {

// Copies the maker's rectangle field by field into the type that SetHitRect takes.
sWorldRect PixelRect(float left, float top, float right, float bottom)
{
    const HudRect r = PxRect(left, top, right, bottom);
    return {r.left, r.top, r.right, r.bottom};
}

// Transparency comes from alpha alone; the visible flag is left as the maker set it. The result is
// null when the maker returns no window, so callers that go on to configure it must check.
cWindow* Hidden(cHudGroupMaker& make, int id)
{
    cWindow* w = make.Empty(id);
    if (w)
        w->SetAlpha(0.0f);
    return w;
}

} // namespace

void cCollectiblesBuilder::Build()
{
    BuildBook();
    BuildMissingNotice();
    BuildTip();
}

void cCollectiblesBuilder::BuildBook()
{
    cHudGroupMaker make(cCollectiblesBook::kGroup, m_textures);
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    if (cWindow* dark = make.Cover(cCollectiblesBook::kDark, 0, 0.8f))
        dark->SetClickEvent(EVT_CLOSE_COLLECTIBLES);
    // The window has no picture to take a size from, so its hit area is given explicitly: 987 by
    // 629 pixels. Unlike the dark cover, it gets no click event.
    if (cWindow* background = make.Empty(cCollectiblesBook::kBackground))
        background->SetHitRect(PixelRect(19, 63, 1006, 692), false);
    if (cButton* left = make.ButtonAtCentre(cCollectiblesBook::kLeft, L"data/razavo/left0.png",
                                            L"data/razavo/left1.png", L"data/razavo/left2.png", 70.0f, 371.0f))
        left->SetClickEvent(EVT_COLLECTIBLES_PAGE_LEFT);
    if (cButton* right = make.ButtonAtCentre(cCollectiblesBook::kRight, L"data/razavo/right0.png",
                                             L"data/razavo/right1.png", L"data/razavo/right2.png", 962.0f, 374.0f))
        right->SetClickEvent(EVT_COLLECTIBLES_PAGE_RIGHT);
    Hidden(make, cCollectiblesBook::kStoryPicture);
    // Created without text at the origin, then moved by its centre: the 310 by 512 box around
    // (728, 325) spans x 573 to 883 and y 69 to 581.
    if (cText* story = make.Text(cCollectiblesBook::kStoryText, 101013, 21, 0.0f, 0.0f, 310.0f, 512.0f, nullptr)) {
        story->SetCentre(Px(728.0f, 325.0f));
        story->SetColourBytes(81, 59, 49);
        story->SetAlpha(0.0f);
    }
    Hidden(make, cCollectiblesBook::kGlow);
    // An empty window again, so the 637 by 428 pixel area that reacts to hovering and clicking is
    // set by hand.
    if (cWindow* missing = Hidden(make, cCollectiblesBook::kNotAvailable)) {
        missing->SetHitRect(PixelRect(186, 139, 823, 567), false);
        missing->SetHoverEvent(EVT_CURSOR_ZOOM);
        missing->SetClickEvent(EVT_COLLECTIBLES_MISSING);
    }
    for (int id : {cCollectiblesBook::kCount, cCollectiblesBook::kLeaves, cCollectiblesBook::kInsect})
        Hidden(make, id);
    // The frame's button posts the same event as a click on the dark cover, so both ways out share
    // one handler.
    make.Frame(1012, 660, 12232, 512.0f, 366.0f, EVT_CLOSE_COLLECTIBLES);
}

void cCollectiblesBuilder::BuildMissingNotice()
{
    cHudGroupMaker make(cCollectiblesBook::kMissingNotice, m_textures);
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    make.Notice(0.6f, 385.0f, 397.0f, EVT_COLLECTIBLES_MISSING_CLOSE, 344.8f, 285.3f, 332.6f, 133.0f, 101007,
                L"razavomissing", 468, 238, 12232);
}

void cCollectiblesBuilder::BuildTip()
{
    cHudGroupMaker make(cCollectibleFoundAnimation::kTipGroup, m_textures);
    if (!make.Group() || make.Group()->GetComponentCount() > 0)
        return;
    // Fully transparent and given no click event here; the tip's close event is attached to the
    // frame below.
    make.Cover(99, 1, 0.0f);
    make.WindowAtCentre(100, L"data/UI/uigenericmenubg.png", 512.0f, 384.0f);
    make.WindowAtTopLeft(1, L"data/UI/razavo.png", 484.0f, 396.0f);
    if (cText* text = make.Text(2, 101004, 21, 311.0f, 249.0f, 399.0f, 200.0f, UIText(L"snooptip1"))) {
        text->SetColourBytes(218, 201, 156);
        text->SetShadow(0.75f, PxSize(1.0f, 1.0f), 0xFF000000u, {1.0f, 1.0f});
    }
    // The 256 by 64 title is placed by its centre as well, and so covers x 387 to 643 and y 205 to
    // 269.
    if (cText* title = make.Text(3, 101008, 21, 0.0f, 0.0f, 256.0f, 64.0f, UIText(L"snooptip0"))) {
        title->SetCentre(Px(515.0f, 237.0f));
        title->SetColourBytes(8, 16, 18);
        title->SetOutline(0.6f, 1, packColorBytes(255, 136, 145, 141));
    }
    make.Frame(480, 260, 12232, 512.0f, 384.0f, EVT_COLLECTIBLE_TIP_CLOSE, true);
}
