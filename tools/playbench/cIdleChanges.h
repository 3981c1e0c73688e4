#pragma once
#include "Engine/dev/gfx/cDrawnPictures.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace plat {
class GfxDevice;
}

// PLAYBENCH_CHANGES=1 with idle: what changes from one frame's pictures to the next, per
// component, and whether a player could see it (a picture fully transparent or wholly off the
// screen in both frames cannot show its change). Each frame's batch is kept (see
// cSpriteRenderEngine::KeepNextBatch) and set against the one before. A diagnosis: it
// allocates per frame.
class cIdleChanges {
public:
    // After a frame: compares the batch it kept with the last and keeps the next.
    void AfterFrame(bool drawn);
    // One line per component that changed, most often first.
    void Print() const;

private:
    struct sSeen {
        int frames = 0;        // frames in which its picture changed
        int invisible = 0;     // of those, frames in which neither picture could show
        int contentOnly = 0;   // of those, frames in which only its texture's content changed
        uint32_t alphaMin = 255;
        uint32_t alphaMax = 0;
        const wchar_t* picture = nullptr;
    };
    struct sKept {
        cDrawnPictures::sPicture picture;
        uint64_t content = 0;
    };
    static bool Shows(const cDrawnPictures::sPicture& p);
    void Note(const sKept* before, const sKept& now);

    std::vector<sKept> m_last;
    std::vector<sKept> m_now;
    bool m_started = false;
    int m_frames = 0;
    int m_drawn = 0;
    int m_drawnUnchanged = 0;  // drawn although no picture changed (nor their textures)
    int m_countChanged = 0;    // frames with a picture more or fewer than the last
    std::map<std::pair<int, int>, sSeen> m_seen; // by (group id, component id)
};
