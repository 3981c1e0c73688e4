/*
 * Walks a component's centre along a polyline without using the tween. Load turns the points into
 * segments with unit direction and length, Play rewinds to the first one, and each Update adds
 * distance and places the centre. Passing the last segment posts the private event that ends the
 * run.
 */
#include "game/framework/actions/CPath.h"

#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/actionUtils.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

#include <cmath>

namespace Actions {

void CPath::Load(const tinyxml2::XMLElement* element)
{
    LoadTarget(element);
    m_points.clear();
    m_segments.clear();
    if (const tinyxml2::XMLElement* points = element ? element->FirstChildElement("points") : nullptr)
        ReadPointList(points, m_points);
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        const Vec2 a = m_points[i - 1];
        const Vec2 b = m_points[i];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        sSegment s;
        s.start = a;
        s.length = length;
        // Two equal points give a segment of length zero; skipping the division keeps NaN out of
        // the direction.
        if (length > 0.0f)
            s.direction = {dx / length, dy / length};
        m_segments.push_back(s);
    }
    m_speed = m_points.empty() ? 0.0f : m_time / static_cast<float>(m_points.size());
}

void CPath::Play()
{
    if (!m_target)
        return;
    m_target->SetVisible(true);
    BeginRun(m_event);
    m_timer.Reset();
    m_distance = 0.0f;
    m_segment = 0;
    // Without a segment there is nowhere to go: the component is put on the point, if any.
    if (m_segments.empty()) {
        if (!m_points.empty())
            m_target->SetCentre(m_points.back());
        Finish();
    }
}

void CPath::Update()
{
    if (!m_running || !m_target)
        return;
    m_timer.Update();
    if (m_segment >= m_segments.size())
        return;
    m_distance += m_timer.GetDelta() * m_speed;
    // Distance left over is carried on, so a long frame can cross several segments. With lengths
    // 10 and 5, a distance of 12 becomes 2 on the second segment.
    while (m_distance > m_segments[m_segment].length) {
        m_distance -= m_segments[m_segment].length;
        if (++m_segment >= m_segments.size()) {
            // Lands exactly on the last point. m_segment now equals the segment count, so later
            // updates return early and do not post the end again.
            m_target->SetCentre(m_points.back());
            PostPrivate(m_event, 0.0f);
            return;
        }
    }
    const sSegment& s = m_segments[m_segment];
    m_target->SetCentre({s.start.x + s.direction.x * m_distance, s.start.y + s.direction.y * m_distance});
}

void CPath::Cancel()
{
    // Ends here rather than through its own event, which a container that is being cancelled
    // would no longer pass on.
    if (m_running)
        Finish();
}

} // namespace Actions
