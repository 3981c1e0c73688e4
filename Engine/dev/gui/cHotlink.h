#pragma once
#include "Engine/dev/gui/cWindow.h"

// A click area. It is hit-tested like any component but drawn only while its show flag is set,
// then as a half-transparent rectangle of a random colour, shaped to its hit rectangle.
class cHotlink : public cWindow {
public:
    cHotlink() = default;
    ~cHotlink() override = default;

    void Init(int layer, int id, const Vec2& position, const Vec2& size);
    void SetShow(bool show) { m_show = show; }
    bool IsShown() const { return m_show; }

    void Render() override;
    cHotlink* AsHotlink() override { return this; }

private:
    bool m_show = false;
};
