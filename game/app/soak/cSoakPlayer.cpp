#include "game/app/soak/cSoakPlayer.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/app/frameworkEventIds.h"
#include "game/framework/actions/actionUtils.h"
#include "game/hud/cBackNavigation.h"
#include "game/hud/cInventoryBag.h"
#include "game/hud/cPuzzleButtons.h"
#include "game/hud/cSkipButton.h"
#include "game/hud/cSkipConfirmBuilder.h"
#include "game/hud/cSkipLock.h"
#include "game/hud/cUICartridge.h"
#include "game/screens/cPlayerProfilePages.h"
#include "game/screens/mainPage.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kHudBar = 103000;
constexpr int kHudMenu = 5;
constexpr int kHudHint = 30;
constexpr int kHudMap = 1030;
constexpr int kTransition = 103001;
constexpr int kHOList = 103178;
constexpr int kPlay = 10;
constexpr int kProfilesButton = 107426;
constexpr int kQuitButton = 14;
constexpr int kQuitPage = 103186;
constexpr int kBagSlots = 6;
constexpr int kSkipYes = 0;
// A wait is played in slices of this many frames: a moment is answered at most this late.
constexpr int kSliceFrames = 6;
// How often a moment gets an aimed press, and how late it may come (2 s).
constexpr int kAimPercent = 60;
constexpr int kAimLatestFrames = 120;
// The longest a skip aim waits for the skip's lock: a minute's lock at the slowest rate, and more.
constexpr int kAwaitSkipFrames = 4 * 60 * 60;
// How often a move, a video, a dialogue line or a scene switch sends the player to another
// window, how soon (half a second), for how long (a fifth of a second to three seconds) and how
// soon after coming back it clicks into the window (a tenth to half a second).
constexpr int kFocusPercent = 20;
constexpr int kFocusLatestFrames = 30;
constexpr int kAwayFirstFrames = 12;
constexpr int kAwayLastFrames = 180;
constexpr int kBackFirstFrames = 6;
constexpr int kBackLastFrames = 30;
// A spot of the main page with nothing on it: a click into the window there presses nothing.
constexpr const char* kBlankClick = "click-at 200 300";

cGUIMenu* Group(int id)
{
    cGUIManager* gui = cGUIManager::Instance();
    return gui && gui->FindGroup(id) && gui->IsGroupShown(id) ? gui->FindGroup(id) : nullptr;
}

// What would end the game or the run: the quit button and its confirmation.
bool Excluded(int group, int component)
{
    return group == kQuitPage || group == kTransition || (group == kMainPageGroup && component == kQuitButton);
}

std::string Line(const char* format, double a, double b = 0.0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string ClickLine(int group, int component)
{
    return "click " + std::to_string(group) + " " + std::to_string(component);
}

std::string ClickAtWorld(float x, float y)
{
    const Vec2 pixel = worldToPixel({x, y});
    const int px = std::clamp(static_cast<int>(std::lround(pixel.x)), 0, 1023);
    const int py = std::clamp(static_cast<int>(std::lround(pixel.y)), 0, 767);
    return "click-at " + std::to_string(px) + " " + std::to_string(py);
}

} // namespace

cSoakPlayer::cSoakPlayer(unsigned seed, std::vector<int> scenes)
    : m_state(seed * 2654435761u ^ 0x5bd1e995u), m_scenes(std::move(scenes))
{
    if (m_state == 0)
        m_state = 1;
}

