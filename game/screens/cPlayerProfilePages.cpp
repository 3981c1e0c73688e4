/*
 * Runs the four player pages: the profile list, the first new player, the delete question and the
 * notice about damaged or unreadable profile files. Each Build method creates its window group
 * once; after that OnEvent receives queued events and passes them to the methods, which work on
 * the profile database and post further events to show, hide or close pages. Names typed on the
 * list and the new player page go through the same acceptance test and refusal text, and the state
 * of the Create button decides whether a creation request is carried out. The clicked delete
 * button, the wish to play after creation and the last refusal drawn on each page are kept between
 * events. Closing steps are often delayed, and input may be shut off until the delayed event
 * restores it.
 */
#include "game/screens/cPlayerProfilePages.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cEditbox.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/screens/mainMenuEventIds.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/pageKit.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/uikit/uiTexts.h"

#include <cwctype>

using namespace pagekit;

namespace {
constexpr const char* kSource = "cMainMenuCartridge";
constexpr int EVT_FILL_ROWS = 107430;
constexpr int EVT_CREATE_FROM_LIST = 107431;
constexpr int EVT_DELETE_CLICK = 107432;
constexpr int EVT_SELECT_PROFILE = 107433;
constexpr int EVT_SELECTED = 107434;
constexpr int EVT_DELETE_NO = 107435;
constexpr int EVT_DELETE_YES = 107436;
constexpr int EVT_APPLY_PROFILE_SETTINGS = 107440;
constexpr int EVT_CLOSE_LIST = 107539;
constexpr int EVT_CREATE_FIRST = 107411;
constexpr int EVT_VALIDATE_AGAIN = 107521;
constexpr int EVT_DELETE_ASK = 107528;
constexpr int EVT_DELETE_TEXT = 107529;
constexpr int EVT_TYPING = 107546;
constexpr int EVT_SHOW_CORRUPTED_NOTICE = 107404;
constexpr int EVT_NOTICE_CLOSED = 108096;
constexpr int kEnterKey = 13;

constexpr int kLineMissing = 3407;
constexpr int kLinePlaceholderNotDeleted = 4360;
constexpr float kSelectCloseDelay = 0.3f;
constexpr float kCreateCloseDelay = 0.45f;
constexpr float kNewPlayerCloseDelay = 0.5f;
constexpr float kCorruptedNoticeDelay = 1.5f;
// How far the Create button is dimmed while disabled, one value for the list and one for the new
// player page. The latter also dims the name text once the first player is created.
constexpr float kListDim = 0.35f;
constexpr float kNewPlayerDim = 0.5f;

// Centres of the rows, about 59.8 apart; the delete buttons sit about one unit higher. Both tables
// need an entry for each pass of the loops over r < 4.
constexpr float kRowY[4] = {201.6f, 261.4f, 321.3f, 381.1f};
constexpr float kDeleteY[4] = {200.5f, 260.4f, 320.2f, 380.1f};

cEventQueue& Queue()
{
    return cEventQueue::Instance();
}

cGUIManager* Gui()
{
    return cGUIManager::Instance();
}

iGUIComponent* Find(int group, int id)
{
    return Component(group, id, kLineMissing);
}

// The list and the new player page use the same component id for their name box, so the group
// alone tells them apart. Callers must expect null.
cEditbox* NameBox(int group)
{
    iGUIComponent* c = Find(group, cPlayerProfilePages::kNameBox);
    return c ? c->AsEditbox() : nullptr;
}

void EnableComponent(iGUIComponent* c, bool enabled)
{
    if (c)
        c->SetEnabled(enabled);
}

// Changes look and state together. The enabled flag is more than display: Create and CreateFirst
// read it back to decide whether to go on.
void SetCreateEnabled(int group, bool enabled, float dim)
{
    iGUIComponent* create = Find(group, cPlayerProfilePages::kCreateButton);
    if (!create)
        return;
    create->SetEnabled(enabled);
    if (enabled)
        Undim(create);
    else
        Dim(create, dim);
}

// Tells whether the profile is the database's default one, ignoring case. A null profile is not a
// placeholder.
bool IsPlaceholder(const cPlayerProfile* profile)
{
    if (!profile)
        return false;
    const std::wstring placeholder = cPlayerProfileDB::kDefaultProfileName;
    // Equal lengths are required first, so the loop can index both strings with the same i.
    if (profile->name.size() != placeholder.size())
        return false;
    for (size_t i = 0; i < placeholder.size(); ++i)
        if (std::towlower(profile->name[i]) != std::towlower(placeholder[i]))
            return false;
    return true;
}

// A name other than blanks that no profile has yet.
bool IsAcceptableName(const wchar_t* text)
{
    if (!text)
        return false;
    // An empty string never enters the loop and stays blank, so it is refused just like a name
    // made of spaces; one other character is enough to pass this part.
    bool blank = true;
    for (const wchar_t* p = text; *p; ++p)
        if (*p != L' ')
            blank = false;
    // This asks about existing profiles and not about files kept in the folder, so CreateProfile
    // can still fail on a name accepted here. Create and CreateFirst handle that case.
    return !blank && !cPlayerProfileDB::Instance().HasProfileNamed(text);
}

// Serves the refusal beside the name box and, passed as a callback, the list of unreadable files
// in the notice, so both give the same reason in the same words.
const wchar_t* ReadProblemText(cProfileFolder::eReadProblem problem)
{
    switch (problem) {
    case cProfileFolder::eReadProblem::kTooLarge:
        return UIText(L"unreadablelarge", L"too large");
    case cProfileFolder::eReadProblem::kNoPermission:
        return UIText(L"unreadableaccess", L"no permission to read it");
    case cProfileFolder::eReadProblem::kNotAFile:
        return UIText(L"unreadablenotfile", L"not a file");
    case cProfileFolder::eReadProblem::kBrokenLink:
        return UIText(L"unreadablelink", L"a link to nothing");
    case cProfileFolder::eReadProblem::kOther:
        break;
    }
    return UIText(L"unreadableother", L"it could not be read");
}

// Why a new player may not take the name, as the page says it; empty when nothing is to be said.
std::wstring RefusalText(const wchar_t* typed)
{
    // An empty box is no mistake yet, so nothing is said about it, although Create stays disabled.
    if (!typed || !*typed)
        return {};
    const cPlayerProfileDB::sNameRefusal why = cPlayerProfileDB::Instance().WhyNameRefused(typed);
    switch (why.reason) {
    case cPlayerProfileDB::eNameRefusal::kNone:
        break;
    case cPlayerProfileDB::eNameRefusal::kPlayerExists:
        return UIText(L"nameplayerexists", L"There is already a player of that name.");
    case cPlayerProfileDB::eNameRefusal::kFileKept:
        return UIText(L"namefilekept", L"A file of that name stays in the folder: choose another name.");
    case cPlayerProfileDB::eNameRefusal::kFileUnreadable:
        return std::wstring(UIText(L"namefileunreadable", L"That name's file cannot be read")) + L" (" +
               ReadProblemText(why.problem) + L"): " + UIText(L"namechooseanother", L"choose another name.");
    }
    return {};
}

// Accepts null so that the result of AddText can be passed straight in.
void ShadowedText(cText* text, int r, int g, int b, float shadowAlpha)
{
    if (!text)
        return;
    text->SetColourBytes(r, g, b);
    SetBlackShadow(text, shadowAlpha, 1.0f);
}

// Builds the name box shared by the list and the new player page; initialText may be null for an
// empty box. Returns null if there is no GUI or the box could not be added.
cEditbox* AddNameBox(int group, float cx, float cy, const wchar_t* initialText)
{
    cEditbox* box = Gui() ? Gui()->AddEditbox(group) : nullptr;
    if (!box)
        return nullptr;
    cTexture* background = FindTexture(L"data/MainMenu/editbox.png");
    box->Init(0, cPlayerProfilePages::kNameBox, background, Vec2{}, textureWorldSize(background),
              Vec2{0.48f, 0.45f}, FindFontById(101008), 288, initialText);
    box->SetCentre(pixelToWorldF(cx, cy));
    box->GetTextComponent()->SetColourBytes(236, 214, 163);
    box->GetTextComponent()->SetPixelSnap(true);
    // The ranges added are unaccented Latin letters and digits. Length and drawn width are limited
    // separately, so a name of wide letters can reach the width limit before the length limit.
    box->AddAllowedCharRange(L'A', L'Z');
    box->AddAllowedCharRange(L'a', L'z');
    box->AddAllowedCharRange(L'0', L'9');
    box->SetMaxLength(cPlayerProfilePages::kMaxNameLength);
    box->SetMaxTextWidth(cPlayerProfilePages::kNameWidth);
    return box;
}

// Uses the GUI manager without testing it, so callers must have checked Gui() first, as the Build
// methods do.
void AddFramedBackground(int group)
{
    Gui()->AddGroup(group);
    AddDimmer(group, 99, 0.8f);
    AddPicture(group, 100, L"data/UI/uigenericmenubg.png", 512.0f, 384.0f);
}
} // namespace

