#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/sceneobjects/iSceneObject.h"

// A sprite the player turns around a pivot by dragging; the turn is kept as the new base
// when the button is released.
class CSOGuide : public iSceneObject {
public:
    static constexpr int kPressEvent = 185193;     // EVT_GUIDE_PRESS: the sprite was pressed
    static constexpr int kDragStartEvent = 185191; // EVT_GUIDE_DRAG_START, data = the guide
    static constexpr int kDragEndEvent = 185192;   // EVT_GUIDE_DRAG_END, data = the guide

    // Event ids are -1 for none; the pivot is in world units.
    CSOGuide(iGUIComponent* sprite, float pivotX, float pivotY, int startEvent, int endEvent, int changeEvent);

    void Start() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;

    bool IsDragging() const { return m_dragging; }
    float GetChange() const { return m_change; }
    float GetBaseAngle() const { return m_baseAngle; }
    float GetCurrentTurn() const { return m_currentTurn; }

private:
    float PointerAngle(Vec2 pointer) const;
    bool SpriteEnabled() const;

    float m_change = 0.0f;
    int m_changeEvent = -1;
    int m_startEvent = -1;
    int m_endEvent = -1;
    Vec2 m_dragStart{0.0f, 0.0f};
    Vec2 m_pivot{0.0f, 0.0f};
    float m_startAngle = 0.0f;
    float m_baseAngle = 0.0f;
    float m_currentTurn = 0.0f;
    bool m_dragging = false;
    iGUIComponent* m_sprite = nullptr;
};
