/*
 * Shows the concept art and the wallpapers one picture at a time, from paths listed in string
 * tables. The Build calls count the entries and make empty windows; the Show calls then release
 * the previous picture, load the one at the current index and fit the window to it. Arrow events
 * reach OnEvent, which moves the index through Step and shows the page again. The arrows belong to
 * the frame shared by both pages, so each Show call places them and gives them its own events. An
 * index whose picture cannot be had falls back to entry 0.
 */
#include "game/screens/cExtrasGalleries.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/extrasEventIds.h"
#include "game/screens/extrasFrame.h"
#include "game/screens/pageKit.h"
#include "game/uikit/checkedLookup.h"
#include "platform/os/DataPath.h"

#include <string>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cExtras";
constexpr int kLineConceptNotLoaded = 1552;
constexpr int kLineConceptKeyMissing = 1567;
constexpr int kLineWallpaperNotLoaded = 1670;
constexpr int kLineWallpaperKeyMissing = 1685;
constexpr int kLineMissingPart = 1690;

// Both versions of a drawing have a window of their own in the concept group. kPreview may equal
// kVersionB because it belongs to the wallpaper group.
constexpr int kVersionA = 1;
constexpr int kVersionB = 2;
constexpr int kCaption = 4;
constexpr int kPreview = 2;
constexpr int kArrowSound = 4;
constexpr int kSwitchSound = 337;
constexpr float kVersionFadeSeconds = 0.5f;

iGUIComponent* FramePart(int id)
{
    return FindGroupComponent(kExtrasFrameGroup, id, kSource, kLineMissingPart);
}

cWindow* Window(int group, int id)
{
    iGUIComponent* c = FindGroupComponent(group, id, kSource, kLineMissingPart);
    return c ? c->AsWindow() : nullptr;
}

// Accepts null, so the result of FramePart can be passed straight in. A clickEvent of 0 or below
// keeps the click event the component already has.
void Reveal(iGUIComponent* c, int clickEvent)
{
    if (!c)
        return;
    c->SetEnabled(true);
    c->SetAlpha(1.0f);
    if (clickEvent > 0)
        c->SetClickEvent(clickEvent);
}

// Moves the two arrows apart by the same distance: 40 pixels gives x offsets of -40 * kPixel and
// +40 * kPixel. The events are set anew each time because the same arrows serve both galleries.
void PlaceArrows(float pixels, int prevEvent, int nextEvent)
{
    if (iGUIComponent* prev = FramePart(kExtrasPrevArrow)) {
        prev->SetOffset(Vec2{-pixels * kPixel, 0.0f}, false);
        Reveal(prev, prevEvent);
    }
    if (iGUIComponent* next = FramePart(kExtrasNextArrow)) {
        next->SetOffset(Vec2{pixels * kPixel, 0.0f}, false);
        Reveal(next, nextEvent);
    }
}

// Tries every index below kMaxEntries and does not stop at a gap. Step takes the result minus 1 as
// the last index, so the entries have to be numbered from 0 without gaps.
int CountKeys(const cStringTable& table, const wchar_t* prefix, const wchar_t* suffix)
{
    int count = 0;
    for (int i = 0; i < cExtrasGalleries::kMaxEntries; ++i) {
        const std::wstring key = prefix + std::to_wstring(i) + suffix;
        if (table.Has(key.c_str()))
            ++count;
    }
    return count;
}

// Loads a picture named by a gallery table into the group; the texture, or null when the
// path leaves the game folder or the picture does not load.
cTexture* LoadListed(cTextureGroup& group, const wchar_t* path)
{
    // The path comes from a table, so it is checked before anything is loaded. A null path, as for
    // a key the table lacks, ends here too.
    if (!path || !plat::IsInsideGameFolder(std::wstring_view(path)))
        return nullptr;
    group.Load(path);
    cTexture* texture = group.Find(path);
    // A failed load shows up as the shared null texture; turning it into null lets callers test
    // the result directly.
    return texture == &GetNullTexture() ? nullptr : texture;
}

void ShowPicture(cWindow* window, cTexture* picture)
{
    if (!window)
        return;
    window->SetTexture(picture);
    // Pictures differ in size, so the window takes the size of each one while its centre stays
    // where the Build call put it.
    window->SetSizeKeepCentre(textureWorldSize(picture));
}
} // namespace