// Calling it again does nothing once the group exists. The text in component 2 is a starting value
// that PrepareCorruptedNotice replaces.
void cPlayerProfilePages::BuildNotice()
{
    if (!Gui() || Gui()->FindGroup(kNoticeGroup))
        return;
    AddFramedBackground(kNoticeGroup);
    if (cButton* close = AddButton(kNoticeGroup, 1, L"data/MainMenu/close0.png", L"data/MainMenu/close1.png",
                                   L"data/MainMenu/close2.png", 0.0f, 0.0f, EVT_NOTICE_CLOSED)) {
        close->SetPosition(pixelToWorldF(384.5f, 428.0f));
        close->SetFilter(1);
    }
    ShadowedText(AddText(kNoticeGroup, 2, L"winwarning", 101004, 21, 344.3f, 288.8f, 332.5f, 133.0f, true), 218, 201,
                 156, 0.75f);
    BuildMenuPageFrame(kNoticeGroup);
}

void cPlayerProfilePages::BuildDeleteConfirmation()
{
    if (!Gui() || Gui()->FindGroup(kDeleteGroup))
        return;
    AddFramedBackground(kDeleteGroup);
    for (const auto& [id, name, x, event] :
         {std::tuple{0, L"yes", 415.5f, EVT_DELETE_YES}, std::tuple{1, L"no", 610.5f, EVT_DELETE_NO}}) {
        // The stem gives the three pictures of a button: for "yes" they are yes0.png, yes1.png and
        // yes2.png. The temporary strings live until the AddButton call ends, which is as long as
        // their pointers are needed there.
        const std::wstring stem = std::wstring(L"data/MainMenu/") + name;
        cButton* button = AddButton(kDeleteGroup, id, (stem + L"0.png").c_str(), (stem + L"1.png").c_str(),
                                    (stem + L"2.png").c_str(), x, 435.5f, event);
        if (button) {
            button->SetFilter(1);
            button->SetPixelHitTest(true, 0.0f);
        }
    }
    ShadowedText(AddText(kDeleteGroup, 2, L"delplayer", 101007, 21, 514.5f, 352.5f, 332.5f, 199.5f, false), 218, 201,
                 156, 0.75f);
    BuildMenuPageFrame(kDeleteGroup);
}

