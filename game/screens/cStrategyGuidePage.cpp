/*
 * Shows a guide book whose current page is kept in the player's profile: 0 is the table of
 * contents, higher numbers are pages. Turn, Home and OpenChapter store a page number and post
 * EVT_GUIDE_FILL; Fill, reached through OnEvent, drops the old pictures and shows the contents or
 * a page from cStrategyGuide. Both views share one window group and are switched by layer. Zoom
 * shows a slot's texture enlarged in a second group, so both groups must let go of a texture
 * before m_pictures releases it. Build and BuildZoom make the groups in which the other methods
 * look up their parts.
 */
#include "game/screens/cStrategyGuidePage.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/pageKit.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cStrategyGuide.h"

#include <algorithm>
#include <string>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int kLineTextTooLong = 2418;
constexpr int kLineMissingPart = 2419;

// Each view has a layer of its own, so the fill methods can swap them whole. Parts on layer 0 are
// not affected by that.
constexpr int kContentsLayer = 2;
constexpr int kPageLayer = 3;
constexpr int kPageTurnSound = 4;
constexpr int kZoomBackdrop = 0;
constexpr int kZoomPicture = 1;
constexpr int kZoomFrame = 2;

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

iGUIComponent* Part(int id)
{
    return Component(cStrategyGuidePage::kGroup, id, kLineMissingPart);
}

iGUIComponent* ZoomPart(int id)
{
    return Component(cStrategyGuidePage::kZoomGroup, id, kLineMissingPart);
}

cText* TextPart(int id)
{
    iGUIComponent* c = Part(id);
    return c ? c->AsText() : nullptr;
}

cWindow* WindowPart(iGUIComponent* c)
{
    return c ? c->AsWindow() : nullptr;
}

// With topLeft set, (x, y) is the upper left corner; otherwise it is the centre, applied after
// Init has given the size. The manager is used unchecked, so callers must have tested it.
cWindow* AddBlank(int group, int id, int layer, float x, float y, float w, float h, bool topLeft)
{
    cWindow* window = cGUIManager::Instance()->AddWindow(group);
    if (!window)
        return nullptr;
    window->Init(layer, id, nullptr, topLeft ? pixelToWorldF(x, y) : Vec2{}, pixelSizeToWorldF(w, h));
    if (!topLeft)
        window->SetCentre(pixelToWorldF(x, y));
    return window;
}

// A picture whose top-left is (-128, 0), drawn 128 pixels to the right of it.
cWindow* AddBookPicture(int id, const wchar_t* texture, float sizeFactor)
{
    cWindow* window = cGUIManager::Instance()->AddWindow(cStrategyGuidePage::kGroup);
    if (!window)
        return nullptr;
    cTexture* picture = FindTexture(texture);
    const Vec2 size = textureWorldSize(picture);
    window->Init(0, id, picture, pixelToWorldF(-128.0f, 0.0f), Vec2{size.x * sizeFactor, size.y * sizeFactor});
    window->SetOffset(Vec2{128.0f * kPixel, 0.0f}, false);
    return window;
}

// Null when no profile is current: Fill then shows the contents, and no page number is stored.
cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Both switches go together, so a hidden layer does not take clicks meant for the one shown.
void SetLayer(cGUIMenu* group, int layer, bool on)
{
    group->SetLayerVisible(layer, on);
    group->SetLayerEnabled(layer, on);
}
} // namespace

