/*
 * Turns a spec into the bytes of a complete Ogg Vorbis stream held in a string, touching no disk.
 * MakeVorbis is the entry: it answers a default-tone spec from a process-wide cache and passes one
 * with its own signal straight to EncodeVorbis. That function feeds samples to libvorbis, packs
 * the packets into libogg pages and appends each page to the result through AppendPage or
 * FlushAll. Noise supplies a signal for a spec.
 */
#pragma once
// Makes small Ogg Vorbis files in memory for the sound tests (tests may use libvorbisenc).
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <tuple>

namespace testsupport {

struct VorbisSpec {
    int rate = 44100;
    int channels = 2;
    // Counted per channel, so 44100 at a rate of 44100 is one second, however many channels there
    // are.
    int64_t frames = 44100;
    float quality = 0.4f;
    // Sample value of (frame, channel); a 440 Hz tone at half amplitude by default.
    std::function<float(int64_t, int)> signal = nullptr;
    // A skeleton track in front, with this presentation time (numerator / denominator).
    bool skeleton = false;
    // Read only when skeleton is set, though the cache key holds both numbers regardless.
    int64_t presentationNum = 0;
    int64_t presentationDen = 1;
};

// The page only points into memory the stream owns, which the next call on that stream may reuse,
// so the bytes are copied at once.
inline void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Flushing emits part-filled pages too, so the next packet put in starts on a new page.
inline void FlushAll(std::string& out, ogg_stream_state& os)
{
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);
}

// Lowest byte first: 3 in two bytes becomes 03 00.
inline void PutLE(unsigned char* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::string EncodeVorbis(const VorbisSpec& spec);

// Fixtures write the same default tone again and again; encoding it is most of their time, so
// a tone of one shape is encoded once per process. A spec with its own signal is encoded each
// time, since its function cannot be compared.
inline std::string MakeVorbis(const VorbisSpec& spec)
{
    if (spec.signal)
        return EncodeVorbis(spec);
    using Key = std::tuple<int, int, int64_t, float, bool, int64_t, int64_t>;
    static std::mutex lock;
    static std::map<Key, std::string> encoded;
    // The key must hold every field that shapes the output except signal, which is empty here. A
    // field added to VorbisSpec but not to the key would let two different specs share one file.
    const Key key{spec.rate, spec.channels, spec.frames, spec.quality, spec.skeleton, spec.presentationNum,
                  spec.presentationDen};
    // Held while encoding as well, so a second thread asking for the same tone waits for it
    // instead of finding an empty entry.
    std::lock_guard guard(lock);
    auto [it, added] = encoded.try_emplace(key);
    if (added)
        it->second = EncodeVorbis(spec);
    return it->second;
}

inline std::string EncodeVorbis(const VorbisSpec& spec)
{
    auto signal = spec.signal;
    if (!signal) {
        const int rate = spec.rate;
        // Every channel gets the same value. At 44100, frame 0 gives 0 and frame 25 is close to
        // the peak of 0.5.
        signal = [rate](int64_t f, int) {
            return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(f) / rate));
        };
    }
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, spec.channels, spec.rate, spec.quality);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    ogg_stream_state skel;
    if (spec.skeleton) {
        // The serial number differs from that of the Vorbis stream, as readers tell interleaved
        // tracks apart by it.
        ogg_stream_init(&skel, 4321);
        unsigned char head[64] = {};
        std::memcpy(head, "fishead", 8);
        PutLE(head + 8, 3, 2);
        PutLE(head + 10, 0, 2);
        PutLE(head + 12, static_cast<uint64_t>(spec.presentationNum), 8);
        PutLE(head + 20, static_cast<uint64_t>(spec.presentationDen), 8);
        PutLE(head + 28, 0, 8);
        PutLE(head + 36, 1, 8);
        ogg_packet p{};
        p.packet = head;
        p.bytes = sizeof head;
        p.b_o_s = 1;
        ogg_stream_packetin(&skel, &p);
        FlushAll(out, skel);
    }

    ogg_packet id, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
    // The identification header must have the first Vorbis page to itself, hence the flush before
    // the other two headers; the flush after those makes audio start on a fresh page.
    ogg_stream_packetin(&os, &id);
    FlushAll(out, os);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    FlushAll(out, os);

    if (spec.skeleton) {
        ogg_packet eos{};
        unsigned char none = 0;
        eos.packet = &none;
        eos.bytes = 0;
        eos.e_o_s = 1;
        eos.packetno = 1;
        ogg_stream_packetin(&skel, &eos);
        FlushAll(out, skel);
        ogg_stream_clear(&skel);
    }

    const int64_t block = 1024;
    int64_t written = 0;
    bool eos = false;
    bool ended = false;
    while (!eos) {
        if (written < spec.frames) {
            // The last block may be short: 44100 frames make 43 blocks of 1024 and one of 68.
            int64_t n = std::min(block, spec.frames - written);
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int64_t i = 0; i < n; ++i)
                for (int c = 0; c < spec.channels; ++c)
                    buf[c][i] = signal(written + i, c);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            written += n;
        } else if (!ended) {
            // Zero samples tell the encoder that the input has ended, so it releases what it still
            // buffers and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        } else {
            break;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is passed because the bitrate calls below hand the packets out.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page page;
                while (ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    FlushAll(out, os);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    // Cleared last, since the encoder state refers to it.
    vorbis_info_clear(&vi);
    return out;
}

// White noise at the given amplitude, the same for every run.
inline std::function<float(int64_t, int)> Noise(float amplitude, unsigned seed = 7)
{
    // Copies of the returned function share this generator, and values follow the order of calls,
    // not the frame asked for. Encoding a second time with the same function therefore continues
    // the sequence; a new call to Noise restarts it.
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, amplitude](int64_t, int) {
        // The remainder runs from 0 to 20000, giving -1 to 1 before scaling; 10000 gives silence.
        return amplitude * (static_cast<float>((*rng)() % 20001) / 10000.0f - 1.0f);
    };
}

} // namespace testsupport
