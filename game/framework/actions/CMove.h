#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "move": from a start point to an end point.
class CMove : public CComponentAction {
public:
    CMove()
        : CComponentAction(EVT_ACTION_MOVE)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    Vec2 m_start;
    Vec2 m_end;
    bool m_centered = false;
};

} // namespace Actions
