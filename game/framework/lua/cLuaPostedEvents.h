#pragma once

struct lua_State;

// The delayed events one state posts to the game's event queue (SEND_EVENT and SYNC with a
// delay): a script posting in a loop would otherwise fill the queue without end, and its events
// would outlive its scene. At most kMostPending of them wait at once; a post past that is
// refused, with one log line per state. A delay is cut to kLongestDelay. The host cancels what
// is still waiting when it closes the state.
class cLuaPostedEvents {
public:
    // Far more than any scene's script keeps waiting, a few kilobytes in the queue.
    static constexpr int kMostPending = 256;
    // An hour: no scene waits that long for its own event, the event still comes when a player
    // does stay, and the queue's seconds (a float adding frame times) are still exact to far
    // less than a frame there.
    static constexpr float kLongestDelay = 3600.0f;

    cLuaPostedEvents() = default;
    ~cLuaPostedEvents();
    cLuaPostedEvents(const cLuaPostedEvents&) = delete;
    cLuaPostedEvents& operator=(const cLuaPostedEvents&) = delete;

    // Posts for the script running in L: a delay below the queue's least is none, a delayed
    // event waits under L's record (when one is attached), bounded as above. Counting what
    // waits is spent in L's instruction budget. Holds nothing across its Lua errors.
    static void Post(lua_State* L, int eventId, void* data, int param, float delaySeconds);

    // Keeps L's record from now on (null: none), with nothing refused yet; the record must
    // outlive the state or be attached to another.
    void Attach(lua_State* L);
    // Takes every event posted under this record that still waits off the queue.
    void CancelWaiting();

private:
    static cLuaPostedEvents* Of(lua_State* L);

    bool m_refusedReported = false;
};
