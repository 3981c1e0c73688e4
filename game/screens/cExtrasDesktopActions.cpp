/*
 * Puts up the message windows of the bonus menu and carries out the two jobs that reach outside
 * the game: setting the desktop background and copying a soundtrack file. The Build calls have to
 * come first, because Show and Close find a window by its group id alone. After that OnEvent
 * drives everything: it shows or closes a window or starts a job, and a job posts its outcome as
 * another event, for which OnEvent opens the matching message. Closing takes two steps through the
 * GUI manager's input rectangle, which Close shrinks and a later event restores.
 */
#include "game/screens/cExtrasDesktopActions.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/screens/cExtrasGalleries.h"
#include "game/screens/cSoundtrackPage.h"
#include "game/screens/extrasEventIds.h"
#include "game/screens/pageKit.h"
#include "game/uikit/PopupWindowDesc.h"
#include "game/uikit/checkedLookup.h"
#include "platform/os/FileOps.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/Wallpaper.h"

#include <string>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cExtras";
constexpr int kLineWallpaperWithoutData = 2164;
constexpr int kLineCopyWithoutData = 2457;
constexpr int kLineMissingPart = 2458;
// Ids count within one group, so the message windows can share these two. The choice window has no
// kCloseButton and uses kLowResButton and kWideButton instead.
constexpr int kCloseButton = 1;
constexpr int kText = 2;
// Ends in a slash because file names are appended to it directly.
constexpr const wchar_t* kExtrasFullFolder = L"data/ce/extrasfull/";
constexpr const wchar_t* kCopyFolder = L"Fenmarch CE";

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

// Whether data is component id of the group: what a click on it carries.
bool IsComponent(void* data, int param, int group, int id)
{
    const void* clicked = EventPayload<void>(data, param);
    // The test is by address: the payload has to be the very component registered under id. A
    // missing payload, GUI manager, group or id gives false.
    cGUIMenu* menu = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(group) : nullptr;
    return clicked && menu && menu->HasComponent(id) && menu->GetComponent(id) == clicked;
}
} // namespace

// Fills one group with dimmer, background, text and buttons, then asks for a popup frame around
// them. kChoiceGroup differs from the rest: its text is centred, and two resolution buttons
// replace the close button added here. closeEvent goes to the frame as well as to that button, and
// OnEvent has to pair it with the same group.
void cExtrasDesktopActions::BuildWindow(int group, const wchar_t* textKey, int closeEvent)
{
    cGUIManager* gui = cGUIManager::Instance();
    // A group that exists already is left alone, so building again adds no second set of
    // components.
    if (!gui || gui->FindGroup(group))
        return;
    gui->AddGroup(group);
    AddDimmer(group, 99, 0.8f, 1024.0f);
    AddPicture(group, 100, L"data/UI/uigenericmenubg.png", 512.0f, 384.0f);
    const bool choice = group == kChoiceGroup;
    // Looked up for the choice window too, since its two resolution buttons take their size from
    // this texture.
    cTexture* closeNormal = FindTexture(L"data/mainmenu/close0.png");
    if (!choice)
        if (cButton* close = gui->AddButton(group)) {
            close->Init(0, kCloseButton, closeNormal, FindTexture(L"data/mainmenu/close1.png"),
                        FindTexture(L"data/mainmenu/close2.png"), pixelToWorldF(384.5f, 396.5f),
                        textureWorldSize(closeNormal));
            close->SetClickEvent(closeEvent);
            close->SetFilter(1);
        }
    if (cText* text = gui->AddText(group)) {
        const Vec2 size{0.5f, 0.2f};
        text->Init(0, kText, FindFontById(101007), 21, choice ? Vec2{} : pixelToWorldF(344.3f, 288.8f), size,
                   m_bonusTexts.Get(textKey));
        if (choice)
            text->SetCentre(pixelToWorldF(512.5f, 353.5f));
        text->SetColourBytes(255, 225, 165);
        text->SetShadow(0.75f, Vec2{0.001f, 0.001f}, 0xFF000000u, Vec2{1.0f, 1.0f});
    }
    if (choice) {
        struct sChoice {
            int id;
            const wchar_t* prefix;
            float cx;
        };
        for (const sChoice& c : {sChoice{kLowResButton, L"data/ce/extras/1024x768", 402.5f},
                                 sChoice{kWideButton, L"data/ce/extras/1366x768", 616.5f}}) {
            cButton* button = gui->AddButton(group);
            if (!button)
                continue;
            // The digit follows the prefix directly: 1024x768 gives 1024x7680.png, 1024x7681.png
            // and 1024x7682.png.
            const std::wstring prefix = c.prefix;
            button->Init(0, c.id, FindTexture((prefix + L"0.png").c_str()), FindTexture((prefix + L"1.png").c_str()),
                         FindTexture((prefix + L"2.png").c_str()), Vec2{}, textureWorldSize(closeNormal));
            button->SetCentre(pixelToWorldF(c.cx, 431.5f));
            button->SetClickEvent(EVT_WALLPAPER_RESOLUTION);
            button->SetPixelHitTest(true, 0.0f);
            button->SetFilter(1);
        }
    }
    PopupWindowDesc frame;
    frame.w = 468;
    frame.h = 238;
    frame.group = group;
    frame.start_id = 512;
    frame.centreX = 512;
    frame.centreY = 384;
    frame.closeButton = 1;
    frame.on_close = closeEvent;
    frame.decorTopLeft = 1;
    frame.decorBottomRight = 1;
    Queue().Post(EVT_SHOW_POPUP, &frame, -1);
}

