#pragma once
// Makes small Ogg Theora clips in memory for the video tests (tests may use libtheoraenc).
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A flat colour per frame number: 216 colours 32 apart on each channel, well inside the
// video range so they survive the trip through Y'CbCr.
inline Rgb FrameColour(int frame)
{
    frame = ((frame % 216) + 216) % 216;
    return {48 + (frame % 6) * 32, 48 + (frame / 6 % 6) * 32, 48 + (frame / 36 % 6) * 32};
}

// The frame number whose colour is within tolerance of (r, g, b) on every channel, or -1.
inline int FrameFromColour(int r, int g, int b, int tolerance = 10)
{
    for (int f = 0; f < 216; ++f) {
        const Rgb c = FrameColour(f);
        if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance)
            return f;
    }
    return -1;
}

struct TheoraClipSpec {
    int width = 64; // visible picture
    int height = 48;
    int picX = 0; // picture offset inside the coded frame (the frame is rounded up to 16)
    int picY = 0;
    int fpsNum = 25;
    int fpsDen = 1;
    int frames = 10;
    th_pixel_fmt format = TH_PF_420;
    int keyframeInterval = 64; // a keyframe at least this often
    int quality = 63;          // 0..63
    bool fastest = true;       // the encoder's fastest speed level
    // Colour of picture pixel (x, y) in a frame; FrameColour(frame) everywhere by default.
    std::function<Rgb(int frame, int x, int y)> pixel;
    // Grey level (0..255) of the mask for pixel (x, y) of the left half. When set, the coded
    // picture is twice as wide: pixel() on the left half, this mask as grey on the right.
    std::function<int(int frame, int x, int y)> mask;
    bool audio = false; // interleave a Vorbis track (44.1 kHz mono tone)
    // How many times frame f is shown again right after itself, coded as empty packets that
    // each take a frame number of their own (none when unset).
    std::function<int(int frame)> repeats;
};

namespace detail {

inline void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

inline void Flush(std::string& out, ogg_stream_state& os)
{
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);
}

inline void PageOut(std::string& out, ogg_stream_state& os)
{
    ogg_page page;
    while (ogg_stream_pageout(&os, &page) != 0)
        AppendPage(out, page);
}

inline int Clamp8(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

struct Ycc {
    int y, cb, cr;
};

// BT.601, video range.
inline Ycc ToYcc(Rgb c)
{
    return {Clamp8(16.0 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255.0),
        Clamp8(128.0 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255.0),
        Clamp8(128.0 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255.0)};
}

// Vorbis side of an interleaved clip.
struct Audio {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    int64_t written = 0;

    Audio()
    {
        vorbis_info_init(&vi);
        vorbis_encode_init_vbr(&vi, 1, 44100, 0.1f);
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_block_init(&vd, &vb);
        ogg_stream_init(&os, 5151);
    }
    ~Audio()
    {
        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    void Headers(ogg_packet& id, ogg_packet& comment, ogg_packet& code)
    {
        vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
    }
    // Writes samples up to the given count (0 ends the stream) and pages what is ready.
    void WriteUntil(int64_t upTo, bool end, std::string& out)
    {
        if (upTo > written) {
            const int n = static_cast<int>(upTo - written);
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                buf[0][i] = 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (written + i) / 44100.0));
            vorbis_analysis_wrote(&vd, n);
            written = upTo;
        }
        if (end)
            vorbis_analysis_wrote(&vd, 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op))
                ogg_stream_packetin(&os, &op);
        }
        if (end)
            Flush(out, os);
        else
            PageOut(out, os);
    }
};

} // namespace detail

