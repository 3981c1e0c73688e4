#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gui/cBezierCurve.h"

class iGUIComponent;

// The tween object of one component: independent channels (fade, size, scale about a point,
// move, move along a Bezier curve, 3D move, rotation, rotation about a pivot, rotation about
// the X or Y axis, texture scroll), each with its timer, duration, easing curve, step
// interval and end event. The GUI manager makes it (cGUIManager::CreateTransform), steps it
// once per logic frame and deletes it once its owner component has gone.
//
// Every starting operation takes an end event id: 1..999 is refused (reported; nothing
// starts), 0 or below means no end event, 1000 or more is posted when the channel ends, with
// this object as data and -1 as parameter, right after the last value was applied. A start
// applies the from value at once. Angles are radians; easing is a curve type of Ease;
// stepInterval is the least time between two visible steps (0 = every frame). The timers are
// of the default group, so tweens stand still while the game is paused.
class cGUITransform {
public:
    cGUITransform();
    virtual ~cGUITransform() = default;
    cGUITransform(const cGUITransform&) = delete;
    cGUITransform& operator=(const cGUITransform&) = delete;

    // Steps every running channel once (the manager does so every frame while auto-update is on).
    virtual void Update();

    // A negative from or to stands for the component's alpha at the start. asGrey applies the
    // value as the grey colour (v, v, v) instead of the alpha.
    void Fade(float from, float to, float duration, int eventId, int easing, float stepInterval, bool asGrey);
    // Size tween about the component's centre.
    void SizeTo(const Vec2& fromSize, const Vec2& toSize, float duration, int eventId, int easing, float stepInterval);
    void ScaleTo(const Vec2& scale, float duration, int eventId, int easing, float stepInterval);
    void Scale(const Vec2& fromScale, const Vec2& toScale, float duration, int eventId, int easing, float stepInterval);
    // Size and centre, so that the point stays where it is on the component.
    void ScaleAboutPoint(const Vec2& pivot, const Vec2& fromScale, const Vec2& toScale, float duration, int eventId,
                         int easing, float stepInterval);
    // Moves the top-left corner, or the centre when byCentre.
    void Move(const Vec2& from, const Vec2& to, float duration, int eventId, int easing, bool byCentre,
              float stepInterval);
    // velocity in world units per second.
    void MoveAtVelocity(const Vec2& velocity, float duration, int eventId, int easing, bool byCentre,
                        float stepInterval);
    void MoveAlongBezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float duration, int eventId,
                         int easing, bool byCentre, float stepInterval);
    // x and y as Move, z into the depth.
    void Move3D(const Vec3& from, const Vec3& to, float duration, int eventId, int easing, bool byCentre,
                float stepInterval);
    void Rotate(float fromAngle, float toAngle, float duration, int eventId, int easing, float stepInterval);
    void RotateAboutPivot(const Vec2& pivot, float fromAngle, float toAngle, float duration, int eventId, int easing,
                          float stepInterval);
    void RotateBy(float delta, float duration, int eventId, int easing, float stepInterval);
    void RotateByAboutPivot(const Vec2& pivot, float delta, float duration, int eventId, int easing,
                            float stepInterval);
    // 3D rotations; the game gives them easing 0 (linear) or a curve of 100 and above.
    void RotateX(const Vec3& pivot, float fromAngle, float toAngle, float duration, int eventId, int easing,
                 float stepInterval);
    void RotateY(const Vec3& pivot, float fromAngle, float toAngle, float duration, int eventId, int easing,
                 float stepInterval);
    // Every corner texture coordinate moves by uvDelta over the duration. With a step interval
    // the first step waits for it.
    void ScrollTexture(const Vec2& uvDelta, float duration, int eventId, int easing, float stepInterval);

    // Null detaches; every channel stops either way. The first component attached is the
    // owner: the one whose GetTransform made this object.
    void Attach(iGUIComponent* component);
    iGUIComponent* GetComponent() const { return m_component; }
    // The owner is going: detaches for good; the GUI manager deletes the object at its next
    // update. (A plain Attach(nullptr) leaves the object to its owner, which still holds it.)
    void Release();
    bool IsReleased() const { return m_released; }
    // Every channel stops where it is, without end events. Always false.
    bool StopAll();
    bool IsRunning() const;
    void SetAutoUpdate(bool on) { m_autoUpdate = on; }
    bool IsAutoUpdate() const { return m_autoUpdate; }
    void SetClampEase(bool on) { m_clampEase = on; }
    // One step of a running fade alone.
    void StepFade();

    cTimer* GetMoveTimer() { return &m_move.timer; }
    cTimer* GetRotationTimer() { return &m_rotation.timer; }
    cTimer* GetSizeTimer() { return &m_size.timer; }

    // Corners (0, 1), (0, 0), (1, 1), (1, 0).
    void ResetTextureCoords();
    // Swaps corners 0 and 1, then 2 and 3.
    void FlipTextureVertical();
    // Swaps corners 0 and 2, then 1 and 3.
    void FlipTextureHorizontal();

    bool IsFading() const { return m_fadeRunning; }
    bool IsSizing() const { return m_sizeRunning; }
    bool IsScalingAboutPoint() const { return m_scaleRunning; }
    bool IsMoving() const { return m_moveRunning; }
    bool IsMovingAlongBezier() const { return m_bezierRunning; }
    // The curve of the Bezier move; points appended after MoveAlongBezier extend the path.
    cBezierCurve& GetBezierCurve() { return m_curve; }
    bool IsMoving3D() const { return m_move3DRunning; }
    bool IsRotating() const { return m_rotateRunning; }
    bool IsRotatingAboutPivot() const { return m_pivotRotateRunning; }
    bool IsRotatingX() const { return m_rotateXRunning; }
    bool IsRotatingY() const { return m_rotateYRunning; }
    bool IsScrolling() const { return m_scrollRunning; }

