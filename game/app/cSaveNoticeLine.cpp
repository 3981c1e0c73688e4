/*
 * Turns save notices into one or two lines of text and shows them in a strip near the top of the
 * screen for a limited time. Update runs the countdown in m_left, takes new notices, has Compose
 * word them and Build lay them out, and starts the countdown only when Build succeeds. Render then
 * draws the GUI group that Build made. Compose picks one leading notice: WhatAndWhy writes its
 * first line, WhereNow the second, and the remaining notices are merely counted.
 */
#include "game/app/cSaveNoticeLine.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest that holds each line on one, as the player reads it at a glance.
constexpr int kFontIds[] = {101006, 101004, 101002, 101000};
// Pixels. The text box leaves 32 on either side of the 1024 wide shade (32 + 960 + 32), so centred
// text is centred on the shade too.
constexpr float kTop = 8.0f;
constexpr float kPadding = 8.0f;
constexpr float kTextLeft = 32.0f;
constexpr float kTextWidth = 960.0f;
// Room for two lines of the largest font.
constexpr float kTextHeight = 72.0f;
// A file name or a folder's path longer than this shows its two ends: the log has it whole.
constexpr size_t kMaxShownName = 40;
constexpr size_t kMaxShownFolder = 60;

using sNotice = cSaveNotices::sNotice;
using eWhat = cSaveNotices::eWhat;

// Cuts out the middle, so that both the start and the file extension stay readable. The limit must
// be at least 3, as the subtraction below is unsigned.
std::wstring Shortened(const std::wstring& name, size_t most = kMaxShownName)
{
    if (name.size() <= most)
        return name;
    // Rounded down, so the result never exceeds the limit: 40 gives 18 + 3 + 18 = 39 characters,
    // 60 gives 28 + 3 + 28 = 59.
    const size_t end = (most - 3) / 2;
    return name.substr(0, end) + L"..." + name.substr(name.size() - end);
}

// Relies on FolderOf returning the leading part of the path: cutting off that many characters
// leaves the name.
std::wstring FileNameOf(const std::wstring& path)
{
    return Shortened(path.substr(cSaveNotices::FolderOf(path).size()));
}

// The folder as the player finds it: the whole path, the home folder written "~".
std::wstring ShownFolder(const std::wstring& folder)
{
    std::wstring path = plat::WithHomeAsTilde(folder);
    // Trailing slashes go, but the last character stays, so the root folder still shows as "/".
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return Shortened(path, kMaxShownFolder);
}

// Chooses the wording in WhereNow: with equal folders the player is told to rename the copy,
// otherwise to move it.
bool KeptBesideTheProfile(const sNotice& notice)
{
    return cSaveNotices::FolderOf(notice.keptAt) == cSaveNotices::FolderOf(notice.file);
}

std::wstring Why(const sNotice& notice)
{
    switch (notice.problem) {
    case eSaveProblem::kHeld:
        return UIText(L"savenotheld", L"another file stands in its place");
    case eSaveProblem::kNoPermission:
        return UIText(L"savenotpermission", L"the game may not write there");
    case eSaveProblem::kDiskFull:
        return UIText(L"savenotfull", L"the disk is full");
    case eSaveProblem::kNoFolder:
        return UIText(L"savenotfolder", L"its folder is missing");
    case eSaveProblem::kNone:
    case eSaveProblem::kOther:
        break;
    }
    // Causes without wording of their own end here, with the system's text for the error number
    // kept in the notice.
    return std::wstring(UIText(L"savenoterror", L"the system said:")) + L" " + plat::Utf8ToWide(std::strerror(notice.error));
}

std::wstring Subject(const sNotice& notice)
{
    if (notice.what == eWhat::kSettings)
        return UIText(L"savenotsettings", L"The settings");
    // Compared with case folded, so the default profile is recognised in any spelling of its case
    // and its name is left out of the sentence.
    if (FoldKeyCase(notice.name) == FoldKeyCase(cPlayerProfileDB::kDefaultProfileName))
        return UIText(L"savenotprogress", L"The progress");
    return std::wstring(UIText(L"savenotplayer", L"The progress of")) + L" " + Shortened(notice.name);
}

