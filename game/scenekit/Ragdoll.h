#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/vectors.h"

#include <cstddef>
#include <vector>

class iGUIComponent;

// A jointed figure drawn as several windows: a chain of segments, each turning about its own
// anchor while the anchor follows the end of its parent. The segment angles are the x
// positions of invisible value windows, so that the ordinary move tweens animate them; each
// frame the scene calls Update, whose plain form turns the segments to those values.
class Ragdoll : public CallbackTarget {
public:
    class Segment {
    public:
        virtual ~Segment() = default;
        // No parent, no window, offsets 0, length and rest angle -1.
        virtual void Reset();
        virtual Segment* SetOwner(Ragdoll* owner);
        // The component with that id in the owner's group; its filter becomes linear.
        virtual void BindWindow(int id);
        virtual Segment* SetParent(Segment* parent);
        // The joint in scene pixels (1280 wide).
        virtual void SetAnchor(float x, float y);
        // Where the piece ends, in scene pixels.
        virtual void ComputeRest(float x, float y);
        virtual Vec2 AnchorPoint() const;
        virtual Vec2 EndPoint() const;
        // Turns the window about its anchor; a child first puts its anchor on the parent's end.
        virtual void SetAngle(float angle);

        iGUIComponent* GetWindow() const { return m_window; }
        Segment* GetParent() const { return m_parent; }
        float GetLength() const { return m_length; }
        float GetRestAngle() const { return m_restAngle; }

    private:
        Ragdoll* m_owner = nullptr;
        Segment* m_parent = nullptr;
        int m_windowId = -1;
        iGUIComponent* m_window = nullptr;
        Vec2 m_anchorOffset;
        Vec2 m_parentOffset;
        float m_length = -1.0f;
        float m_restAngle = -1.0f;
    };

    // One segment of a figure as a table row: its window, its parent's row (-1: none), the
    // joint and where the piece ends (a tip ends at its joint), in scene pixels.
    struct sJoint {
        int window = -1;
        int parent = -1;
        float anchorX = 0.0f;
        float anchorY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
    };

    Ragdoll() = default;
    ~Ragdoll() override = default;

    Ragdoll* SetGroup(int id)
    {
        m_groupId = id;
        return this;
    }
    // lists of segment indices, each ended by -1
    Ragdoll* SetPoseTable(const int* const* table, int count)
    {
        m_poseTable = table;
        m_poseCount = count;
        return this;
    }
    void SetSegmentCount(int n);
    // A fresh figure for a visit: tweens stopped, callbacks cancelled, no hold, count blank
    // segments owned by this ragdoll in the group, their value windows from firstValueId, the
    // state (the pending event) and the pose table.
    void Rebuild(int groupId, int count, int firstValueId, int state, const int* const* poses, int poseCount);
    // Segment i takes row i of the table, once every window of the figure exists.
    void BindJoints(const sJoint* joints, int count);
    // The scene's groups have gone, and the figure's windows with them (the scene's Release):
    // the figure lets go of its value and segment windows without touching them, so that the
    // next visit's Rebuild stops no tween of a window that is no more; its callbacks end too.
    void ForgetWindows();
    // One invisible value window per segment, ids first .. first + n - 1.
    void CreateWindows(int firstId);
    // Values at once.
    void SetSegmentOffsets(const float* values, int event);
    // Every value moves to values[i] over the duration; the callback (parameter 0) follows
    // after duration + hold.
    void SwingTo(const float* values, float duration, float hold, int event, int easing);
    // As SwingTo along a Bezier curve from the current value through paths[0][i], paths[1][i],
    // paths[2][i]; paths is ended by a null array. The tween's curve takes four points, so
    // arrays after the third are not used; with fewer, the last one given is repeated.
    void SwingAlong(const float* const* paths, float duration, float hold, int event, int easing);
    virtual void StopTweens();
    void ResetTint();
    // The windows of segments [first, end) from one alpha to the other over the seconds (a
    // negative alpha stands for a window's current one).
    void FadeSegments(int first, int end, float from, float to, float seconds);

    // Development aids: they write to the debug output.
    virtual void NudgePose(float degrees);
    virtual void DumpPositions();

    // Turns every segment, in chain order, to its value.
    virtual void ApplyValues();
    // The per-frame step, called by the scene's Update with the seconds of its clock. The plain
    // form applies the values; a creature overrides it to add its own motion.
    virtual void Update(float seconds);

    float GetValue(int i) const;
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    Segment& GetSegment(int i) { return m_segments[static_cast<std::size_t>(i)]; }
    int GetGroup() const { return m_groupId; }
    int GetFirstValueId() const { return m_firstValueId; }
    float GetHold() const { return m_hold; }
    int GetPendingEvent() const { return m_pendingEvent; }
    void SetPoseHighlight(bool on) { m_poseHighlight = on; }
    void SetSelection(int i) { m_selection = i; }

protected:
    iGUIComponent* ValueWindow(int i) const;

    std::vector<Segment> m_segments;
    int m_groupId = -1;
    int m_firstValueId = -1;
    float m_hold = -1.0f;
    int m_pendingEvent = -1;
    bool m_poseHighlight = false;
    const int* const* m_poseTable = nullptr;
    int m_poseCount = 0;
    int m_selection = 0;

private:
    std::vector<iGUIComponent*> m_valueWindows;
    float m_pixelWidth = 0.0f; // one logical pixel in world units, measured on first use
};