uint32_t cSoakPlayer::Random()
{
    // xorshift32: the same numbers on every machine and library.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

int cSoakPlayer::Below(int n)
{
    return n < 1 ? 0 : static_cast<int>(Random() % static_cast<uint32_t>(n));
}

bool cSoakPlayer::Chance(int percent)
{
    return Below(100) < percent;
}

std::string cSoakPlayer::Wait(double maxSeconds)
{
    // Whole frames of 1/60 s, so the log reads the same as what ran.
    const int frames = 1 + Below(static_cast<int>(maxSeconds * 60.0));
    return Line("wait %.4f", frames / 60.0);
}

const char* cSoakPlayer::AimName(int aim)
{
    static constexpr const char* kNames[kAimKinds] = {"skip", "reset", "back", "close", "hint", "leave"};
    return aim >= 0 && aim < kAimKinds ? kNames[aim] : "?";
}

int cSoakPlayer::AimedTotal() const
{
    int total = 0;
    for (int n : m_aimed)
        total += n;
    return total;
}

void cSoakPlayer::OnMoment(eMoment moment)
{
    switch (moment) {
    case eMoment::Move:
        m_focusMoment = true;
        m_moment = true;
        break;
    case eMoment::Video:
    case eMoment::Dialogue:
    case eMoment::SceneSwitch:
        m_focusMoment = true;
        break;
    default:
        m_moment = true;
        break;
    }
}

void cSoakPlayer::OnHintShown(const cHintTarget& target)
{
    m_hint = target;
    m_hintShown = true;
}

std::vector<int> cSoakPlayer::ShownGroups() const
{
    std::vector<int> ids;
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->GetShownGroupIds(ids);
    return ids;
}

bool cSoakPlayer::IsSceneGroup(int group) const
{
    return IsSceneGroupId(group);
}

bool cSoakPlayer::Usable(int group, int component) const
{
    cGUIMenu* menu = Group(group);
    if (!menu || !menu->HasComponent(component))
        return false;
    iGUIComponent* c = menu->GetComponent(component);
    return c && c->IsVisible() && c->IsEnabled();
}

void cSoakPlayer::Clickable(int group, std::vector<sChoice>& out) const
{
    cGUIMenu* menu = Group(group);
    if (!menu || !menu->IsVisible() || !menu->IsEnabled())
        return;
    for (int i = 0; i < menu->GetComponentCount(); ++i) {
        iGUIComponent* c = menu->GetComponentAt(i);
        if (!c || !c->IsVisible() || !c->IsEnabled() || Excluded(group, c->GetId()))
            continue;
        // The script names a component by id: the group's first with that id.
        if (menu->GetComponent(c->GetId()) == c)
            out.push_back({group, c->GetId()});
    }
}

std::vector<int> cSoakPlayer::BagItems() const
{
    std::vector<int> items;
    cGUIMenu* bar = Group(kHudBar);
    for (int id = cInventoryBag::kFirstSlot; bar && id < cInventoryBag::kFirstSlot + kBagSlots; ++id) {
        if (!bar->HasComponent(id))
            continue;
        iGUIComponent* slot = bar->GetComponent(id);
        cWindow* window = slot && slot->IsVisible() ? slot->AsWindow() : nullptr;
        const cTexture* picture = window ? window->GetTexture() : nullptr;
        const wchar_t* name = picture ? picture->GetName() : nullptr;
        if (const cInventoryObject* item = name ? cInventoryObjectManager::Instance().FindByIconPath(name) : nullptr)
            items.push_back(item->GetId());
    }
    return items;
}

std::vector<std::string> cSoakPlayer::ClickIn(const std::vector<int>& groups)
{
    std::vector<sChoice> choices;
    for (int group : groups)
        Clickable(group, choices);
    if (choices.empty())
        return {Wait(0.5)};
    const sChoice& pick = choices[static_cast<size_t>(Below(static_cast<int>(choices.size())))];
    if (IsSceneGroup(pick.group) && InPuzzle())
        OnMoment(eMoment::Move);
    return {ClickLine(pick.group, pick.component), Wait(1.5)};
}

std::vector<std::string> cSoakPlayer::ClickAnywhere()
{
    // Never while the main page is under the pointer: its quit button ends the game.
    if (Group(kMainPageGroup))
        return {Wait(0.5)};
    return {ClickAtRandom(), Wait(1.0)};
}

std::string cSoakPlayer::ClickAtRandom()
{
    return "click-at " + std::to_string(Below(1024)) + " " + std::to_string(Below(768));
}

std::vector<std::string> cSoakPlayer::AwayAndBack(const std::string& click)
{
    const int away = kAwayFirstFrames + Below(kAwayLastFrames - kAwayFirstFrames + 1);
    const int back = kBackFirstFrames + Below(kBackLastFrames - kBackFirstFrames + 1);
    return {"focus lost", Line("wait %.4f", away / 60.0), "focus back", Line("wait %.4f", back / 60.0), click};
}

std::vector<std::string> cSoakPlayer::SwitchAway()
{
    m_away = true;
    m_holding = false;
    // Paused by the switch, the game takes the click whatever lies there; but for the main page's
    // quit button, where a blank spot is clicked instead.
    const std::string click = Group(kMainPageGroup) ? kBlankClick : ClickAtRandom();
    std::vector<std::string> lines = AwayAndBack(click);
    lines.push_back(Wait(1.0));
    return lines;
}

std::vector<std::string> cSoakPlayer::FocusLines()
{
    // What happened while away, or while a switch was on its way, is past when the player is back.
    if (m_away) {
        m_away = false;
        m_focusMoment = false;
        m_moment = false;
    }
    if (m_focusMoment) {
        m_focusMoment = false;
        // An aimed press due keeps the player here: its moment is the one it aims at.
        if (m_focusIn < 0 && !m_aimDue && !m_awaitSkip && !m_confirmSkip && Chance(kFocusPercent))
            m_focusIn = Below(kFocusLatestFrames + 1);
    }
    if (m_focusIn < 0)
        return {};
    m_moment = false;
    if (m_focusIn > 0) {
        const int frames = std::min(m_focusIn, kSliceFrames);
        m_focusIn -= frames;
        return {Line("wait %.4f", frames / 60.0)};
    }
    m_focusIn = -1;
    std::vector<std::string> lines = SwitchAway();
    SliceWait(lines);
    return lines;
}

std::string cSoakPlayer::StartUp(unsigned seed)
{
    // The main menu shown, then a while to look at it before the press on Play.
    static constexpr const char* kPlay = "wait 3\n"
                                         "click 103168 10\n";
    // Where the focus goes, by seed: after the event (0: nowhere, -1: on the splash, a time from
    // the start), in the order successive seeds take them.
    static constexpr int kAfter[kStartUpMoments] = {
        0, EVT_MAIN_MENU_BUILT, -1, EVT_LOADING_SCREEN_SHOWN, EVT_START_MAIN_MENU, EVT_HIDE_LOADING_SCREEN};
    const int after = kAfter[seed % kStartUpMoments];
    if (after == 0)
        return "wait-event " + std::to_string(EVT_MAIN_MENU_BUILT) + " 60\nwait-event " +
               std::to_string(EVT_START_MAIN_MENU) + " 60\nwait 1\nwait-shown 103168 10\n" + kPlay;
    cSoakPlayer player(seed, {});
    std::string text;
    if (after < 0) {
        text = Line("wait %.4f\n", (1 + player.Below(60)) / 60.0);
    } else {
        text = "wait-event " + std::to_string(after) + " 60\n";
        // Up to two frames late; once the loading screen is gone, up to a second.
        const int late = player.Below(after == EVT_HIDE_LOADING_SCREEN ? 61 : 3);
        if (late > 0)
            text += Line("wait %.4f\n", late / 60.0);
    }
    // The events of the start-up may have gone by meanwhile: the main page shown is what counts.
    for (const std::string& line : player.AwayAndBack(kBlankClick))
        text += line + "\n";
    return text + "wait-shown 103168 60\nwait 1\n" + kPlay;
}

bool cSoakPlayer::InputLocked()
{
    if (Actions::GetInputBlockCount() > 0)
        return true;
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return false;
    for (float x : {-0.9f, 0.0f, 0.9f})
        for (float y : {-0.9f, 0.0f, 0.9f})
            if (gui->IsPointInInputRects(x, y))
                return false;
    return true;
}

bool cSoakPlayer::GamePaused()
{
    // The in-game menu freezes the game's clocks; a player travels only from a running game.
    return cEventQueue::Instance().GetTimer().GetChannelSpeed(0) <= 0.0f;
}

bool cSoakPlayer::TravelUnderWay()
{
    const cEventQueue& queue = cEventQueue::Instance();
    for (const sSceneTableRow& row : cSceneTable::Rows())
        if (queue.IsPending(row.switchEvent) || queue.IsPending(row.enteredEvent))
            return true;
    return false;
}

std::vector<std::string> cSoakPlayer::Travel()
{
    if (m_scenes.empty() || GamePaused() || TravelUnderWay())
        return {Wait(0.5)};
    const int scene = m_scenes[static_cast<size_t>(Below(static_cast<int>(m_scenes.size())))];
    m_hintShown = false;
    m_holding = false;
    // Often leaves again within the first second of what the next scene starts.
    return {"travel " + std::to_string(scene), Chance(60) ? Wait(1.0) : Wait(4.0)};
}

std::vector<std::string> cSoakPlayer::FollowHint()
{
    m_hintShown = false;
    if (m_hint.kind == 2)
        return {ClickAtWorld(m_hint.x, m_hint.y), "wait 0.3", ClickAtWorld(m_hint.x2, m_hint.y2), Wait(1.5)};
    return {ClickAtWorld(m_hint.x, m_hint.y), Wait(1.5)};
}

std::vector<std::string> cSoakPlayer::TypeName(int group)
{
    std::vector<std::string> lines{ClickLine(group, cPlayerProfilePages::kNameBox)};
    for (int i = 0; i < cPlayerProfilePages::kMaxNameLength; ++i)
        lines.push_back("press Back");
    // A few names only, so that profiles are made again, switched between and deleted.
    lines.push_back("type Soak" + std::to_string(Below(6)));
    lines.push_back("press Return");
    lines.push_back(Wait(1.0));
    ++m_names;
    return lines;
}

std::vector<std::string> cSoakPlayer::InScene()
{
    const std::vector<int> shown = ShownGroups();
    std::vector<int> sceneGroups;
    for (int group : shown)
        if (IsSceneGroup(group))
            sceneGroups.push_back(group);
    if (m_awaitSkip)
        return WhileAwaitingSkip(sceneGroups);

    if (m_leaveSoon) {
        m_leaveSoon = false;
        if (Chance(80))
            return Travel();
        if (Usable(kHudBar, kHudMenu))
            return {ClickLine(kHudBar, kHudMenu), Wait(1.0)};
    }
    if (m_holding) {
        // Uses what it picked up anywhere: on the scene, on a random spot, or back on the bag.
        m_holding = false;
        if (Chance(65))
            return ClickIn(sceneGroups);
        if (Chance(70))
            return ClickAnywhere();
        return ClickIn({kHudBar});
    }
    // A player shown a hint mostly goes there next.
    if (m_hintShown && Chance(60))
        return FollowHint();
    const int roll = Below(100);
    if (roll < 36) {
        std::vector<std::string> lines = ClickIn(sceneGroups);
        if (lines.size() == 2 && Chance(20)) {
            // Leaves within the first second of whatever the click started.
            m_leaveSoon = true;
            lines[1] = Wait(1.0);
        }
        return lines;
    }
    if (roll < 44)
        return ClickAnywhere();
    if (roll < 54) {
        const std::vector<int> items = BagItems();
        if (!items.empty()) {
            m_holding = true;
            return {"click-item " + std::to_string(items[static_cast<size_t>(Below(static_cast<int>(items.size())))]),
                    Wait(0.5)};
        }
        return ClickIn(sceneGroups);
    }
    if (roll < 61) {
        if (Usable(kHudBar, kHudHint))
            return {ClickLine(kHudBar, kHudHint), Wait(1.0)};
        // While the button recharges, the click it would post once charged.
        return {"post " + std::to_string(EVT_HINT_BUTTON_CLICK), Wait(1.0)};
    }
    if (roll < 71)
        return m_hintShown ? FollowHint() : ClickIn(sceneGroups);
    if (roll < 74) {
        if (Usable(kHudBar, cSkipButton::kButton))
            return {ClickLine(kHudBar, cSkipButton::kButton), Wait(1.0)};
        return ClickIn(sceneGroups);
    }
    if (roll < 80)
        return Travel();
    if (roll < 83 && Usable(kHudBar, kHudMenu))
        return {ClickLine(kHudBar, kHudMenu), Wait(1.0)};
    if (roll < 85 && Usable(kHudBar, kHudMap))
        return {ClickLine(kHudBar, kHudMap), Wait(1.0)};
    if (roll < 92)
        return ClickIn({kHudBar});
    return {Wait(5.0)};
}

std::vector<std::string> cSoakPlayer::OnMainPage()
{
    const int roll = Below(100);
    if (roll < 55 && Usable(kMainPageGroup, kPlay))
        return {ClickLine(kMainPageGroup, kPlay), Wait(3.0)};
    if (roll < 70 && Usable(kMainPageGroup, kProfilesButton))
        return {ClickLine(kMainPageGroup, kProfilesButton), Wait(1.0)};
    if (roll < 95)
        return ClickIn({kMainPageGroup});
    return {Wait(2.0)};
}

std::vector<std::string> cSoakPlayer::OnPage(int group)
{
    if ((group == cPlayerProfilePages::kListGroup || group == cPlayerProfilePages::kNewPlayerGroup) && Chance(35)
        && Usable(group, cPlayerProfilePages::kNameBox))
        return TypeName(group);
    const int roll = Below(100);
    if (roll < 70)
        return ClickIn({group});
    if (roll < 80)
        return ClickAnywhere();
    if (roll < 90)
        return ClickIn(ShownGroups());
    return {Wait(1.5)};
}

bool cSoakPlayer::InPuzzle() const
{
    // The skip button shows while a puzzle is open, charged or not.
    cGUIMenu* bar = Group(kHudBar);
    iGUIComponent* skip = bar && bar->HasComponent(cSkipButton::kButton) ? bar->GetComponent(cSkipButton::kButton)
                                                                        : nullptr;
    return skip && skip->IsVisible();
}

bool cSoakPlayer::CloseUpOpen() const
{
    // A scene's window groups past its location (group k = 0) are its close-ups and overlays.
    for (int group : ShownGroups())
        if (IsSceneGroup(group) && (group - SceneGroupId(1, 0)) % 1000 != 0)
            return true;
    return false;
}

cSoakPlayer::eSkip cSoakPlayer::SkipState() const
{
    if (!InPuzzle())
        return eSkip::None;
    if (Usable(kHudBar, cSkipButton::kButton))
        return eSkip::Ready;
    auto* hud = dynamic_cast<cUICartridge*>(cCartridgeManager::Instance().Find(cUICartridge::kCartridgeId));
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!hud || !profile)
        return eSkip::None;
    const float lock = cSkipLock::Lock(*profile, hud->GetState().currentPuzzleScene);
    return lock > 0.0f && lock <= cSkipLock::kUnavailableAbove ? eSkip::Counting : eSkip::None;
}

