#include "platform/video/TheoraVideoClip.h"

#include "platform/video/TheoraStream.h"
#include "platform/video/TheoraVideoManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace plat {
namespace {

// Timer sums drift by far less than this; a frame is never shown a frame early.
constexpr double kTimeEpsilon = 1e-4;

// Frames are a few megabytes each; in pages this size a new clip's block costs a handful of
// page faults instead of thousands.
constexpr size_t kHugePage = size_t{2} << 20;

#if defined(__linux__)
// Blocks of clips closed lately, kept for the clips that follow (a scene's clips close as the
// next scene opens its own): a new block's memory is faulted in and cleared by the kernel page
// by page, and huge pages may first wait for the kernel to gather free memory, while a kept
// block is ready. At most this many bytes are kept.
constexpr size_t kSpareBytes = size_t{128} << 20;

struct SpareBlocks {
    std::mutex mutex;
    std::vector<std::pair<uint8_t*, size_t>> blocks; // oldest first
    size_t bytes = 0;
};

SpareBlocks& Spares()
{
    static SpareBlocks* spares = new SpareBlocks; // outlives every clip, even at exit
    return *spares;
}

// The smallest kept block of at least that size, the latest kept of those, taken out of the
// spares; null when none.
uint8_t* TakeSpare(size_t& size)
{
    SpareBlocks& spares = Spares();
    std::lock_guard lock(spares.mutex);
    auto best = spares.blocks.end();
    for (auto it = spares.blocks.begin(); it != spares.blocks.end(); ++it)
        if (it->second >= size && (best == spares.blocks.end() || it->second <= best->second))
            best = it;
    if (best == spares.blocks.end())
        return nullptr;
    uint8_t* data = best->first;
    size = best->second;
    spares.bytes -= size;
    spares.blocks.erase(best);
    return data;
}

void KeepSpare(uint8_t* data, size_t size)
{
    std::vector<std::pair<uint8_t*, size_t>> dropped;
    {
        SpareBlocks& spares = Spares();
        std::lock_guard lock(spares.mutex);
        if (size > kSpareBytes) {
            dropped.emplace_back(data, size);
        } else {
            while (spares.bytes + size > kSpareBytes) {
                dropped.push_back(spares.blocks.front());
                spares.bytes -= spares.blocks.front().second;
                spares.blocks.erase(spares.blocks.begin());
            }
            spares.blocks.emplace_back(data, size);
            spares.bytes += size;
        }
    }
    for (const auto& [block, bytes] : dropped)
        munmap(block, bytes);
}
#endif

} // namespace

void TheoraVideoClip::PixelBlock::Allocate(size_t bytes)
{
    if (bytes == 0)
        return;
#if defined(__linux__)
    // Not through malloc: a fresh mapping is already zero, so nothing clears it twice, and it
    // can be backed by huge pages. A kept block holds an earlier clip's frames, which no one
    // reads: a frame is decoded into its place before it is handed out.
    size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if ((data = TakeSpare(size)))
        return;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, size, MADV_HUGEPAGE);
    data = static_cast<uint8_t*>(p);
#else
    size = bytes;
    data = new uint8_t[bytes];
#endif
}

TheoraVideoClip::PixelBlock::~PixelBlock()
{
    if (!data)
        return;
#if defined(__linux__)
    KeepSpare(data, size);
#else
    delete[] data;
#endif
}

TheoraVideoClip::TheoraVideoClip(TheoraVideoManager& manager, std::string name,
    std::unique_ptr<TheoraStream> stream, TheoraOutputMode mode, int queueSize)
    : m_manager(manager)
    , m_name(std::move(name))
    , m_mode(mode)
    , m_stream(std::move(stream))
{
    const int pictureWidth = m_stream->PictureWidth();
    m_width = mode == TheoraOutputMode::BGRA ? pictureWidth / 2 : pictureWidth;
    m_height = m_stream->PictureHeight();
    m_fps = static_cast<double>(m_stream->FpsNumerator()) / m_stream->FpsDenominator();
    m_frameCount = m_stream->FrameCount();
    // Each frame starts on a cache line of its own.
    const size_t frameBytes = (static_cast<size_t>(m_width) * m_height * 4 + 63) / 64 * 64;
    m_pixels.Allocate(frameBytes * static_cast<size_t>(queueSize));
    m_frames.resize(static_cast<size_t>(queueSize));
    for (size_t i = 0; i < m_frames.size(); ++i) {
        Frame& f = m_frames[i];
        f.m_pixels = m_pixels.data + i * frameBytes;
        f.m_width = m_width;
        f.m_height = m_height;
    }
    m_ready.resize(m_frames.size(), nullptr);
}

