#pragma once
#include "platform/os/OggStreamRule.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Where a file's Ogg data may be read, learnt as it is read. Every byte before the checked
// frontier belongs to whole pages whose capture pattern, checksum and stream rule
// (OggStreamRule: a few streams a group, a few hundred links, a bounded run of pages that end no
// packet) hold. A read at the frontier checks the pages from the bytes it reads anyway. At the
// first page that fails the data ends there: nothing past it is read again, by this reader or any
// later one of the same stream, and one line names the file, once however often it is opened. A
// music track or a video may carry gigabytes of zeros, junk or broken pages; libvorbisfile looks
// for the last page backwards from the end, the video counts its frames from there: the end is
// found when first asked, by a bounded look back from the file's end, and the last page it finds
// alone may be read ahead of the frontier unchecked (the bytes before it are served as any read
// ahead is, from what the look read).
//
// A gate made for Vorbis alone (eStreams::kVorbis) hands on the pages of each link's Vorbis
// stream only, every other stream's pages as zeros where they lie: libvorbisfile looks back for
// its stream's last page one page at a time, parsing every page of the look each time, so the
// pages of another stream after its own would cost it their square; zeros it skips at once. The
// frontier keeps where other streams' pages lie as runs of neighbouring pages, a bounded number
// of them (a skeleton makes a few a link): past the bound the data ends.
//
// A decoder's seek bisects: it reads a page here and there ahead of the frontier, and such a
// read is served where it lands without checking every page before it. What holds there:
// - every byte handed on belongs to a whole page with its capture pattern and checksum right,
//   on a stream of the frontier's link that has not ended (its Vorbis stream, for Vorbis alone),
//   numbered after that stream's last checked page and beginning none; what a read meets before
//   its first such page is handed on as zeros, which a decoder skips as it skips any bytes
//   between pages;
// - streams and links are counted by the frontier alone: a page that begins a stream or goes on
//   another is served once the frontier has checked up to it (as it does where a read ahead
//   finds nothing it may serve), so a decoder never sees more than the rule's bounds;
// - a read ahead and the pages it reads on to serve at most the rule's bound of pages that end
//   no packet before the frontier must check up to them and count them;
// - a page that fails where a served page ends ends the data there, as at the frontier.
// What is not known ahead: a page that fails between the frontier and where a seek landed (met
// when the frontier gets there; the data then ends there), and the order of pages read ahead in
// different reads. Reads take a little where they land and more as they read on, so a seek into
// valid data costs about what the bisection reads.
//
// A stream keeps its gate for all its plays, so nothing is searched twice. Readers of one
// stream may use it from several threads (a play opening while the last one is mixed). A long
// check asks every chunk whether the game is to quit (SetQuitAsked) and stops there if so.
namespace plat {

class OggGate {
public:
    // Reads up to bytes at offset: the count read, below 0 on an error.
    using ReadAt = std::function<long(int64_t offset, void* buffer, size_t bytes)>;
    // True once the game is to quit; called on whatever thread checks.
    using QuitAsked = bool (*)();
    // The streams a reader is handed: every one, or each link's Vorbis stream alone.
    enum class eStreams { kEvery, kVorbis };

    // What one read of the data takes: a play reads a few of these a second.
    static constexpr size_t kChunkBytes = 64 * 1024;
    // What a read away from the last takes first: about what a decoder's bisection reads to
    // find a page.
    static constexpr size_t kAheadBytes = 8 * 1024;
    // How far back from the end the last page is looked for. A page is at most 64 KiB, so the
    // first look finds the last page of a file that ends with one, the second one behind some
    // junk.
    static constexpr int64_t kFirstLook = 64 * 1024;
    static constexpr int64_t kTailLook = 256 * 1024;
    // Runs of other streams' pages a gate for Vorbis alone keeps: a skeleton makes a few on
    // each of the most links a chain may have.
    static constexpr size_t kMaxOtherRuns = 1024;