void cStrategyGuidePage::BuildZoom()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kZoomGroup))
        return;
    gui->AddGroup(kZoomGroup);
    if (cWindow* backdrop = AddBlank(kZoomGroup, kZoomBackdrop, 1, 0.0f, 0.0f, 1024.0f, 1024.0f, true)) {
        backdrop->SetColourBytes(0, 0, 0);
        // Multiplied by 0, the backdrop is never seen; it is there to catch the click that closes
        // the zoom. It stays disabled until EVT_GUIDE_ZOOM_ARMED.
        backdrop->AddAlphaMultiplier(0.0f, 0);
        backdrop->SetEnabled(false);
        backdrop->SetClickEvent(EVT_GUIDE_ZOOM_CLOSE);
    }
    // Two pixels larger than the picture and on the same centre, so one pixel of frame shows on
    // each side: (802 - 800) / 2 = 1.
    if (cWindow* frame = AddBlank(kZoomGroup, kZoomFrame, 0, 512.0f, 384.0f, 802.0f, 482.0f, false)) {
        frame->SetColourBytes(200, 160, 90);
        frame->SetFilter(2);
    }
    if (cWindow* picture = AddBlank(kZoomGroup, kZoomPicture, 0, 512.0f, 384.0f, 800.0f, 480.0f, false)) {
        picture->SetFilter(2);
        picture->SetPixelHitTest(true, 0.0f);
        picture->SetHoverEvent(EVT_CURSOR_FINGER);
    }
}

void cStrategyGuidePage::Build()
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kGroup))
        return;
    m_texts.LoadWithNewline(L"data/ce/guide/text.txt", L'^');
    gui->AddGroup(kGroup);

    if (cWindow* dimmer = AddDimmer(kGroup, 0, 0.75f, 1024.0f))
        dimmer->SetEnabled(false);
    AddBookPicture(1, L"data/ce/guide/back.png", 1.0f);
    if (cText* heading = AddText(kGroup, kHeading, nullptr, 101016, 20, 122.5f, 70.5f, 665.1f, 66.5f, true)) {
        heading->SetText(m_texts.Get(L"guide"));
        heading->SetColourBytes(241, 218, 200);
    }
    if (cButton* home = AddButton(kGroup, 4, L"data/ce/guide/home0.png", L"data/ce/guide/home1.png",
                                  L"data/ce/guide/home2.png", 512.5f, 674.5f, EVT_GUIDE_HOME))
        home->SetPixelHitTest(true, 0.0f);
    if (cText* number = AddText(kGroup, kPageNumber, nullptr, 101003, 21, 75.5f, 63.5f, 133.0f, 133.0f, false)) {
        number->SetLayer(kPageLayer);
        number->SetColourBytes(0, 0, 0);
    }
    AddButton(kGroup, 6, L"data/ce/guide/prev0.png", L"data/ce/guide/prev1.png", L"data/ce/guide/prev2.png", 378.5f,
              678.5f, EVT_GUIDE_PREV);
    // The next button reuses the previous button's textures, mirrored. Both lie 133.5 pixels from
    // x = 512.
    if (cButton* next = AddButton(kGroup, 7, L"data/ce/guide/prev0.png", L"data/ce/guide/prev1.png",
                                  L"data/ce/guide/prev2.png", 645.5f, 678.5f, EVT_GUIDE_NEXT))
        if (cGUITransform* tween = next->GetTransform())
            tween->FlipTextureHorizontal();
    // Made without a size and hidden; Highlight gives it the place and width of the entry pointed
    // at.
    if (cWindow* bar = AddBlank(kGroup, kHighlightBar, 0, 512.0f, 384.0f, 0.0f, 0.0f, true)) {
        bar->SetColourBytes(120, 77, 18);
        bar->AddAlphaMultiplier(0.2f, 0);
        bar->SetVisible(false);
    }
    // Rows are 44 pixels apart: entry 0 starts at y = 142, entry 1 at 186. The index i is also the
    // chapter index that OpenChapter passes on.
    for (int i = 0; i < kChapterEntries; ++i) {
        cText* entry = AddText(kGroup, kFirstChapterEntry + i, nullptr, 101009, 20, 112.0f, 142.0f + 44.0f * i,
                               997.7f, 33.3f, true);
        if (!entry)
            continue;
        entry->SetLayer(kContentsLayer);
        entry->SetColourBytes(241, 218, 184);
        SetBlackShadow(entry, 0.5f, 1.0f);
        entry->SetHoverEvent(EVT_GUIDE_CHAPTER_HOVER);
        entry->SetClickEvent(EVT_GUIDE_CHAPTER);
    }
    // Each frame shares its centre with the slot of the same index: y = 152 for the first, 316 for
    // the second. It is 2 pixels larger, which leaves a border of one.
    for (int i = 0; i < kSlots; ++i) {
        if (cWindow* frame = AddBlank(kGroup, kFirstFrame + i, kPageLayer, 820.0f, 152.0f + 164.0f * i, 224.0f,
                                      134.0f, false)) {
            frame->SetColourBytes(200, 160, 90);
            frame->SetFilter(2);
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        if (cWindow* slot = AddBlank(kGroup, kFirstSlot + i, kPageLayer, 820.0f, 152.0f + 164.0f * i, 222.0f,
                                     132.0f, false)) {
            slot->SetColourBytes(255, 255, 255);
            slot->SetPixelHitTest(true, 0.0f);
            slot->SetFilter(2);
            slot->SetHoverEvent(EVT_CURSOR_FINGER);
            slot->SetClickEvent(EVT_GUIDE_ZOOM);
        }
    }
    if (cText* text = AddText(kGroup, kPageText, nullptr, 101003, 16, 96.5f, 148.5f, 598.6f, 731.6f, true)) {
        text->SetLayer(kPageLayer);
        text->SetColourBytes(241, 218, 184);
        SetBlackShadow(text, 0.5f, 1.0f);
    }
    if (cWindow* shade = AddBookPicture(kZoomShade, L"data/ce/guide/back_dark.png", 4.0f)) {
        shade->AddAlphaMultiplier(0.6f, 0);
        shade->SetVisible(false);
    }
    if (cButton* close = AddButton(kGroup, 3, L"data/ui/border_close0.png", L"data/ui/border_close1.png",
                                   L"data/ui/border_close2.png", 964.5f, 54.5f, EVT_CLOSE_GUIDE))
        close->SetHitRectScaled(Vec2{0.6f, 0.6f}, false);
    cTexture* character = FindTexture(L"data/ce/guide/character.png");
    if (cWindow* picture = gui->AddWindow(kGroup)) {
        // On layer 0, outside the layers that are switched, so FillContents and FillPage show and
        // hide this picture themselves.
        picture->Init(0, kContentsPicture, character, pixelToWorldF(133.5f, 159.5f), textureWorldSize(character));
        picture->AddAlphaMultiplier(0.85f, 0);
    }
}

