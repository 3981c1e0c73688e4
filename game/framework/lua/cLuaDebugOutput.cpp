/*
 * Writes script and Print node texts to the debug output under one byte budget per frame. Both
 * public writers pass their own framing pieces to the private Write, which shortens the text,
 * checks the budget and then writes. The count and the dropped flag sit in one shared instance, so
 * EndFrame has to run between frames to make room again.
 */
#include "game/framework/lua/cLuaDebugOutput.h"
#include "game/framework/lua/luaCutText.h"

#include "platform/os/DebugOutput.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The text is written after its writer's pieces, and this after it.
constexpr std::string_view kEnd = "'\n";

} // namespace

cLuaDebugOutput& cLuaDebugOutput::Instance()
{
    static cLuaDebugOutput output;
    return output;
}

void cLuaDebugOutput::Write(const char* text, size_t length)
{
    static constexpr sWriter kDebug{{"\n", "LUA: '"}, "LUA: DEBUG"};
    Write(kDebug, text, length);
}

void cLuaDebugOutput::WritePrint(const char* text, size_t length)
{
    static constexpr sWriter kPrint{{"\nPrint: '", ""}, "Print:"};
    Write(kPrint, text, length);
}

void cLuaDebugOutput::Write(const sWriter& writer, const char* text, size_t length)
{
    cLuaDebugOutput& output = Instance();
    // A short text is written as it is, without making a copy.
    std::string cut;
    std::string_view shown(text, length);
    if (length > kLongestScriptText || std::memchr(text, '\0', length)) {
        // The string is declared outside this block because the view points into it until the last
        // write.
        cut = CutScriptText(text, length);
        shown = cut;
    }
    // The framing counts too: a 10-character DEBUG text takes 1 + 6 + 10 + 2 = 19 bytes.
    const size_t bytes = writer.before[0].size() + writer.before[1].size() + shown.size() + kEnd.size();
    if (output.m_written + bytes > kFrameBytes) {
        // The flag keeps this notice, itself not counted, to one per frame.
        if (!output.m_dropped) {
            output.m_dropped = true;
            plat::DebugOutput("\n" + std::string(writer.name) + " texts past " + std::to_string(kFrameBytes) +
                              " bytes in this frame, the frame's others dropped\n");
        }
        return;
    }
    output.m_written += bytes;
    for (std::string_view piece : writer.before)
        if (!piece.empty())
            plat::DebugOutput(piece);
    plat::DebugOutput(shown);
    plat::DebugOutput(kEnd);
}

void cLuaDebugOutput::EndFrame()
{
    cLuaDebugOutput& output = Instance();
    output.m_written = 0;
    output.m_dropped = false;
}