// Builds the page with all four rows, filled or not; FillRows later sets what they show. Component
// ids run on from a first id by row number, and the other methods rely on that to get from row to
// component and back.
void cPlayerProfilePages::BuildPlayerList()
{
    if (!Gui() || Gui()->FindGroup(kListGroup))
        return;
    Gui()->AddGroup(kListGroup);
    AddDimmer(kListGroup, 99, 0.8f);
    AddPicture(kListGroup, 100, L"data/UI/uioptionsbg.png", 512.0f, 384.0f);
    AddPicture(kListGroup, 0, L"data/MainMenu/p_select.png", 512.5f, 155.6f);
    // A click on this wide area posts the same event as typing. ValidateListName then finds out
    // whether the name box has lost editing and, if so, empties it and disables Create.
    if (cHotlink* outside = Gui()->AddHotlink(kListGroup)) {
        outside->Init(0, 111, pixelToWorldF(-128.0f, 0.0f), pixelSizeToWorldF(1280.0f, 768.0f));
        outside->SetClickEvent(EVT_PLAYER_NAME_TYPED);
    }
    AddNameBox(kListGroup, 511.5f, 489.8f, nullptr);
    if (cButton* create = AddButton(kListGroup, kCreateButton, L"data/MainMenu/create0.png",
                                    L"data/MainMenu/create1.png", L"data/MainMenu/create2.png", 431.5f, 572.5f,
                                    EVT_CREATE_FROM_LIST))
        create->SetPixelHitTest(true, 0.0f);
    if (cButton* close = AddButton(kListGroup, 3, L"data/MainMenu/close0.png", L"data/MainMenu/close1.png",
                                   L"data/MainMenu/close2.png", 592.5f, 572.5f, EVT_CLOSE_LIST))
        close->SetPixelHitTest(true, 0.0f);
    AddPicture(kListGroup, kNewPlayerLabel, L"data/MainMenu/p_create.png", 511.5f, 446.5f);
    // In the place of the new player's label, which it stands in for while it shows: between
    // the frame's side bars, from under the last row down to the name box.
    ShadowedText(AddText(kListGroup, kRefusal, nullptr, 101004, DT_CENTER | DT_BOTTOM | DT_WORDBREAK, 512.0f, 427.0f,
                         440.0f, 58.0f, false),
                 218, 201, 156, 0.75f);
    ShadowedText(AddText(kListGroup, kWarning, L"prowarn", 101006, 21, 513.5f, 472.5f, 399.0f, 200.0f, false), 218,
                 201, 156, 0.45f);
    for (int r = 0; r < 4; ++r)
        if (cCheckbox* box = AddCheckbox(kListGroup, kFirstBox + r, L"data/MainMenu/cc0.png", L"data/MainMenu/cu0.png",
                                         512.0f, kRowY[r], EVT_SELECT_PROFILE))
            box->SetPixelHitTest(true, 0.0f);
    // The row is recovered from the button's id as id - kFirstDelete, so these ids must stay
    // consecutive and in row order.
    for (int r = 0; r < 4; ++r)
        if (cButton* del = AddButton(kListGroup, kFirstDelete + r, L"data/MainMenu/delete0.png",
                                     L"data/MainMenu/delete1.png", L"data/MainMenu/delete2.png", 671.5f, kDeleteY[r],
                                     EVT_DELETE_CLICK))
            del->SetPixelHitTest(true, 0.0f);
    for (int r = 0; r < 4; ++r) {
        cText* name = AddText(kListGroup, kFirstName + r, L"available", 101006, 21, 512.0f, kRowY[r], 205.0f, 32.0f,
                              false);
        ShadowedText(name, 236, 214, 163, 0.75f);
        // The name is centred on the same point as the row's checkbox, so it gets a layer of its
        // own.
        if (name)
            name->SetLayer(2);
    }
    BuildMenuPageFrame(kListGroup);
    AddPicture(kListGroup, 50, L"data/MainMenu/p_players.png", 511.5f, 87.5f);
}

