/*
 * Runs a scene's hidden object rounds, each drawing a count of objects from one set and paying one
 * reward. The rewards found in the profile decide which round is open, so progress has no counter
 * of its own. Prepare resumes the stored round or draws the first open one and sets the current
 * round; EndRoundOn then recognises the last object's finished flight, closes the round and posts
 * its reward. The lists are saved in the scene's record of the current profile.
 */
#include "game/scenekit/cHORounds.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/cHiddenObjectManager.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/hoListSlots.h"
#include "game/state/sItemReceived.h"

#include <utility>

namespace {

constexpr const char* kSource = "cHORounds";

cPlayerProfile* Profile()
{
    return cPlayerProfileDB::Instance().GetCurrentProfile();
}

// Objects found before a resumed round was stored must not be on show again, so their windows are
// hidden and disabled.
void HideFound(cHiddenObjectManager& lists)
{
    const int found = lists.GetFoundCount();
    for (int i = 0; i < found; ++i) {
        cHiddenObject* object = lists.GetFoundAt(i);
        if (!object || !object->window)
            continue;
        object->RestoreTexture();
        object->window->SetVisible(false);
        object->window->SetEnabled(false);
    }
}

} // namespace

cHORounds::cHORounds(int sceneNumber, std::vector<sHORound> rounds)
    : m_sceneNumber(sceneNumber), m_rounds(std::move(rounds))
{
}

bool cHORounds::IsRewardFound(int index) const
{
    // The index is not checked, so callers pass one within the rounds. Without a profile every
    // reward counts as not found.
    const cPlayerProfile* profile = Profile();
    return profile && profile->IsItemFound(m_rounds[static_cast<std::size_t>(index)].reward);
}

int cHORounds::FirstOpenRound() const
{
    // Order in the list is the order of play: with rewards 0 and 2 found, round 1 is next.
    for (int i = 0; i < static_cast<int>(m_rounds.size()); ++i)
        if (!IsRewardFound(i))
            return i;
    return -1;
}

bool cHORounds::AllRewardsFound() const
{
    return FirstOpenRound() < 0;
}

int cHORounds::GetReward() const
{
    return m_current < 0 ? -1 : m_rounds[static_cast<std::size_t>(m_current)].reward;
}

int cHORounds::RoundOfSet(int set) const
{
    // If two rounds share a set, the earlier one is answered.
    for (int i = 0; i < static_cast<int>(m_rounds.size()); ++i)
        if (m_rounds[static_cast<std::size_t>(i)].set == set)
            return i;
    return -1;
}

int cHORounds::Prepare(cHiddenObjectManager& lists)
{
    m_current = -1;
    cPlayerProfile* profile = Profile();
    if (profile)
        lists.LoadFromSceneRecord(profile->GetSceneRecord(m_sceneNumber));
    else
        lists.ResetLists();

    // Only objects still to be found identify a stored round, by the set number of the first.
    if (lists.GetActiveCount() > 0) {
        const cHiddenObject* first = lists.GetActiveAt(0);
        const int stored = first ? RoundOfSet(first->GetSetNumber()) : -1;
        // A stored round whose reward is already found (or that no round draws) is dropped:
        // its reward would be handed out twice.
        if (stored >= 0 && !IsRewardFound(stored)) {
            m_current = stored;
            HideFound(lists);
        } else {
            lists.ResetLists();
        }
    }
    if (m_current < 0) {
        m_current = FirstOpenRound();
        // With every reward found nothing is drawn, and the ready event is not posted.
        if (m_current < 0)
            return -1;
        const sHORound& round = m_rounds[static_cast<std::size_t>(m_current)];
        lists.PickObjectsToFind(round.count, round.set, -1, -1, -1, true);
        // Too few objects of the set: the round could never end.
        if (lists.GetActiveCount() == 0)
            ReportErrorLine(kSource, __LINE__);
    }
    cEventQueue::Instance().Post(EVT_HO_ROUND_READY, nullptr, 0);
    return m_current;
}

int cHORounds::FinishedObjectId(const cHiddenObjectManager& lists, void* data, int param)
{
    const cGUITransform* tween = EventPayload<cGUITransform>(data, param);
    const iGUIComponent* window = tween ? tween->GetComponent() : nullptr;
    if (!window)
        return -1;
    // The window's layer is tried as the object id before the window's own id; -1 means that
    // neither is in the lists.
    if (lists.FindById(window->GetLayer()))
        return window->GetLayer();
    return lists.FindById(window->GetId()) ? window->GetId() : -1;
}

iGUIComponent* cHORounds::RoundEndWindow(const cHiddenObjectManager& lists, void* data, int param) const
{
    if (m_current < 0 || FinishedObjectId(lists, data, param) < 0)
        return nullptr;
    // Both must hold: no object left to find, and at least kHiddenSlotsAtEnd list slots hidden. An
    // earlier finish, with slots still showing, does not end the round.
    if (CountHiddenHOListSlots() < kHiddenSlotsAtEnd || lists.GetActiveCount() != 0)
        return nullptr;
    // The cast relies on FinishedObjectId above having accepted the same data as a transform with
    // a window.
    return static_cast<cGUITransform*>(data)->GetComponent();
}

void cHORounds::CloseRound(cHiddenObjectManager& lists, iGUIComponent* window)
{
    if (window) {
        window->SetEnabled(false);
        window->SetVisible(false);
    }
    // Reset before saving, so that the record does not bring the finished round back at the next
    // Prepare. The save event follows once the record is written.
    lists.ResetLists();
    if (cPlayerProfile* profile = Profile()) {
        profile->MarkSceneVisited(m_sceneNumber);
        lists.SaveToSceneRecord(profile->GetSceneRecord(m_sceneNumber));
    }
    cEventQueue::Instance().Post(EVT_SAVE_PROFILE, nullptr, -1);
    m_current = -1;
}

void cHORounds::PostReward(int reward) const
{
    // Read during the dispatch only.
    sItemReceived record{reward, kRewardFlags};
    cEventQueue::Instance().Post(EVT_ITEM_RECEIVED, &record, -1);
}

bool cHORounds::EndRoundOn(cHiddenObjectManager& lists, void* data, int param,
                           const std::function<bool(int reward)>& beforeReward)
{
    iGUIComponent* window = RoundEndWindow(lists, data, param);
    if (!window)
        return false;
    // Read before CloseRound, which sets the current round to -1 and would make this -1 too.
    const int reward = GetReward();
    CloseRound(lists, window);
    // A beforeReward that answers false holds the reward back, though the round is closed already.
    // Until that reward is found in the profile, Prepare picks the same round again.
    if (!beforeReward || beforeReward(reward))
        PostReward(reward);
    return true;
}
