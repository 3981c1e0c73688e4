/*
 * Synthesises a tone or silence and encodes it as an Ogg Vorbis stream in memory. Samples go into
 * the Vorbis analyser in blocks, the analyser yields packets, and the Ogg stream gathers packets
 * into pages that are appended to the output. The three header packets must come first, and the
 * end has to be signalled before the last packets can be drained. The stream serial comes from the
 * spec instead of being drawn at random.
 */
#include "tools/datagen/SoundEncoder.h"

#include <algorithm>
#include <cmath>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace datagen {
namespace {

void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> EncodeVorbis(const SoundSpec& spec)
{
    if (spec.rate < 8000 || spec.channels < 1 || spec.channels > 2 || spec.seconds < 0.0)
        return {};
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, spec.channels, spec.rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, spec.serial);

    std::vector<uint8_t> out;
    ogg_page page;
    ogg_packet id, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
    ogg_stream_packetin(&os, &id);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    // Flushing forces the headers out now, because Vorbis requires the audio to begin on a fresh
    // page.
    while (ogg_stream_flush(&os, &page) != 0)
        Append(out, page);

    const int64_t total = std::llround(spec.seconds * spec.rate);
    // A fade of 10 ms at each end avoids clicks: 441 frames at 44100 Hz. Half the length is the
    // cap for short sounds, and with fewer than two frames the fade is 0, which the division below
    // checks for.
    const int64_t fade = std::min<int64_t>(spec.rate / 100, total / 2);
    constexpr int64_t kBlock = 4096;
    constexpr double kAmplitude = 0.2;
    int64_t written = 0;
    bool ended = false;
    bool eos = false;
    while (!eos) {
        if (written < total) {
            const int n = static_cast<int>(std::min(kBlock, total - written));
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                const int64_t f = written + i;
                double v = 0.0;
                if (spec.toneHz > 0.0) {
                    double gain = 1.0;
                    if (fade > 0)
                        gain = std::min({1.0, static_cast<double>(f) / fade, static_cast<double>(total - 1 - f) / fade});
                    // The phase comes from the frame's position in the whole sound, so the wave
                    // runs on unbroken across blocks.
                    v = kAmplitude * gain * std::sin(2.0 * M_PI * spec.toneHz * static_cast<double>(f) / spec.rate);
                }
                for (int c = 0; c < spec.channels; ++c)
                    buffer[c][i] = static_cast<float>(v);
            }
            vorbis_analysis_wrote(&vd, n);
            written += n;
        } else if (!ended) {
            // Zero samples tell the analyser that the input is over, so it can release its
            // remaining blocks and mark the last packet.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        } else {
            // Ends the loop even if no page with the end mark came out; the flush below writes
            // whatever is still held.
            break;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    while (ogg_stream_flush(&os, &page) != 0)
        Append(out, page);
    // Torn down in reverse order of setup; the info goes last because the analyser state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace datagen
