#pragma once
#include "game/framework/actions/CContainerAction.h"

namespace Actions {

// "sequence": the children one after another.
class CSequence : public CContainerAction {
public:
    void Play() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;
    void Finish() override;

private:
    std::size_t m_current = 0;
};

} // namespace Actions
