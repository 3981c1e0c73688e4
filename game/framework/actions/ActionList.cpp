/*
 * Owns the one list of scene actions and hands play, cancel, update and event calls on to them.
 * Instance makes the list on demand, Load fills it from XML and ReleaseActions takes it down.
 * Calls that run action code hold a Walk, so a release from inside such a call only marks the list
 * as retired, and the outermost Walk deletes it. Pending action events are cancelled at creation
 * and at release, because they can carry pointers to actions of an earlier list.
 */
#include "game/framework/actions/ActionList.h"

#include "Engine/dev/core/cEventQueue.h"
#include "game/framework/actions/CreateAction.h"
#include "game/framework/dataFilePaths.h"
#include "game/state/xmlDataFile.h"

#include <tinyxml2.h>

#include <cstring>

namespace Actions {

namespace {

std::unique_ptr<ActionList>& Slot()
{
    static std::unique_ptr<ActionList> list;
    return list;
}

int& LiveCounter()
{
    static int count = 0;
    return count;
}

void CancelActionEvents()
{
    if (cEventQueue::IsAlive())
        CancelEventsInRange(EVT_ACTION_RANGE_FIRST, EVT_ACTION_RANGE_LAST, 20);
}

} // namespace

ActionList& ActionList::Instance()
{
    std::unique_ptr<ActionList>& slot = Slot();
    if (!slot) {
        CancelActionEvents();
        slot.reset(new ActionList());
        ++LiveCounter();
    }
    return *slot;
}

bool ActionList::Exists()
{
    return Slot() != nullptr;
}

int ActionList::GetLiveCount()
{
    return LiveCounter();
}

ActionList::Walk::Walk(ActionList& list)
    : m_list(list)
{
    ++m_list.m_walkDepth;
}

ActionList::Walk::~Walk()
{
    // Nested walks only lower the count: a Play made from within Broadcast raises it to 2, and its
    // return to 1 deletes nothing. After the delete the list is gone, so a caller must not touch
    // members once its Walk has ended.
    if (--m_list.m_walkDepth == 0 && m_list.m_retired)
        delete &m_list;
}

ActionList::~ActionList()
{
    Clear();
}

// The old actions go first, so a null path, an unreadable file or a missing root leaves the list
// empty.
bool ActionList::Load(const char* path)
{
    Clear();
    if (!path)
        return false;
    const std::optional<std::string> resolved = ResolveDataFilePath(path, "ActionList", __LINE__);
    if (!resolved)
        return false;
    tinyxml2::XMLDocument document;
    if (LoadXmlDataFile(document, *resolved) != eXmlFileLoad::kLoaded)
        return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement("actions");
    if (!root)
        return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("action"); e; e = e->NextSiblingElement("action")) {
        std::unique_ptr<IAction> action(CreateAction(e));
        if (!action)
            continue;
        // Ids are compared as they are: of all the id-less actions only the first stays.
        if (Find(action->GetId()))
            continue;
        m_actions.push_back(std::move(action));
    }
    return !m_actions.empty();
}

IAction* ActionList::Find(int id) const
{
    for (const auto& action : m_actions)
        if (action && action->GetId() == id)
            return action.get();
    return nullptr;
}

IAction* ActionList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_actions[static_cast<std::size_t>(index)].get();
}

bool ActionList::IsRunning(int id) const
{
    const IAction* action = Find(id);
    return action && action->IsRunning();
}

bool ActionList::Play(int id, bool onlyIfIdle)
{
    IAction* action = Find(id);
    if (!action || (onlyIfIdle && action->IsRunning()))
        return false;
    Walk walk(*this);
    action->Play();
    return true;
}

bool ActionList::Cancel(int id)
{
    IAction* action = Find(id);
    if (!action)
        return false;
    Walk walk(*this);
    action->Cancel();
    return true;
}

void ActionList::Update()
{
    Walk walk(*this);
    // The size and m_retired are read again on each round, since an action's Update may release
    // this list; the walk then stops before the next action.
    for (std::size_t i = 0; i < m_actions.size() && !m_retired; ++i)
        if (m_actions[i] && m_actions[i]->IsRunning())
            m_actions[i]->Update();
}

void ActionList::AutoStart()
{
    Walk walk(*this);
    for (std::size_t i = 0; i < m_actions.size() && !m_retired; ++i)
        if (m_actions[i] && m_actions[i]->IsAuto() && !m_actions[i]->IsRunning())
            m_actions[i]->Play();
}

void ActionList::Broadcast(int eventId, void* data, int param)
{
    if (m_clearing || m_retired)
        return;
    Walk walk(*this);
    for (std::size_t i = 0; i < m_actions.size() && !m_retired; ++i)
        if (m_actions[i] && m_actions[i]->IsRunning())
            m_actions[i]->OnEvent(eventId, data, param);
}

void ActionList::Clear()
{
    // Destructors may post events that come back here; they find an empty walk.
    m_clearing = true;
    // The swap empties m_actions before the destructors run, so a Find or GetAt made from one of
    // them meets no half-destroyed entry.
    std::vector<std::unique_ptr<IAction>> doomed;
    doomed.swap(m_actions);
    doomed.clear();
    m_clearing = false;
}

void ReleaseActions()
{
    std::unique_ptr<ActionList>& slot = Slot();
    if (!slot)
        return;
    CancelActionEvents();
    // Moving the pointer out empties the slot first, so Exists already answers false while the
    // actions are being destroyed.
    std::unique_ptr<ActionList> list = std::move(slot);
    --LiveCounter();
    if (list->m_walkDepth > 0) {
        // Deleted by the walk that is under way when it returns.
        list.release()->m_retired = true;
        return;
    }
    list.reset();
    // Whatever the destructors posted belongs to no list any more.
    CancelActionEvents();
}

} // namespace Actions
