#include "game/framework/lua/cLuaDebugOutput.h"
#include "game/framework/lua/luaCutText.h"

#include "Engine/dev/core/cFrameUpdateList.h"
#include "platform/os/DebugOutput.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Written in these pieces, the text between the last two.
constexpr std::string_view kPieces[] = {"\n", "LUA: '", "'\n"};

} // namespace

cLuaDebugOutput& cLuaDebugOutput::Instance()
{
    static cLuaDebugOutput output;
    return output;
}

cLuaDebugOutput::cLuaDebugOutput()
{
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Add(this);
}

cLuaDebugOutput::~cLuaDebugOutput()
{
    if (cFrameUpdateList::IsAlive())
        cFrameUpdateList::Instance().Remove(this);
}

void cLuaDebugOutput::Write(const char* text, size_t length)
{
    cLuaDebugOutput& output = Instance();
    // A short text is written as it is, without making a copy.
    std::string cut;
    std::string_view shown(text, length);
    if (length > kLongestScriptText || std::memchr(text, '\0', length)) {
        cut = CutScriptText(text, length);
        shown = cut;
    }
    const size_t bytes = kPieces[0].size() + kPieces[1].size() + shown.size() + kPieces[2].size();
    if (output.m_written + bytes > kFrameBytes) {
        if (!output.m_dropped) {
            output.m_dropped = true;
            plat::DebugOutput("\nLUA: DEBUG texts past " + std::to_string(kFrameBytes) +
                              " bytes in this frame, the frame's others dropped\n");
        }
        return;
    }
    output.m_written += bytes;
    plat::DebugOutput(kPieces[0]);
    plat::DebugOutput(kPieces[1]);
    plat::DebugOutput(shown);
    plat::DebugOutput(kPieces[2]);
}

void cLuaDebugOutput::EndFrame()
{
    cLuaDebugOutput& output = Instance();
    output.m_written = 0;
    output.m_dropped = false;
}