// What was not saved and why; for progress earlier runs kept, the newest, when and where.
std::wstring WhatAndWhy(const sNotice& notice, bool andTheSettings)
{
    if (notice.what == eWhat::kKeptEarlier) {
        const wchar_t* kept = notice.earlier.size() > 1
                                  ? UIText(L"savenotnewest", L"Progress of earlier runs was kept, the newest as")
                                  : UIText(L"savenotearlier", L"Progress of an earlier run was kept as");
        // The list may be empty, in which case the date is dropped and front() is not called. The
        // first entry is taken as the newest.
        const std::wstring when = notice.earlier.empty() ? std::wstring()
                                                         : std::wstring(L" ") + UIText(L"savenoton", L"on") + L" " +
                                                               cSaveNotices::When(notice.earlier.front().when);
        return std::wstring(kept) + L" " + FileNameOf(notice.keptAt) + when + L" " + UIText(L"savenotin", L"in") + L" " +
               ShownFolder(cSaveNotices::FolderOf(notice.keptAt)) + L".";
    }
    std::wstring text = Subject(notice);
    if (andTheSettings)
        text += L" " + std::wstring(UIText(L"savenotandsettings", L"and the settings"));
    return text + L" " + UIText(L"savenotsaved", L"could not be saved:") + L" " + Why(notice) + L".";
}

// " Older: Anna.pro.unsaved (2026-12-17 22:10) and 2 more in the log.", the folder named when
// it is not the newest's.
std::wstring OlderCopies(const sNotice& notice)
{
    // The first copy was already told by WhatAndWhy, so there is something to add only from the
    // second on.
    if (notice.earlier.size() < 2)
        return {};
    const cSaveNotices::sKeptCopy& next = notice.earlier[1];
    std::wstring text = std::wstring(L" ") + UIText(L"savenotolder", L"Older:") + L" " + FileNameOf(next.path);
    const std::wstring folder = cSaveNotices::FolderOf(next.path);
    if (folder != cSaveNotices::FolderOf(notice.keptAt))
        text += std::wstring(L" ") + UIText(L"savenotin", L"in") + L" " + ShownFolder(folder);
    text += L" (" + cSaveNotices::When(next.when) + L")";
    // Two copies are named by now, one in each line: of four, this reports "and 2 more".
    if (notice.earlier.size() > 2)
        text += L" " + std::wstring(UIText(L"savenotand", L"and")) + L" " + std::to_wstring(notice.earlier.size() - 2) +
                L" " + UIText(L"savenotmorelog", L"more in the log");
    return text + L".";
}

// Where the progress is now and how it is taken up again; nothing for the settings.
std::wstring WhereNow(const sNotice& notice)
{
    if (notice.what == eWhat::kSettings)
        return {};
    if (notice.what == eWhat::kProgress) {
        // An empty path means that no copy was written, so there is no name or folder to show.
        if (notice.keptAt.empty())
            return UIText(L"savenotkeptnowhere", L"It could not be kept anywhere else either.");
        const std::wstring beside =
            KeptBesideTheProfile(notice) ? std::wstring(L" ") + UIText(L"savenotbeside", L"beside the profile") : L"";
        return std::wstring(UIText(L"savenotkept", L"It was kept as")) + L" " + FileNameOf(notice.keptAt) + beside + L" " +
               UIText(L"savenotin", L"in") + L" " + ShownFolder(cSaveNotices::FolderOf(notice.keptAt)) + L".";
    }
    // Renamed while the game runs, it would be written aside again at the next save.
    const std::wstring takeUp =
        KeptBesideTheProfile(notice)
            ? std::wstring(UIText(L"savenotrename", L"Close the game first, then rename it to")) + L" " +
                  FileNameOf(notice.file)
            : std::wstring(UIText(L"savenotmove", L"Close the game first, then move it into")) + L" " +
                  ShownFolder(cSaveNotices::FolderOf(notice.file)) + L" " + UIText(L"savenotas", L"as") + L" " +
                  FileNameOf(notice.file);
    return takeUp + L"." + OlderCopies(notice);
}

} // namespace

