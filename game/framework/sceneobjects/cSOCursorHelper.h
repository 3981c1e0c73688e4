#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/sceneobjects/iSceneObject.h"

class cSOCursorHelper;

// What a scene hands over with EVT_DRAG_BEGIN (the helper keeps a copy).
struct CursorDragInfo {
    iGUIComponent* dragged = nullptr; // follows the pointer
    iGUIComponent* source = nullptr;  // hidden while dragging
    iGUIComponent* target = nullptr;  // where a drop counts
    Vec2 grabOffset{0.0f, 0.0f};      // added to the pointer position
    Vec2 home{0.0f, 0.0f};            // where the dragged window's centre flies back to
    int endEvent = -1;
    int dropEvent = -1;
    int reserved0 = 0;
    float areaLowestY = -0.3240f;
    float areaLeftX = -0.96f;
    float areaRightX = 0.9555f;
    int reserved1 = -1;
    int reserved2 = 0; // kept across Reset
    bool noFlyBack = false;
    int flyBackEvent = -1;
    cSOCursorHelper* owner = nullptr;

    void Reset();
};

// Posts EVT_DRAG_BEGIN at once with the record as data.
void BeginCursorDrag(CursorDragInfo* info);
// Posts EVT_DRAG_END at once.
void EndCursorDrag();

// Makes a window follow the pointer; a release on the target posts the drop event, anywhere
// else the window flies home.
class cSOCursorHelper : public iSceneObject {
public:
    cSOCursorHelper() = default;

    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;

    bool IsDragging() const { return m_dragging; }
    bool IsReturning() const { return m_returning; }
    const CursorDragInfo& GetInfo() const { return m_info; }
    // Ends a drag or its fly-back where it stands, with none of its events: the owner lays its
    // windows out again (a skip or a close that meets the drag).
    void Cancel();

    // A fly-back over distance d takes d x this many seconds.
    static constexpr float kFlyBackSecondsPerUnit = 0.5f;

private:
    bool BeginDrag(const CursorDragInfo* info);
    void OnRelease();
    void FlyBack(bool forceAnimated);
    bool EndDrag();
    static void DropHiddenObjectClicks();

    bool m_dragging = false;
    bool m_returning = false;
    CursorDragInfo m_info;
};
