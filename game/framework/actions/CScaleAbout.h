/*
 * Holds the state of a scale about a pivot: the start and end factors default to 1 per axis,
 * meaning no change of size.
 */
#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "scaleabout": scales about a point.
class CScaleAbout : public CComponentAction {
public:
    CScaleAbout()
        : CComponentAction(EVT_ACTION_SCALEABOUT)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    Vec2 m_from{1.0f, 1.0f};
    Vec2 m_to{1.0f, 1.0f};
    Vec2 m_pivot;
};

} // namespace Actions
