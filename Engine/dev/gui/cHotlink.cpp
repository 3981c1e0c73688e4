#include "Engine/dev/gui/cHotlink.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"

void cHotlink::Init(int layer, int id, const Vec2& position, const Vec2& size)
{
    cWindow::Init(layer, id, &GetNullTexture(), position, size);
    const float red = randomFloat(0.0f, 1.0f);
    const float green = randomFloat(0.0f, 1.0f);
    const float blue = randomFloat(0.0f, 1.0f);
    SetColour(red, green, blue);
    SetAlpha(0.5f);
}

void cHotlink::Render()
{
    if (!m_show)
        return;
    if (m_base.hitRectEnabled) {
        // Take the hit rectangle's shape. A relative rectangle is re-based on the new position
        // so that the click area stays where it was.
        sWorldRect r = m_base.hitRect;
        if (m_base.hitRelative) {
            r.left += m_base.position.x;
            r.right += m_base.position.x;
            r.top += m_base.position.y;
            r.bottom += m_base.position.y;
        }
        SetSize({r.right - r.left, r.top - r.bottom});
        SetPosition({r.left, r.top});
        if (m_base.hitRelative)
            m_base.hitRect = {0.0f, 0.0f, r.right - r.left, r.bottom - r.top};
    }
    cWindow::Render();
}
