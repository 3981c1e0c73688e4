/*
 * Holds the curve and the anchor choice for a Bezier move; Load fills them and Play passes them to
 * the base's tween.
 */
#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "movealong": along a cubic Bezier curve.
class CMoveAlong : public CComponentAction {
public:
    CMoveAlong()
        : CComponentAction(EVT_ACTION_MOVEALONG)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    // In curve order: start, two control points, end. Any relative offset is already added.
    Vec2 m_points[4];
    bool m_centered = false;
};

} // namespace Actions
