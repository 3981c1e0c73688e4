#pragma once
#include "game/scenekit/videoTiming.h"

#include <map>

namespace scenekit_test {

// Gives players a length and a current frame without a clip; players not set answer as
// usual.
class FakeVideos {
public:
    FakeVideos() { SetVideoTimingSource(&Source); }
    ~FakeVideos()
    {
        SetVideoTimingSource(nullptr);
        Table().clear();
    }
    FakeVideos(const FakeVideos&) = delete;
    FakeVideos& operator=(const FakeVideos&) = delete;

    void Set(const cLibtheoraPlayer* player, float duration, int frame = 0) { Table()[player] = {duration, frame}; }
    void SetFrame(const cLibtheoraPlayer* player, int frame) { Table()[player].frame = frame; }

private:
    struct sTiming {
        float duration = 0.0f;
        int frame = 0;
    };
    static std::map<const cLibtheoraPlayer*, sTiming>& Table()
    {
        static std::map<const cLibtheoraPlayer*, sTiming> table;
        return table;
    }
    static bool Source(const cLibtheoraPlayer* player, float& duration, int& frame)
    {
        const auto it = Table().find(player);
        if (it == Table().end())
            return false;
        duration = it->second.duration;
        frame = it->second.frame;
        return true;
    }
};

} // namespace scenekit_test
