#pragma once
#include "Engine/dev/core/iFrameUpdatable.h"

#include <cstddef>

// Where the scripts' DEBUG texts go: the debug output, each text cut as a script's error
// message is, and at most kFrameBytes in a frame over all states; past that, one line says that
// the rest of the frame's texts are dropped. A script writing megabytes at every event, or
// short texts in a loop, would otherwise fill the disk behind standard error.
class cLuaDebugOutput : public iFrameUpdatable {
public:
    // Room for three texts cut to their longest in one frame, and for hundreds of short ones.
    static constexpr size_t kFrameBytes = 4096;

    // Writes "\nLUA: '<text>'\n" when the frame's bytes hold it.
    static void Write(const char* text, size_t length);
    // The frame ends: the next one has its bytes whole (the GUI manager's update steps it).
    static void EndFrame();

    void Update() override { EndFrame(); }

    cLuaDebugOutput(const cLuaDebugOutput&) = delete;
    cLuaDebugOutput& operator=(const cLuaDebugOutput&) = delete;

private:
    cLuaDebugOutput();
    ~cLuaDebugOutput() override;
    static cLuaDebugOutput& Instance();

    size_t m_written = 0;
    bool m_dropped = false;
};
