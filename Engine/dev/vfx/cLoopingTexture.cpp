/*
 * Keeps a texture scrolling by repeating the same two window moves. Create places the windows,
 * Scroll starts both moves and schedules callback 0 one period ahead, and OnCallback puts the
 * windows back and calls Scroll again. A single Scroll after Create therefore keeps the loop
 * running.
 */
#include "Engine/dev/vfx/cLoopingTexture.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/scheduleLoop.h"

void cLoopingTexture::Create(int groupId, const wchar_t* texturePath, int windowAId, int windowBId, int x, int y,
                             int dx, int dy, float period)
{
    m_groupId = groupId;
    m_windowAId = windowAId;
    m_windowBId = windowBId;
    m_x = x;
    m_y = y;
    m_dx = dx;
    m_dy = dy;
    m_period = period;
    cTexture* texture = texturePath ? FindTexture(texturePath) : &GetNullTexture();
    const Vec2 size = textureWorldSize(texture);
    cGUIManager* gui = cGUIManager::Instance();
    m_windowB = gui ? gui->AddWindow(groupId) : nullptr;
    if (m_windowB)
        m_windowB->Init(0, windowBId, texture, pixelToWorld(x + dx, y + dy), size);
    m_windowA = gui ? gui->AddWindow(groupId) : nullptr;
    if (m_windowA)
        m_windowA->Init(0, windowAId, texture, pixelToWorld(x, y), size);
}

void cLoopingTexture::Scroll()
{
    if (!m_windowA || !m_windowB)
        return;
    const Vec2 a = *m_windowA->GetPosition();
    const Vec2 b = *m_windowB->GetPosition();
    // In pixels, with A at 0 and B at 800, the step is -800: A leaves to -800 while B arrives at
    // 0, the place A started from.
    const Vec2 v = a - b;
    if (cGUITransform* t = m_windowA->GetTransform())
        t->Move(a, a + v, m_period, 0, 100, false, 0.0f);
    if (cGUITransform* t = m_windowB->GetTransform())
        t->Move(b, b + v, m_period, 0, 100, false, 0.0f);
    ScheduleLoop(*this, 0, m_period);
}

void cLoopingTexture::OnCallback(int param)
{
    if (param != 0 || !m_windowA || !m_windowB)
        return;
    // A must take B's place before B is sent back. In the other order both windows would land on
    // B's start, and the next step would be zero.
    m_windowA->SetPosition(*m_windowB->GetPosition());
    m_windowB->SetPosition(pixelToWorld(m_x + m_dx, m_y + m_dy));
    Scroll();
}