void cExtrasGalleries::BuildConceptPage()
{
    // Counted before the early return, so the count is refreshed even when the group exists
    // already.
    m_conceptCount = CountKeys(m_concepts, L"concept", L"A");
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kConceptGroup))
        return;
    gui->AddGroup(kConceptGroup);
    for (int id : {kVersionA, kVersionB})
        if (cWindow* drawing = gui->AddWindow(kConceptGroup)) {
            // The size is provisional, as ShowPicture replaces it. Both versions share one centre,
            // and B starts transparent so that A is what the player sees first.
            drawing->Init(0, id, nullptr, Vec2{}, Vec2{0.1f, 0.1f});
            drawing->SetCentre(pixelToWorldF(614.5f, 363.5f));
            if (id == kVersionB)
                drawing->SetAlpha(0.0f);
        }
    if (cText* caption = gui->AddText(kConceptGroup)) {
        caption->Init(0, kCaption, FindFontById(101004), 21, Vec2{}, Vec2{0.5f, 0.1f}, nullptr);
        caption->SetCentre(pixelToWorldF(621.5f, 627.5f));
        caption->SetColourBytes(198, 161, 114);
        caption->SetOutline(1.0f, 1, 0xFF1D1815u);
        caption->SetShadow(0.75f, Vec2{0.002f, 0.002f}, 0xFF000000u, Vec2{1.0f, 1.0f});
    }
}

void cExtrasGalleries::BuildWallpaperPage()
{
    m_wallpaperCount = CountKeys(m_wallpapers, L"wallpaper", L"");
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui || gui->FindGroup(kWallpaperGroup))
        return;
    gui->AddGroup(kWallpaperGroup);
    if (cWindow* preview = gui->AddWindow(kWallpaperGroup)) {
        preview->Init(0, kPreview, nullptr, Vec2{}, Vec2{0.1f, 0.1f});
        preview->SetCentre(pixelToWorldF(613.5f, 360.5f));
    }
}

void cExtrasGalleries::Release()
{
    // The drawings let go of their textures before ReleaseAll, or they would still point at
    // released ones. The group is looked for first, so this also works when the page was never
    // built.
    for (int id : {kVersionA, kVersionB})
        if (cGUIManager::Instance() && cGUIManager::Instance()->FindGroup(kConceptGroup))
            if (cWindow* drawing = Window(kConceptGroup, id))
                drawing->SetTexture(nullptr);
    m_conceptPictures.ReleaseAll();
    m_wallpaperPicture.ReleaseAll();
}

void cExtrasGalleries::SetCaption(const wchar_t* tipKey)
{
    iGUIComponent* c = FindGroupComponent(kConceptGroup, kCaption, kSource, kLineMissingPart);
    cText* caption = c ? c->AsText() : nullptr;
    if (!caption)
        return;
    // The caption is the drawing's name followed by a tip. For index 3 the name is under concept3
    // in the bonus texts, without the A or B of the picture keys; a missing text counts as empty.
    const std::wstring key = L"concept" + std::to_wstring(m_conceptIndex);
    const wchar_t* name = m_bonusTexts.Get(key.c_str());
    const wchar_t* tip = m_bonusTexts.Get(tipKey);
    caption->SetText((std::wstring(name ? name : L"") + (tip ? tip : L"")).c_str());
}

void cExtrasGalleries::ShowConceptPage()
{
    if (iGUIComponent* version = FramePart(kExtrasVersionSwitch)) {
        version->RestoreState();
        Reveal(version, EVT_CONCEPT_SWITCH);
    }
    PlaceArrows(40.0f, EVT_CONCEPT_PREV, EVT_CONCEPT_NEXT);
    cWindow* first = Window(kConceptGroup, kVersionA);
    cWindow* second = Window(kConceptGroup, kVersionB);
    // A new drawing starts at version A. A fade still running from the last switch has to be
    // stopped, or it would go on changing the alpha just set.
    if (second) {
        second->SetAlpha(0.0f);
        if (cGUITransform* tween = second->GetTransformIfMade())
            tween->StopAll();
    }
    // Both windows drop their textures before the pictures behind them are released.
    if (first)
        first->SetTexture(nullptr);
    if (second)
        second->SetTexture(nullptr);
    m_conceptPictures.ReleaseAll();

    // Runs at most twice: once for the current index and, if that fails, once for index 0. This is
    // also how stepping past the end wraps round: with 12 drawings, next from 11 gives 12,
    // concept12A is not found and concept0A is shown.
    for (;;) {
        const std::wstring keyA = L"concept" + std::to_wstring(m_conceptIndex) + L"A";
        const wchar_t* pathA = m_concepts.Get(keyA.c_str());
        cTexture* pictureA = LoadListed(m_conceptPictures, pathA);
        if (pictureA) {
            ShowPicture(first, pictureA);
            const std::wstring keyB = L"concept" + std::to_wstring(m_conceptIndex) + L"B";
            // Version B is optional; without it the second window keeps the null texture set
            // above.
            if (cTexture* pictureB = LoadListed(m_conceptPictures, m_concepts.Get(keyB.c_str()))) {
                ShowPicture(second, pictureB);
                SetCaption(L"conceptTipA");
            }
            return;
        }
        if (m_conceptIndex != 0) {
            m_conceptIndex = 0;
            continue;
        }
        // Reached when entry 0 fails as well. A path that was found means the picture did not
        // load; a null one means the key is missing.
        ReportErrorLineAndEvents(kSource, pathA ? kLineConceptNotLoaded : kLineConceptKeyMissing);
        return;
    }
}