void cPlayerProfilePages::BuildNewPlayer()
{
    if (!Gui() || Gui()->FindGroup(kNewPlayerGroup))
        return;
    AddFramedBackground(kNewPlayerGroup);
    // The box starts with the translated default name, so the page can open with a name that is
    // ready to be accepted.
    AddNameBox(kNewPlayerGroup, 512.0f, 369.5f, GetUITextTable().Get(L"player"));
    if (cButton* create = AddButton(kNewPlayerGroup, kCreateButton, L"data/MainMenu/create0.png",
                                    L"data/MainMenu/create1.png", L"data/MainMenu/create2.png", 512.0f, 428.5f,
                                    EVT_CREATE_FIRST)) {
        create->SetPixelHitTest(true, 0.0f);
        // Enter is bound to the button on this page, whereas on the list FillRows binds it to the
        // name box and takes it away again when no more players fit.
        create->BindKeyEvent(kEnterKey, EVT_CREATE_FIRST);
    }
    ShadowedText(AddText(kNewPlayerGroup, 0, L"newplayer", 101007, 21, 512.0f, 322.5f, 399.0f, 33.0f, false), 218,
                 201, 156, 0.75f);
    ShadowedText(AddText(kNewPlayerGroup, kRefusal, nullptr, 101006, 21, 512.0f, 566.0f, 460.0f, 60.0f, false), 218,
                 201, 156, 0.75f);
    BuildMenuPageFrame(kNewPlayerGroup);
}

// Builds one text from the damaged profiles and the unreadable files, then schedules the notice.
// Does nothing when both lists are empty. The notice group must have been built before, or the
// text has nowhere to go.
void cPlayerProfilePages::PrepareCorruptedNotice()
{
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    if (!db.HasCorruptedProfiles() && db.GetUnreadableFiles().empty())
        return;
    // This rectangle has no area, which shuts off input until EVT_SHOW_CORRUPTED_NOTICE restores
    // the full one after kCorruptedNoticeDelay.
    if (Gui())
        Gui()->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
    // Grows with the names: long file names must not cut the notice short.
    m_corruptedText.clear();
    if (db.HasCorruptedProfiles()) {
        const wchar_t* before = GetUITextTable().Get(L"corrupted0");
        const wchar_t* after = GetUITextTable().Get(L"corrupted1");
        std::wstring names;
        db.FormatCorruptedNames(names);
        // A missing table entry comes back as null, and adding a null pointer to a wstring is
        // undefined, hence the empty string in its place.
        m_corruptedText = std::wstring(before ? before : L"") + names + (after ? after : L"");
    }
    if (!db.GetUnreadableFiles().empty()) {
        // The line break is added when both parts are present, so a lone second part does not
        // start with an empty line.
        if (!m_corruptedText.empty())
            m_corruptedText += L'\n';
        std::wstring names;
        db.FormatUnreadableNames(names, ReadProblemText);
        m_corruptedText += UIText(L"unreadable0", L"These player files could not be read and were left as they are:") +
                           names + UIText(L"unreadable1", L"No new player can take their names.");
    }
    Queue().Post(EVT_SHOW_CORRUPTED_NOTICE, nullptr, -1, kCorruptedNoticeDelay);
    if (cText* text = Text(kNoticeGroup, 2, kLineMissing))
        text->SetText(m_corruptedText.c_str());
    // Cleared after the text has been composed, so a later call returns early unless new problems
    // have been found.
    db.ClearCorruptedNames();
    db.ClearUnreadableFiles();
}

// Opens the list, or the new player page while the current profile is still the placeholder. A
// param of 1 means the return from the delete question and leaves out the opening sound.
void cPlayerProfilePages::OpenList(int param)
{
    if (IsPlaceholder(cPlayerProfileDB::Instance().GetCurrentProfile())) {
        Queue().Post(EVT_OPEN_NEW_PLAYER, nullptr, -1);
        // Called directly to start the name check at once; from then on CheckNewPlayerName keeps
        // posting itself.
        OnEvent(EVT_NEW_PLAYER_NAME_CHECK, nullptr, -1);
        return;
    }
    if (param != 1)
        Queue().Post(EVT_UI_SOUND_OPEN);
    if (Gui())
        Gui()->HideGroup(kNoticeGroup);
    cEditbox* box = NameBox(kListGroup);
    if (box)
        box->ClearText();
    SetGroupEnabled(kListGroup, true);
    Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kListGroup);

    // The page is first put in its full state, with no name box, Create disabled and the warning
    // shown. The block below reverses this if there is room for another player.
    SetCreateEnabled(kListGroup, false, kListDim);
    iGUIComponent* entry = Find(kListGroup, kNewPlayerLabel);
    iGUIComponent* warning = Find(kListGroup, kWarning);
    if (box) {
        box->SetEnabled(false);
        box->SetVisible(false);
    }
    if (entry)
        entry->SetVisible(false);
    if (warning)
        warning->SetVisible(true);

    // Counts by asking for index 0, 1, 2 and so on until null, which relies on profiles being
    // stored without gaps.
    int count = 0;
    while (cPlayerProfileDB::Instance().GetProfileAt(count))
        ++count;
    if (count < cPlayerProfileDB::kMaxProfiles) {
        if (box) {
            box->SetEnabled(true);
            box->SetEditing(true);
            box->SetVisible(true);
        }
        SetCreateEnabled(kListGroup, true, kListDim);
        if (entry)
            entry->SetVisible(true);
        if (warning)
            warning->SetVisible(false);
    }
    FillRows();
    // FillRows enables Create whenever there is room, although the name box has just been emptied.
    // This deferred check disables it again until a name is typed.
    Queue().PostDeferred(EVT_PLAYER_NAME_TYPED);
}

