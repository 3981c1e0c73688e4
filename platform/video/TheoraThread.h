#pragma once
#include <atomic>
#include <thread>

namespace plat {

// A thread object whose body is the derived class's Execute, with a running flag that Start
// sets and Join clears; the body loops while IsRunning. std::thread alone gives neither the
// overridable body nor the flag the joiner clears. Derived classes call Join in their own
// destructor (the base's destructor joins too, but by then the derived part is gone).
class TheoraThread {
public:
    TheoraThread() = default;
    virtual ~TheoraThread();
    TheoraThread(const TheoraThread&) = delete;
    TheoraThread& operator=(const TheoraThread&) = delete;

    // Sets the running flag, then starts the thread. False when it already runs or the
    // system refuses a thread (the flag is then clear again).
    bool Start();
    // Clears the running flag and waits, without limit, for Execute to return.
    void Join();
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }

protected:
    virtual void Execute() = 0;

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace plat
