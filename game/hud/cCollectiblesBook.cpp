/*
 * Runs the book of stories that found figures unlock, a fixed number of figures to a page. Open
 * loads backgrounds and texts and builds the first view; page turns rebuild the same windows
 * through BuildCollectiblesPage, which resets them, chooses the page and then calls ShowStory,
 * ShowMissing and SetArrows in that order. Page pictures live until the next rebuild, while
 * backgrounds and texts last until PutAway. The profile supplies the number found and remembers
 * the last page revealed, so a newly completed page is unveiled once.
 */
#include "game/hud/cCollectiblesBook.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/windowSourceRect.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/hudEventIds.h"
#include "game/hud/hudPanelAccess.h"
#include "game/hud/hudRecords.h"
#include "game/state/cPlayerProfile.h"

#include <cwchar>

namespace {

constexpr const wchar_t* kBack = L"data/razavo/back.jpg";
constexpr const wchar_t* kBackEnd = L"data/razavo/back_end.jpg";
// Where the insect sits, in turn, on successive pages (top-left corners).
constexpr float kInsectSpots[][2] = {{124, 95}, {421, 38}, {453, 489}, {140, 480}, {850, 478}};

iGUIComponent* Part(int id)
{
    return PanelComponent(cCollectiblesBook::kGroup, id);
}

cWindow* PartWindow(int id)
{
    iGUIComponent* c = Part(id);
    return c ? c->AsWindow() : nullptr;
}

// Uses an alpha multiplier under key 0, which SetArrows removes again with the same key, and
// leaves the component's own alpha alone.
void Hide(iGUIComponent* c)
{
    if (!c)
        return;
    c->AddAlphaMultiplier(0.0f, 0);
    c->SetEnabled(false);
}

// A missing placement counts as left, so a page without an entry still has a layout.
bool IsLeft(const wchar_t* placement)
{
    return !placement || FoldKeyCase(placement) == L"left";
}

} // namespace

void cCollectiblesBook::OpenFromExtras()
{
    // The 1 tells Open that the extras are asking, so the music is left alone.
    if (!IsOpen())
        cEventQueue::Instance().Post(EVT_OPEN_COLLECTIBLES, nullptr, 1);
}

void cCollectiblesBook::CloseFromExtras()
{
    cEventQueue& queue = cEventQueue::Instance();
    // The group stays shown until the close event is handled, so without the pending check a
    // repeated call would queue a second close.
    if (IsOpen() && !queue.IsPending(EVT_CLOSE_COLLECTIBLES))
        queue.Post(EVT_CLOSE_COLLECTIBLES, nullptr, -1);
}

bool cCollectiblesBook::IsOpen()
{
    return IsHudGroupShown(kGroup);
}

bool cCollectiblesBook::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_OPEN_COLLECTIBLES:
        Open(param);
        return true;
    case EVT_CLOSE_COLLECTIBLES:
        OnCloseClick(data, param);
        return true;
    case EVT_COLLECTIBLES_PAGE_LEFT:
    case EVT_COLLECTIBLES_PAGE_RIGHT:
        // An event with a payload turns the page with a sound; one without turns it silently.
        Turn(eventId == EVT_COLLECTIBLES_PAGE_LEFT ? -1 : 1, EventPayload<void>(data, param) != nullptr);
        return true;
    case EVT_COLLECTIBLES_MISSING:
        ShowMissingNotice();
        return true;
    case EVT_COLLECTIBLES_MISSING_CLOSE:
        cEventQueue::Instance().Post(EVT_UI_SOUND_CLOSE, nullptr, -1);
        HideHudGroup(kMissingNotice);
        return true;
    default:
        return false;
    }
}

void cCollectiblesBook::Open(int param)
{
    // In play the book silences the scene's music and ambience under its own owner id and starts
    // its own tune. Close undoes this only when m_fromExtras is false, so the flags must match the
    // branch taken here.
    if (param != 1) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.AddMusicVolumeModifier(0.0f, kMusicOwner);
        sound.AddAmbientVolumeModifier(0.0f, kMusicOwner);
        sound.PlaySceneMusic(kBookMusic, 1.0f, 0.0f, 0.0f, 0, true);
        m_fromExtras = false;
        m_openInPlay = true;
    } else {
        m_fromExtras = true;
    }
    ShowHudGroup(kGroup);
    m_backgrounds.Load(kBack);
    m_backgrounds.Load(kBackEnd);
    // Both files go into one table, so it is cleared once, before the first load.
    m_texts.Clear();
    m_texts.LoadWithNewline(L"data/razavo/text.txt", L'^');
    m_texts.LoadWithNewline(L"data/razavo/placement", L'^');
    if (cWindow* background = PartWindow(kBackground)) {
        cTexture* texture = m_backgrounds.Find(kBack);
        background->SetTexture(texture);
        background->SetSize(textureWorldSize(texture));
        background->SetCentre(Px(512.0f, 370.0f));
        cropWindow(background, 6, 193, 6, 193);
    }
    m_page = -1;
    // A negative page lets the builder choose: a newly completed page to reveal, or else the
    // latest complete one.
    BuildCollectiblesPage(-1);
}