void cExtrasDesktopActions::BuildCopyMessages()
{
    BuildWindow(kCopiedGroup, L"ostCopySuccess", EVT_OST_COPIED_CLOSE);
    BuildWindow(kCopyFailedGroup, L"ostCopyFail", EVT_OST_COPY_FAILED_CLOSE);
}

// Each window gets a close event of its own, since OnEvent works out from the event id alone which
// group to hide.
void cExtrasDesktopActions::BuildWallpaperWindows()
{
    BuildWindow(kChoiceGroup, L"wallpaperhint0", EVT_WALLPAPER_CHOICE_CLOSE);
    BuildWindow(kSetGroup, L"wallpaperhint1", EVT_WALLPAPER_SET_CLOSE);
    BuildWindow(kFailedGroup, L"wallpaperhint2", EVT_WALLPAPER_FAILED_CLOSE);
}

void cExtrasDesktopActions::Show(int group)
{
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(group);
    Queue().Post(EVT_UI_SOUND_OPEN);
}

void cExtrasDesktopActions::Close(int group, int restoreEvent)
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    gui->HideGroup(group);
    // All four edges at -1 leave a rectangle without area, so the page below cannot take the
    // closing click. The restoring event is deferred because the full rectangle must not come back
    // while that click is still being handled.
    gui->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
    Queue().PostDeferred(restoreEvent);
}

void cExtrasDesktopActions::SetWallpaper(void* data, int param)
{
    // A resolution click handled after the wallpaper page was hidden is dropped, as no wallpaper
    // is on show to go with it.
    if (!IsGroupShown(cExtrasGalleries::kWallpaperGroup))
        return;
    Queue().Post(EVT_UI_SOUND_CLOSE);
    const bool lowRes = IsComponent(data, param, kChoiceGroup, kLowResButton);
    if (!lowRes && !IsComponent(data, param, kChoiceGroup, kWideButton)) {
        ReportErrorLineAndEvents(kSource, kLineWallpaperWithoutData);
        return;
    }
    // The name is made of the gallery's own index only, never of text from a file.
    const std::wstring name = L"wallpaper" + std::to_wstring(m_galleries.GetWallpaperIndex()) +
                              (lowRes ? L"1024.BMP" : L"1366.BMP");
    // With gallery index 3 the low-resolution button leads to
    // data/ce/extrasfull/wallpaper31024.BMP and the wide one to wallpaper31366.BMP, before the
    // path is localized.
    const bool set = plat::SetDesktopWallpaper(getLocalizedPath(kExtrasFullFolder + name));
    Queue().Post(EVT_WALLPAPER_CHOICE_CLOSE);
    // The outcome is held back by kMessageDelay so that the choice window closes before the
    // message opens.
    Queue().Post(set ? EVT_WALLPAPER_SET : EVT_WALLPAPER_FAILED, nullptr, 0, kMessageDelay);
}