// Brings the rows, the Create button and the Enter key in line with the database. It has to run
// after profiles are added or removed, because the rows hold copies of the names.
void cPlayerProfilePages::FillRows()
{
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    for (int r = 0; r < 4; ++r) {
        iGUIComponent* name = Find(kListGroup, kFirstName + r);
        iGUIComponent* box = Find(kListGroup, kFirstBox + r);
        iGUIComponent* del = Find(kListGroup, kFirstDelete + r);
        cText* text = name ? name->AsText() : nullptr;
        cCheckbox* check = box ? box->AsCheckbox() : nullptr;
        // Clears the dimming left from the previous fill, since a row that was empty then may hold
        // a profile now.
        for (iGUIComponent* c : {name, box, del})
            Undim(c);
        if (const cPlayerProfile* profile = db.GetProfileAt(r)) {
            if (text) {
                text->SetText(profile->name.c_str());
                text->SetColourBytes(236, 214, 163);
            }
            if (check)
                check->SetChecked(profile == db.GetCurrentProfile());
            EnableComponent(del, true);
            EnableComponent(box, true);
        } else {
            if (text)
                text->SetText(GetUITextTable().Get(L"available"));
            if (check)
                check->SetChecked(false);
            Dim(del, 0.0f);
            EnableComponent(del, false);
            Dim(box, 1.0f);
            EnableComponent(box, false);
            Dim(name, 0.5f);
        }
    }
    // The last remaining profile cannot be deleted. With at most one profile it stands in the
    // first row, so disabling that row's button is enough.
    if (db.GetProfileCount() <= 1) {
        iGUIComponent* del = Find(kListGroup, kFirstDelete);
        Dim(del, 0.5f);
        EnableComponent(del, false);
    }
    cEditbox* box = NameBox(kListGroup);
    if (db.GetProfileCount() < cPlayerProfileDB::kMaxProfiles) {
        iGUIComponent* create = Find(kListGroup, kCreateButton);
        Undim(create);
        EnableComponent(create, true);
        // A negative value means that no event is bound to Enter. The test keeps repeated fills
        // from binding it again.
        if (box && box->GetKeyEvent(kEnterKey) < 0)
            box->BindKeyEvent(kEnterKey, EVT_CREATE_FROM_LIST);
    } else {
        // With no room left, Enter must be unbound as well, or it would still send the creation
        // event without the button.
        SetCreateEnabled(kListGroup, false, kListDim);
        if (box)
            box->RemoveKeyEvent(kEnterKey);
    }
}

// Makes the clicked row the current profile and the checkboxes exclusive. The box has already
// changed state when the event arrives: a clicked box that is now checked is a new choice, an
// unchecked one was the current profile.
void cPlayerProfilePages::Select(iGUIComponent* clicked)
{
    PlayClick();
    Queue().Post(EVT_STORE_SETTINGS);
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    for (int r = 0; r < 4; ++r)
        if (iGUIComponent* name = Find(kListGroup, kFirstName + r))
            name->SetColourBytes(236, 214, 163);
    for (int r = 0; r < 4; ++r) {
        iGUIComponent* c = Find(kListGroup, kFirstBox + r);
        cCheckbox* box = c ? c->AsCheckbox() : nullptr;
        if (!box)
            continue;
        if (c != clicked) {
            box->SetChecked(false);
            continue;
        }
        if (!box->IsChecked()) {
            // The current profile's own box: it stays checked and the page stays open.
            box->SetChecked(true);
            return;
        }
        const cPlayerProfile* row = db.GetProfileAt(r);
        if (!row)
            return;
        // The display fallback belongs to the machine, not to the player.
        const int fallback = cGameSettings::Live().wp_fallback1024x768;
        const std::wstring name = row->name;
        db.SelectProfile(name.c_str(), true);
        Queue().Post(EVT_GREETING_REFRESH);
        if (cPlayerProfile* current = db.GetCurrentProfile())
            current->settings.wp_fallback1024x768 = fallback;
    }
    // The page stops taking input at once but stays in view for kSelectCloseDelay, so the new
    // check mark can be seen before EVT_SELECTED closes it.
    SetGroupEnabled(kListGroup, false);
    Queue().Post(EVT_SELECTED, nullptr, -1, kSelectCloseDelay);
}

