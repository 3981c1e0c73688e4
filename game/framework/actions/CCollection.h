#pragma once
#include "game/framework/actions/CContainerAction.h"

namespace Actions {

// "collection": the children together; ends when none of them runs any more.
class CCollection : public CContainerAction {
public:
    void Play() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;
    void Finish() override;

private:
    bool AnyChildRunning() const;
};

} // namespace Actions
