#pragma once
#include "game/framework/actions/IAction.h"

#include <memory>
#include <vector>

namespace Actions {

// The actions of the scene being played, in file order. One list at a time: made by the
// first Instance of a scene, filled from its "animations.anim", destroyed by ReleaseActions.
class ActionList {
public:
    // Made when none exists; every pending action-system event is cancelled first.
    static ActionList& Instance();
    static bool Exists();
    // How many lists were made and not released (0 or 1).
    static int GetLiveCount();

    // Clears, then reads the file; true when the list is not empty.
    bool Load(const char* path);
    IAction* Find(int id) const;
    bool IsRunning(int id) const;
    bool Play(int id, bool onlyIfIdle);
    bool Cancel(int id);
    void Update();
    void AutoStart();
    void Broadcast(int eventId, void* data, int param);
    void Clear();

    int GetCount() const { return static_cast<int>(m_actions.size()); }
    IAction* GetAt(int index) const;

    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    ~ActionList();

private:
    ActionList() = default;
    friend void ReleaseActions();

    // Counts the calls into the actions that are under way. A list released meanwhile (an
    // event of an action that makes the scene go) is deleted when the outermost one returns,
    // so no action is destroyed under its own feet.
    class Walk {
    public:
        explicit Walk(ActionList& list);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        ActionList& m_list;
    };

    // Index walks instead of iterators: a handler may play or cancel other actions meanwhile.
    std::vector<std::unique_ptr<IAction>> m_actions;
    bool m_clearing = false;
    int m_walkDepth = 0;
    bool m_retired = false;
};

// Cancels the pending action-system events and destroys the list; nothing without one.
void ReleaseActions();

} // namespace Actions
