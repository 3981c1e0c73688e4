/*
 * Shows the open recipes as a fanned stack of cards that is redrawn for each page. Opening and
 * page turning only set the page numbers and post the draw event; Draw then loads the pictures
 * needed and tweens the cards from the previous page to the current one. The current page lives in
 * the player's profile and the previous one in the book, so the previous must be set before a draw
 * is posted. Closing locks input until the backdrop has faded.
 */
#include "game/hud/cRecipeBook.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/hudRecords.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cRecipe.h"

#include <cwchar>

namespace {

constexpr const char* kSource = "cUICartridge";
// Reported when more recipes are open than the book has cards.
constexpr int kLineTooManyCards = 4331;

iGUIComponent* Part(int id)
{
    return PanelComponent(cRecipeBook::kGroup, id);
}

// 1 - (i - page) / 4: the card's place in the stack, 1 in front.
float StackPlace(int i, int page)
{
    // On page 2, card 2 gives 1, card 4 gives 0.5 and card 6 gives 0; card 1, already turned,
    // gives 1.25.
    return 1.0f - static_cast<float>(i - page) / 4.0f;
}

// Values out of range become 0, not the nearest bound: a turned card at 1.25 must vanish, not stay
// solid in front. This leaves the page's card and the three behind it visible.
float Clamped(float v)
{
    return v < 0.0f || v > 1.0f ? 0.0f : v;
}

// The old multiplier is removed first, so dimming an arrow twice does not make it fainter still. A
// dimmed arrow is also disabled.
void Dim(iGUIComponent* arrow, bool dimmed)
{
    if (!arrow)
        return;
    arrow->RemoveAlphaMultiplier(0);
    if (dimmed)
        arrow->AddAlphaMultiplier(0.25f, 0);
    arrow->SetEnabled(!dimmed);
}

// Points into the recipe's own texts, or is null when no part is held. The full picture is tested
// before the single parts, since either flag alone would match too.
const std::wstring* CardPicture(const cPlayerProfile& profile, const cRecipe& recipe)
{
    if (recipe.partCount == 1)
        return &recipe.texts[cRecipe::kPart0];
    const bool part0 = profile.TestRecipeFlag(recipe.index, 0);
    const bool part1 = profile.TestRecipeFlag(recipe.index, 1);
    if (part0 && part1)
        return &recipe.texts[cRecipe::kFull];
    if (part1)
        return &recipe.texts[cRecipe::kPart1];
    if (part0)
        return &recipe.texts[cRecipe::kPart0];
    return nullptr;
}

// How many open recipes have a card, and so the pages of the book; more are refused and
// reported once per drawing.
int CardsFor(int openRecipes)
{
    if (openRecipes <= cRecipeBook::kCardCount)
        return openRecipes;
    ReportErrorLineAndEvents(kSource, kLineTooManyCards);
    return cRecipeBook::kCardCount;
}

} // namespace

bool cRecipeBook::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_OPEN_RECIPES:
        Open(param);
        return true;
    case EVT_BAG_EMPTY_NOTICE:
        ShowEmptyNotice();
        return true;
    case EVT_BAG_EMPTY_CLOSE:
        cEventQueue::Instance().Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
        HideHudGroup(kEmptyNotice);
        return true;
    case EVT_RECIPE_BOOK_DRAW:
        Draw();
        return true;
    case EVT_RECIPE_PAGE_PREVIOUS:
        Turn(-1);
        return true;
    case EVT_RECIPE_PAGE_NEXT:
        Turn(1);
        return true;
    case EVT_RECIPE_BOOK_CLOSE:
        BeginClose();
        return true;
    case EVT_RECIPE_BOOK_CLOSED:
        HideHudGroup(kGroup);
        // Releases the lock taken by BeginClose.
        UnlockHudInput();
        return true;
    default:
        (void)data;
        return false;
    }
}

