#pragma once
// libFuzzer's custom mutator for Ogg data: it edits whole pages and their fields (insert, repeat,
// drop, reorder and split pages; flags, granule positions, serials, sequence numbers and lacing
// values; other streams, links, skeleton heads and long runs of empty or other-stream pages;
// bytes inside one page) and sets every page's checksum right after, so that what it makes gets
// past the Ogg gate's checks to the decoders. Now and then it mutates the raw bytes instead.
// FUZZ_OGG_BYTES=1 in the environment turns it off (libFuzzer's byte mutations alone), to compare.
#include <cstddef>
#include <cstdint>

namespace fuzz {

class OggMutator {
public:
    // As LLVMFuzzerCustomMutator: the new size, at most maxSize.
    static size_t Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
    // As LLVMFuzzerCustomCrossOver: the size written to out, at most maxOutSize.
    static size_t CrossOver(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, uint8_t* out,
                            size_t maxOutSize, unsigned int seed);
};

} // namespace fuzz

// The targets that use it register it in their own file, e.g.
//   extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* d, size_t s, size_t m, unsigned int seed)
//   { return fuzz::OggMutator::Mutate(d, s, m, seed); }