void cSoakPlayer::AwaitSkip()
{
    m_awaitSkip = true;
    m_awaitFrames = 0;
    m_leaveSoon = false;
    m_holding = false;
}

std::vector<std::string> cSoakPlayer::WhileAwaitingSkip(const std::vector<int>& sceneGroups)
{
    // Moves on the puzzle, each a moment the skip may be aimed at once it is ready.
    if (m_hintShown && Chance(30))
        return FollowHint();
    if (Chance(75))
        return ClickIn(sceneGroups);
    return {Wait(1.0)};
}

bool cSoakPlayer::CanAim(int aim) const
{
    switch (aim) {
    case kSkip:
        return Usable(kHudBar, cSkipButton::kButton);
    case kReset:
        return Usable(kHudBar, cPuzzleButtons::kReset);
    case kBack: {
        cGUIMenu* bar = Group(kHudBar);
        return bar && bar->HasComponent(cBackNavigation::kHotlink) &&
               bar->GetComponent(cBackNavigation::kHotlink)->GetEventTag() >= 0;
    }
    case kClose:
        return CloseUpOpen();
    case kHint:
        return true;
    case kLeave:
        return !m_scenes.empty() && !GamePaused();
    default:
        return false;
    }
}

std::vector<std::string> cSoakPlayer::AimedPress()
{
    // Scenes only: over the menus and pages the moment has passed.
    bool scene = false;
    for (int group : ShownGroups())
        scene = scene || IsSceneGroup(group);
    const bool skipDue = m_skipDue;
    m_skipDue = false;
    if (!scene || Group(kMainPageGroup))
        return {};
    const int first = skipDue ? static_cast<int>(kSkip) : Below(kAimKinds);
    if (first == kSkip && !skipDue && SkipState() == eSkip::Counting) {
        AwaitSkip();
        return {};
    }
    for (int i = 0; i < kAimKinds; ++i) {
        const int aim = (first + i) % kAimKinds;
        if (!CanAim(aim))
            continue;
        ++m_aimed[static_cast<size_t>(aim)];
        switch (aim) {
        case kSkip:
            m_confirmSkip = true;
            return {ClickLine(kHudBar, cSkipButton::kButton), Line("wait %.4f", 6 / 60.0)};
        case kReset:
            return {ClickLine(kHudBar, cPuzzleButtons::kReset), Wait(1.5)};
        case kBack:
            return {ClickLine(kHudBar, cBackNavigation::kHotlink), Wait(1.5)};
        case kClose:
            // As the hint router closes a close-up.
            return {"post " + std::to_string(EVT_ZOOM_CLOSE), Wait(1.5)};
        case kHint:
            if (Usable(kHudBar, kHudHint))
                return {ClickLine(kHudBar, kHudHint), Wait(1.5)};
            return {"post " + std::to_string(EVT_HINT_BUTTON_CLICK), Wait(1.5)};
        default:
            return Travel();
        }
    }
    return {};
}