// A negative index keeps the page viewed last. With no open recipe the book stays shut and the
// empty notice comes up instead.
void cRecipeBook::Open(int recipeIndex)
{
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    cEventQueue& queue = cEventQueue::Instance();
    if (profile->CountOpenRecipes() == 0) {
        queue.Post(EVT_BAG_EMPTY_NOTICE, nullptr, -1);
        return;
    }
    if (recipeIndex >= 0 && profile->TestRecipeFlag(recipeIndex, 0))
        profile->lastViewedRecipeIndexInList = profile->GetOpenRecipeIndex(recipeIndex);
    RestartSfx(kOpenSound);
    // Equal page numbers make the first drawing stand still instead of sliding in from another
    // page.
    m_previousRecipePage = profile->lastViewedRecipeIndexInList;
    queue.Post(EVT_RECIPE_BOOK_DRAW, nullptr, -1);
}

void cRecipeBook::ShowEmptyNotice()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_OPEN, nullptr, -1);
    ShowHudGroup(kEmptyNotice);
    HudRect notice = PxRect(245.0f, 224.0f, 785.0f, 528.0f);
    queue.Post(EVT_OUTSIDE_CLICK_ARM, &notice, kEmptyNotice);
}

// Works in passes: clear the cards, load the pictures, show the group, then start the tweens. The
// tweens size the cards by their textures, so loading has to come first.
void cRecipeBook::Draw()
{
    cPlayerProfile* profile = HudProfile();
    cGUIMenu* group = PanelGroup(kGroup);
    if (!profile || !group)
        return;
    const int cards = CardsFor(profile->CountOpenRecipes());
    // A page beyond the cards (a surplus recipe, a page kept from an older save) would show an
    // empty book with live arrows: the book opens on the nearest card instead.
    int& lastViewed = profile->lastViewedRecipeIndexInList;
    if (lastViewed > cards - 1)
        lastViewed = cards - 1;
    if (lastViewed < 0)
        lastViewed = 0;
    const int page = lastViewed;
    const int before = m_previousRecipePage;

    m_recipeTextures.ReleaseAll();
    for (int card = 0; card < kCardCount; ++card) {
        if (iGUIComponent* c = Part(card)) {
            c->SetAlpha(0.0f);
            if (cWindow* w = c->AsWindow())
                w->SetTexture(&GetNullTexture());
        }
    }
    if (iGUIComponent* c = Part(kTitle)) {
        const wchar_t* note = UIText(L"bagnote");
        wchar_t title[128];
        std::swprintf(title, std::size(title), L"%ls %i/%i", note ? note : L"", page + 1, cards);
        if (cText* text = c->AsText())
            text->SetText(title);
    }

    for (int i = 0; i < cards; ++i) {
        const cRecipe* recipe = profile->GetOpenRecipe(i);
        if (!recipe) {
            ReportErrorLineAndEvents(kSource, 4329);
            return;
        }
        // A picture is needed if its card is visible before or after the turn. Going from page 0
        // to 1, cards 0 to 4 are loaded: card 0 still has to fade out and card 4 comes in.
        if (Clamped(StackPlace(i, page)) <= 0.0f && Clamped(StackPlace(i, before)) <= 0.0f)
            continue;
        const std::wstring* picture = CardPicture(*profile, *recipe);
        iGUIComponent* c = Part(i);
        cWindow* w = c ? c->AsWindow() : nullptr;
        if (!picture || !w)
            continue;
        m_recipeTextures.Load(picture->c_str());
        w->SetTexture(m_recipeTextures.Find(picture->c_str()));
    }

    // The fade-in belongs to the opening only; a page turn finds the group already shown.
    if (!IsHudGroupShown(kGroup)) {
        ShowHudGroup(kGroup);
        for (int n = 0; n < group->GetComponentCount(); ++n)
            if (cGUITransform* t = Tween(group->GetComponentAt(n)))
                t->Fade(0.0f, 1.0f, 0.25f, -1, 111, 0.0f, false);
    }
    Dim(Part(kPrevious), page == 0);
    Dim(Part(kNext), page == cards - 1);

    for (int i = 0; i < cards; ++i) {
        const cRecipe* recipe = profile->GetOpenRecipe(i);
        if (!recipe) {
            ReportErrorLineAndEvents(kSource, 4438);
            return;
        }
        iGUIComponent* card = Part(i);
        cWindow* w = card ? card->AsWindow() : nullptr;
        if (!w)
            continue;
        const float a0 = StackPlace(i, page);
        const float b0 = StackPlace(i, before);
        const float a = Clamped(a0);
        const float b = Clamped(b0);
        card->SetAlpha(a);
        if (a <= 0.0f)
            StopTweens(card);
        else
            card->SetColour(a, a, a);
        if (a <= 0.0f && b <= 0.0f)
            continue;
        cGUITransform* t = Tween(card);
        if (!t)
            continue;
        // A card whose tweens are running keeps them, so the opening fade started above is not
        // replaced.
        if (!t->IsRunning())
            t->Fade(b, a, 0.25f, -1, 103, 0.0f, false);
        const Vec2 size = textureWorldSize(w->GetTexture());
        // The unclamped places are used here on purpose: turning from page 0 to 1, card 0 grows
        // from 1 to 1.25 of its size and slides from x 512 to 416 as it fades, as if passing the
        // viewer.
        t->SizeTo({size.x * b0, size.y * b0}, {size.x * a0, size.y * a0}, 0.25f, -1, 103, 0.0f);
        t->Move(Px(512.0f + 96.0f * static_cast<float>(i - before), 384.0f),
                Px(512.0f + 96.0f * static_cast<float>(i - page), 384.0f), 0.25f, -1, 103, true, 0.0f);
        // A random angle for each card keeps the stack from rocking in step.
        const float r = randomFloat(-0.1f, 0.1f);
        t->RotateX({1.0f, 0.0f, 0.0f}, r, -r, 100000.0f, -1, 130, 0.0f);
    }

    m_pageTurnTimer.Reset();
    // Starts the countdown that Turn checks, so clicks during the pause do not turn another page.
    m_pageTurnTimer.SetElapsed(kPageTurnPause);
    for (int card = 0; card < kCardCount; ++card) {
        iGUIComponent* c = Part(card);
        cWindow* w = c ? c->AsWindow() : nullptr;
        if (w && w->GetTexture() == &GetNullTexture()) {
            StopTweens(w);
            w->SetAlpha(0.0f);
        }
    }
}