void cStrategyGuidePage::Open()
{
    Queue().Post(EVT_UI_SOUND_OPEN);
    cGUIManager::Instance()->ShowGroup(kGroup, false, false);
    // Filling starts from the page stored in the profile, so the guide reopens where the player
    // left it.
    Queue().Post(EVT_GUIDE_FILL);
}

void cStrategyGuidePage::Close()
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    cGUIManager::Instance()->HideGroup(kGroup);
    // A zoom may still be open over the guide, and its group has to be hidden separately.
    Queue().Post(EVT_GUIDE_ZOOM_CLOSE);
}

void cStrategyGuidePage::Turn(int step)
{
    cPlayerProfile* profile = Profile();
    if (!profile)
        return;
    PlayEffect(kPageTurnSound, 1.0f);
    // Pages run from 1 to last and wrap: with 12 pages, 12 + 1 gives 1 and 1 - 1 gives 12. From
    // the contents (0) a step back gives the last page and a step forward page 1, so turning does
    // not land on the contents while the guide has pages.
    const int last = cStrategyGuide::Instance().GetPageCount();
    int page = profile->strategyGuidePage + step;
    if (page < 1)
        page = last;
    else if (page > last)
        page = 1;
    profile->strategyGuidePage = page;
    Queue().Post(EVT_GUIDE_FILL);
}

