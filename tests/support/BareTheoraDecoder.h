#pragma once
// libtheora alone, with none of the game's video code: Ogg pages and packets of one stream, its
// headers, then every frame decoded. Tests compare the kit with it; the benchmark times it.
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstddef>
#include <cstring>

namespace testsupport {

class BareTheoraDecoder {
public:
    BareTheoraDecoder()
    {
        ogg_sync_init(&m_sync);
        th_info_init(&m_info);
        th_comment_init(&m_comment);
    }
    ~BareTheoraDecoder()
    {
        if (m_decoder)
            th_decode_free(m_decoder);
        th_setup_free(m_setup);
        th_comment_clear(&m_comment);
        th_info_clear(&m_info);
        if (m_haveStream)
            ogg_stream_clear(&m_stream);
        ogg_sync_clear(&m_sync);
    }
    BareTheoraDecoder(const BareTheoraDecoder&) = delete;
    BareTheoraDecoder& operator=(const BareTheoraDecoder&) = delete;

    // Room for size bytes of the stream; say how many were written with Wrote.
    char* Buffer(long size) { return ogg_sync_buffer(&m_sync, size); }
    void Wrote(long size) { ogg_sync_wrote(&m_sync, size); }
    void Feed(const char* bytes, size_t size)
    {
        std::memcpy(Buffer(static_cast<long>(size)), bytes, size);
        Wrote(static_cast<long>(size));
    }

    // The stream's headers, once the first frame has been decoded.
    const th_info& Info() const { return m_info; }

    // Decodes every whole packet fed so far, calling onFrame(planes, repeated) for each frame (a
    // repeated frame hands out the previous picture again). False when the decoder cannot be
    // made from the headers.
    template <typename OnFrame>
    bool Decode(OnFrame&& onFrame)
    {
        ogg_page page;
        while (ogg_sync_pageout(&m_sync, &page) == 1) {
            if (!m_haveStream) {
                ogg_stream_init(&m_stream, ogg_page_serialno(&page));
                m_haveStream = true;
            }
            ogg_stream_pagein(&m_stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&m_stream, &packet) > 0) {
                if (!m_decoder) {
                    if (th_decode_headerin(&m_info, &m_comment, &m_setup, &packet) > 0)
                        continue;
                    m_decoder = th_decode_alloc(&m_info, m_setup);
                    if (!m_decoder)
                        return false;
                }
                const int rc = th_decode_packetin(m_decoder, &packet, nullptr);
                if (rc != 0 && rc != TH_DUPFRAME)
                    continue;
                th_ycbcr_buffer planes;
                th_decode_ycbcr_out(m_decoder, planes);
                onFrame(planes, rc == TH_DUPFRAME);
            }
        }
        return true;
    }

private:
    ogg_sync_state m_sync;
    ogg_stream_state m_stream;
    bool m_haveStream = false;
    th_info m_info;
    th_comment m_comment;
    th_setup_info* m_setup = nullptr;
    th_dec_ctx* m_decoder = nullptr;
};

} // namespace testsupport