std::wstring cSaveNoticeLine::Compose(const std::vector<cSaveNotices::sNotice>& notices)
{
    if (notices.empty())
        return {};
    // The player's progress first; the settings of the same save and cause go with it.
    const auto rank = [](const sNotice& n) { return n.what == eWhat::kProgress ? 0 : n.what == eWhat::kKeptEarlier ? 1 : 2; };
    // Among notices of equal rank min_element returns the first, so the earliest in the list
    // leads.
    const sNotice& lead = *std::min_element(notices.begin(), notices.end(),
                                            [&](const sNotice& a, const sNotice& b) { return rank(a) < rank(b); });
    const bool andTheSettings =
        lead.what == eWhat::kProgress && std::any_of(notices.begin(), notices.end(), [&](const sNotice& n) {
            // Settings that failed for another cause are not joined to the sentence, since its
            // reason would be wrong for them; they count among the others below.
            return n.what == eWhat::kSettings && n.problem == lead.problem;
        });
    std::wstring first = WhatAndWhy(lead, andTheSettings);
    std::wstring second = WhereNow(lead);
    // Notices the text does not cover. Three notices, of which progress and settings share a
    // cause, leave 3 - 2 = 1. It cannot wrap below zero: joined settings imply at least two
    // notices.
    const size_t more = notices.size() - (andTheSettings ? 2 : 1);
    // The count ends the last line there is: leading settings have no second line, so it goes on
    // the first.
    if (more > 0)
        (second.empty() ? first : second) += L" (" + std::to_wstring(more) + L" " +
                                             UIText(L"savenotmorelog", L"more in the log") + L")";
    return second.empty() ? first : first + L"\n" + second;
}

// Returns false when the GUI, the first font or the text component is not there; Update then
// leaves the countdown alone.
bool cSaveNoticeLine::Build(const std::wstring& text)
{
    cGUIManager* gui = cGUIManager::Instance();
    cFont* font = FindFontById(kFontIds[0]);
    if (!gui || !font)
        return false;
    // Not one of the shown groups: the framework draws it over all of them.
    cGUIMenu* group = gui->FindGroup(kGroup);
    // Made on the first notice and reused afterwards; later calls change just the text, its font
    // and the height of the shade.
    if (!group) {
        group = gui->AddGroup(kGroup);
        if (cWindow* shade = gui->AddWindow(kGroup)) {
            shade->Init(0, kShadeId, nullptr, pixelToWorldF(0.0f, kTop), pixelSizeToWorldF(1024.0f, kTextHeight));
            shade->SetColourBytes(0, 0, 0);
            shade->SetAlpha(0.8f);
        }
        if (cText* line = gui->AddText(kGroup)) {
            line->Init(1, kTextId, font, DT_CENTER, pixelToWorldF(kTextLeft, kTop + kPadding),
                       pixelSizeToWorldF(kTextWidth, kTextHeight), nullptr);
            line->SetColourBytes(255, 226, 160);
        }
    }
    if (!group || !group->HasComponent(kTextId))
        return false;
    cText* line = group->GetComponent(kTextId)->AsText();
    if (!line)
        return false;
    // Must come before the measuring below, which depends on the new text.
    line->SetText(text.c_str());
    // Lines break only where the text breaks them: a line too wide takes a smaller font.
    plat::Rect laid{};
    // Starts from the first font each time, so a short notice after a long one gets the large size
    // back. If none fits, the last font found stays.
    for (int id : kFontIds) {
        if (cFont* smaller = FindFontById(id)) {
            line->SetFont(smaller);
            laid = line->MeasureText();
            if (laid.Width() <= static_cast<int>(kTextWidth))
                break;
        }
    }
    // The shade follows the measured text: a height of 40 gives 40 + 2 * 8 = 56 pixels, in place
    // of the initial 72.
    if (group->HasComponent(kShadeId))
        if (iGUIComponent* shade = group->GetComponent(kShadeId))
            shade->SetSize(pixelSizeToWorldF(1024.0f, static_cast<float>(laid.Height()) + 2.0f * kPadding));
    return true;
}

void cSaveNoticeLine::Update(float frameSeconds)
{
    if (m_left > 0.0f)
        m_left -= frameSeconds;
    cSaveNotices& notices = cSaveNotices::Instance();
    // Until the first font can be found the notices are not taken, so those raised early wait for
    // a later update.
    if (!notices.HasNew() || !FindFontById(kFontIds[0]))
        return;
    const std::wstring text = Compose(notices.TakeNew());
    if (!Build(text))
        return;
    // A new notice replaces the text still showing and gets the full time for itself.
    m_left = kShownSeconds;
    std::wstring logged = text;
    // Keeps the two lines of the notice together on one line of the log.
    std::replace(logged.begin(), logged.end(), L'\n', L'|');
    GetLogger().LogText(L"Save notice shown", logged.c_str());
}

void cSaveNoticeLine::Render() const
{
    if (!IsShown())
        return;
    // Looked up at every draw, so no pointer is held to a group the GUI manager owns.
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(kGroup))
            group->Render();
}
