/*
 * Plays the life of a gained recipe picture as a chain of events, where a handler posts the next
 * step or hangs it on the end of a tween. A found part is recorded, opened and, if it completes
 * its recipe, assembled, faded over and settled; closing goes through a short wait, the flight and
 * the bag's swallowing. The steps share the current picture's path, from which the recipe is
 * looked up again when needed, and the closing flag. Input locks are taken in one step and
 * released in a later one, so a step that is dropped from the chain can leave the HUD locked.
 */
#include "game/hud/cRecipeBagWindow.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/hud/cHudTextureSource.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cRecipe.h"
#include "game/state/cRecipeDatabase.h"

#include <string_view>

namespace {

constexpr const char* kSource = "cUICartridge";
constexpr int kBar = 103000;
constexpr int kPart0Bit = 0;
constexpr int kPart1Bit = 1;
// The bag window's picture flies between the middle and the bag button through these.
constexpr float kNearBag[2] = {982.0f, 652.0f};
constexpr float kBagSide[2] = {865.0f, 405.0f};
constexpr float kUpperLeft[2] = {694.0f, 290.0f};
// Just short of 2 pi. The other part turns from this to 0 on its way out of the bag, and the
// closing picture from 0 to this on its way in.
constexpr float kSpin = -6.14f;

iGUIComponent* Part(int id)
{
    return PanelComponent(cRecipeBagWindow::kGroup, id);
}

// Picture paths are compared with their case folded, so a scene may spell a path in different case
// from the recipe's own text.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    return FoldKeyCase(a) == FoldKeyCase(b);
}

bool BothParts(const cPlayerProfile& profile, int index)
{
    return profile.TestRecipeFlag(index, kPart0Bit) && profile.TestRecipeFlag(index, kPart1Bit);
}

int OpenRecipes()
{
    const cPlayerProfile* profile = HudProfile();
    return profile ? profile->CountOpenRecipes() : 0;
}

} // namespace

bool cRecipeBagWindow::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_RECIPE_PART_FOUND:
        OnPartFound(EventPayload<const wchar_t>(data, param));
        return true;
    case EVT_RECIPE_PART_RECORD:
        Record(EventPayload<const wchar_t>(data, param));
        return true;
    case EVT_RECIPE_WINDOW_OPEN:
        Open(EventPayload<const wchar_t>(data, param));
        return true;
    case EVT_RECIPE_ASSEMBLE:
        Assemble();
        return true;
    case EVT_RECIPE_PARTS_FADE:
        FadeParts();
        return true;
    case EVT_RECIPE_ASSEMBLED:
        Settle();
        return true;
    case EVT_RECIPE_SWAY:
        Sway();
        return true;
    case EVT_RECIPE_CLICK_PICTURE:
        Comment();
        return true;
    case EVT_BAG_WINDOW_CLOSE:
        BeginClose();
        // Scenes with a tutorial step hear the close too.
        return false;
    case EVT_BAG_WINDOW_FLY:
        Fly();
        return true;
    case EVT_BAG_BUTTON_SWALLOW:
        Swallow();
        return true;
    case EVT_BAG_WINDOW_FLOWN:
        Closed();
        return true;
    case EVT_BAG_BUTTON_ENTER:
    case EVT_BAG_BUTTON_LEAVE:
        Hover(eventId == EVT_BAG_BUTTON_ENTER);
        return true;
    default:
        return false;
    }
}

// Null when the path belongs to no recipe, which callers must check; the start value "nothing" is
// only a placeholder, not a picture path.
const cRecipe* cRecipeBagWindow::CurrentRecipe() const
{
    return cRecipeDatabase::Instance().FindByPart(m_currentPartPicture);
}

// Recording is posted before opening because the assembly that follows the opening tests the part
// flags. The last viewed index is set to the end of the list, so a count of 3 gives 2; Assemble
// replaces it with the recipe's real place when the recipe is complete.
void cRecipeBagWindow::OnPartFound(const wchar_t* path)
{
    RestartSfx(kFoundSound);
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_RECIPE_PART_RECORD, const_cast<wchar_t*>(path), -1);
    if (cPlayerProfile* profile = HudProfile())
        profile->lastViewedRecipeIndexInList = profile->CountOpenRecipes() - 1;
    queue.Post(EVT_RECIPE_WINDOW_OPEN, const_cast<wchar_t*>(path), -1);
}

