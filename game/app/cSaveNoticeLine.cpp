#include "game/app/cSaveNoticeLine.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"
#include "platform/os/TextConv.h"

#include <cstring>

namespace {

constexpr int kFontId = 101006;
constexpr float kTop = 8.0f;
constexpr float kHeight = 156.0f;

std::wstring Why(const cSaveNotices::sNotice& notice)
{
    switch (notice.problem) {
    case eSaveProblem::kHeld:
        return UIText(L"savenotheld", L"another file stands in its place, one the game did not read, and it stays as it is");
    case eSaveProblem::kNoPermission:
        return UIText(L"savenotpermission", L"the game may not write there");
    case eSaveProblem::kDiskFull:
        return UIText(L"savenotfull", L"the disk is full");
    case eSaveProblem::kNoFolder:
        return UIText(L"savenotfolder", L"its folder is missing or is not a folder");
    case eSaveProblem::kNone:
    case eSaveProblem::kOther:
        break;
    }
    return std::wstring(UIText(L"savenoterror", L"the system said:")) + L" " + plat::Utf8ToWide(std::strerror(notice.error));
}

std::wstring Sentence(const cSaveNotices::sNotice& notice)
{
    std::wstring text;
    if (notice.what == cSaveNotices::eWhat::kSettings)
        text = UIText(L"savenotsettings", L"The settings");
    else if (FoldKeyCase(notice.name) == FoldKeyCase(cPlayerProfileDB::kDefaultProfileName))
        text = UIText(L"savenotprogress", L"The progress");
    else
        text = std::wstring(UIText(L"savenotplayer", L"The progress of")) + L" " + notice.name;
    text += std::wstring(L" ") + UIText(L"savenotsavedto", L"could not be saved to") + L" " + notice.file + L": " +
            Why(notice) + L".";
    if (notice.what == cSaveNotices::eWhat::kProgress) {
        text += L" ";
        if (notice.keptAt.empty())
            text += UIText(L"savenotkeptnowhere", L"It could not be kept anywhere else either.");
        else
            text += std::wstring(UIText(L"savenotkept", L"It was kept in")) + L" " + notice.keptAt + L".";
    }
    return text;
}

} // namespace

std::wstring cSaveNoticeLine::Compose(const std::vector<cSaveNotices::sNotice>& notices)
{
    std::wstring text;
    for (const cSaveNotices::sNotice& notice : notices)
        text += (text.empty() ? L"" : L"\n") + Sentence(notice);
    return text;
}

bool cSaveNoticeLine::Build(const std::wstring& text)
{
    cGUIManager* gui = cGUIManager::Instance();
    cFont* font = FindFontById(kFontId);
    if (!gui || !font)
        return false;
    // Not one of the shown groups: the framework draws it over all of them.
    cGUIMenu* group = gui->FindGroup(kGroup);
    if (!group) {
        group = gui->AddGroup(kGroup);
        if (cWindow* shade = gui->AddWindow(kGroup)) {
            shade->Init(0, 0, nullptr, pixelToWorldF(0.0f, kTop), pixelSizeToWorldF(1024.0f, kHeight));
            shade->SetColourBytes(0, 0, 0);
            shade->SetAlpha(0.8f);
        }
        if (cText* line = gui->AddText(kGroup)) {
            line->Init(1, kTextId, font, 21, pixelToWorldF(32.0f, kTop + 8.0f), pixelSizeToWorldF(960.0f, kHeight - 16.0f),
                       nullptr);
            line->SetColourBytes(255, 226, 160);
        }
    }
    if (!group || !group->HasComponent(kTextId))
        return false;
    if (cText* line = group->GetComponent(kTextId)->AsText())
        line->SetText(text.c_str());
    return true;
}

void cSaveNoticeLine::Update(float frameSeconds)
{
    if (m_left > 0.0f)
        m_left -= frameSeconds;
    cSaveNotices& notices = cSaveNotices::Instance();
    if (!notices.HasNew() || !FindFontById(kFontId))
        return;
    if (Build(Compose(notices.TakeNew())))
        m_left = kShownSeconds;
}

void cSaveNoticeLine::Render() const
{
    if (!IsShown())
        return;
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(kGroup))
            group->Render();
}