// Common ending for the close event and for a selection. The settings of whichever profile is now
// current are applied through EVT_APPLY_PROFILE_SETTINGS, which OnEvent turns into
// EVT_APPLY_SETTINGS.
void cPlayerProfilePages::CloseList()
{
    SetGroupEnabled(kListGroup, false);
    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kListGroup);
    Queue().Post(EVT_APPLY_PROFILE_SETTINGS);
    Queue().Post(EVT_GREETING_REFRESH);
}

// Creates a player from the name typed on the list. On success the filled row stays visible for
// kCreateCloseDelay before the page closes; on refusal the page stays open with the reason shown.
void cPlayerProfilePages::Create()
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    Queue().Post(EVT_STORE_SETTINGS);
    iGUIComponent* create = Find(kListGroup, kCreateButton);
    cEditbox* box = NameBox(kListGroup);
    if (!create || !box)
        return;
    // Enter in the name box sends the same event without passing through the button, so the
    // button's state has to be checked here.
    if (!create->IsEnabled()) {
        box->SetEditing(true);
        return;
    }
    const wchar_t* typed = box->GetText();
    if (!typed)
        return;
    const std::wstring name = typed;
    if (!cPlayerProfileDB::Instance().CreateProfile(name.c_str())) {
        // The name's file is one the game left as it found it: the player picks another.
        SetCreateEnabled(kListGroup, false, kListDim);
        box->SetEditing(true);
        ShowRefusal(kListGroup);
        return;
    }
    FillRows();
    box->ClearText();
    SetGroupEnabled(kListGroup, false);
    // Input stays shut off until the delayed EVT_CLOSE_LIST restores the full rectangle; that
    // event must therefore not be dropped.
    if (Gui())
        Gui()->SetInputRect(-1.0f, -1.0f, -1.0f, -1.0f);
    // The 0 tells the handler not to post the closing sound, which was already posted at the top
    // of this method.
    Queue().Post(EVT_CLOSE_LIST, nullptr, 0, kCreateCloseDelay);
    // FillRows has just enabled Create again if there is still room, so it is disabled once more
    // while the page waits to close.
    SetCreateEnabled(kListGroup, false, kListDim);
    ValidateListName(false);
}

// Matches the Create button and the refusal line to the name box. The first pass can post one
// deferred second pass, which sees the box after the current events are done; that pass has again
// set and posts nothing, so the chain ends there.
void cPlayerProfilePages::ValidateListName(bool again)
{
    cEditbox* box = NameBox(kListGroup);
    if (!box)
        return;
    // A box that is not being edited loses its text, so a half-typed name does not remain after a
    // click elsewhere.
    if (!box->IsEditing()) {
        box->ClearText();
        SetCreateEnabled(kListGroup, false, kListDim);
        if (!again)
            Queue().PostDeferred(EVT_VALIDATE_AGAIN);
        return;
    }
    const bool acceptable = IsAcceptableName(box->GetText());
    SetCreateEnabled(kListGroup, acceptable, kListDim);
    ShowRefusal(kListGroup);
    if (acceptable && !again)
        Queue().PostDeferred(EVT_VALIDATE_AGAIN);
}

// Checks the name over and over while the new player page is in use, and keeps the box in editing
// all the time.
void cPlayerProfilePages::CheckNewPlayerName()
{
    // Posted before the early return so that the check goes on even if the box is not found this
    // time. CreateFirst is what ends the loop.
    Queue().PostDeferred(EVT_NEW_PLAYER_NAME_CHECK);
    cEditbox* box = NameBox(kNewPlayerGroup);
    if (!box)
        return;
    box->SetEditing(true);
    SetCreateEnabled(kNewPlayerGroup, IsAcceptableName(box->GetText()), kNewPlayerDim);
    ShowRefusal(kNewPlayerGroup);
}