void cRecipeBagWindow::Record(const wchar_t* path)
{
    if (!path) {
        ReportErrorLineAndEvents(kSource, 4926);
        return;
    }
    const cRecipeDatabase& recipes = cRecipeDatabase::Instance();
    const cRecipe* recipe = recipes.FindByPart(path);
    if (!recipe) {
        ReportErrorLineAndEvents(kSource, 4936);
        return;
    }
    // The part's index within the recipe doubles as the flag's bit number, the same 0 and 1 that
    // BothParts tests.
    if (cPlayerProfile* profile = HudProfile())
        profile->SetRecipeFlag(recipe->index, recipes.GetPartIndex(path));
}

// Gives the window the picture at its natural size and then centres it on 512, 384. The centring
// comes last so that it applies to the new size and not to that of the previous picture.
void cRecipeBagWindow::ShowPicture(int id, const std::wstring& path)
{
    iGUIComponent* c = Part(id);
    cWindow* w = c ? c->AsWindow() : nullptr;
    if (!w)
        return;
    m_recipeTextures.Load(path.c_str());
    cTexture* texture = m_recipeTextures.Find(path.c_str());
    w->SetTexture(texture);
    w->SetSize(textureWorldSize(texture));
    w->SetCentre(Px(512.0f, 384.0f));
}

void cRecipeBagWindow::Open(const wchar_t* path)
{
    if (!path) {
        ReportErrorLineAndEvents(kSource, 4727);
        return;
    }
    cEventQueue& queue = cEventQueue::Instance();
    // Drops openings still waiting in the queue, so that an older picture does not replace this
    // one a moment later.
    queue.CancelPending(EVT_RECIPE_WINDOW_OPEN);
    // A picture arriving during the flight into the bag takes the window over: the flight's
    // end never comes, and a close that waited for it would refuse every later click.
    m_closing = false;
    // The scene's text may go once this dispatch is over: keep a copy, whatever its length.
    m_currentPartPicture = path;
    m_recipeTextures.Load(path);

    ShowHudGroup(kGroup);
    for (int id : {kPicture, kClose, kOtherPart, kFull, kBackdrop}) {
        if (iGUIComponent* c = Part(id)) {
            // Tweens of an earlier picture (a spin into the bag) would carry on over this one.
            StopTweens(c);
            c->RestoreState();
        }
    }
    for (int id : {kBackdrop, kClose})
        if (cGUITransform* t = Tween(Part(id)))
            t->Fade(0.0f, 1.0f, 0.35f, -1, 0, 0.0f, false);

    ShowPicture(kPicture, m_currentPartPicture);
    if (cGUITransform* t = Tween(Part(kPicture))) {
        // No duration: the picture settles in the first step where easing 101 ends the move.
        t->Move(Px(512.0f, 370.0f), Px(512.0f, 400.0f), -1.0f, 100000, 101, true, 0.0f);
        t->Scale({0.2f, 0.2f}, {1.0f, 1.0f}, 0.35f, -1, 111, 0.0f);
        t->Fade(0.0f, 1.0f, 0.35f, -1, 111, 0.0f, false);
        // The end of the flip, after 0.35 s, starts the sway.
        t->RotateX({1.0f, 0.0f, 0.0f}, -2.0f, 0.0f, 0.35f, EVT_RECIPE_SWAY, 111, 0.0f);
    }
    // Assemble, posted next, releases this lock as its first act.
    LockHudInput();
    queue.Post(EVT_RECIPE_ASSEMBLE, nullptr, 0);
}

