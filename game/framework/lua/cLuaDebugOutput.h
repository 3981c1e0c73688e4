#pragma once
#include "Engine/dev/core/cFrameStepped.h"

#include <cstddef>
#include <string_view>

// Where the scripts' DEBUG texts and the flowgraph's Print texts go: the debug output, each
// text cut as a script's error message is, and at most kFrameBytes in a frame over all states
// and nodes together; past that, one line says that the rest of the frame's texts are dropped.
// A script writing megabytes at every event, short texts in a loop, or a For into a Print node
// would otherwise fill the disk behind standard error.
class cLuaDebugOutput : public cFrameStepped {
public:
    // Room for three texts cut to their longest in one frame, and for hundreds of short ones.
    static constexpr size_t kFrameBytes = 4096;

    // Writes "\nLUA: '<text>'\n" when the frame's bytes hold it.
    static void Write(const char* text, size_t length);
    // Writes a Print node's "\nPrint: '<text>'\n" when the frame's bytes hold it.
    static void WritePrint(const char* text, size_t length);
    // The frame ends: the next one has its bytes whole (the GUI manager's update steps it).
    static void EndFrame();

    void Update() override { EndFrame(); }

private:
    // How a writer's texts are written: the pieces before the text, and who the line of
    // dropped texts names.
    struct sWriter {
        std::string_view before[2];
        std::string_view name;
    };

    static void Write(const sWriter& writer, const char* text, size_t length);

    cLuaDebugOutput() = default;
    static cLuaDebugOutput& Instance();

    size_t m_written = 0;
    bool m_dropped = false;
};