TheoraVideoClip::~TheoraVideoClip() = default;

int TheoraVideoClip::GetNumFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_frameCount;
}

double TheoraVideoClip::GetDuration() const
{
    std::lock_guard lock(m_mutex);
    return DurationLocked();
}

double TheoraVideoClip::GetTimePosition() const
{
    std::lock_guard lock(m_mutex);
    return m_timer.GetTime();
}

int TheoraVideoClip::GetNumReadyFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_readyCount;
}

bool TheoraVideoClip::IsPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_timer.IsPaused();
}

bool TheoraVideoClip::GetAutoRestart() const
{
    std::lock_guard lock(m_mutex);
    return m_autoRestart;
}

bool TheoraVideoClip::IsDone() const
{
    std::lock_guard lock(m_mutex);
    return !m_autoRestart && !m_seekPending && !m_rewindPending && m_decoderEnded && m_readyCount == 0
        && m_timer.GetTime() >= DurationLocked() - kTimeEpsilon;
}

void TheoraVideoClip::Update(double seconds)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_timer.IsPaused() || !(seconds > 0.0))
            return;
        m_timer.Update(seconds);
        const double duration = DurationLocked();
        const double time = m_timer.GetTime();
        if (duration <= 0.0 || time < duration - kTimeEpsilon)
            return;
        if (!m_autoRestart) {
            m_timer.Seek(duration);
            return;
        }
        const double passes = std::floor((time + kTimeEpsilon) / duration);
        const double into = std::max(0.0, time - passes * duration);
        if (passes < 2.0) {
            m_timer.Seek(into);
            ++m_iteration;
        } else {
            // Whole passes went by unseen: go straight to where the timer is.
            SeekLocked(static_cast<int>(into * m_fps + kTimeEpsilon), into);
            wake = true;
        }
    }
    if (wake)
        Wake();
}

void TheoraVideoClip::Play()
{
    std::lock_guard lock(m_mutex);
    m_timer.Play();
}

void TheoraVideoClip::Pause()
{
    std::lock_guard lock(m_mutex);
    m_timer.Pause();
}

void TheoraVideoClip::Restart()
{
    SeekToFrame(0);
}

void TheoraVideoClip::SeekToFrame(int frame)
{
    {
        std::lock_guard lock(m_mutex);
        frame = std::clamp(frame, 0, std::max(0, m_frameCount - 1));
        SeekLocked(frame, FrameTime(frame));
    }
    Wake();
}

void TheoraVideoClip::SeekLocked(int frame, double time)
{
    DropReadyLocked();
    m_seekPending = true;
    m_seekTarget = frame;
    m_rewindPending = false;
    m_decoderEnded = false;
    m_decoderIteration = 0;
    m_iteration = 0;
    m_timer.Seek(time);
    m_generation.fetch_add(1, std::memory_order_relaxed);
}

void TheoraVideoClip::SetAutoRestart(bool autoRestart)
{
    {
        std::lock_guard lock(m_mutex);
        if (autoRestart == m_autoRestart)
            return;
        m_autoRestart = autoRestart;
        if (!autoRestart) {
            if (m_decoderIteration > m_iteration) {
                // The decoder already runs the next pass: forget it, this pass is the last.
                while (m_readyCount > 0) {
                    Frame* last = m_ready[static_cast<size_t>((m_readyHead + m_readyCount - 1) % m_ready.size())];
                    if (last->m_iteration <= m_iteration)
                        break;
                    last->m_state = Frame::State::Free;
                    --m_readyCount;
                }
                m_generation.fetch_add(1, std::memory_order_relaxed);
                m_decoderIteration = m_iteration;
                m_decoderEnded = true;
                m_rewindPending = false;
            }
        } else if (m_decoderEnded) {
            m_decoderEnded = false;
            m_rewindPending = true;
            m_decoderIteration = m_iteration + 1;
        }
    }
    Wake();
}

bool TheoraVideoClip::IsDueLocked(const Frame& frame) const
{
    if (frame.m_iteration != m_iteration)
        return frame.m_iteration < m_iteration;
    return frame.m_time <= m_timer.GetTime() + kTimeEpsilon;
}

bool TheoraVideoClip::IsLateLocked(int frame, int iteration) const
{
    if (iteration != m_iteration)
        return iteration < m_iteration;
    // Late when the frame after it is due already; the last frame is never late.
    return frame + 1 < m_frameCount && FrameTime(frame + 1) <= m_timer.GetTime() + kTimeEpsilon;
}

