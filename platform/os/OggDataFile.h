#pragma once
#include "platform/os/DataFile.h"
#include "platform/os/OggGate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A data file (or a block of memory) read as Ogg through its gate (OggGate): reads go as far as
// its pages hold, so a tail of zeros, junk or broken pages is never read, whoever reads
// (libvorbisfile, liboggz, the video). Reads are served from one chunk at a time, so a reader
// asking for a few KiB at a time costs one read call per chunk.
//
// What a decoder costs is bounded by the file's size: each of its calls (an open, a read, a seek,
// a length) is served and reads at most CallBudget bytes, whatever the pages make it do; past it,
// or once the game is to quit, the data ends for the rest of that call, and the next call starts
// afresh.
namespace plat {

class OggDataFile {
public:
    // What one call of a decoder on the file (an open, a read, a seek, a length) may be handed and
    // read: a small multiple of the file's size plus a constant.
    static int64_t CallBudget(int64_t size);
    // Each read asked for counts as at least this much, so a decoder looping on tiny reads is
    // bounded too.
    static constexpr int64_t kReadCharge = 4 * 1024;

    // A decoder's call: what the file serves and reads within it counts against CallBudget; past
    // it the data ends for the rest of the call, said once with the gate's line. Calls may nest:
    // the outermost counts.
    class Call {
    public:
        explicit Call(OggDataFile& file);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        OggDataFile& m_file;
    };
    // served: bytes handed to the reader (zeros too); read: bytes read from the file or memory;
    // reads: reads asked for. What the budget counts is served + read + reads * kReadCharge.
    struct CallCost {
        int64_t size;
        int64_t served;
        int64_t read;
        int64_t reads;
        bool inCall;
    };
    using CallWatch = void (*)(const CallCost& cost);
    // Tests and fuzzers: told at the end of every call (and of every read made outside a call,
    // with inCall false). nullptr for none.
    static void SetCallWatch(CallWatch watch);
    static int64_t Charged(const CallCost& cost) { return cost.served + cost.read + cost.reads * kReadCharge; }

    // Refused as DataFile refuses (see its Refusal()). gate: the one an earlier open of the same
    // stream used, so that what it learnt holds; a new one when none is given, or when the file's
    // size or the streams handed on are no longer the ones it was made for. streams: what the
    // reader is handed (libvorbisfile: its Vorbis stream alone).
    static OggDataFile Open(const std::string& path, const DataKind& kind, std::shared_ptr<OggGate> gate = nullptr,
                            OggGate::eStreams streams = OggGate::eStreams::kEvery);
    // The bytes must stay alive and unchanged as long as the reader; name is for the line.
    static OggDataFile OpenMemory(const uint8_t* data, size_t size, const std::string& name,
                                  std::shared_ptr<OggGate> gate = nullptr,
                                  OggGate::eStreams streams = OggGate::eStreams::kEvery);

    OggDataFile() = default;
    OggDataFile(OggDataFile&&) noexcept = default;
    OggDataFile& operator=(OggDataFile&&) noexcept = default;

    bool IsOpen() const { return m_gate != nullptr; }
    explicit operator bool() const { return IsOpen(); }
    const std::shared_ptr<OggGate>& Gate() const { return m_gate; }
    // Where the Ogg data ends (found when first asked): reads stop there.
    int64_t End();
    int64_t Tell() const { return m_pos; }
    // Whether the data ended early for the call under way (a quit, or its budget spent): what
    // the call found of the data is not all there is.
    bool CallCut() const { return m_call.ended; }

    // Reads from the position on, as far as the data goes; the count read (0 at the end or on
    // an error). Allocates nothing.
    size_t Read(void* buffer, size_t bytes);
    // As fseek, with SEEK_END counting from End(); false for a place before the start, or past
    // where the data is known to end.
    bool Seek(int64_t offset, int whence);

private:
    struct CallState {
        int depth = 0;
        bool ended = false; // the budget is spent or the game is to quit
        CallCost cost{};
        OggGate::Stop before;
    };

    long ReadAt(int64_t offset, void* buffer, size_t bytes);
    OggGate::ReadAt Source();
    void BeginCall(bool asked);
    void EndCall();
    // False once the call is to read no more: ends it there, with the line when its budget is
    // spent.
    bool CallGoesOn();
    static bool CallStops(const void* file);

    DataFile m_file;
    const uint8_t* m_data = nullptr;
    size_t m_dataSize = 0;
    std::shared_ptr<OggGate> m_gate;
    std::unique_ptr<OggGate::Chunk> m_chunk;
    int64_t m_pos = 0;
    bool m_readingOn = false; // a play reads on past a chunk: the kernel may read ahead again
    CallState m_call;
};

} // namespace plat
