/*
 * Reads one Theora stream out of an Ogg file and decodes its frames in order, with seeking by
 * frame number. Open parses the headers, takes the frame count from the end of the file and
 * rewinds. DecodeNext then pulls packets from m_stream, which PumpPage fills with pages that
 * ReadPage cuts from the file. SeekToFrame decodes nothing itself: it sets the file position and
 * the frame limits that the next DecodeNext calls obey. All of them share one read position, so a
 * scan such as BuildIndex must be followed by a Reposition.
 */
#include "platform/video/TheoraStream.h"

#include <algorithm>
#include <climits>

namespace plat {
namespace {

constexpr long kReadChunk = 16384;
// Headers are a few kilobytes; a file that shows none this far in is not a clip.
constexpr int64_t kHeaderBudget = 16 * 1024 * 1024;
// Half the int range, so that a frame number plus one can't overflow.
constexpr int kMaxFrames = INT_MAX / 2;

// Theora sets the top bit of the first byte in header packets only. An empty packet is data: it
// repeats the previous frame.
bool IsHeaderPacket(const ogg_packet& op)
{
    return op.bytes > 0 && (op.packet[0] & 0x80) != 0;
}

} // namespace

std::unique_ptr<TheoraStream> TheoraStream::Open(const std::string& path, std::string& error)
{
    std::unique_ptr<TheoraStream> s(new TheoraStream());
    // Both are set up before the first return, since the destructor clears them unconditionally.
    ogg_sync_init(&s->m_sync);
    th_info_init(&s->m_info);
    s->m_file = OggDataFile::Open(path, datakind::kStream);
    if (!s->m_file) {
        error = "cannot open the file";
        return nullptr;
    }
    if (!s->ReadHeaders(error))
        return nullptr;
    // Needs the serial number and decoder from ReadHeaders, and leaves the read position at the
    // tail, hence the Rewind below.
    s->m_frameCount = s->FrameCountFromTail();
    if (s->m_frameCount <= 0) {
        error = "no video frames";
        return nullptr;
    }
    s->Rewind();
    return s;
}

TheoraStream::~TheoraStream()
{
    if (m_dec)
        th_decode_free(m_dec);
    th_info_clear(&m_info);
    if (m_streamInit)
        ogg_stream_clear(&m_stream);
    ogg_sync_clear(&m_sync);
}

// Gives the next page of any stream in the file, with its file offset. stopAt bounds where the
// search may go on, not where a page ends. The page points into m_sync's buffer, so it must be
// used before the next call.
bool TheoraStream::ReadPage(ogg_page& page, int64_t& offset, int64_t stopAt)
{
    while (m_syncPos <= stopAt) {
        // Positive is the size of a whole page, negative the count of bytes skipped, zero a need
        // for more data. Counting both kinds keeps m_syncPos equal to the file offset of the next
        // unread byte.
        const long r = ogg_sync_pageseek(&m_sync, &page);
        if (r > 0) {
            offset = m_syncPos;
            m_syncPos += r;
            return true;
        }
        if (r < 0) {
            m_syncPos += -r; // bytes skipped while looking for a page
            continue;
        }
        char* buffer = ogg_sync_buffer(&m_sync, kReadChunk);
        if (!buffer)
            return false;
        const size_t n = m_file.Read(buffer, static_cast<size_t>(kReadChunk));
        if (n == 0)
            return false;
        ogg_sync_wrote(&m_sync, static_cast<long>(n));
    }
    return false;
}

// Takes the first stream whose opening packet is a Theora identification header, then collects its
// other two headers. A non-empty error also ends the loops.
bool TheoraStream::ReadHeaders(std::string& error)
{
    th_comment comment;
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    int headers = 0;
    ogg_page page;
    int64_t offset = 0;
    error.clear();
    while (headers < 3 && error.empty()) {
        if (!ReadPage(page, offset, kHeaderBudget)) {
            error = m_streamInit ? "the headers are cut short" : "no Theora stream";
            break;
        }
        if (ogg_page_bos(&page)) {
            if (m_streamInit)
                continue; // another stream of the file (a sound track)
            // Each opening page is tried on a stream state of its own, so a sound track leaves
            // nothing behind in m_stream.
            ogg_stream_state probe;
            ogg_stream_init(&probe, ogg_page_serialno(&page));
            ogg_packet op;
            if (ogg_stream_pagein(&probe, &page) == 0 && ogg_stream_packetout(&probe, &op) == 1
                && th_decode_headerin(&m_info, &comment, &setup, &op) > 0) {
                // The struct copy hands probe's buffers to m_stream, so probe must not be cleared
                // on this path.
                m_stream = probe;
                m_streamInit = true;
                m_serial = ogg_page_serialno(&page);
                headers = 1;
                // The identification header must be alone on its page; anything after it
                // would be a header that is read below.
                while (headers < 3 && error.empty() && ogg_stream_packetout(&m_stream, &op) == 1) {
                    if (th_decode_headerin(&m_info, &comment, &setup, &op) <= 0)
                        error = "damaged headers";
                    else
                        ++headers;
                }
                if (headers == 3)
                    m_dataStart = offset;
            } else {
                ogg_stream_clear(&probe);
                // A rejected packet may have left values in m_info; the next candidate starts from
                // a fresh one.
                th_info_clear(&m_info);
                th_info_init(&m_info);
            }
            continue;
        }
        // Ogg puts the opening pages of all streams before any other page, so no Theora stream can
        // follow.
        if (!m_streamInit) {
            error = "no Theora stream";
            break;
        }
        if (ogg_page_serialno(&page) != m_serial)
            continue;
        if (ogg_stream_pagein(&m_stream, &page) != 0)
            continue;
        ogg_packet op;
        int r;
        while (headers < 3 && error.empty() && (r = ogg_stream_packetout(&m_stream, &op)) != 0) {
            if (r < 0 || th_decode_headerin(&m_info, &comment, &setup, &op) <= 0)
                error = "damaged headers";
            else
                ++headers;
        }
        // The page on which the last header ends. Reading restarts here, and DecodeNext passes
        // over the header packets it meets again.
        if (headers == 3)
            m_dataStart = offset;
    }
    th_comment_clear(&comment);
    if (error.empty()) {
        // The picture rectangle must lie inside the frame, because MakeYuvPicture passes its
        // offset on unchecked. The sums and the product are 64-bit so that large header values
        // can't wrap past these tests.
        const int64_t pixels = static_cast<int64_t>(m_info.frame_width) * m_info.frame_height;
        if (m_info.pic_width == 0 || m_info.pic_height == 0 || m_info.fps_numerator == 0
            || m_info.fps_denominator == 0
            || static_cast<int64_t>(m_info.pic_x) + m_info.pic_width > m_info.frame_width
            || static_cast<int64_t>(m_info.pic_y) + m_info.pic_height > m_info.frame_height)
            error = "damaged headers";
        else if (pixels > kMaxPixels)
            error = "frames too large";
        else if (m_info.pixel_fmt != TH_PF_420 && m_info.pixel_fmt != TH_PF_422 && m_info.pixel_fmt != TH_PF_444)
            error = "unknown pixel format";
        else if (m_info.fps_numerator > INT_MAX || m_info.fps_denominator > INT_MAX)
            error = "damaged headers";
    }
    if (error.empty()) {
        m_dec = th_decode_alloc(&m_info, setup);
        if (!m_dec)
            error = "the decoder refused the headers";
    }
    // The setup data serves only to create the decoder, so it is freed on success and failure
    // alike.
    th_setup_free(setup);
    return error.empty();
}

// Answers -1 for a missing position or one out of range. Needs m_dec, so it works only after
// ReadHeaders has succeeded.
int TheoraStream::GranuleFrame(int64_t granule) const
{
    if (granule < 0)
        return -1;
    const ogg_int64_t f = th_granule_frame(m_dec, granule);
    return f < 0 || f >= kMaxFrames ? -1 : static_cast<int>(f);
}

int TheoraStream::FrameCountFromTail()
{
    const int64_t size = m_file.End();
    if (size <= 0)
        return 0;
    int last = -1;
    // Tries the last 64 KiB, then 256 KiB, 1 MiB and so on, until a page gives a frame number or
    // the whole file has been read. Starting in mid-page is fine, as ReadPage skips to the next
    // page.
    for (int64_t chunk = 64 * 1024;; chunk *= 4) {
        const int64_t start = std::max<int64_t>(0, size - chunk);
        Reposition(start);
        ogg_page page;
        int64_t offset;
        while (ReadPage(page, offset)) {
            if (ogg_page_serialno(&page) != m_serial || ogg_page_packets(&page) == 0)
                continue;
            const int f = GranuleFrame(ogg_page_granulepos(&page));
            if (f >= 0)
                last = f;
        }
        if (last >= 0 || start == 0)
            break;
    }
    // Frames count from 0: a last frame of 299 means 300 frames, and none found gives 0.
    return last + 1;
}

// Drops buffered bytes and half-built packets, which would otherwise join up with data from the
// new place. The decoder and the frame counters are left alone, so callers set the counters
// themselves.
void TheoraStream::Reposition(int64_t offset)
{
    m_file.Seek(offset, SEEK_SET);
    ogg_sync_reset(&m_sync);
    if (m_streamInit)
        ogg_stream_reset(&m_stream);
    m_syncPos = offset;
    m_streamEnded = false;
}

void TheoraStream::Rewind()
{
    Reposition(m_dataStart);
    m_nextFrame = 0;
    m_feedFrom = 0;
    m_skipBelow = 0;
}

bool TheoraStream::PumpPage()
{
    ogg_page page;
    int64_t offset;
    while (ReadPage(page, offset)) {
        if (ogg_page_serialno(&page) != m_serial)
            continue;
        if (ogg_stream_pagein(&m_stream, &page) != 0)
            continue;
        // Lets DecodeNext use up the queued packets and then stop without reading on.
        if (ogg_page_eos(&page))
            m_streamEnded = true;
        return true;
    }
    return false;
}

// Returns a frame number, kEnd or kCancelled. Packets below m_feedFrom are dropped undecoded,
// those from there up to m_skipBelow are decoded but not returned, and later ones are returned.
int TheoraStream::DecodeNext(const std::atomic<uint32_t>* generation, uint32_t expected)
{
    ogg_packet op;
    for (;;) {
        // Checked before each packet, so a long run up to a seek target can be broken off. No
        // packet is lost: the next call goes on from the same place.
        if (generation && generation->load(std::memory_order_relaxed) != expected)
            return kCancelled;
        const int r = ogg_stream_packetout(&m_stream, &op);
        if (r == 0) {
            if (m_streamEnded || !PumpPage())
                return kEnd;
            continue;
        }
        if (r < 0 || IsHeaderPacket(op))
            continue; // a gap (numbering resumes at the next page's frame number), or a header
        const int granuleFrame = GranuleFrame(op.granulepos);
        // Packets without a granule position count on from the last that had one, as far as a
        // frame number may go: the data ends there.
        if (granuleFrame < 0 && m_nextFrame >= kMaxFrames)
            return kEnd;
        // Only the last packet to end on a page carries the page's position; the others take the
        // running count, which that packet then corrects.
        int frame = m_nextFrame++;
        if (granuleFrame >= 0) {
            frame = granuleFrame;
            m_nextFrame = frame + 1;
        }
        if (frame < m_feedFrom)
            continue;
        const int rc = th_decode_packetin(m_dec, &op, nullptr);
        // Zero means a new picture. A repeated frame or an error leaves the flag as it was, so
        // nothing is returned before a first picture exists.
        if (rc == 0)
            m_havePicture = true;
        // A damaged packet leaves the last picture in place, as a repeated frame does.
        if (frame < m_skipBelow || !m_havePicture)
            continue;
        // Fills in pointers to the decoder's own buffers, so Picture() is good only until the next
        // packet is decoded.
        th_decode_ycbcr_out(m_dec, m_ycbcr);
        return frame;
    }
}

YuvPicture MakeYuvPicture(const th_ycbcr_buffer planes, const th_info& info)
{
    YuvPicture p;
    p.y = {planes[0].data, planes[0].stride};
    p.cb = {planes[1].data, planes[1].stride};
    p.cr = {planes[2].data, planes[2].stride};
    // 4:2:0 halves chroma both ways (1, 1), 4:2:2 only across (1, 0), 4:4:4 not at all (0, 0).
    p.chromaShiftX = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    p.chromaShiftY = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    p.picX = static_cast<int>(info.pic_x);
    p.picY = static_cast<int>(info.pic_y);
    return p;
}

YuvPicture TheoraStream::Picture() const
{
    return MakeYuvPicture(m_ycbcr, m_info);
}

// Walks the packets without decoding them and notes, for each keyframe, a page to start reading
// from and the number of the first frame that begins there. The flag is set first, so a stream
// without keyframes isn't scanned again.
void TheoraStream::BuildIndex()
{
    m_indexed = true;
    m_keyframes.clear();
    Reposition(m_dataStart);
    // Where a reader starting fresh would get every packet that begins from there on: a page
    // that ends a data packet, or the header page for the first frames.
    Anchor anchor{m_dataStart, 0};
    int next = 0;
    ogg_page page;
    int64_t offset;
    while (ReadPage(page, offset)) {
        if (ogg_page_serialno(&page) != m_serial || ogg_stream_pagein(&m_stream, &page) != 0)
            continue;
        const bool continued = ogg_page_continued(&page) != 0;
        bool gap = false;
        bool first = true;
        bool firstIsData = false;
        int dataPackets = 0;
        int lastFrame = -1;
        ogg_packet op;
        int r;
        while ((r = ogg_stream_packetout(&m_stream, &op)) != 0) {
            if (r < 0) {
                gap = true;
                continue;
            }
            const bool data = !IsHeaderPacket(op);
            // A continued packet at the start may be a header, which dataPackets leaves out and
            // which must not be subtracted below.
            if (first)
                firstIsData = data;
            first = false;
            if (!data)
                continue;
            ++dataPackets;
            const int granuleFrame = GranuleFrame(op.granulepos);
            if (granuleFrame < 0 && next >= kMaxFrames)
                continue; // numbered past any frame: none to seek to
            int frame = next++;
            if (granuleFrame >= 0) {
                frame = granuleFrame;
                next = frame + 1;
            }
            lastFrame = frame;
            // The anchor still belongs to an earlier page: a keyframe that ends here may have
            // begun there, and starting at this page would lose its head.
            if (th_packet_iskeyframe(&op) == 1)
                m_keyframes.push_back({frame, anchor});
        }
        // Packets that complete here and began on this page are read again from its start;
        // the one continued from an earlier page is not.
        const int fromHere = dataPackets - (continued && firstIsData ? 1 : 0);
        // If four data packets end here, the last is frame 20 and the first was continued, three
        // begin here and the anchor's first frame is 18. After a gap the count can't be relied on,
        // so the older anchor stays.
        if (!gap && dataPackets > 0 && lastFrame >= 0 && ogg_page_granulepos(&page) >= 0)
            anchor = {offset, lastFrame - fromHere + 1};
        if (ogg_page_eos(&page))
            break;
    }
}

// Clamps to the frames that exist. Frame 0 needs no index, which spares a scan of the file.
void TheoraStream::SeekToFrame(int frame)
{
    frame = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
    Anchor from{m_dataStart, 0};
    int keyframe = 0;
    if (frame > 0) {
        if (!m_indexed)
            BuildIndex();
        // Finds the first keyframe after the target, then steps back one: with keyframes 0, 64 and
        // 128, frame 100 uses 64. The list must be in ascending order.
        auto it = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), frame,
            [](int f, const Keyframe& k) { return f < k.frame; });
        if (it != m_keyframes.begin()) {
            --it;
            from = it->from;
            keyframe = it->frame;
        }
    }
    Reposition(from.offset);
    // For target 100, keyframe 96 and an anchor starting at frame 94, DecodeNext drops 94 and 95,
    // decodes 96 to 99 silently and returns 100.
    m_nextFrame = from.firstFrame;
    m_feedFrom = keyframe;
    m_skipBelow = frame;
}

} // namespace plat
