#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Where the Ogg data of a file ends, found without reading what follows it. A music track or a
// video may carry gigabytes of zeros or junk after its last page; libvorbisfile looks for the
// last page backwards from the real end over ever longer spans, and the video's frame count and
// every read to the end (a loop, the length probe) would take all of that tail. Every Ogg
// reader of a data file reads up to this end and no further.
namespace plat {

class OggExtent {
public:
    // Reads up to bytes at offset: the count read, below 0 on an error.
    using ReadAt = std::function<long(int64_t offset, void* buffer, size_t bytes)>;

    // The pages whose headers the walk from the start reads at most: a long soundtrack track
    // or a video has a few thousand. The walk reads a page's header only.
    static constexpr int64_t kMaxWalkPages = 1 << 16;
    // How far the pages are walked read whole, when their headers alone led into junk.
    static constexpr int64_t kMaxWholeWalkBytes = 64 << 20;

    // The end of the Ogg data among the first size bytes: where the pages from the start stop
    // following each other on the streams the data begins (or where the walk gives up). A page
    // found nearer the end counts only when they lead to it. One line names the data (name)
    // when bytes past that end are left unread.
    static int64_t Find(const ReadAt& read, int64_t size, const std::string& name);
};

} // namespace plat
