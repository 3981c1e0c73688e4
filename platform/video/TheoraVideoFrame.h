#pragma once
#include <cstdint>

namespace plat {

// One decoded picture of a clip: rows of width x 4 bytes (B, G, R, then A or 255), top row
// first, no padding. The buffer belongs to the clip and is reused for later frames.
class TheoraVideoFrame {
public:
    const uint8_t* GetBuffer() const { return m_pixels; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_width * 4; }
    int GetFrameNumber() const { return m_number; }
    // When the frame is due on the clip's timer, in seconds from the clip's start.
    double GetTimeToDisplay() const { return m_time; }

private:
    friend class TheoraVideoClip;
    enum class State { Free, Decoding, Ready, InUse };

    uint8_t* m_pixels = nullptr; // inside the clip's pixel block
    int m_width = 0;
    int m_height = 0;
    int m_number = 0;
    double m_time = 0.0;
    int m_iteration = 0; // pass of a looping clip the frame belongs to
    State m_state = State::Free;
};

} // namespace plat
