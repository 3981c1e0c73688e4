#include "game/hud/cHintSearchPath.h"

#include <cstddef>

namespace {

constexpr int kLineEmptyPath = 3754;
constexpr int kLineSceneNotListed = 3769;
constexpr int kLineClimbTooLong = 3782;
constexpr int kLineMissingParent = 3790;
constexpr int kLineNoFirstStep = 3802;

} // namespace

void cHintSearchPath::Reset(int origin)
{
    m_entries.clear();
    m_entries.push_back({kNoParent, origin});
}

int cHintSearchPath::FindFirst(int scene) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].scene == scene)
            return static_cast<int>(i);
    return -1;
}

int cHintSearchPath::FindLast(int scene) const
{
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i].scene == scene)
            return static_cast<int>(i);
    return -1;
}

bool cHintSearchPath::Append(int parentScene, int scene)
{
    const int parent = FindLast(parentScene);
    if (parent < 0)
        return false;
    m_entries.push_back({parent, scene});
    return true;
}

cHintSearchPath::sStep cHintSearchPath::FirstStepTowards(int scene) const
{
    if (m_entries.empty())
        return {-1, kLineEmptyPath};
    int at = FindFirst(scene);
    if (at < 0)
        return {-1, kLineSceneNotListed};
    for (int steps = 0;; ++steps) {
        if (steps > kMaxClimb)
            return {-1, kLineClimbTooLong};
        const int parent = m_entries[static_cast<std::size_t>(at)].parent;
        if (parent == kNoParent)
            return {-1, kLineNoFirstStep};
        if (parent < 0 || parent >= static_cast<int>(m_entries.size()))
            return {-1, kLineMissingParent};
        if (parent == 0)
            return {m_entries[static_cast<std::size_t>(at)].scene, 0};
        at = parent;
    }
}