// Runs after every successful Open, not just for finished recipes. The unlock comes before the
// checks, so a single part or an unknown recipe leaves the player free to click; input is locked
// again only when the assembly really plays.
void cRecipeBagWindow::Assemble()
{
    UnlockHudInput();
    const cRecipe* recipe = CurrentRecipe();
    if (!recipe) {
        ReportErrorLineAndEvents(kSource, 4781);
        return;
    }
    cPlayerProfile* profile = HudProfile();
    if (!profile || recipe->partCount != 3 || !BothParts(*profile, recipe->index))
        return;
    RestartSfx(kCompletedSound);
    profile->lastViewedRecipeIndexInList = profile->GetOpenRecipeIndex(recipe->index);
    LockHudInput();

    const std::wstring& part0 = recipe->texts[cRecipe::kPart0];
    // The picture just gained is already on show, so the one to fetch from the bag is the opposite
    // part: part 1 if part 0 was gained, otherwise part 0.
    const std::wstring& other = EqualsNoCase(m_currentPartPicture, part0) ? recipe->texts[cRecipe::kPart1] : part0;
    const std::wstring& full = recipe->texts[cRecipe::kFull];

    // With no other recipe open the bag runs down from 6 to 0 as it gives up its part; with more
    // it just shows 6 briefly and returns to 0.
    static constexpr int kSingle[] = {0, 6, 6, 5, 4, 3, 2, 1, 0};
    static constexpr int kMore[] = {0, 6, 6, 0};
    if (profile->CountOpenRecipes() <= 1)
        PlayBagFrames(kSingle, static_cast<int>(std::size(kSingle)), 0.5f);
    else
        PlayBagFrames(kMore, static_cast<int>(std::size(kMore)), 0.5f);

    ShowPicture(kOtherPart, other);
    if (cGUITransform* t = Tween(Part(kOtherPart))) {
        t->MoveAlongBezier(Px(kNearBag[0], kNearBag[1]), Px(kBagSide[0], kBagSide[1]), Px(kUpperLeft[0], kUpperLeft[1]),
                           Px(508.0f, 362.0f), 1.0f, -1, 103, true, 0.0f);
        t->Rotate(kSpin, 0.0f, 1.0f, -1, 103, 0.0f);
        t->Scale({0.125f, 0.125f}, {1.0f, 1.0f}, 1.0f, -1, 103, 0.0f);
        t->Fade(0.0f, 1.0f, 1.0f, -1, 103, 0.0f, false);
    }
    // Timed to the other part's arrival after its 1 s flight. The fade takes 0.7 s, so both parts
    // are gone at 1.7 s, shortly before the full picture is solid at 2 s.
    cEventQueue::Instance().Post(EVT_RECIPE_PARTS_FADE, nullptr, 0, 1.0f);

    ShowPicture(kFull, full);
    if (cGUITransform* t = Tween(Part(kFull))) {
        // The end event of this tween leads to Settle, which releases the lock taken above.
        t->Scale({0.975f, 0.975f}, {1.0f, 1.0f}, 2.0f, EVT_RECIPE_ASSEMBLED, 103, 0.0f);
        t->Fade(0.0f, 1.0f, 2.0f, -1, 103, 0.0f, false);
    }
}

void cRecipeBagWindow::FadeParts()
{
    for (int id : {kPicture, kOtherPart})
        if (cGUITransform* t = Tween(Part(id)))
            t->Fade(1.0f, 0.0f, 0.7f, -1, 103, 0.0f, false);
    if (!CurrentRecipe())
        ReportErrorLineAndEvents(kSource, 4883);
}

// Hands the finished picture over to the main picture window, so that clicking, swaying and the
// flight into the bag work on it as on a single part. The window that grew the full picture is
// kept as a faint copy on top that swells and fades in.
void cRecipeBagWindow::Settle()
{
    UnlockHudInput();
    const cRecipe* recipe = CurrentRecipe();
    if (!recipe) {
        ReportErrorLineAndEvents(kSource, 4901);
        return;
    }
    const std::wstring& full = recipe->texts[cRecipe::kFull];
    ShowPicture(kPicture, full);
    // FadeParts has taken this window down to 0; without this the finished picture would stay
    // unseen.
    if (iGUIComponent* picture = Part(kPicture))
        picture->SetAlpha(1.0f);
    ShowPicture(kFull, full);
    iGUIComponent* glow = Part(kFull);
    if (!glow)
        return;
    glow->SetAlpha(0.0f);
    // Removed before it is added, so that one quarter-strength multiplier is in force however
    // often a recipe is settled.
    glow->RemoveAlphaMultiplier(0);
    glow->AddAlphaMultiplier(0.25f, 0);
    glow->SetBlendMode(false, true, false, false);
    if (cGUITransform* t = Tween(glow)) {
        t->Scale({0.975f, 0.975f}, {1.0f, 1.0f}, 0.8f, -1, 111, 0.0f);
        t->Fade(0.0f, 1.0f, 1.4f, -1, 125, 0.0f, false);
    }
}

