/*
 * Encodes painted frames into an Ogg Theora stream held in memory. Headers go out first; then each
 * frame is converted from BGR bytes to 4:2:0 planes and handed to the encoder, and its packets are
 * collected into Ogg pages, which Append copies to the result. The planes are allocated once and
 * overwritten for each frame. A spec with a size, count or rate below 1, or a refused encoder,
 * gives an empty result.
 */
#include "tools/datagen/VideoEncoder.h"

#include <algorithm>
#include <cmath>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

namespace datagen {
namespace {

// The page points into memory of the ogg stream that later calls reuse, so its bytes are copied at
// once.
void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out even part-filled pages, where ogg_stream_pageout would wait for more data.
void Flush(std::vector<uint8_t>& out, ogg_stream_state& os)
{
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0)
        Append(out, page);
}

uint8_t Clamp8(double v)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

} // namespace

std::vector<uint8_t> EncodeTheora(const VideoSpec& spec, const std::function<plat::CpuImage(int frame)>& paint)
{
    if (spec.width < 1 || spec.height < 1 || spec.frames < 1 || spec.fpsNumerator < 1 || spec.fpsDenominator < 1)
        return {};
    // Theora codes whole 16 x 16 blocks: a width of 50 becomes 65 & ~15 = 64, while 48 stays 48.
    // The pic_ fields below tell a player to show only the size asked for.
    const int frameWidth = (spec.width + 15) & ~15;
    const int frameHeight = (spec.height + 15) & ~15;
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(frameWidth);
    info.frame_height = static_cast<ogg_uint32_t>(frameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(spec.width);
    info.pic_height = static_cast<ogg_uint32_t>(spec.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    // No target bitrate selects constant quality, on a scale of 0 to 63.
    info.target_bitrate = 0;
    info.quality = 40;
    // Leaves 6 bits for counting the frames since a keyframe, so keyframes are at most 64 frames
    // apart.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return {};
    int level = 0;
    th_encode_ctl(encoder, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof level);
    th_encode_ctl(encoder, TH_ENCCTL_SET_SPLEVEL, &level, sizeof level);

    std::vector<uint8_t> out;
    ogg_stream_state os;
    ogg_stream_init(&os, spec.serial);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet op;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &op) > 0) {
        ogg_stream_packetin(&os, &op);
        if (first)
            Flush(out, os); // the identification header alone on the first page
        first = false;
    }
    // Ends the header pages here, as Theora in Ogg wants the first frame to begin on a fresh page.
    Flush(out, os);
    th_comment_clear(&comment);

    const int chromaWidth = frameWidth / 2;
    const int chromaHeight = frameHeight / 2;
    std::vector<uint8_t> yPlane(static_cast<size_t>(frameWidth) * frameHeight);
    std::vector<uint8_t> cbPlane(static_cast<size_t>(chromaWidth) * chromaHeight);
    std::vector<uint8_t> crPlane(cbPlane.size());
    // Chroma at full resolution in 1/256 steps, averaged over 2 x 2 pixels below.
    std::vector<int> cbFull(yPlane.size()), crFull(yPlane.size());
    for (int frame = 0; frame < spec.frames; ++frame) {
        const plat::CpuImage picture = paint(frame);
        // Placeholder frames are flat colour with a little text: convert each colour once.
        uint32_t lastBgr = 0xFFFFFFFFu;
        int lastY = 0, lastCb = 0, lastCr = 0;
        for (int y = 0; y < frameHeight; ++y) {
            // The coded frame beyond the picture repeats its edge.
            const int py = std::min(y, spec.height - 1);
            for (int x = 0; x < frameWidth; ++x) {
                const int px = std::min(x, spec.width - 1);
                uint32_t bgr = 0;
                // A picture smaller than the spec leaves the missing pixels black.
                if (picture.Contains(px, py)) {
                    const uint8_t* p = picture.Row(py) + px * 4;
                    bgr = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
                }
                // The start value has its top byte set, which no 24-bit colour has, so the first
                // pixel of a frame is always converted.
                if (bgr != lastBgr) {
                    lastBgr = bgr;
                    const double b = bgr & 0xFF, g = (bgr >> 8) & 0xFF, r = (bgr >> 16) & 0xFF;
                    // BT.601, video range.
                    lastY = Clamp8(16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
                    // Kept 256 times finer than a byte: any grey gives 256 * 128 = 32768, and pure
                    // blue 256 * 240 = 61440.
                    lastCb = static_cast<int>(std::lround(256.0 * (128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0)));
                    lastCr = static_cast<int>(std::lround(256.0 * (128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0)));
                }
                const size_t i = static_cast<size_t>(y) * frameWidth + x;
                yPlane[i] = static_cast<uint8_t>(lastY);
                cbFull[i] = lastCb;
                crFull[i] = lastCr;
            }
        }
        // Both frame sides are multiples of 16, so every 2 x 2 block is whole.
        for (int cy = 0; cy < chromaHeight; ++cy) {
            for (int cx = 0; cx < chromaWidth; ++cx) {
                int cb = 0, cr = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const size_t i = static_cast<size_t>(cy * 2 + dy) * frameWidth + cx * 2 + dx;
                        cb += cbFull[i];
                        cr += crFull[i];
                    }
                // Four samples in 1/256 steps add up to 1/1024 steps, and 512 rounds to the
                // nearest: four greys give (131072 + 512) / 1024 = 128.
                cbPlane[static_cast<size_t>(cy) * chromaWidth + cx] = static_cast<uint8_t>(std::clamp((cb + 512) / 1024, 0, 255));
                crPlane[static_cast<size_t>(cy) * chromaWidth + cx] = static_cast<uint8_t>(std::clamp((cr + 512) / 1024, 0, 255));
            }
        }
        th_ycbcr_buffer buffer;
        buffer[0] = {frameWidth, frameHeight, frameWidth, yPlane.data()};
        buffer[1] = {chromaWidth, chromaHeight, chromaWidth, cbPlane.data()};
        buffer[2] = {chromaWidth, chromaHeight, chromaWidth, crPlane.data()};
        th_encode_ycbcr_in(encoder, buffer);
        const bool last = frame + 1 == spec.frames;
        // The flag on the last frame makes the encoder mark its final packet as the end of the
        // stream.
        while (th_encode_packetout(encoder, last ? 1 : 0, &op) > 0)
            ogg_stream_packetin(&os, &op);
        ogg_page page;
        while (ogg_stream_pageout(&os, &page) != 0)
            Append(out, page);
    }
    // ogg_stream_pageout hands over only pages it finds full enough, so the tail may still wait in
    // the stream.
    Flush(out, os);
    ogg_stream_clear(&os);
    th_encode_free(encoder);
    return out;
}

} // namespace datagen
