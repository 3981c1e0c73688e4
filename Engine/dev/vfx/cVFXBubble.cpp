/*
 * Runs a bubble through an endless cycle of rising and popping. Rise starts the movement and
 * schedules callback 1, which calls Pop; Pop fades the window and schedules callback 0, which
 * calls Rise again. Init must have made the window, and the active flag must be set, or Rise does
 * nothing and the cycle does not start.
 */
#include "Engine/dev/vfx/cVFXBubble.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"

cVFXBubble& cVFXBubble::SetPosition(float x, float y)
{
    m_base = {x, y};
    return *this;
}

cVFXBubble& cVFXBubble::SetSpeed(float factor)
{
    m_speed = factor;
    return *this;
}

cVFXBubble& cVFXBubble::SetRiseDistance(int minPixels, int maxPixels)
{
    m_riseMin = minPixels;
    m_riseMax = maxPixels;
    return *this;
}

void cVFXBubble::Init(int groupId, int id, cTexture* texture, float scale)
{
    cGUIManager* gui = cGUIManager::Instance();
    m_window = gui ? gui->AddWindow(groupId) : nullptr;
    if (!m_window)
        return;
    m_window->Init(0, id, texture, screenOriginWorld(), textureWorldSize(texture) * scale);
    m_window->SetVisible(false);
    m_window->SetFilter(2);
}

float cVFXBubble::Rise(bool fresh)
{
    if (!m_active || !m_window)
        return 0.0f;
    Vec2 start = m_base + Vec2{randomFloat(-0.003f, 0.003f), randomFloat(-0.003f, 0.003f)};
    const float h = randomFloat(static_cast<float>(m_riseMin), static_cast<float>(m_riseMax));
    // Subtracting the converted origin leaves a pure length, free of any shift in the conversion.
    const float rise = pixelToWorldF(h, 0.0f).x - pixelToWorldF(0.0f, 0.0f).x;
    const Vec2 end = start + Vec2{0.0f, rise};
    // A bubble that is not fresh starts part-way up. The factor may pass 1: with a rise of 1.0, a
    // factor of 1.02 puts the start 0.02 above the end, the case caught below.
    if (!fresh)
        start.y += randomFloat(0.0f, 1.05f) * (end.y - start.y);
    if (end.y < start.y) {
        // The random start lies above the top: try again a little later.
        Schedule(0, randomFloat(1.0f, 3.0f) * m_speed * 0.125f);
        return -1.0f;
    }
    // Time grows with distance, so short and long rises look alike in pace; a larger m_speed makes
    // the bubble slower. A distance of 0.4, a draw of 3 and m_speed 1 give 1.2 s.
    const float time = randomFloat(2.5f, 4.5f) * distance2D(start, end) * m_speed;
    m_window->SetVisible(true);
    if (cGUITransform* t = m_window->GetTransform()) {
        t->Fade(0.0f, 1.0f, 0.1f, 0, 0, 0.0f, false);
        t->Move(start, end, time, 0, 100, true, 0.0f);
    }
    // Popping at 90 percent of the time, 1.08 s of 1.2 s, starts the fade while the bubble still
    // moves.
    Schedule(1, 0.9f * time);
    return time;
}

void cVFXBubble::Pop()
{
    if (m_window) {
        if (cGUITransform* t = m_window->GetTransform())
            t->Fade(-1.0f, 0.0f, 0.2f, 0, 0, 0.0f, false);
    }
    if (m_active)
        Schedule(0, randomFloat(1.0f, 4.0f));
}

void cVFXBubble::Stop()
{
    m_active = false;
    if (m_window)
        m_window->SetVisible(false);
    // Either callback may be pending, depending on whether the bubble was rising or waiting, so
    // both are cancelled.
    CancelCallback(0);
    CancelCallback(1);
}

void cVFXBubble::OnCallback(int param)
{
    if (param == 0)
        Rise(true);
    else if (param == 1)
        Pop();
}