    // The bytes a reader read last: [at, at + got), of which [from, served) may be handed on,
    // [from, blankTo) as zeros (what a read ahead met before its first page).
    struct Chunk {
        std::vector<unsigned char> bytes = std::vector<unsigned char>(kChunkBytes);
        int64_t at = 0;
        size_t got = 0;
        int64_t from = 0;
        int64_t blankTo = 0;
        int64_t served = 0;
        // Ahead of the frontier: where the pages served last end, so where a page must begin.
        int64_t pageAt = -1;
        // Pages that end no packet served ahead since the read that landed there.
        uint32_t bareAhead = 0;
        bool Holds(int64_t pos) const { return pos >= from && pos < served; }
    };

    // name: the file, for the line. size: its size.
    OggGate(std::string name, int64_t size, eStreams streams = eStreams::kEvery);

    // For every gate from now on; nullptr for none.
    static void SetQuitAsked(QuitAsked asked);
    // A new log from here on: files told before are told again (tests).
    static void ForgetTold();

    int64_t Size() const { return m_size; }
    eStreams Streams() const { return m_streams; }
    // The end when it is known already; -1 when it is not.
    int64_t KnownEnd() const;
    // Fills chunk with bytes from pos on that may be read; false when none may.
    bool Fill(const ReadAt& read, int64_t pos, Chunk& chunk);
    // Where the Ogg data ends, found when first asked.
    int64_t End(const ReadAt& read, Chunk& chunk);

private:
    enum class eAhead { kServed, kNone, kUnknown };

    // What a read at pos takes: a little where it lands, more as it reads on.
    static size_t ReadFor(int64_t pos, const Chunk& chunk);
    void ReadInto(const ReadAt& read, int64_t at, Chunk& chunk, size_t bytes = kChunkBytes) const;
    // Moves the frontier over the whole pages the chunk holds there.
    void Check(const Chunk& chunk);
    // Checks the pages from the frontier until it passes pos or the data ends.
    void CheckUpTo(const ReadAt& read, int64_t pos, Chunk& chunk);
    // Serves the pages from pos on ahead of the frontier (see above): kUnknown when the
    // frontier must check up to there first.
    eAhead Ahead(const ReadAt& read, int64_t pos, Chunk& chunk);
    // The first whole page at or after pos, within a page's length of it; -1 when none.
    int64_t FirstPageFrom(const ReadAt& read, int64_t pos, Chunk& chunk) const;
    // The end of the last whole page within the look back, when it goes on the streams the data
    // began with; false when that tells nothing.
    bool LookBack(const ReadAt& read, Chunk& chunk);
    bool InLookedAt(int64_t pos) const;
    // For Vorbis alone: notes that the checked page at at is another stream's; false past the
    // bound of runs.
    bool NoteOther(int64_t at, int64_t length);
    // The run of other streams' pages pos lies in, else the first after it: its place in
    // m_others (m_others.size() when none).
    size_t OtherRunFrom(int64_t pos) const;
    // How far reads may go at all.
    int64_t Limit() const;
    void StopAt(int64_t at, const char* why);
    // Says once, naming the file, that its data ends at at, before its size.
    void Tell(int64_t at, const char* why);

    mutable std::mutex m_mutex;
    std::string m_name;
    int64_t m_size = 0;
    eStreams m_streams = eStreams::kEvery;
    int64_t m_checked = 0;
    OggStreamRule m_rule;
    bool m_stopped = false; // the data ends at m_end, a page that fails there
    int64_t m_end = -1;     // found: the end of the data
    int64_t m_lookedFrom = -1; // the last page the look back found, [m_lookedFrom, m_end): it may be read ahead
    bool m_told = false;
    struct Run {
        int64_t from;
        int64_t to;
    };
    std::vector<Run> m_others; // in order, within the checked data
};

} // namespace plat
