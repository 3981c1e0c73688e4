#pragma once
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/hud/hudRecords.h"
#include "game/state/TaskPopupParams.h"
#include "game/state/cHintTarget.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/sItemReceived.h"
#include "game/uikit/PopupWindowDesc.h"

#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace scenekit_test {

// What a scene said to the HUD and the menus. Scenes post their records from the stack, so
// the recorder copies each known record while it is being dispatched; the copy is what a
// test reads afterwards.
// EVT_SKIP_ENABLE's record with its instruction copied.
struct sPuzzleRecord {
    int sceneNumber = 0;
    float skipLockTime = 0.0f;
    std::wstring instruction;
    float textX = 0.0f;
    float textY = 0.0f;
};

struct sRecordedEvent {
    int id = 0;
    void* data = nullptr;
    int param = 0;
    int frame = 0; // the recorder's frame count when it was dispatched
    std::variant<std::monostate, cHintTarget, ZoomRequest, PopupWindowDesc, CollectibleFound, cSparkleInfo,
                 std::wstring, TaskPopupParams, sItemReceived, sPuzzleRecord>
        payload;

    template <class T>
    const T* Payload() const
    {
        return std::get_if<T>(&payload);
    }
};

class SceneEventRecorder {
public:
    static SceneEventRecorder& Instance()
    {
        static SceneEventRecorder recorder;
        return recorder;
    }

    // Listens from now on (the queue keeps one copy of a listener).
    void Attach() { cEventQueue::Instance().AddListener(&Listener); }
    void Clear()
    {
        m_events.clear();
        m_frame = 0;
    }
    void NextFrame() { ++m_frame; }
    int GetFrame() const { return m_frame; }

    const std::vector<sRecordedEvent>& All() const { return m_events; }
    int Count(int id) const
    {
        int n = 0;
        for (const sRecordedEvent& e : m_events)
            n += e.id == id;
        return n;
    }
    bool Saw(int id) const { return Count(id) > 0; }

    using LocationEventList = std::vector<std::tuple<int, void*, int>>;
    // What a location's entry tells the HUD (back target, puzzle buttons off, skip off, normal
    // layout), and the state change when asked, with their data and parameters, in order.
    LocationEventList LocationEvents(bool withStateChange = false) const
    {
        LocationEventList out;
        for (const sRecordedEvent& e : m_events)
            if (e.id == EVT_SET_BACK_TARGET || e.id == EVT_PUZZLE_MODE_OFF || e.id == EVT_SKIP_DISABLE ||
                e.id == EVT_HUD_NORMAL_MODE || (withStateChange && e.id == EVT_SCENE_STATE_CHANGED))
                out.emplace_back(e.id, e.data, e.param);
        return out;
    }
    // The latest record of the id, or null.
    const sRecordedEvent* Last(int id) const
    {
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }
    // Ids in dispatch order, only those of the list when one is given.
    std::vector<int> Ids(const std::vector<int>& only = {}) const
    {
        std::vector<int> ids;
        for (const sRecordedEvent& e : m_events) {
            bool keep = only.empty();
            for (int id : only)
                keep = keep || id == e.id;
            if (keep)
                ids.push_back(e.id);
        }
        return ids;
    }

private:
    static void Listener(int id, void* data, int param)
    {
        SceneEventRecorder& self = Instance();
        sRecordedEvent e;
        e.id = id;
        e.data = data;
        e.param = param;
        e.frame = self.m_frame;
        if (data && !IsKeyboardEvent(param)) {
            switch (id) {
            case EVT_HINT_SHOW_POS:
            case EVT_HINT_SHOW_POS_KEEP:
                e.payload = *static_cast<const cHintTarget*>(data);
                break;
            case EVT_OPEN_ZOOM:
                e.payload = *static_cast<const ZoomRequest*>(data);
                break;
            case EVT_SHOW_POPUP:
                e.payload = *static_cast<const PopupWindowDesc*>(data);
                break;
            case EVT_COLLECTIBLE_FOUND:
                e.payload = *static_cast<const CollectibleFound*>(data);
                break;
            case EVT_SHOW_SPARKLE:
                e.payload = *static_cast<const cSparkleInfo*>(data);
                break;
            case EVT_SHOW_TEXT:
            case EVT_DIALOG_AVATAR:
                e.payload = std::wstring(static_cast<const wchar_t*>(data));
                break;
            case EVT_TASK_BUBBLE:
                e.payload = *static_cast<const TaskPopupParams*>(data);
                break;
            case EVT_ITEM_RECEIVED:
                e.payload = *static_cast<const sItemReceived*>(data);
                break;
            case EVT_SKIP_ENABLE: {
                const auto* info = static_cast<const cPuzzleInfo*>(data);
                e.payload = sPuzzleRecord{info->sceneNumber, info->skipLockTime,
                                          info->instruction ? info->instruction : L"", info->textX, info->textY};
                break;
            }
            default:
                break;
            }
        }
        self.m_events.push_back(std::move(e));
    }

    std::vector<sRecordedEvent> m_events;
    int m_frame = 0;
};

} // namespace scenekit_test