void cStrategyGuidePage::Home()
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    if (cPlayerProfile* profile = Profile())
        profile->strategyGuidePage = 0;
    Queue().Post(EVT_GUIDE_FILL);
}

void cStrategyGuidePage::OpenChapter(void* data, int param)
{
    const int chapter = EntryIndex(data, param);
    cPlayerProfile* profile = Profile();
    if (chapter < 0 || !profile)
        return;
    profile->strategyGuidePage = cStrategyGuide::Instance().GetFirstPageOfChapter(chapter);
    Queue().Post(EVT_GUIDE_FILL);
}

// Finds the sender by comparing the payload pointer with each entry. A null payload or a component
// that is no entry gives -1.
int cStrategyGuidePage::EntryIndex(void* data, int param) const
{
    const iGUIComponent* c = EventPayload<iGUIComponent>(data, param);
    for (int i = 0; c && i < kChapterEntries; ++i)
        if (Part(kFirstChapterEntry + i) == c)
            return i;
    return -1;
}

int cStrategyGuidePage::SlotIndex(void* data, int param) const
{
    const iGUIComponent* c = EventPayload<iGUIComponent>(data, param);
    for (int i = 0; c && i < kSlots; ++i)
        if (Part(kFirstSlot + i) == c)
            return i;
    return -1;
}

void cStrategyGuidePage::Fill()
{
    const cPlayerProfile* profile = Profile();
    const int page = profile ? profile->strategyGuidePage : 0;
    // Nothing may keep drawing a picture about to be released.
    for (int i = 0; i < kSlots; ++i)
        if (cWindow* slot = WindowPart(Part(kFirstSlot + i)))
            slot->SetTexture(nullptr);
    // The zoom picture borrows its texture from a slot, so it must let go before ReleaseAll as
    // well.
    if (cWindow* zoomed = WindowPart(ZoomPart(kZoomPicture)))
        zoomed->SetTexture(nullptr);
    m_pictures.ReleaseAll();
    if (cText* number = TextPart(kPageNumber))
        number->SetText(std::to_wstring(page).c_str());
    if (page == 0)
        FillContents();
    else
        FillPage(page);
}

void cStrategyGuidePage::FillContents()
{
    cGUIMenu* group = cGUIManager::Instance()->FindGroup(kGroup);
    if (!group)
        return;
    if (iGUIComponent* picture = Part(kContentsPicture))
        picture->SetVisible(true);
    SetLayer(group, kContentsLayer, true);
    SetLayer(group, kPageLayer, false);
    const cStrategyGuide& guide = cStrategyGuide::Instance();
    if (cText* heading = TextPart(kHeading))
        heading->SetText(guide.GetTitle().c_str());
    const std::vector<std::wstring>& names = guide.GetTableOfContents();
    // Entries past the end of the table are emptied, and names past kChapterEntries are not shown.
    for (int i = 0; i < kChapterEntries; ++i)
        if (cText* entry = TextPart(kFirstChapterEntry + i))
            entry->SetText(i < static_cast<int>(names.size()) ? names[i].c_str() : L"");
}

