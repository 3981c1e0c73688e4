/*
 * Keeps a point list as precomputed segments plus a cursor, made of a segment index and a distance
 * within it, which Update moves on by timer steps.
 */
#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

#include <vector>

namespace Actions {

// "path": moves the component's centre along a point list at a steady speed.
class CPath : public CComponentAction {
public:
    CPath()
        : CComponentAction(EVT_ACTION_PATH)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    void Cancel() override;

    float GetSpeed() const { return m_speed; }

private:
    struct sSegment {
        Vec2 start;
        // Unit vector from start to the next point; left at its default for a zero length.
        Vec2 direction;
        float length = 0.0f;
    };

    std::vector<Vec2> m_points;
    std::vector<sSegment> m_segments;
    float m_speed = 0.0f;
    // Distance covered within the current segment, not along the whole path.
    float m_distance = 0.0f;
    std::size_t m_segment = 0;
    cTimer m_timer;
};

} // namespace Actions