// Replaces the placeholder profile with the first real player, then closes the page and, if asked
// for, starts the game.
void cPlayerProfilePages::CreateFirst()
{
    Queue().Post(EVT_UI_SOUND_CLOSE);
    if (Gui())
        Gui()->HideGroup(kNoticeGroup);
    Queue().Post(EVT_STORE_SETTINGS);
    iGUIComponent* create = Find(kNewPlayerGroup, kCreateButton);
    cEditbox* box = NameBox(kNewPlayerGroup);
    if (!create || !box)
        return;
    if (!create->IsEnabled()) {
        box->SetEditing(true);
        return;
    }
    const wchar_t* typed = box->GetText();
    if (!typed)
        return;
    const std::wstring name = typed;
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    // On failure the placeholder has not been touched, so there is still a current profile and the
    // player can try another name.
    if (!db.CreateProfile(name.c_str())) {
        SetCreateEnabled(kNewPlayerGroup, false, kNewPlayerDim);
        box->SetEditing(true);
        ShowRefusal(kNewPlayerGroup);
        return;
    }
    // The placeholder goes after the new profile exists. A failed deletion is reported and the
    // page still closes.
    if (db.DeleteProfile(cPlayerProfileDB::kDefaultProfileName) == -1)
        ReportErrorLineAndEvents(kSource, kLinePlaceholderNotDeleted);
    Dim(box->GetTextComponent(), kNewPlayerDim);
    // Ends the self-posting check. If one were left in the queue it would put the box back into
    // editing and go on posting itself.
    Queue().Consume(EVT_NEW_PLAYER_NAME_CHECK);
    Queue().CancelPending(EVT_NEW_PLAYER_NAME_CHECK);
    box->SetEditing(false);
    SetGroupEnabled(kNewPlayerGroup, false);
    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kNewPlayerGroup, kNewPlayerCloseDelay);
    if (m_playAfterCreate) {
        // The wish counts for one creation; without the reset a later first player would start the
        // game too.
        m_playAfterCreate = false;
        Queue().Post(EVT_MENU_PLAY, nullptr, -1, kNewPlayerCloseDelay);
    }
    SetCreateEnabled(kNewPlayerGroup, false, kNewPlayerDim);
    Queue().Post(EVT_GREETING_REFRESH);
    if (cGUIMenu* page = Gui() ? Gui()->FindGroup(103168) : nullptr)
        if (page->HasComponent(107426))
            page->GetComponent(107426)->SetOffset(Vec2{0.0f, 0.0f}, false);
}

// Writes the question for the row whose delete button was clicked and swaps the list for the
// confirmation. The button with id kFirstDelete + 2 leads to profile 2; for a player called Anna
// the text ends in " Anna ?". Without a profile the name is left empty.
void cPlayerProfilePages::ConfirmDelete()
{
    cText* text = Text(kDeleteGroup, 2, kLineMissing);
    const cPlayerProfile* profile =
        m_pendingDelete ? cPlayerProfileDB::Instance().GetProfileAt(m_pendingDelete->GetId() - kFirstDelete) : nullptr;
    if (text) {
        const wchar_t* ask = GetUITextTable().Get(L"delplayer");
        const std::wstring question =
            std::wstring(ask ? ask : L"") + L" " + (profile ? profile->name : std::wstring()) + L" ?";
        text->SetText(question.c_str());
    }
    SetGroupEnabled(kDeleteGroup, true);
    // The list is hidden by an ordinary post while the question waits two frames.
    Queue().PostAfterFrames(EVT_MENU_GROUP_SHOW, nullptr, kDeleteGroup, 2);
    Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kListGroup);
}

// Shows why the typed name is refused, or hides the line. It is called on each pass of the name
// check, so it first compares the names version, the editing state and the text with the last call
// and asks the database again when one of them differs.
void cPlayerProfilePages::ShowRefusal(int group)
{
    cText* line = Text(group, kRefusal, kLineMissing);
    cEditbox* box = NameBox(group);
    if (!line || !box)
        return;
    // Each page has its own record, 0 for the list and 1 for the new player, so checks on one do
    // not spoil the comparison on the other.
    sRefusalShown& shown = m_refusal[group == kListGroup ? 0 : 1];
    const wchar_t* typed = box->GetText() ? box->GetText() : L"";
    const unsigned version = cPlayerProfileDB::Instance().NamesVersion();
    if (shown.version == version && shown.editing == box->IsEditing() && shown.typed == typed)
        return;
    shown.version = version;
    shown.editing = box->IsEditing();
    shown.typed = typed;
    std::wstring text = shown.editing ? RefusalText(typed) : std::wstring();
    // Different input often gives the same message, such as none at all, and then the components
    // are left alone.
    if (text == shown.text)
        return;
    shown.text = std::move(text);
    line->SetText(shown.text.c_str());
    line->SetVisible(!shown.text.empty());
    // On the list the refusal takes the place of the new player label, so one is shown when the
    // other is not. The new player page has room for its line and no such label.
    if (group == kListGroup && shown.editing)
        if (iGUIComponent* label = Find(kListGroup, kNewPlayerLabel))
            label->SetVisible(shown.text.empty());
}

// Steps through effects 0, 1 and 2 in turn: after 2 the counter reaches 3 and goes back to 0. The
// second argument varies at random between 0.4 and 0.6.
void cPlayerProfilePages::PlayTypingSound()
{
    if (++m_typingSound > 2)
        m_typingSound = 0;
    PlayEffect(m_typingSound, randomFloat(0.4f, 0.6f));
}