void cStrategyGuidePage::FillPage(int page)
{
    cGUIMenu* group = cGUIManager::Instance()->FindGroup(kGroup);
    if (!group)
        return;
    const cStrategyGuide& guide = cStrategyGuide::Instance();
    if (iGUIComponent* picture = Part(kContentsPicture))
        picture->SetVisible(false);
    if (cText* heading = TextPart(kHeading))
        heading->SetText(guide.GetChapterOfPage(page).title.c_str());
    SetLayer(group, kContentsLayer, false);
    SetLayer(group, kPageLayer, true);
    // The layer is switched on as a whole, then its slots and frames are switched off one by one.
    // A page may have fewer pictures than slots, and the spare frames must not show.
    for (int i = 0; i < kSlots; ++i)
        for (int id : {kFirstSlot + i, kFirstFrame + i})
            if (iGUIComponent* c = Part(id)) {
                c->SetVisible(false);
                c->SetEnabled(false);
            }

    const cGuidePage& content = guide.GetPage(page);
    const int pictures = std::min(static_cast<int>(content.images.size()), static_cast<int>(kSlots));
    for (int k = 0; k < pictures; ++k) {
        const wchar_t* path = content.images[k].path.c_str();
        m_pictures.Load(path);
        if (cWindow* slot = WindowPart(Part(kFirstSlot + k)))
            slot->SetTexture(m_pictures.Find(path));
        for (int id : {kFirstSlot + k, kFirstFrame + k})
            if (iGUIComponent* c = Part(id)) {
                c->SetVisible(true);
                c->SetEnabled(true);
            }
    }

    m_pageText.clear();
    // Counts the characters of the lines without bullets and breaks. Passing the limit causes one
    // report for each fill; the text is still shown whole.
    size_t total = 0;
    bool reported = false;
    for (const std::wstring& line : content.lines) {
        total += line.size();
        if (total > kOldTextLimit && !reported) {
            ReportErrorLineAndEvents(kSource, kLineTextTooLong);
            reported = true;
        }
        // Only the first line finds the text empty and gets no break; after it there is at least a
        // bullet, even if that line was empty. Lines A and B become "- A" and "- B" on two rows.
        m_pageText += m_pageText.empty() ? L"- " : L"\n- ";
        m_pageText += line;
    }
    if (cText* text = TextPart(kPageText))
        text->SetText(m_pageText.c_str());
}

void cStrategyGuidePage::Highlight(void* data, int param)
{
    const int index = EntryIndex(data, param);
    cText* entry = index < 0 ? nullptr : TextPart(kFirstChapterEntry + index);
    if (!entry)
        return;
    entry->SetColourBytes(203, 236, 255);
    // A countdown, not a flag: without another hover the first tick lowers 2 to 1 and the entry
    // stays lit, the second lowers it to 0 and restores the colour. A new hover sets it to 2
    // again.
    entry->SetEventTag(2);
    // Posted before the bar is looked up, so the entry's colour is restored even if the bar is
    // missing.
    Queue().PostDeferred(EVT_GUIDE_HIGHLIGHT_TICK);
    iGUIComponent* bar = Part(kHighlightBar);
    if (!bar)
        return;
    const plat::Rect measured = entry->MeasureText();
    const Vec2 topLeft = *entry->GetPosition();
    // The bar starts 3 pixels left of the text and is 8 wider, which leaves 5 on the right: a text
    // 200 wide gets a bar of 208.
    bar->SetPosition(Vec2{topLeft.x - 3.0f * kPixel, topLeft.y});
    bar->SetSize(pixelSizeToWorldF(static_cast<float>(measured.right - measured.left) + 8.0f, 32.0f));
    bar->SetColourBytes(203, 236, 255);
    bar->SetVisible(true);
}

void cStrategyGuidePage::HighlightTick()
{
    // Each hover posts a tick of its own. Dropping the spare ones keeps the countdown from running
    // faster when several are waiting.
    Queue().CancelPending(EVT_GUIDE_HIGHLIGHT_TICK);
    Queue().Consume(EVT_GUIDE_HIGHLIGHT_TICK);
    bool lit = false;
    for (int i = 0; i < kChapterEntries; ++i) {
        cText* entry = TextPart(kFirstChapterEntry + i);
        if (!entry)
            continue;
        // Unlit entries count on below zero, which the test for less than 1 allows; Highlight sets
        // the tag outright.
        entry->SetEventTag(entry->GetEventTag() - 1);
        if (entry->GetEventTag() < 1)
            entry->SetColourBytes(241, 218, 184);
        else
            lit = true;
    }
    // Ticks go on only while an entry is lit. When the pointer moves to another entry, the old one
    // goes dark but the new one keeps the bar shown.
    if (lit)
        Queue().PostDeferred(EVT_GUIDE_HIGHLIGHT_TICK);
    else if (iGUIComponent* bar = Part(kHighlightBar))
        bar->SetVisible(false);
}