// A close without a component, as CloseFromExtras posts it, always goes through. A click counts
// only on the dark surround, and not while the mouse is over the book's background, so clicking
// the book itself doesn't close it.
void cCollectiblesBook::OnCloseClick(void* data, int param)
{
    if (iGUIComponent* clicked = EventPayload<iGUIComponent>(data, param)) {
        if (clicked != Part(kDark))
            return;
        const Vec2 mouse = getMouseWorldPos();
        if (iGUIComponent* background = Part(kBackground); background && background->IsMouseOver(mouse.x, mouse.y))
            return;
    }
    Close();
}

void cCollectiblesBook::Close()
{
    // Reads nothing from the flags, which are cleared only at the end because the music branch
    // still needs m_fromExtras.
    PutAway();
    if (!m_fromExtras) {
        cSoundEngine& sound = cSoundEngine::Instance();
        sound.FadeMusicVolumeModifier(0.0f, 1.0f, 0.25f, kMusicOwner);
        sound.FadeAmbientVolumeModifier(0.0f, 1.0f, 0.25f, kMusicOwner);
        sound.StopSceneMusic(kBookMusic, 0.25f);
    }
    m_fromExtras = false;
    m_openInPlay = false;
}

void cCollectiblesBook::PutAwayIfLeftOpen()
{
    // Left open as the scenes went: the leave lifted its hold on the music, and its tune and
    // pictures go with it too.
    if (!m_openInPlay)
        return;
    PutAway();
    cSoundEngine::Instance().StopSceneMusic(kBookMusic, 0.25f);
    m_openInPlay = false;
}

void cCollectiblesBook::PutAway()
{
    m_texts.Clear();
    // The windows let go of the pictures before they are released.
    for (int id : {kBackground, kStoryPicture, kGlow, kNotAvailable, kCount, kLeaves, kInsect})
        if (cWindow* w = PartWindow(id))
            w->SetTexture(&GetNullTexture());
    m_backgrounds.ReleaseAll();
    m_pictures.ReleaseAll();
    HideHudGroup(kGroup);
}

void cCollectiblesBook::Turn(int step, bool withSound)
{
    m_page += step;
    // A negative page would make the builder choose one itself, so going back from the first page
    // is held at 0. The upper limit is the builder's.
    if (m_page < 0)
        m_page = 0;
    BuildCollectiblesPage(m_page);
    if (withSound)
        RestartSfx(kPageSound);
}

void cCollectiblesBook::ShowMissingNotice()
{
    UnlockHudInput();
    cEventQueue& queue = cEventQueue::Instance();
    queue.Post(EVT_UI_SOUND_OPEN, nullptr, -1);
    // The notice's text was already set by ShowMissing when the page was built.
    ShowHudGroup(kMissingNotice);
    HudRect notice = PxRect(245.0f, 224.0f, 785.0f, 528.0f);
    queue.Post(EVT_OUTSIDE_CLICK_ARM, &notice, kMissingNotice);
}

// Goes into m_pictures, which ResetPage releases on every rebuild; a picture that must outlast a
// page belongs in m_backgrounds.
cTexture* cCollectiblesBook::LoadPicture(const wchar_t* path)
{
    m_pictures.Load(path);
    return m_pictures.Find(path);
}

void cCollectiblesBook::ShowPicture(int id, cTexture* texture)
{
    if (cWindow* w = PartWindow(id)) {
        w->SetTexture(texture);
        w->SetSize(textureWorldSize(texture));
    }
}

// Brings the page's windows to a blank state. The null texture goes on before the pictures are
// released, so that no window keeps a released one.
void cCollectiblesBook::ResetPage()
{
    for (int id : {kStoryPicture, kNotAvailable, kCount, kLeaves, kInsect, kGlow})
        if (cWindow* w = PartWindow(id))
            w->SetTexture(&GetNullTexture());
    m_pictures.ReleaseAll();
    for (int id : {kStoryPicture, kStoryText, kNotAvailable, kCount, kLeaves, kInsect}) {
        iGUIComponent* c = Part(id);
        if (!c)
            continue;
        // A fade still running from a reveal would go on changing the alpha set next.
        StopTweens(c);
        c->SetAlpha(0.0f);
    }
    // SetArrows reads this flag as the sign of an unfinished page, so it must not carry over from
    // the page before.
    if (iGUIComponent* missing = Part(kNotAvailable))
        missing->SetEnabled(false);
}

