#pragma once
#include "platform/audio/VorbisSource.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// Frames of the source read to its end, from where it stands.
inline int64_t ReadToEnd(plat::VorbisSource& source)
{
    std::vector<float> buffer(2 * 4096);
    int64_t frames = 0;
    for (int n; (n = source.ReadStereo(buffer.data(), 4096)) > 0;)
        frames += n;
    return frames;
}

} // namespace testsupport
