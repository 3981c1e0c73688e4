#pragma once
// Internal to platform/video: the only header here that sees libogg and libtheora.
#include "platform/os/OggDataFile.h"
#include "platform/video/YuvConverter.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A decoded picture's planes with the stream's layout, as the converter reads them.
YuvPicture MakeYuvPicture(const th_ycbcr_buffer planes, const th_info& info);

// The first Theora stream of an Ogg file: headers, frame decoding and seeking. Pages of other
// streams (a sound track) are skipped unread. Used by one thread at a time.
class TheoraStream {
public:
    static constexpr int kEnd = -1;
    static constexpr int kCancelled = -2;
    // Refuse frames whose output would not fit sensible memory (8 queued frames of 4 bytes).
    static constexpr int64_t kMaxPixels = 4096 * 4096;

    // nullptr with the reason in error when the file is missing, not Ogg Theora, damaged in
    // its headers or holds no frame.
    static std::unique_ptr<TheoraStream> Open(const std::string& path, std::string& error);
    ~TheoraStream();
    TheoraStream(const TheoraStream&) = delete;
    TheoraStream& operator=(const TheoraStream&) = delete;

    int PictureWidth() const { return static_cast<int>(m_info.pic_width); }
    int PictureHeight() const { return static_cast<int>(m_info.pic_height); }
    int FpsNumerator() const { return static_cast<int>(m_info.fps_numerator); }
    int FpsDenominator() const { return static_cast<int>(m_info.fps_denominator); }
    // From the frame number of the last page that carries one.
    int FrameCount() const { return m_frameCount; }

    // Decodes up to the next frame to show and returns its number; kEnd at the end of the
    // stream, kCancelled as soon as *generation differs from expected (a newer seek).
    int DecodeNext(const std::atomic<uint32_t>* generation = nullptr, uint32_t expected = 0);
    // The last frame DecodeNext returned; valid until the next call.
    YuvPicture Picture() const;

    // Makes the next DecodeNext return the frame (clamped to the stream), decoding from the
    // keyframe before it. The first seek past frame 0 reads the file once to index keyframes.
    void SeekToFrame(int frame);
    void Rewind();

private:
    struct Anchor {
        int64_t offset = 0; // page to restart reading at
        int firstFrame = 0; // number of the first whole data packet read from there
    };
    struct Keyframe {
        int frame = 0;
        Anchor from;
    };

    TheoraStream() = default;
    bool ReadHeaders(std::string& error);
    int FrameCountFromTail();
    void BuildIndex();
    // False at the end of the data, and once the bytes skipped looking for a page reach
    // stopAt (a file offset).
    bool ReadPage(ogg_page& page, int64_t& offset, int64_t stopAt = INT64_MAX);
    bool PumpPage();
    void Reposition(int64_t offset);
    int GranuleFrame(int64_t granule) const;

    OggDataFile m_file; // read up to the end of its Ogg data only
    ogg_sync_state m_sync{};
    ogg_stream_state m_stream{};
    bool m_streamInit = false;
    int m_serial = 0;
    th_info m_info{};
    th_dec_ctx* m_dec = nullptr;
    th_ycbcr_buffer m_ycbcr{};

    int64_t m_syncPos = 0;   // file offset of the first byte the sync layer has not consumed
    int64_t m_dataStart = 0; // page that completes the last header
    int m_frameCount = 0;
    int m_nextFrame = 0;
    int m_feedFrom = 0;  // packets before this frame are not decoded (before the seek keyframe)
    int m_skipBelow = 0; // frames before this one are decoded but not returned
    bool m_havePicture = false;
    bool m_streamEnded = false;

    bool m_indexed = false;
    std::vector<Keyframe> m_keyframes;
};

} // namespace plat