private:
    // What one channel (or a pair of channels that take turns) keeps for its timing.
    struct sTiming {
        cTimer timer;
        float duration = 0.0f;
        int eventId = -1;
        int easing = 0;
        float stepInterval = 0.0f;
        float accumulator = 0.0f;
    };

    // False (and a report with the operation's line) for an end event id of 1..999.
    static bool AcceptEventId(int eventId, int line);
    static void Begin(sTiming& timing, float duration, int eventId, int easing, float stepInterval,
                      float accumulator);
    // Advances the timer; true when a step is due, with the eased progress in e. Clears running
    // and sets ended when the duration has passed.
    bool Advance(sTiming& timing, bool& running, bool linear3D, float& e, bool& ended) const;
    void PostEnd(const sTiming& timing, bool ended);
    void PlaceAt(const Vec2& point, bool byCentre);

    void StepFadeChannel();
    void StepSize();
    void StepScale();
    void StepMove();
    void StepBezier();
    void StepMove3D();
    void StepRotate();
    void StepPivotRotate();
    void StepRotateX();
    void StepRotateY();
    void StepScroll();

    iGUIComponent* m_component = nullptr;
    iGUIComponent* m_owner = nullptr;
    bool m_released = false;
    bool m_clampEase = true;
    bool m_autoUpdate = true;

    sTiming m_fade;
    bool m_fadeRunning = false;
    float m_fadeFrom = 0.0f;
    float m_fadeTo = 0.0f;
    bool m_fadeAsGrey = false;

    sTiming m_size; // size and scale about point
    bool m_sizeRunning = false;
    bool m_scaleRunning = false;
    Vec2 m_fromSize;
    Vec2 m_toSize;
    Vec2 m_fromCentre;
    Vec2 m_toCentre;

    sTiming m_move; // move and Bezier move
    bool m_moveRunning = false;
    bool m_bezierRunning = false;
    Vec2 m_moveFrom;
    Vec2 m_moveTo;
    bool m_moveByCentre = false;
    cBezierCurve m_curve;

    sTiming m_move3D;
    bool m_move3DRunning = false;
    Vec3 m_move3DFrom;
    Vec3 m_move3DTo;
    bool m_move3DByCentre = false;

    sTiming m_rotation; // rotation and rotation about pivot
    bool m_rotateRunning = false;
    bool m_pivotRotateRunning = false;
    float m_fromAngle = 0.0f;
    float m_toAngle = 0.0f;
    Vec2 m_pivot;

    sTiming m_rotationX;
    bool m_rotateXRunning = false;
    float m_fromAngleX = 0.0f;
    float m_toAngleX = 0.0f;
    Vec3 m_pivotX;

    sTiming m_rotationY;
    bool m_rotateYRunning = false;
    float m_fromAngleY = 0.0f;
    float m_toAngleY = 0.0f;
    Vec3 m_pivotY;

    sTiming m_scroll;
    bool m_scrollRunning = false;
    Vec2 m_startUV[4];
    Vec2 m_uvDelta;
};