// The clip's bytes; empty when the encoder refuses the settings.
inline std::string MakeTheoraClip(const TheoraClipSpec& spec)
{
    using detail::Ycc;
    const int pictureWidth = spec.mask ? spec.width * 2 : spec.width;
    const int frameWidth = (spec.picX + pictureWidth + 15) & ~15;
    const int frameHeight = (spec.picY + spec.height + 15) & ~15;

    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(frameWidth);
    info.frame_height = static_cast<ogg_uint32_t>(frameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(pictureWidth);
    info.pic_height = static_cast<ogg_uint32_t>(spec.height);
    info.pic_x = static_cast<ogg_uint32_t>(spec.picX);
    info.pic_y = static_cast<ogg_uint32_t>(spec.picY);
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNum);
    info.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDen);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = spec.format;
    info.target_bitrate = 0;
    info.quality = spec.quality;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!enc)
        return {};
    ogg_uint32_t interval = static_cast<ogg_uint32_t>(spec.keyframeInterval);
    th_encode_ctl(enc, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);
    if (spec.fastest) {
        int level = 0;
        th_encode_ctl(enc, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof level);
        th_encode_ctl(enc, TH_ENCCTL_SET_SPLEVEL, &level, sizeof level);
    }

    std::string out;
    ogg_stream_state os;
    ogg_stream_init(&os, 4242);
    std::unique_ptr<detail::Audio> audio(spec.audio ? new detail::Audio() : nullptr);

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet op;
    bool first = true;
    while (th_encode_flushheader(enc, &comment, &op) > 0) {
        ogg_stream_packetin(&os, &op);
        if (first) {
            detail::Flush(out, os); // the identification header alone on the first page
            if (audio) {
                ogg_packet id, vc, code;
                audio->Headers(id, vc, code);
                ogg_stream_packetin(&audio->os, &id);
                detail::Flush(out, audio->os);
                ogg_stream_packetin(&audio->os, &vc);
                ogg_stream_packetin(&audio->os, &code);
            }
        }
        first = false;
    }
    detail::Flush(out, os);
    if (audio)
        detail::Flush(out, audio->os);
    th_comment_clear(&comment);

    const int chromaShiftX = spec.format == TH_PF_444 ? 0 : 1;
    const int chromaShiftY = spec.format == TH_PF_420 ? 1 : 0;
    const int chromaWidth = frameWidth >> chromaShiftX;
    const int chromaHeight = frameHeight >> chromaShiftY;
    std::vector<Ycc> full(static_cast<size_t>(frameWidth) * frameHeight);
    std::vector<unsigned char> yPlane(full.size());
    std::vector<unsigned char> cbPlane(static_cast<size_t>(chromaWidth) * chromaHeight);
    std::vector<unsigned char> crPlane(cbPlane.size());
    auto pictureColour = [&](int frame, int x, int y) -> Rgb {
        if (spec.mask && x >= spec.width) {
            const int grey = spec.mask(frame, x - spec.width, y);
            return {grey, grey, grey};
        }
        return spec.pixel ? spec.pixel(frame, x, y) : FrameColour(frame);
    };

    for (int frame = 0; frame < spec.frames; ++frame) {
        for (int y = 0; y < frameHeight; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                const int px = std::clamp(x - spec.picX, 0, pictureWidth - 1);
                const int py = std::clamp(y - spec.picY, 0, spec.height - 1);
                Ycc c = detail::ToYcc(pictureColour(frame, px, py));
                const bool inside = px == x - spec.picX && py == y - spec.picY;
                // Outside the picture: its edge chroma with a luma far from the edge's.
                if (!inside)
                    c.y = c.y < 126 ? 235 : 16;
                full[static_cast<size_t>(y) * frameWidth + x] = c;
            }
        }
        for (size_t i = 0; i < full.size(); ++i)
            yPlane[i] = static_cast<unsigned char>(full[i].y);
        for (int cy = 0; cy < chromaHeight; ++cy) {
            for (int cx = 0; cx < chromaWidth; ++cx) {
                int cb = 0, cr = 0, n = 0;
                for (int dy = 0; dy < (1 << chromaShiftY); ++dy)
                    for (int dx = 0; dx < (1 << chromaShiftX); ++dx) {
                        const Ycc& c = full[static_cast<size_t>((cy << chromaShiftY) + dy) * frameWidth
                            + (cx << chromaShiftX) + dx];
                        cb += c.cb;
                        cr += c.cr;
                        ++n;
                    }
                cbPlane[static_cast<size_t>(cy) * chromaWidth + cx] = static_cast<unsigned char>((cb + n / 2) / n);
                crPlane[static_cast<size_t>(cy) * chromaWidth + cx] = static_cast<unsigned char>((cr + n / 2) / n);
            }
        }
        th_ycbcr_buffer buf;
        buf[0] = {frameWidth, frameHeight, frameWidth, yPlane.data()};
        buf[1] = {chromaWidth, chromaHeight, chromaWidth, cbPlane.data()};
        buf[2] = {chromaWidth, chromaHeight, chromaWidth, crPlane.data()};
        if (spec.repeats) {
            int repeats = spec.repeats(frame);
            if (repeats > 0)
                th_encode_ctl(enc, TH_ENCCTL_SET_DUP_COUNT, &repeats, sizeof repeats);
        }
        th_encode_ycbcr_in(enc, buf);
        const bool last = frame + 1 == spec.frames;
        while (th_encode_packetout(enc, last ? 1 : 0, &op) > 0)
            ogg_stream_packetin(&os, &op);
        detail::PageOut(out, os);
        if (audio)
            audio->WriteUntil(static_cast<int64_t>(frame + 1) * 44100 * spec.fpsDen / spec.fpsNum, last, out);
    }
    detail::Flush(out, os);
    ogg_stream_clear(&os);
    th_encode_free(enc);
    return out;
}

} // namespace testsupport
