/*
 * Hands pictures from the caller to worker threads through a bounded queue. Write adds a picture,
 * Run takes and saves it, and failed paths gather until TakeFailures or Finish collects them. One
 * mutex guards the queue, the counter, the stop flag and the failures.
 */
#include "game/app/playthrough/cCheckpointWriter.h"

#include "platform/gfx/CpuImage.h"
#include "platform/gfx/ImageEncoder.h"

#include <filesystem>
#include <utility>

cCheckpointWriter::~cCheckpointWriter()
{
    Finish();
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker cannot check the flag, miss the change and then sleep
        // through the notification.
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void cCheckpointWriter::Write(std::string path, int width, int height, std::vector<uint32_t> argb)
{
    std::unique_lock lock(m_mutex);
    if (m_threads.empty())
        for (int i = 0; i < kThreads; ++i)
            m_threads.emplace_back(&cCheckpointWriter::Run, this);
    // Blocks the caller while eight pictures wait. Those being saved are no longer in the queue,
    // so with two threads up to ten can be held at once.
    m_space.wait(lock, [this] { return m_waiting.size() < kMaxWaiting; });
    m_waiting.push_back({std::move(path), width, height, std::move(argb)});
    m_work.notify_one();
}

std::vector<std::string> cCheckpointWriter::TakeFailures()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_failed, {});
}

std::vector<std::string> cCheckpointWriter::Finish()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: a picture being saved has already left it, and only m_writing
    // still counts it.
    m_space.wait(lock, [this] { return m_waiting.empty() && m_writing == 0; });
    return std::exchange(m_failed, {});
}

void cCheckpointWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // stopping, and nothing left
        sPicture picture = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_writing;
        m_space.notify_all();
        // Saving runs without the lock, so the other worker and the caller can use the queue
        // meanwhile.
        lock.unlock();
        const bool saved = Save(picture);
        lock.lock();
        --m_writing;
        if (!saved)
            m_failed.push_back(picture.path);
        m_space.notify_all();
    }
}

bool cCheckpointWriter::Save(const sPicture& picture)
{
    plat::CpuImage image = plat::CpuImage::Make(picture.width, picture.height);
    // The alpha byte is forced to opaque: 0x00123456 becomes 0xFF123456.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.SetArgb(x, y, picture.argb[static_cast<size_t>(y) * picture.width + x] | 0xFF000000u);
    // An error here is not reported by itself; the result of writing the file decides.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(picture.path).parent_path(), ec);
    return plat::WritePngFile(image, picture.path);
}