void cStrategyGuidePage::Zoom(void* data, int param)
{
    // A click that closes the zoom or the guide must not open a picture in the same frame.
    if (Queue().WasPostedThisFrame(EVT_GUIDE_ZOOM_CLOSE) || Queue().WasPostedThisFrame(EVT_CLOSE_GUIDE))
        return;
    const int slot = SlotIndex(data, param);
    cWindow* clicked = slot < 0 ? nullptr : WindowPart(Part(kFirstSlot + slot));
    if (!clicked)
        return;
    cGUIManager::Instance()->ShowGroup(kZoomGroup, false, true);
    if (cWindow* zoomed = WindowPart(ZoomPart(kZoomPicture)))
        zoomed->SetTexture(clicked->GetTexture());
    for (int id : {kZoomPicture, kZoomFrame}) {
        iGUIComponent* c = ZoomPart(id);
        cGUITransform* tween = c ? c->GetTransform() : nullptr;
        if (!tween)
            continue;
        // Tweens left from an earlier opening are stopped first, or they could go on changing the
        // alpha set here.
        tween->StopAll();
        tween->Rotate(-0.03f, 0.0f, 0.0f, -1, 0, 0.0f);
        c->SetAlpha(0.0f);
        tween->Fade(0.0f, 1.0f, 0.0f, -1, 0, 0.0f, false);
    }
    if (iGUIComponent* shade = Part(kZoomShade))
        shade->SetVisible(true);
    // The backdrop is enabled by a later event, so the click that opened the zoom does not reach
    // it and close the zoom at once.
    Queue().PostDeferred(EVT_GUIDE_ZOOM_ARMED);
}

// Also runs when the guide closes with no zoom open. Disabling the backdrop makes the next opening
// wait for its arming event again.
void cStrategyGuidePage::CloseZoom()
{
    if (iGUIComponent* backdrop = ZoomPart(kZoomBackdrop))
        backdrop->SetEnabled(false);
    cGUIManager::Instance()->HideGroup(kZoomGroup);
    if (iGUIComponent* shade = Part(kZoomShade))
        shade->SetVisible(false);
}

// True means the event belongs to the guide, even if its method found nothing to do. The manager
// is tested here because Open, Close, Zoom and CloseZoom use it without a test.
bool cStrategyGuidePage::OnEvent(int eventId, void* data, int param)
{
    if (!cGUIManager::Instance())
        return false;
    switch (eventId) {
    case EVT_OPEN_GUIDE:
        Open();
        return true;
    case EVT_GUIDE_FILL:
        Fill();
        return true;
    case EVT_CLOSE_GUIDE:
        Close();
        return true;
    case EVT_GUIDE_PREV:
        Turn(-1);
        return true;
    case EVT_GUIDE_NEXT:
        Turn(1);
        return true;
    case EVT_GUIDE_HOME:
        Home();
        return true;
    case EVT_GUIDE_CHAPTER:
        OpenChapter(data, param);
        return true;
    case EVT_GUIDE_CHAPTER_HOVER:
        Highlight(data, param);
        return true;
    case EVT_GUIDE_HIGHLIGHT_TICK:
        HighlightTick();
        return true;
    case EVT_GUIDE_ZOOM:
        Zoom(data, param);
        return true;
    case EVT_GUIDE_ZOOM_ARMED:
        if (iGUIComponent* backdrop = ZoomPart(kZoomBackdrop))
            backdrop->SetEnabled(true);
        return true;
    case EVT_GUIDE_ZOOM_CLOSE:
        CloseZoom();
        return true;
    default:
        return false;
    }
}