std::string cSoakPlayer::NextSlice()
{
    const int frames = std::min(m_waitLeft, kSliceFrames);
    m_waitLeft -= frames;
    return Line("wait %.4f", frames / 60.0);
}

void cSoakPlayer::SliceWait(std::vector<std::string>& lines)
{
    if (lines.empty() || lines.back().rfind("wait ", 0) != 0)
        return;
    m_waitLeft = static_cast<int>(std::lround(std::strtod(lines.back().c_str() + 5, nullptr) * 60.0));
    if (m_waitLeft <= kSliceFrames) {
        m_waitLeft = 0;
        return;
    }
    lines.back() = NextSlice();
}

std::vector<std::string> cSoakPlayer::Next()
{
    std::vector<std::string> lines = NextLines();
    if (m_awaitSkip)
        for (const std::string& line : lines)
            if (line.rfind("wait ", 0) == 0)
                m_awaitFrames += static_cast<int>(std::lround(std::strtod(line.c_str() + 5, nullptr) * 60.0));
    return lines;
}

std::vector<std::string> cSoakPlayer::NextLines()
{
    // A switch to another window comes whether the game takes a press or not.
    if (std::vector<std::string> lines = FocusLines(); !lines.empty())
        return lines;
    // Time passes for the wait under way; whatever is due waits for input to open.
    if (InputLocked())
        return {m_waitLeft > 0 ? NextSlice() : Line("wait %.4f", kSliceFrames / 60.0)};
    if (m_confirmSkip) {
        m_confirmSkip = false;
        if (Usable(cSkipConfirmBuilder::kGroup, kSkipYes)) {
            std::vector<std::string> lines{ClickLine(cSkipConfirmBuilder::kGroup, kSkipYes), Wait(1.5)};
            SliceWait(lines);
            return lines;
        }
    }
    if (m_awaitSkip) {
        const eSkip skip = SkipState();
        if (skip == eSkip::None || m_awaitFrames > kAwaitSkipFrames) {
            m_awaitSkip = false;
        } else {
            if (skip == eSkip::Ready && m_moment && !m_aimDue) {
                m_awaitSkip = false;
                m_skipDue = true;
                m_aimDue = true;
                m_waitLeft = Below(kAimLatestFrames + 1);
            }
            // Moments before the skip is ready pass unanswered: an aim now could leave the puzzle.
            m_moment = false;
        }
    }
    if (m_moment) {
        m_moment = false;
        if (!m_aimDue && Chance(kAimPercent)) {
            m_aimDue = true;
            m_waitLeft = Below(kAimLatestFrames + 1);
        }
    }
    if (m_aimDue && m_waitLeft == 0) {
        m_aimDue = false;
        std::vector<std::string> lines = AimedPress();
        if (!lines.empty()) {
            SliceWait(lines);
            return lines;
        }
    }
    if (m_waitLeft > 0)
        return {NextSlice()};
    std::vector<std::string> lines = Choose();
    SliceWait(lines);
    return lines;
}

std::vector<std::string> cSoakPlayer::Choose()
{
    // The group in front that takes a click decides what kind of screen this is; the HUD's
    // bars and lists over a scene let clicks through to it.
    const std::vector<int> shown = ShownGroups();
    cGUIManager* gui = cGUIManager::Instance();
    int top = -1;
    bool scene = false;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        scene = scene || IsSceneGroup(*it);
        if (*it == kHudBar || *it == kHOList || (gui && gui->PassesInputThrough(*it) && !IsSceneGroup(*it)))
            continue;
        std::vector<sChoice> choices;
        Clickable(*it, choices);
        if (!choices.empty()) {
            top = *it;
            break;
        }
    }
    if (top < 0 || IsSceneGroup(top)) {
        for (int group : shown)
            scene = scene || IsSceneGroup(group);
        return scene ? InScene() : std::vector<std::string>{Wait(0.5)};
    }
    if (top == kMainPageGroup)
        return OnMainPage();
    return OnPage(top);
}