TheoraVideoFrame* TheoraVideoClip::GetNextFrame()
{
    Frame* out = nullptr;
    bool dropped = false;
    {
        std::lock_guard lock(m_mutex);
        int due = 0;
        for (int i = 0; i < m_readyCount; ++i) {
            if (!IsDueLocked(*m_ready[static_cast<size_t>((m_readyHead + i) % m_ready.size())]))
                break;
            due = i + 1;
        }
        if (due == 0)
            return nullptr;
        for (int i = 0; i + 1 < due; ++i) {
            PopReadyLocked()->m_state = Frame::State::Free;
            dropped = true;
        }
        out = PopReadyLocked();
        out->m_state = Frame::State::InUse;
    }
    if (dropped)
        Wake();
    return out;
}

void TheoraVideoClip::ReleaseFrame(TheoraVideoFrame* frame)
{
    {
        std::lock_guard lock(m_mutex);
        if (!frame || frame < m_frames.data() || frame >= m_frames.data() + m_frames.size()
            || frame->m_state != Frame::State::InUse)
            return;
        frame->m_state = Frame::State::Free;
    }
    Wake();
}

TheoraVideoClip::Frame* TheoraVideoClip::FreeFrameLocked()
{
    for (Frame& f : m_frames)
        if (f.m_state == Frame::State::Free)
            return &f;
    return nullptr;
}

void TheoraVideoClip::PushReadyLocked(Frame* frame)
{
    m_ready[static_cast<size_t>((m_readyHead + m_readyCount) % m_ready.size())] = frame;
    ++m_readyCount;
    frame->m_state = Frame::State::Ready;
}

TheoraVideoClip::Frame* TheoraVideoClip::PopReadyLocked()
{
    Frame* f = m_ready[static_cast<size_t>(m_readyHead)];
    m_readyHead = (m_readyHead + 1) % static_cast<int>(m_ready.size());
    --m_readyCount;
    return f;
}

void TheoraVideoClip::DropReadyLocked()
{
    while (m_readyCount > 0)
        PopReadyLocked()->m_state = Frame::State::Free;
}

bool TheoraVideoClip::WantsWorkLocked() const
{
    if (m_seekPending || m_rewindPending)
        return true;
    if (m_decoderEnded)
        return false;
    for (const Frame& f : m_frames)
        if (f.m_state == Frame::State::Free)
            return true;
    return false;
}

void TheoraVideoClip::DecodeStep()
{
    Frame* slot = nullptr;
    bool seek = false;
    bool rewind = false;
    int target = 0;
    uint32_t generation = 0;
    int iteration = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_seekPending) {
            seek = true;
            target = m_seekTarget;
            m_seekPending = false;
            m_lastDecoded = -1;
        } else if (m_rewindPending) {
            rewind = true;
            m_rewindPending = false;
            m_lastDecoded = -1;
        } else if (m_decoderEnded) {
            return;
        }
        slot = FreeFrameLocked();
        if (slot)
            slot->m_state = Frame::State::Decoding;
        generation = m_generation.load(std::memory_order_relaxed);
        iteration = m_decoderIteration;
    }
    if (seek)
        m_stream->SeekToFrame(target);
    if (rewind)
        m_stream->Rewind();
    if (!slot)
        return;

    const int number = m_stream->DecodeNext(&m_generation, generation);
    std::unique_lock lock(m_mutex);
    if (number < 0 || m_generation.load(std::memory_order_relaxed) != generation) {
        slot->m_state = Frame::State::Free;
        if (number != TheoraStream::kEnd || m_generation.load(std::memory_order_relaxed) != generation)
            return;
        // End of the stream: the last frame seen tells the true length.
        if (m_lastDecoded >= 0)
            m_frameCount = m_lastDecoded + 1;
        if (m_autoRestart && m_lastDecoded >= 0) {
            m_stream->Rewind();
            m_lastDecoded = -1;
            ++m_decoderIteration;
        } else {
            m_decoderEnded = true; // also a looping clip that gave no frame at all
        }
        return;
    }
    m_lastDecoded = number;
    if (IsLateLocked(number, iteration)) {
        slot->m_state = Frame::State::Free;
        return;
    }
    lock.unlock();

    const int maskOffset = m_mode == TheoraOutputMode::BGRA ? m_stream->PictureWidth() - m_width : -1;
    ConvertYuvToBgra(m_stream->Picture(), m_width, m_height, maskOffset, slot->m_pixels, m_width * 4);

    lock.lock();
    if (m_generation.load(std::memory_order_relaxed) != generation) {
        slot->m_state = Frame::State::Free;
        return;
    }
    slot->m_number = number;
    slot->m_time = FrameTime(number);
    slot->m_iteration = iteration;
    PushReadyLocked(slot);
}

void TheoraVideoClip::Wake()
{
    m_manager.NotifyWork();
}

} // namespace plat
