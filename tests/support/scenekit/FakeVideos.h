/*
 * Answers video timing queries from two tables keyed by player pointer: the setters fill them, and
 * the two static callbacks registered by the constructor read them. The tables are static and so
 * shared by every instance; destroying one object empties them and resets both sources for any
 * other still alive.
 */
#pragma once
#include "game/scenekit/videoTiming.h"

#include <map>

namespace scenekit_test {

// Gives players a length, a current frame and a current time without a clip; players not
// set answer as usual.
class FakeVideos {
public:
    FakeVideos()
    {
        SetVideoTimingSource(&Source);
        SetVideoTimeSource(&TimeSource);
    }
    ~FakeVideos()
    {
        SetVideoTimingSource(nullptr);
        SetVideoTimeSource(nullptr);
        Table().clear();
        Times().clear();
    }
    FakeVideos(const FakeVideos&) = delete;
    FakeVideos& operator=(const FakeVideos&) = delete;

    // Replaces the whole entry, so Set(p, 5.0f) after SetFrame(p, 12) puts the frame back to 0.
    void Set(const cLibtheoraPlayer* player, float duration, int frame = 0) { Table()[player] = {duration, frame}; }
    // Keeps the duration already set; for a player without an entry it creates one, which then
    // reports length 0.
    void SetFrame(const cLibtheoraPlayer* player, int frame) { Table()[player].frame = frame; }
    // Independent of the frame: setting one does not move the other.
    void SetTime(const cLibtheoraPlayer* player, float seconds) { Times()[player] = seconds; }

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
    static std::map<const cLibtheoraPlayer*, float>& Times()
    {
        static std::map<const cLibtheoraPlayer*, float> times;
        return times;
    }
    static bool TimeSource(const cLibtheoraPlayer* player, float& seconds)
    {
        const auto it = Times().find(player);
        // False leaves the output untouched and marks the player as not set here.
        if (it == Times().end())
            return false;
        seconds = it->second;
        return true;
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
