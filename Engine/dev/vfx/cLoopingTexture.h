#pragma once
#include "Engine/dev/core/CallbackTarget.h"

class cWindow;

// Two copies of a texture that scroll by (-dx, -dy) pixels per period without a seam: window
// A starts at (x, y), window B at (x + dx, y + dy); both move by A - B over the period, then
// jump back and go again (callback 0).
class cLoopingTexture : public CallbackTarget {
public:
    cLoopingTexture() = default;
    cLoopingTexture(const cLoopingTexture&) = default;
    cLoopingTexture& operator=(const cLoopingTexture&) = default;
    ~cLoopingTexture() override = default;

    // Logical pixels; a null path gives the null texture.
    void Create(int groupId, const wchar_t* texturePath, int windowAId, int windowBId, int x, int y, int dx, int dy,
                float period);
    void Scroll();
    void OnCallback(int param) override;

    cWindow* GetWindowA() const { return m_windowA; }
    cWindow* GetWindowB() const { return m_windowB; }

private:
    int m_groupId = -1;
    int m_windowAId = -1;
    int m_windowBId = -1;
    cWindow* m_windowA = nullptr;
    cWindow* m_windowB = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_dx = 0;
    int m_dy = 0;
    float m_period = 1.0f;
};