// Returns true for the events of these pages and false for others. Direct calls to OnEvent act at
// once, while posted events are handled by way of the queue, so changing one for the other changes
// the order of steps.
bool cPlayerProfilePages::OnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_OPEN_PLAYER_LIST:
        OpenList(param);
        return true;
    case EVT_FILL_ROWS:
        FillRows();
        return true;
    case EVT_SELECT_PROFILE:
        Select(static_cast<iGUIComponent*>(data));
        return true;
    case EVT_CLOSE_LIST:
        // Restores full input, which Create shuts off while the list waits to close.
        if (Gui())
            Gui()->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
        if (param != 0)
            Queue().Post(EVT_UI_SOUND_CLOSE);
        if (cEditbox* box = NameBox(kListGroup))
            box->ClearText();
        CloseList();
        return true;
    case EVT_SELECTED:
        CloseList();
        return true;
    case EVT_APPLY_PROFILE_SETTINGS:
        Queue().Post(EVT_APPLY_SETTINGS);
        return true;
    case EVT_CREATE_FROM_LIST:
        Create();
        return true;
    case EVT_PLAYER_NAME_TYPED:
        ValidateListName(false);
        return true;
    case EVT_VALIDATE_AGAIN:
        ValidateListName(true);
        return true;
    case EVT_DELETE_CLICK:
        Queue().Post(EVT_UI_SOUND_OPEN);
        // Remembered until the question is answered: ConfirmDelete and EVT_DELETE_YES both work
        // out the row from this button's id.
        m_pendingDelete = static_cast<iGUIComponent*>(data);
        SetGroupEnabled(kListGroup, false);
        Queue().Post(EVT_DELETE_ASK);
        return true;
    case EVT_DELETE_ASK:
        OnEvent(EVT_APPLY_PROFILE_SETTINGS, nullptr, -1);
        OnEvent(EVT_DELETE_TEXT, nullptr, -1);
        return true;
    case EVT_DELETE_TEXT:
        ConfirmDelete();
        return true;
    case EVT_DELETE_YES: {
        Queue().Post(EVT_UI_SOUND_CLOSE);
        Queue().Post(EVT_STORE_SETTINGS);
        const cPlayerProfile* profile =
            m_pendingDelete ? cPlayerProfileDB::Instance().GetProfileAt(m_pendingDelete->GetId() - kFirstDelete)
                            : nullptr;
        if (profile) {
            // The name is copied because the profile that owns it is about to be deleted.
            const std::wstring name = profile->name;
            cPlayerProfileDB::Instance().DeleteProfile(name.c_str());
        }
        m_pendingDelete = nullptr;
        // Both answers end the same way, so the refusal path also closes the question and reopens
        // the list after a deletion.
        OnEvent(EVT_DELETE_NO, nullptr, -1);
        return true;
    }
    case EVT_DELETE_NO:
        Queue().Post(EVT_UI_SOUND_CLOSE);
        SetGroupEnabled(kDeleteGroup, false);
        Queue().Post(EVT_MENU_GROUP_HIDE, nullptr, kDeleteGroup);
        // The 1 is the param that keeps OpenList from playing the opening sound; the 2 is the
        // number of frames to wait. Reopening refills the rows, which is how a deleted player
        // disappears from them.
        Queue().PostAfterFrames(EVT_OPEN_PLAYER_LIST, nullptr, 1, 2);
        return true;
    case EVT_OPEN_NEW_PLAYER:
        Queue().Post(EVT_UI_SOUND_OPEN);
        if (Gui())
            Gui()->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
        SetGroupEnabled(kNewPlayerGroup, true);
        Queue().Post(EVT_MENU_GROUP_SHOW, nullptr, kNewPlayerGroup);
        return true;
    case EVT_NEW_PLAYER_NAME_CHECK:
        CheckNewPlayerName();
        return true;
    case EVT_CREATE_FIRST:
        CreateFirst();
        return true;
    case EVT_KEY_CHAR:
        for (int group : {kListGroup, kNewPlayerGroup}) {
            // The group is looked up first, so no component is searched for on a page that has not
            // been built.
            cEditbox* box = Gui() && Gui()->FindGroup(group) ? NameBox(group) : nullptr;
            if (box && box->IsEditing()) {
                Queue().Post(EVT_TYPING);
                break;
            }
        }
        return true;
    case EVT_TYPING:
        for (int group : {kListGroup, kNewPlayerGroup}) {
            // Here the page must also be shown, so a box left in editing on a hidden page makes no
            // sound. Stopping at the first match gives one sound for each event.
            cEditbox* box = IsGroupShown(group) ? NameBox(group) : nullptr;
            if (box && box->IsEditing()) {
                PlayTypingSound();
                break;
            }
        }
        return true;
    case EVT_SHOW_CORRUPTED_NOTICE:
        if (Gui()) {
            // Gives back the input that PrepareCorruptedNotice shut off, so that the notice can be
            // closed.
            Gui()->SetInputRect(-1.0f, 1.0f, 1.0f, -1.0f);
            Gui()->ShowGroup(kNoticeGroup, false, false);
        }
        return true;
    case EVT_NOTICE_CLOSED:
        Queue().Post(EVT_UI_SOUND_CLOSE);
        if (Gui())
            Gui()->HideGroup(kNoticeGroup);
        return true;
    default:
        return false;
    }
}