// The duration of 100000 s makes the sway endless in practice; Open stops it before the next
// picture. The three windows get the same angles so that overlaid pictures tilt together.
void cRecipeBagWindow::Sway()
{
    for (int id : {kPicture, kOtherPart, kFull})
        if (cGUITransform* t = Tween(Part(id)))
            t->RotateX({1.0f, 0.0f, 0.0f}, 0.1f, -0.1f, 100000.0f, -1, 130, 0.0f);
}

// Chooses the line by what the profile holds, not by which picture was gained last: both parts
// give the full recipe's text, otherwise part 0 comes before part 1. The recipe stores a string
// id, which is looked up in the tables; a missing string is reported under the number of the
// chosen case.
void cRecipeBagWindow::Comment()
{
    if (!IsHudGroupShown(kGroup))
        return;
    const cRecipe* recipe = CurrentRecipe();
    if (!recipe) {
        ReportErrorLineAndEvents(kSource, 4657);
        return;
    }
    const cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    int slot = -1;
    int missLine = 0;
    if (BothParts(*profile, recipe->index)) {
        slot = cRecipe::kFullHintId;
        missLine = 4666;
    } else if (profile->TestRecipeFlag(recipe->index, kPart0Bit)) {
        slot = cRecipe::kPart0HintId;
        missLine = 4678;
    } else if (profile->TestRecipeFlag(recipe->index, kPart1Bit)) {
        slot = cRecipe::kPart1HintId;
        missLine = 4690;
    } else {
        return;
    }
    const wchar_t* text = FindStringInAllTables(recipe->texts[slot].c_str());
    if (!text) {
        ReportErrorLineAndEvents(kSource, missLine);
        return;
    }
    cEventQueue::Instance().Post(EVT_SHOW_TEXT, const_cast<wchar_t*>(text), 0);
}

// A click on the picture itself does not close the window, since that click asks for the comment.
// The close is also refused while the window is hidden, while a close is under way, or while the
// close button is still fading in after Open.
void cRecipeBagWindow::BeginClose()
{
    iGUIComponent* picture = Part(kPicture);
    iGUIComponent* close = Part(kClose);
    const Vec2 mouse = getMouseWorldPos();
    if (!picture || !IsHudGroupShown(kGroup) || picture->IsMouseOver(mouse.x, mouse.y))
        return;
    cEventQueue& queue = cEventQueue::Instance();
    // The flag alone is not enough: Open clears it when a new picture interrupts a flight, while
    // that flight's swallow may still be queued.
    if (m_closing || queue.IsPending(EVT_BAG_BUTTON_SWALLOW))
        return;
    if (cGUITransform* t = close ? close->GetTransformIfMade() : nullptr; t && t->IsRunning())
        return;
    m_closing = true;
    if (iGUIComponent* backdrop = Part(kBackdrop))
        backdrop->SetEnabled(false);
    RestartSfx(kClosedSound);
    // Replaces a fade scheduled for later with one that starts now, so the comment does not
    // outlast the window.
    queue.CancelPending(EVT_TEXT_WINDOW_FADE);
    queue.Post(EVT_TEXT_WINDOW_FADE, nullptr, 0);
    LockHudInput();
    if (cGUITransform* t = Tween(picture)) {
        const Vec2 centre = picture->GetCentre();
        // A move from the centre to the same centre is a 0.1 s wait; its end event starts the
        // flight.
        t->Move(centre, centre, 0.1f, EVT_BAG_WINDOW_FLY, 125, true, 0.0f);
    }
    if (cGUITransform* t = Tween(close))
        t->Fade(1.0f, 0.0f, 0.35f, -1, 0, 0.0f, false);
}

