/*
 * Bounds the delayed events a Lua state can leave in the game's event queue. Attach stores the
 * record's address in the state's registry; Post finds it there through Of and queues under it as
 * the sender, so waiting events can be counted and cancelled by that same address. A post without
 * a delay, or from a state without a record, takes the queue's plain Post and is not counted.
 */
#include "game/framework/lua/cLuaPostedEvents.h"
#include "game/framework/lua/cLuaInstructionBudget.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kSource = "cLuaHost";
constexpr int kLineRefused = 105;
// Its address keys the record in the state's registry.
const char kRegistryKey = 0;

} // namespace

cLuaPostedEvents::~cLuaPostedEvents()
{
    CancelWaiting();
}

cLuaPostedEvents* cLuaPostedEvents::Of(lua_State* L)
{
    // A key never set reads as nil, for which lua_touserdata gives null.
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
    auto* posted = static_cast<cLuaPostedEvents*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return posted;
}

void cLuaPostedEvents::Attach(lua_State* L)
{
    m_refusedReported = false;
    if (!L)
        return;
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kRegistryKey);
}

void cLuaPostedEvents::CancelWaiting()
{
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingFrom(this);
}

void cLuaPostedEvents::Post(lua_State* L, int eventId, void* data, int param, float delaySeconds)
{
    cEventQueue& queue = cEventQueue::Instance();
    cLuaPostedEvents* self = Of(L);
    if (!self || delaySeconds < cEventQueue::kMinDelay) {
        queue.Post(eventId, data, param, std::min(delaySeconds, kLongestDelay));
        return;
    }
    // The count reads the whole queue: a script posting in a loop pays for it.
    if (cLuaInstructionBudget* budget = cLuaInstructionBudget::Of(L))
        budget->Spend(L, queue.GetPendingCount(), "posting delayed events");
    // With 255 waiting the post goes in as the 256th; with 256 it is refused.
    if (queue.CountPendingFrom(self) < kMostPending) {
        queue.PostFrom(self, eventId, data, param, std::min(delaySeconds, kLongestDelay));
        return;
    }
    if (self->m_refusedReported)
        return;
    // Stays set until the next Attach, so later refusals return above without a line.
    self->m_refusedReported = true;
    // Where the script posted, read without allocating in the state.
    lua_Debug ar;
    char text[LUA_IDSIZE + 128];
    // Level 0 is the host function itself, level 1 the function that called it.
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar))
        std::snprintf(text, sizeof text, "%s:%d: ", ar.short_src, ar.currentline);
    else
        text[0] = '\0';
    const size_t where = std::char_traits<char>::length(text);
    std::snprintf(text + where, sizeof text - where, "more than %d delayed events waiting, posts refused",
                  kMostPending);
    const cLogger::cBlock block(GetLogger());
    GetLogger().LogText("Lua script refused", text);
    ReportErrorLine(kSource, kLineRefused);
}
