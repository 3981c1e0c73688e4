#pragma once
#include <cstdint>
#include <string>

namespace plat {

// How long an Ogg file plays, in milliseconds, without decoding it: every page is read and the
// time of the last granule position of a Vorbis stream is taken, less the presentation time of a
// skeleton track when the file has one that falls within it. Negative when the file cannot be
// opened or read, or holds no Vorbis stream, or when liboggz could not be handed all of its first
// link (see OggProbeFeed). A chain is measured by its first link.
int64_t OggDurationMs(const std::string& path);

// What a measure handed liboggz (tests): the bytes, the packets it gave back, the empty packets.
struct OggProbeWork {
    int64_t bytesHanded = 0;
    int64_t packets = 0;
    int64_t emptyPackets = 0;
};
int64_t OggDurationMs(const std::string& path, OggProbeWork* work);

} // namespace plat