// Builds page p, or chooses one when p is negative. Pages count from 0, so the number of complete
// pages is also the index of the page in progress. With 5 figures to a page, for example, 12 found
// give complete 2: pages 0 and 1 have stories and page 2 is in progress.
void cCollectiblesBook::BuildCollectiblesPage(int p)
{
    cPlayerProfile* profile = HudProfile();
    if (!profile)
        return;
    ResetPage();
    const int found = profile->foundZododCount;
    const int complete = found / kFiguresPerPage;
    bool reveal = false;
    int page = 0;
    if (p < 0) {
        page = complete;
        // The profile holds the index of the last revealed page. With complete 2 and 0 stored,
        // page 1 is revealed and 1 is stored. If several pages were completed since, the first new
        // one is revealed and the rest count as revealed too.
        if (complete > 0 && profile->lastDiscoveredZododPagePair != complete - 1) {
            reveal = true;
            page = profile->lastDiscoveredZododPagePair < 0 ? 0 : profile->lastDiscoveredZododPagePair + 1;
            profile->lastDiscoveredZododPagePair = complete - 1;
        }
    } else {
        // Nobody can leaf past the page in progress.
        page = p > complete ? complete : p;
    }
    if (page > kClosingPage)
        page = kClosingPage;
    // With nothing to reveal, the book opens on the latest complete story instead of the
    // unfinished page after it. With no complete page it stays at 0.
    if (p < 0 && !reveal && page > 0)
        page = complete - 1;
    // Stores the page after all limits, so that Turn counts from what is really shown.
    m_page = page;

    if (cWindow* glow = PartWindow(kGlow)) {
        cTexture* texture = LoadPicture(L"data/Razavo/glow.png");
        glow->SetTexture(texture);
        const Vec2 size = textureWorldSize(texture);
        glow->SetSize({size.x * 8.0f, size.y * 8.0f});
        glow->SetCentre(Px(505.0f, 345.0f));
        glow->SetFilter(2);
        glow->SetAlpha(1.0f);
    }
    if (cWindow* leaves = PartWindow(kLeaves)) {
        ShowPicture(kLeaves, LoadPicture(L"data/Razavo/leaves.png"));
        leaves->SetPosition(Px(500.0f, 45.0f));
        if (cGUITransform* t = Tween(leaves))
            t->RotateAboutPivot(Px(500.0f, 45.0f), 0.0f, 0.01f, 100000.0f, -1, 102, 0.0f);
        leaves->SetFilter(2);
        leaves->SetAlpha(1.0f);
    }
    if (cWindow* insect = PartWindow(kInsect)) {
        ShowPicture(kInsect, LoadPicture(L"data/Razavo/bug.png"));
        // Steps through the five spots, 0 to 4 and back to 0, one for each rebuild.
        m_insectSpot = m_insectSpot >= 4 ? 0 : m_insectSpot + 1;
        insect->SetPosition(Px(kInsectSpots[m_insectSpot][0], kInsectSpots[m_insectSpot][1]));
        insect->SetRotation(randomFloat(0.0f, 6.14f));
        insect->SetFilter(2);
    }
    if (cWindow* background = PartWindow(kBackground))
        background->SetTexture(m_backgrounds.Find(page == kClosingPage && !reveal ? kBackEnd : kBack));
    if (iGUIComponent* insect = Part(kInsect))
        insect->SetAlpha(1.0f);

    // The closing page has neither story nor missing figures. A reveal shows both on one page, so
    // that the not-available picture can dissolve into the story.
    if (page < kClosingPage) {
        const bool pageComplete = found >= kFiguresPerPage * (page + 1);
        if (pageComplete)
            ShowStory(page, reveal);
        if (!pageComplete || reveal)
            ShowMissing(page, found, reveal);
    }
    // Has to come last, since it looks at whether ShowMissing left the not-available picture
    // enabled.
    SetArrows(page, reveal);
}