// Follows the curve of Assemble's other part backwards, shrinking to an eighth. The end of the
// move brings Closed, which releases the lock taken by BeginClose.
void cRecipeBagWindow::Fly()
{
    iGUIComponent* picture = Part(kPicture);
    if (cGUITransform* t = Tween(picture)) {
        t->MoveAlongBezier(picture->GetCentre(), Px(kUpperLeft[0], kUpperLeft[1]), Px(kBagSide[0], kBagSide[1]),
                           Px(kNearBag[0], kNearBag[1]), 1.0f, EVT_BAG_WINDOW_FLOWN, 103, true, 0.0f);
        t->Rotate(0.0f, kSpin, 1.0f, -1, 103, 0.0f);
        t->Scale({1.0f, 1.0f}, {0.125f, 0.125f}, 1.0f, -1, 103, 0.0f);
        t->Fade(1.0f, 0.0f, 1.0f, -1, 103, 0.0f, false);
    }
    if (cGUITransform* t = Tween(Part(kBackdrop)))
        t->Fade(1.0f, 0.0f, 0.25f, -1, 0, 0.0f, false);
    // The swallow starts at 0.4 s and lasts 0.6 s, so the bag is done at 1 s, just as the picture
    // arrives.
    cEventQueue::Instance().Post(EVT_BAG_BUTTON_SWALLOW, nullptr, 0, 0.4f);
}

// The part was recorded when it was found, so a count of 2 or more means that the bag held
// something before. Then it jumps to 6; a first recipe fills it step by step.
void cRecipeBagWindow::Swallow()
{
    static constexpr int kStuffed[] = {0, 0, 0, 6, 6, 6, 6, 0};
    static constexpr int kFilling[] = {0, 0, 0, 1, 2, 2, 3, 4, 5, 6, 6, 0};
    if (OpenRecipes() >= 2)
        PlayBagFrames(kStuffed, static_cast<int>(std::size(kStuffed)), 0.6f);
    else
        PlayBagFrames(kFilling, static_cast<int>(std::size(kFilling)), 0.6f);
}

// Undoes what BeginClose and the flight set up: the closing flag, the input lock, the group and
// its pictures.
void cRecipeBagWindow::Closed()
{
    m_closing = false;
    UnlockHudInput();
    HideHudGroup(kGroup);
    // The windows let go of the pictures before they are released.
    for (int id : {kPicture, kOtherPart, kFull})
        if (iGUIComponent* c = Part(id))
            if (cWindow* w = c->AsWindow())
                w->SetTexture(&GetNullTexture());
    m_recipeTextures.ReleaseAll();
}

// Replaces the button's frame list; the number 6 becomes data/UI/bagempty6.png. The frames come
// from the HUD's texture source, not the recipe group, so Closed can release the recipe pictures
// without touching them.
void cRecipeBagWindow::PlayBagFrames(const int* frames, int count, float seconds)
{
    iGUIComponent* c = PanelComponent(kBar, kBagButton);
    cAnimatedWindow* bag = c ? c->AsAnimatedWindow() : nullptr;
    if (!bag)
        return;
    bag->ClearFrames();
    for (int i = 0; i < count; ++i) {
        const std::wstring path = L"data/UI/bagempty" + std::to_wstring(frames[i]) + L".png";
        bag->AddFrame(m_hudTextures.Get(path.c_str()), 1);
    }
    bag->SetDuration(seconds);
    bag->SetPaused(false);
    bag->Play();
}

// Swaps in a single still frame, which also cuts short a bag animation in progress. The glow on
// entering tells whether at least one recipe is open; leaving goes back to frame 0.
void cRecipeBagWindow::Hover(bool entering)
{
    iGUIComponent* c = PanelComponent(kBar, kBagButton);
    cAnimatedWindow* bag = c ? c->AsAnimatedWindow() : nullptr;
    if (!bag)
        return;
    const wchar_t* frame = L"data/UI/bagempty0.png";
    if (entering)
        frame = OpenRecipes() >= 1 ? L"data/UI/bagempty6glow.png" : L"data/UI/bagempty1glow.png";
    bag->ClearFrames();
    bag->AddFrame(m_hudTextures.Get(frame), 1);
}
