/*
 * Crops or reveals a window by turning a distance x into a texture coordinate, as a fraction of
 * the size captured at construction, and resizing the window by the same amount. The code treats
 * corners 1 and 0 as the left edge, 3 and 2 as the right, 1 and 3 as the top, and 0 and 2 as the
 * bottom, with v growing downwards. Some operations compute the size afresh from the built one,
 * while others apply the change since the last x kept in m_last. Slot 0 is shared by several
 * crops, so those are meant one at a time per scroller; slots 1 to 3 each serve one operation.
 */
#include "game/scenekit/cUVScroller.h"

#include "Engine/dev/gui/iGUIComponent.h"

cUVScroller::cUVScroller(iGUIComponent* window)
    : m_window(window)
{
    // With no window the sizes stay zero and the public operations return early; their zero-size
    // test also guards the division.
    if (!m_window)
        return;
    m_width = m_window->GetSize()->x;
    m_height = m_window->GetSize()->y;
    m_x0 = m_window->GetPosition()->x;
    m_y0 = m_window->GetPosition()->y;
}

float cUVScroller::Change(float& last, float x)
{
    const float d = x - last;
    last = x;
    return d;
}

// Keeps the corner's v, so crops along both axes can be combined. Callers check m_window first.
void cUVScroller::SetU(int corner, float u)
{
    const Vec2* uv = m_window->GetCornerUV(corner);
    m_window->SetCornerUV(corner, {u, uv ? uv->y : 0.0f});
}

void cUVScroller::SetV(int corner, float v)
{
    const Vec2* uv = m_window->GetCornerUV(corner);
    m_window->SetCornerUV(corner, {uv ? uv->x : 0.0f, v});
}

void cUVScroller::Resize(float width, float height)
{
    m_window->SetSize({width, height});
}

void cUVScroller::ShowIfHidden()
{
    if (!m_window->IsVisible())
        m_window->SetVisible(true);
}

// With a built width of 0.5, x = 0.1 gives u = 0.8 and width 0.4; x = 0.2 then gives d = 0.1, u =
// 0.6 and width 0.3. A smaller x makes d negative and widens the window again.
void cUVScroller::CropRight(float x)
{
    if (!m_window || m_width == 0.0f)
        return;
    const float d = Change(m_last[0], x);
    const float u = 1.0f - x / m_width;
    m_window->SetCornerUV(3, {u, 0.0f});
    m_window->SetCornerUV(2, {u, 1.0f});
    Resize(m_window->GetSize()->x - d, m_window->GetSize()->y);
}

void cUVScroller::ShowRightPart(float x)
{
    if (!m_window || m_width == 0.0f)
        return;
    const float u = (m_width - x) / m_width;
    m_window->SetCornerUV(1, {u, 0.0f});
    m_window->SetCornerUV(0, {u, 1.0f});
    Resize(x, m_window->GetSize()->y);
    // The left edge moves so that the right one stays put: width 0.4 and x = 0.1 give u = 0.75 and
    // a shift of 0.3.
    m_window->SetPosition({m_x0 + m_width - x, m_y0});
    ShowIfHidden();
}

void cUVScroller::ShowLeftPart(float x)
{
    if (!m_window || m_width == 0.0f)
        return;
    const float u = x / m_width;
    m_window->SetCornerUV(3, {u, 0.0f});
    m_window->SetCornerUV(2, {u, 1.0f});
    Resize(x, m_window->GetSize()->y);
    ShowIfHidden();
}

void cUVScroller::CropBottom(float x)
{
    if (!m_window || m_height == 0.0f)
        return;
    const float d = Change(m_last[0], x);
    const float v = 1.0f - x / m_height;
    m_window->SetCornerUV(0, {0.0f, v});
    m_window->SetCornerUV(2, {1.0f, v});
    Resize(m_window->GetSize()->x, m_window->GetSize()->y - d);
}

void cUVScroller::ShowBottomPart(float x)
{
    if (!m_window || m_height == 0.0f)
        return;
    const float v = (m_height - x) / m_height;
    m_window->SetCornerUV(1, {0.0f, v});
    m_window->SetCornerUV(3, {1.0f, v});
    Resize(m_window->GetSize()->x, x);
    // World y grows upwards, so the top edge goes down by the hidden height and the bottom edge
    // stays in place.
    m_window->SetPosition({m_x0, m_y0 - (m_height - x)});
    ShowIfHidden();
}

void cUVScroller::CropTop(float x)
{
    if (!m_window || m_height == 0.0f)
        return;
    const float d = Change(m_last[0], x);
    const float v = x / m_height;
    m_window->SetCornerUV(1, {0.0f, v});
    m_window->SetCornerUV(3, {1.0f, v});
    Resize(m_window->GetSize()->x, m_window->GetSize()->y - d);
    const Vec2 centre = m_window->GetCentre();
    // The centre moves down by the full d, as the resize is taken to keep the top edge where it
    // was.
    m_window->SetCentre({centre.x, centre.y - d});
}

void cUVScroller::CropBottomKeepU(float x)
{
    if (!m_window || m_height == 0.0f)
        return;
    m_last[0] = x;
    const float v = 1.0f - x / m_height;
    SetV(0, v);
    SetV(2, v);
    // From the built height, so a repeated call does not shrink the window again.
    Resize(m_window->GetSize()->x, m_height - x);
}

void cUVScroller::CropLeft(float x)
{
    if (!m_window || m_width == 0.0f)
        return;
    m_last[0] = x;
    const float u = x / m_width;
    SetU(0, u);
    SetU(1, u);
    // From the built width and left edge, so a repeated call does not move it again.
    Resize(m_width - x, m_window->GetSize()->y);
    // Only x comes from the built position; the current y is kept, so a vertical move made
    // meanwhile survives.
    m_window->SetPosition({m_x0 + x, m_window->GetPosition()->y});
}

void cUVScroller::CropLeftBy(float x)
{
    if (!m_window || m_width == 0.0f)
        return;
    const float d = Change(m_last[1], x);
    const float u = x / m_width;
    SetU(0, u);
    SetU(1, u);
    Resize(m_window->GetSize()->x - d, m_window->GetSize()->y);
    const Vec2 centre = m_window->GetCentre();
    // As in CropTop, the full d moves the window so that its right edge stays in place.
    m_window->SetCentre({centre.x + d, centre.y});
}

void cUVScroller::CropRightKeepV(float x)
{
    if (!m_window || m_width == 0.0f)
        return;
    const float d = Change(m_last[2], x);
    const float u = 1.0f - x / m_width;
    SetU(3, u);
    SetU(2, u);
    Resize(m_window->GetSize()->x - d, m_window->GetSize()->y);
}

void cUVScroller::CropBottomBy(float x)
{
    if (!m_window || m_height == 0.0f)
        return;
    const float d = Change(m_last[3], x);
    const float v = 1.0f - x / m_height;
    SetV(0, v);
    SetV(2, v);
    Resize(m_window->GetSize()->x, m_window->GetSize()->y - d);
}
