/*
 * Turns a sprite around a pivot while the player drags it. A press posts a drag start, which
 * records the pointer's angle; Update then follows the mouse, and the release posts a drag end
 * that folds the turn into the base angle. The two drag events carry the object as data, so one
 * guide ignores another's. Nothing happens while the sprite is missing or disabled.
 */
#include "game/framework/sceneobjects/CSOGuide.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/state/mathUtils.h"

#include <cmath>

CSOGuide::CSOGuide(iGUIComponent* sprite, float pivotX, float pivotY, int startEvent, int endEvent, int changeEvent)
    : m_changeEvent(changeEvent)
    , m_startEvent(startEvent)
    , m_endEvent(endEvent)
    , m_pivot{pivotX, pivotY}
    , m_sprite(sprite)
{
}

void CSOGuide::Start()
{
    if (!m_sprite)
        return;
    m_sprite->SetPressEvent(kPressEvent);
    m_sprite->SetDragOverEvent(EVT_CURSOR_FINGER);
    m_sprite->SetHoverEvent(EVT_CURSOR_HAND);
}

bool CSOGuide::SpriteEnabled() const
{
    return m_sprite && m_sprite->IsEnabled();
}

float CSOGuide::PointerAngle(Vec2 pointer) const
{
    return std::atan2(pointer.y - m_pivot.y, pointer.x - m_pivot.x);
}

bool CSOGuide::OnEvent(int eventId, void* data, int)
{
    if (!SpriteEnabled())
        return false;
    cEventQueue& queue = cEventQueue::Instance();
    switch (eventId) {
    case kPressEvent:
        m_startAngle = 0.0f;
        m_currentTurn = 0.0f;
        // The base is read from the sprite at each press, so a rotation set elsewhere between
        // drags is kept.
        m_baseAngle = m_sprite->GetRotation();
        m_dragging = true;
        queue.Post(kDragStartEvent, this, -1);
        return false;
    case kDragStartEvent:
        if (data != this || !m_dragging)
            return false;
        m_dragStart = getMouseWorldPos();
        m_startAngle = PointerAngle(m_dragStart);
        m_change = 0.0f;
        if (m_startEvent != -1)
            queue.Post(m_startEvent, this, -1);
        return true;
    case EVT_MOUSE_LEFT_UP:
        if (m_dragging)
            queue.Post(kDragEndEvent, this, -1);
        return false; // the release goes on to others
    case kDragEndEvent:
        if (data != this || !m_dragging)
            return false;
        m_dragging = false;
        // The turn moves into the base and is then cleared, so their sum stays the same.
        m_baseAngle += m_currentTurn;
        m_currentTurn = 0.0f;
        m_sprite->SetRotationAboutPivot(m_baseAngle, m_pivot);
        if (m_endEvent != -1)
            queue.Post(m_endEvent, this, -1);
        return true;
    default:
        return false;
    }
}

void CSOGuide::Update()
{
    if (!m_dragging || !SpriteEnabled())
        return;
    // A drag begun at angle 0.5 with the pointer now at 0.8 gives a turn of 0.3; a base of 1.0
    // puts the sprite at 1.3.
    const float turn = PointerAngle(getMouseWorldPos()) - m_startAngle;
    // Old turn minus new: going from 0.3 to 0.5 reports -0.2.
    const float change = m_currentTurn - turn;
    m_currentTurn = turn;
    m_sprite->SetRotationAboutPivot(WrapTurn(turn + m_baseAngle), m_pivot);
    if (change != 0.0f && m_changeEvent != -1) {
        m_change = change;
        cEventQueue::Instance().Post(m_changeEvent, this, -1);
    }
}
