#pragma once
#include "Engine/dev/core/vectors.h"

class iGUIComponent;

// Reveals or hides part of a window by moving the texture coordinates of two of its corners
// and resizing (and sometimes moving) the window to match. x is a distance in world units
// along the window's width or height as it was when the scroller was built. The operations
// that work by change keep their own last value; a repeated value changes nothing.
class cUVScroller {
public:
    explicit cUVScroller(iGUIComponent* window);

    void CropRight(float x);
    void ShowRightPart(float x);
    void ShowLeftPart(float x);
    void CropBottom(float x);
    void ShowBottomPart(float x);
    void CropTop(float x);
    void CropBottomKeepU(float x);
    void CropLeft(float x);
    void CropLeftBy(float x);
    void CropRightKeepV(float x);
    void CropBottomBy(float x);

    iGUIComponent* GetWindow() const { return m_window; }

private:
    // d := x - last, last := x.
    static float Change(float& last, float x);
    void SetU(int corner, float u);
    void SetV(int corner, float v);
    void Resize(float width, float height);
    void ShowIfHidden();

    iGUIComponent* m_window;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_x0 = 0.0f;
    float m_y0 = 0.0f;
    float m_last[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
