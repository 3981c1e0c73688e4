#pragma once
#include "Engine/dev/core/utils.h"
#include "platform/os/Mouse.h"

#include <cmath>

namespace scenekit_test {

// The mouse of a scene test: the platform reports this pointer while the object lives, and
// PointAt puts it on a world point through the screen pixel that shows it.
class TestPointer {
public:
    explicit TestPointer(plat::ScreenPoint start = {0, 0})
        : m_at(start)
    {
        plat::SetCursorPosSource([this] { return m_at; });
    }
    ~TestPointer() { plat::SetCursorPosSource(nullptr); }
    TestPointer(const TestPointer&) = delete;
    TestPointer& operator=(const TestPointer&) = delete;

    void PointAt(Vec2 world)
    {
        m_at = {0, 0};
        const Vec2 a = getMouseWorldPos();
        m_at = {100, 100};
        const Vec2 b = getMouseWorldPos();
        m_at = {static_cast<int>(std::lround((world.x - a.x) * 100.0f / (b.x - a.x))),
                static_cast<int>(std::lround((world.y - a.y) * 100.0f / (b.y - a.y)))};
    }

private:
    plat::ScreenPoint m_at;
};

} // namespace scenekit_test
