#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"

// One keyframe of the room's camera: the wait before its segment, the point it drifts to
// (pixel offset and zoom) and how long the drift takes. A path ends with a keyframe
// without a point.
struct sCameraKey {
    float delay = -1.0f;
    bool hasPoint = false;
    int x = 0; // logical pixels
    int y = 0;
    float zoom = 1.0f;
    float duration = -1.0f;
};

// The drift of the opening room's camera along a path of keyframes, one segment after the
// other through the scene's own events: Begin (the path's event), NextSegment (after each
// keyframe's delay) and SegmentEnded (the segment timer's end event). Update gives the
// offset and zoom of the running segment for the room layer.
class cScene40Camera {
public:
    // nextEvent: posted after a keyframe's delay; endEvent: the segment timer's end event.
    cScene40Camera(int nextEvent, int endEvent);

    // Forgets the running segment (the next visit starts at rest).
    void Clear();
    void Begin(const sCameraKey* path);
    void NextSegment();
    void SegmentEnded();
    // Stops the segment timer; the path stays where it is.
    void StopTimer() { m_timer.Stop(); }

    // True while a segment runs, with the offset (world units) and zoom of this frame.
    bool Update(Vec2& offset, float& zoom);

    bool IsRunning() const { return m_running; }
    bool IsSegmentRunning() const { return m_to != nullptr; }
    Vec2 GetOffset() const { return s_offset; }
    float GetZoom() const { return s_zoom; }
    cEventTimer& GetTimer() { return m_timer; }

    // From where the camera stands now back to rest in 2 s (whole pixels, truncated).
    const sCameraKey* MakeReturnPath();

    // The advisor's drift over the room.
    static const sCameraKey kAdvisorPath[6];
    static void ResetRest();

private:
    int m_nextEvent;
    int m_endEvent;
    const sCameraKey* m_from = nullptr;
    const sCameraKey* m_to = nullptr;
    bool m_running = false;
    cEventTimer m_timer;
    sCameraKey m_returnPath[3];

    // Where the camera was last put; kept from visit to visit as the room's own statics.
    static Vec2 s_offset;
    static float s_zoom;
};
