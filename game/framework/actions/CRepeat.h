#pragma once
#include "game/framework/actions/IAction.h"

#include <memory>

namespace Actions {

// The repeat asks for this (deferred) when its child ended the moment it was played, so that
// an endless repeat of such a child goes round once per update instead of recursing.
constexpr int EVT_ACTION_REPEAT_NEXT = 268435481;

// "repeat": one child, count times (-1: without end).
class CRepeat : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;
    void Finish() override;

    IAction* GetChild() const { return m_child.get(); }
    int GetCount() const { return m_count; }
    int GetRemaining() const { return m_remaining; }

private:
    void PlayChild();

    std::unique_ptr<IAction> m_child;
    int m_count = -1;
    int m_remaining = 0;
    bool m_inChildPlay = false;
    bool m_childEndedInPlay = false;
};

} // namespace Actions
