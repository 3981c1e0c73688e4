#pragma once
#include <cstdint>
#include <string>

namespace plat {

// How long an Ogg file plays, in milliseconds, without decoding it: every page is read and the
// time of the last granule position of a Vorbis stream is taken, less the presentation time of a
// skeleton track when the file has one that falls within it. Negative when the file cannot be
// opened or read, or holds no Vorbis stream.
int64_t OggDurationMs(const std::string& path);

} // namespace plat