void cCollectiblesBook::ShowStory(int page, bool reveal)
{
    wchar_t key[48];
    std::swprintf(key, std::size(key), L"placementstory%i", page);
    const bool left = IsLeft(m_texts.Get(key));
    wchar_t path[64];
    std::swprintf(path, std::size(path), L"data/Razavo/story%iimg.png", page);
    if (cWindow* picture = PartWindow(kStoryPicture)) {
        ShowPicture(kStoryPicture, LoadPicture(path));
        picture->SetCentre(Px(337.0f, 346.0f));
        picture->SetAlpha(1.0f);
        // Left keeps the text in place with the picture beside it; any other placement swaps them,
        // the picture moving 390 logical pixels right and the text 412 left.
        picture->SetOffset(left ? PxShift(-12.0f, -12.0f) : PxShift(390.0f, -12.0f), false);
    }
    if (iGUIComponent* c = Part(kStoryText)) {
        std::swprintf(key, std::size(key), L"story%i", page);
        if (cText* text = c->AsText())
            text->SetText(m_texts.Get(key));
        c->SetAlpha(1.0f);
        c->SetOffset(left ? Vec2{0.0f, 0.0f} : PxShift(-412.0f, 0.0f), false);
    }
    if (reveal)
        for (int id : {kStoryPicture, kStoryText})
            if (cGUITransform* t = Tween(Part(id)))
                t->Fade(0.0f, 1.0f, 1.5f, -1, 0, 0.0f, false);
}

void cCollectiblesBook::ShowMissing(int page, int found, bool reveal)
{
    if (cWindow* missing = PartWindow(kNotAvailable)) {
        ShowPicture(kNotAvailable, LoadPicture(L"data/Razavo/razavona.png"));
        missing->SetCentre(Px(565.0f, 353.0f));
        missing->SetAlpha(1.0f);
        missing->SetEnabled(true);
    }
    // With 5 figures to a page, for example, page 1 and 7 found give 10 - 7 = 3. On a reveal the
    // page is complete, so this is 0 or less.
    const int missingFigures = kFiguresPerPage * (page + 1) - found;
    wchar_t key[48];
    // One and two missing have texts of their own, and every other number shares the text for 3.
    // Until the first page is complete the key also ends in firsttime, as in
    // razavomissing2firsttime.
    std::swprintf(key, std::size(key), L"razavomissing%i%ls", missingFigures == 1 || missingFigures == 2 ? missingFigures : 3,
                  found < kFiguresPerPage ? L"firsttime" : L"");
    if (iGUIComponent* c = PanelComponent(kMissingNotice, 2))
        if (cText* text = c->AsText())
            text->SetText(UIText(key));

    // A reveal shows the count for 1, the state just before the last figure was found, and fades
    // it out below.
    const int shown = reveal ? 1 : missingFigures;
    // None of this page's figures has been found yet, so no count is shown.
    if (shown >= kFiguresPerPage) {
        if (iGUIComponent* count = Part(kCount))
            count->SetAlpha(0.0f);
    } else if (cWindow* count = PartWindow(kCount)) {
        wchar_t path[48];
        std::swprintf(path, std::size(path), L"data/Razavo/count%i.png", shown);
        ShowPicture(kCount, LoadPicture(path));
        count->SetCentre(Px(524.0f, 430.0f));
        count->SetAlpha(1.0f);
    }
    if (!reveal)
        return;
    RestartSfx(kRevealSound);
    // While it dissolves, the picture must not take clicks for the notice.
    if (iGUIComponent* missing = Part(kNotAvailable))
        missing->SetEnabled(false);
    // The not-available picture dissolves while the story fades in.
    for (int id : {kNotAvailable, kCount})
        if (cGUITransform* t = Tween(Part(id)))
            t->Fade(1.0f, 0.0f, 1.5f, -1, 0, 0.0f, false);
}

void cCollectiblesBook::SetArrows(int page, bool reveal)
{
    iGUIComponent* left = Part(kLeft);
    iGUIComponent* right = Part(kRight);
    // Both arrows are restored first, because Hide's effect from the previous page would otherwise
    // remain.
    for (iGUIComponent* arrow : {left, right}) {
        if (arrow) {
            arrow->RemoveAlphaMultiplier(0);
            arrow->SetEnabled(true);
        }
    }
    if (page == kClosingPage) {
        if (cWindow* background = PartWindow(kBackground))
            background->SetTexture(m_backgrounds.Find(kBackEnd));
        Hide(right);
    } else if (page <= 0) {
        Hide(left);
    }
    iGUIComponent* missing = Part(kNotAvailable);
    // An unfinished page blocks the way forward. During a reveal the page is complete, so the
    // right arrow stays.
    if (!reveal && missing && missing->IsEnabled())
        Hide(right);
}