// Writes the new page straight into the profile and posts a draw. With five cards, a step from
// page 3 reaches 4, dims the next arrow and draws; a further step gives 5, which is put back to 4
// without sound or drawing.
void cRecipeBook::Turn(int step)
{
    m_pageTurnTimer.UpdateCountdown();
    if (m_pageTurnTimer.GetElapsed() > 0.0f)
        return;
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    int& page = profile->lastViewedRecipeIndexInList;
    const int open = profile->CountOpenRecipes();
    // Limited to the number of cards, as in Draw, so that surplus recipes cannot be paged to.
    const int last = (open < kCardCount ? open : kCardCount) - 1;
    m_previousRecipePage = page;
    page += step;
    iGUIComponent* towards = Part(step < 0 ? kPrevious : kNext);
    iGUIComponent* away = Part(step < 0 ? kNext : kPrevious);
    const int end = step < 0 ? 0 : last;
    if (page == end)
        Dim(towards, true);
    if (step < 0 ? page < end : page > end) {
        Dim(towards, true);
        page = end;
        return;
    }
    RestartSfx(kPageSound);
    // After a step there is a page to go back to, so the opposite arrow comes alive again.
    Dim(away, false);
    cEventQueue::Instance().Post(EVT_RECIPE_BOOK_DRAW, nullptr, -1);
}

void cRecipeBook::BeginClose()
{
    iGUIComponent* backdrop = Part(kBackdrop);
    // The backdrop is still fading, in or out; a second close now would start the fade and the
    // lock again.
    if (cGUITransform* t = backdrop ? backdrop->GetTransformIfMade() : nullptr; t && t->IsRunning())
        return;
    cGUIMenu* group = PanelGroup(kGroup);
    if (!group)
        return;
    LockHudInput();
    if (cGUITransform* t = Tween(backdrop))
        t->Fade(1.0f, 0.0f, 0.25f, EVT_RECIPE_BOOK_CLOSED, 111, 0.0f, false);
    for (int n = 0; n < group->GetComponentCount(); ++n) {
        iGUIComponent* c = group->GetComponentAt(n);
        // The fade starts from 1, so fading a hidden card would make it flash up first.
        if (c != backdrop && c->GetAlpha() > 0.0f)
            if (cGUITransform* t = Tween(c))
                t->Fade(1.0f, 0.0f, 0.25f, -1, 111, 0.0f, false);
    }
}