void cExtrasGalleries::ShowWallpaperPage()
{
    // The -1 leaves the button's own click event in place.
    Reveal(FramePart(kExtrasSetWallpaperButton), -1);
    PlaceArrows(100.0f, EVT_WALLPAPER_PREV, EVT_WALLPAPER_NEXT);
    cWindow* preview = Window(kWallpaperGroup, kPreview);
    if (preview)
        preview->SetTexture(nullptr);
    m_wallpaperPicture.ReleaseAll();
    for (;;) {
        const std::wstring key = L"wallpaper" + std::to_wstring(m_wallpaperIndex);
        const wchar_t* path = m_wallpapers.Get(key.c_str());
        if (cTexture* picture = LoadListed(m_wallpaperPicture, path)) {
            ShowPicture(preview, picture);
            return;
        }
        if (m_wallpaperIndex != 0) {
            // The index itself is reset, not just the key, so that it goes on matching the picture
            // on show; the desktop wallpaper's file name is built from the gallery's index.
            m_wallpaperIndex = 0;
            continue;
        }
        ReportErrorLineAndEvents(kSource, path ? kLineWallpaperNotLoaded : kLineWallpaperKeyMissing);
        return;
    }
}

// Wraps at the lower end only; the Show call that follows handles the upper one. With a count of
// 5, back from 0 gives 4, while next from 4 gives 5, which has no entry and so becomes 0. An empty
// gallery gives -1, which is reset to 0 in the same way.
void cExtrasGalleries::Step(int& index, int count, int step)
{
    PlayEffect(kArrowSound, 1.0f);
    index += step;
    if (index < 0)
        index = count - 1;
}

void cExtrasGalleries::SwitchVersion(void* data, int param)
{
    PlayEffect(kSwitchSound, 1.0f);
    iGUIComponent* version = FramePart(kExtrasVersionSwitch);
    // Goes on only when the payload is the switch itself, so the same event from another sender
    // changes nothing but plays the sound.
    if (!version || EventPayload<iGUIComponent>(data, param) != version)
        return;
    cButton* button = version->AsButton();
    // The switch's event tag remembers the version: negative means A is showing, 0 means B. A
    // click at -1 therefore turns to B and stores 0, and the next one turns back and stores -1.
    const bool toB = version->GetEventTag() < 0;
    version->SetEventTag(toB ? 0 : -1);
    if (button) {
        const wchar_t* idle = toB ? L"data/extras/morph2idle.png" : L"data/extras/morph1idle.png";
        const wchar_t* over = toB ? L"data/extras/morph2over.png" : L"data/extras/morph1over.png";
        button->SetTextures(FindTexture(idle), FindTexture(over), FindTexture(over));
    }
    // Only B is faded, in to 1 or out to 0, while A's alpha stays as it is.
    if (cWindow* second = Window(kConceptGroup, kVersionB))
        if (cGUITransform* tween = second->GetTransform())
            tween->Fade(-1.0f, toB ? 1.0f : 0.0f, kVersionFadeSeconds, -1, 0, 0.0f, false);
    SetCaption(toB ? L"conceptTipB" : L"conceptTipA");
}

bool cExtrasGalleries::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_CONCEPT_NEXT:
    case EVT_CONCEPT_PREV:
        // The index must not move while the page is hidden. The event still counts as handled, so
        // true is returned either way.
        if (IsGroupShown(kConceptGroup)) {
            Step(m_conceptIndex, m_conceptCount, eventId == EVT_CONCEPT_NEXT ? 1 : -1);
            ShowConceptPage();
        }
        return true;
    case EVT_CONCEPT_SWITCH:
        SwitchVersion(data, param);
        return true;
    case EVT_WALLPAPER_NEXT:
    case EVT_WALLPAPER_PREV:
        if (IsGroupShown(kWallpaperGroup)) {
            Step(m_wallpaperIndex, m_wallpaperCount, eventId == EVT_WALLPAPER_NEXT ? 1 : -1);
            ShowWallpaperPage();
        }
        return true;
    default:
        return false;
    }
}