void cExtrasDesktopActions::CopyTrack(void* data, int param)
{
    // A copy button's component id on the soundtrack page is its row, so the payload is compared
    // with ids 0 to kRows - 1. The loop ends at the first match; -1 left over means the click came
    // from something else.
    int row = -1;
    for (int i = 0; i < cSoundtrackPage::kRows && row < 0; ++i)
        if (IsComponent(data, param, cSoundtrackPage::kGroup, i))
            row = i;
    if (row < 0) {
        ReportErrorLineAndEvents(kSource, kLineCopyWithoutData);
        return;
    }
    const std::wstring fileName = cSoundtrackPage::GetTrackFileName(row);
    bool copied = false;
    // Without a documents folder copied stays false, so that case also ends in the failure
    // message.
    if (std::optional<std::wstring> documents = plat::GetKnownFolderPath(plat::KnownFolder::Documents)) {
        // Made at start-up; made again here should the player have removed it since.
        const plat::FolderChain folder = plat::CreateFolderChain(*documents, {kCopyFolder});
        // The copy is not tried when the folder could not be made. No separator is added between
        // folder.path and the file name, so the path has to end in one already.
        copied = folder.Ok() && plat::CopyFileOver(kExtrasFullFolder + fileName, folder.path + fileName,
                                                     plat::datakind::kSoundtrack);
    }
    if (!copied)
        GetLogger().Log("cExtras: the soundtrack file could not be copied into the documents folder");
    Queue().Post(copied ? EVT_OST_COPIED : EVT_OST_COPY_FAILED, nullptr, -1);
}

bool cExtrasDesktopActions::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_WALLPAPER_BUTTON:
        Queue().Post(EVT_UI_SOUND_CLOSE);
        // Called directly rather than posted, so the choice window opens while the button's event
        // is still being handled.
        OnEvent(EVT_WALLPAPER_CHOICE_SHOW, nullptr, -1);
        return true;
    case EVT_WALLPAPER_CHOICE_SHOW:
        Show(kChoiceGroup);
        return true;
    case EVT_WALLPAPER_RESOLUTION:
        SetWallpaper(data, param);
        return true;
    case EVT_WALLPAPER_CHOICE_CLOSE:
        Close(kChoiceGroup, EVT_WALLPAPER_CHOICE_CLOSED);
        return true;
    case EVT_WALLPAPER_FAILED:
        Show(kFailedGroup);
        return true;
    case EVT_WALLPAPER_SET:
        Show(kSetGroup);
        return true;
    case EVT_WALLPAPER_FAILED_CLOSE:
        Close(kFailedGroup, EVT_WALLPAPER_FAILED_CLOSED);
        return true;
    case EVT_WALLPAPER_SET_CLOSE:
        Close(kSetGroup, EVT_WALLPAPER_SET_CLOSED);
        return true;
    case EVT_OST_COPY:
        CopyTrack(data, param);
        return true;
    case EVT_OST_COPIED:
        Show(kCopiedGroup);
        return true;
    case EVT_OST_COPY_FAILED:
        Show(kCopyFailedGroup);
        return true;
    case EVT_OST_COPIED_CLOSE:
        Close(kCopiedGroup, EVT_OST_COPIED_CLOSED);
        return true;
    case EVT_OST_COPY_FAILED_CLOSE:
        Close(kCopyFailedGroup, EVT_OST_COPY_FAILED_CLOSED);
        return true;
    // Second half of Close: whichever window was closed, the input rectangle goes back to -1 to 1
    // on both axes and the page below takes clicks again.
    case EVT_OST_COPIED_CLOSED:
    case EVT_OST_COPY_FAILED_CLOSED:
    case EVT_WALLPAPER_CHOICE_CLOSED:
    case EVT_WALLPAPER_FAILED_CLOSED:
    case EVT_WALLPAPER_SET_CLOSED:
        if (cGUIManager* gui = cGUIManager::Instance())
            gui->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
        return true;
    default:
        return false;
    }
}
