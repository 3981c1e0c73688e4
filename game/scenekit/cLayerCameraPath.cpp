/*
 * Moves a range of picture layers through a chain of views, driven by three events and a call per
 * frame. The start event sets m_current and posts the next event after the following node's delay.
 * That event sets m_next and starts the timer, whose end event makes m_next the current node and
 * posts again, until a node without a view ends the path. m_next is set only while a move is under
 * way, which is what Update tests.
 */
#include "game/scenekit/cLayerCameraPath.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cSpriteRenderEngine.h"
#include "Engine/dev/gui/cGUIManager.h"

namespace {

// Ease in and out along the move.
constexpr int kMoveEasing = 103;
constexpr float kTimerInterval = 0.1f;

bool HasView(const LayerCameraNode* node)
{
    return node && node->view;
}

} // namespace

cLayerCameraPath::cLayerCameraPath(const sCameraPathEvents& events, int firstLayer, int lastLayer)
    : m_events(events), m_firstLayer(firstLayer), m_lastLayer(lastLayer)
{
}

void cLayerCameraPath::Play(const LayerCameraNode* path)
{
    // The cast only fits the queue's signature; the nodes are read, not changed. HandleEvent keeps
    // pointers into the array, so the path must outlive its playing.
    cEventQueue::Instance().Post(m_events.start, const_cast<LayerCameraNode*>(path), -1, 0.0f);
}

bool cLayerCameraPath::HandleEvent(int eventId, void* data, int param)
{
    if (eventId == m_events.start) {
        const auto* first = EventPayload<const LayerCameraNode>(data, param);
        // A start without a usable first node leaves a path that is already playing as it was,
        // since nothing has been changed yet.
        if (!HasView(first)) {
            ReportErrorLine("cLayerCameraPath", __LINE__);
            return true;
        }
        m_timer.Stop();
        m_running = true;
        m_current = first;
        m_next = nullptr;
        m_live = *first->view;
        PostNextAfter(first + 1);
        return true;
    }
    if (eventId == m_events.next) {
        // Stop clears the current node, so an event that still arrives is swallowed without
        // starting a move.
        if (!m_current || !HasView(m_current + 1))
            return true;
        m_next = m_current + 1;
        m_timer.Start(m_next->duration, kTimerInterval, -1, nullptr, -1, m_events.end);
        return true;
    }
    if (eventId == m_events.end) {
        if (!m_next)
            return true;
        m_current = m_next;
        m_next = nullptr;
        PostNextAfter(m_current + 1);
        return true;
    }
    return false;
}

void cLayerCameraPath::PostNextAfter(const LayerCameraNode* node)
{
    // The caller passes the node after the current one, so the array must close with a node whose
    // view is null.
    if (HasView(node))
        cEventQueue::Instance().Post(m_events.next, nullptr, -1, node->delay);
    else
        m_running = false;
}

void cLayerCameraPath::Update()
{
    if (!m_current || !m_next)
        return;
    const float t = Ease(m_timer.GetProgress(), kMoveEasing, 1.0f);
    const LayerCameraView& from = *m_current->view;
    const LayerCameraView& to = *m_next->view;
    const Vec2 a = pixelSizeToWorldF(from.offsetX, from.offsetY);
    const Vec2 b = pixelSizeToWorldF(to.offsetX, to.offsetY);
    // m_live stays in logical pixels, the unit of the nodes, while Apply gets the same point in
    // world units.
    m_live = {lerp(from.offsetX, to.offsetX, t), lerp(from.offsetY, to.offsetY, t), lerp(from.zoom, to.zoom, t)};
    Apply(m_live.zoom, {lerp(a.x, b.x, t), lerp(a.y, b.y, t)});
}

void cLayerCameraPath::Apply(float zoom, Vec2 offset)
{
    if (m_sink) {
        m_sink(m_firstLayer, m_lastLayer, zoom, offset);
        return;
    }
    cGUIManager* gui = cGUIManager::Instance();
    if (cSpriteRenderEngine* batch = gui ? gui->GetSpriteBatch() : nullptr)
        batch->SetLayerTransform(m_firstLayer, m_lastLayer, zoom, {offset.x, offset.y});
}

void cLayerCameraPath::Stop()
{
    m_timer.Stop();
    m_current = nullptr;
    m_next = nullptr;
    m_running = false;
    // The queue may be gone before this object, so it is fetched only while alive.
    if (!cEventQueue::IsAlive())
        return;
    cEventQueue& queue = cEventQueue::Instance();
    queue.CancelPending(m_events.start);
    queue.CancelPending(m_events.next);
    queue.CancelPending(m_events.end);
}
