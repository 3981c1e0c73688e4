#pragma once
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/vectors.h"

#include <functional>
#include <utility>

// Where the camera of the picture layers looks: an offset in logical pixels and a zoom.
struct LayerCameraView {
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float zoom = 1.0f;
};

// One node of a camera path: after delay seconds the camera moves to the node's view over
// duration seconds. The first node's view is where the path starts; a node without a view
// ends the path ({-1, nullptr, -1}).
struct LayerCameraNode {
    float delay = 0.0f;
    const LayerCameraView* view = nullptr;
    float duration = 0.0f;
};

// The three events of a scene that drive its camera path: the start (data: the first node),
// the next move and the end of a move (the event timer's end event).
struct sCameraPathEvents {
    int start = -1;
    int next = -1;
    int end = -1;
};

// The camera path player of the picture layers (scenes 80 and 81; scene 86's camera sweep
// names its nodes "camera keys"). Each move eases the event timer's progress with curve 103
// and interpolates offset and zoom between two views; the last view applied stays. The scene
// hands its three events to HandleEvent and calls Update every frame. The layers move through
// the sink, which OwnCameraPath of the scene kit points at the scene's SetLayerTransform, so
// that Release puts them back; without a sink the GUI manager's sprite batch is moved.
class cLayerCameraPath {
public:
    using LayerSink = std::function<void(int firstLayer, int lastLayer, float zoom, Vec2 offset)>;

    cLayerCameraPath(const sCameraPathEvents& events, int firstLayer, int lastLayer);

    void SetLayerSink(LayerSink sink) { m_sink = std::move(sink); }
    // Posts the start event at once with the path as data.
    void Play(const LayerCameraNode* path);
    // True for the path's three events (handled, also when they carry no path).
    bool HandleEvent(int eventId, void* data, int param);
    // One frame of the running move; nothing between moves.
    void Update();
    // Ends the path where it is: its pending events dropped, the timer stopped; the layers
    // keep the last view applied.
    void Stop();

    bool IsRunning() const { return m_running; }
    // The last view applied (the start of a path that returns from where the camera is).
    const LayerCameraView& GetLiveView() const { return m_live; }
    cEventTimer& Timer() { return m_timer; }

private:
    void PostNextAfter(const LayerCameraNode* node);
    void Apply(float zoom, Vec2 offset);

    sCameraPathEvents m_events;
    int m_firstLayer;
    int m_lastLayer;
    LayerSink m_sink;
    cEventTimer m_timer;
    const LayerCameraNode* m_current = nullptr;
    const LayerCameraNode* m_next = nullptr;
    LayerCameraView m_live;
    bool m_running = false;
};
