#pragma once
#include "game/framework/actions/IAction.h"

#include <memory>
#include <vector>

namespace Actions {

// "collection": the children together; ends when none of them runs any more.
class CCollection : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;
    void Finish() override;

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    IAction* GetChild(int index) const;

private:
    bool AnyChildRunning() const;

    std::vector<std::unique_ptr<IAction>> m_children;
};

} // namespace Actions
