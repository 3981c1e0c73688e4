#include "platform/video/TheoraThread.h"

#include <system_error>

namespace plat {

TheoraThread::~TheoraThread()
{
    Join();
}

bool TheoraThread::Start()
{
    if (m_thread.joinable())
        return false;
    // Set before the thread exists, so a Join that comes before the body starts still stops it.
    m_running.store(true, std::memory_order_release);
    try {
        m_thread = std::thread([this] { Execute(); });
    } catch (const std::system_error&) {
        m_running.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void TheoraThread::Join()
{
    m_running.store(false, std::memory_order_release);
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach(); // the body joining itself: it ends when it returns
        return;
    }
    m_thread.join();
}

} // namespace plat
