#pragma once
#include <cstdint>
#include <string>

namespace plat {

// How long an Ogg file plays, in milliseconds, without decoding it: every page is read and the
// time of the last granule position is taken, less the presentation time of a skeleton track
// when the file has one. Negative when the file cannot be opened or read.
int64_t OggDurationMs(const std::string& path);

} // namespace plat
