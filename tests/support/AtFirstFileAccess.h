#pragma once
// Starts something on another thread at the first open or read of a data file while it lives:
// what another thread of the game may do while a call waits on the disk (tests only). The file
// work goes on once the action is done, or, asked, once the action opens or reads a file itself
// (an action that reads the very file being read waits for its reader); the action is waited
// for when this goes.
#include "platform/os/DataFile.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace testsupport {

class AtFirstFileAccess {
public:
    enum class eHold { kUntilDone, kUntilItsFileWork };

    explicit AtFirstFileAccess(std::function<void()> action, eHold hold = eHold::kUntilDone)
        : m_action(std::move(action))
        , m_hold(hold)
    {
        Current() = this;
        m_previous = plat::SetDataFileAccessWatch(&OnAccess);
    }
    ~AtFirstFileAccess()
    {
        if (m_thread.joinable())
            m_thread.join();
        plat::SetDataFileAccessWatch(m_previous);
        Current() = nullptr;
    }
    AtFirstFileAccess(const AtFirstFileAccess&) = delete;
    AtFirstFileAccess& operator=(const AtFirstFileAccess&) = delete;

    // The action was started: a file was opened or read meanwhile.
    bool Started() const { return m_thread.joinable(); }

private:
    static AtFirstFileAccess*& Current()
    {
        static AtFirstFileAccess* current = nullptr;
        return current;
    }

    static bool& OnActionThread()
    {
        thread_local bool acting = false;
        return acting;
    }

    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_releasedChanged.notify_all();
    }

    static void OnAccess()
    {
        AtFirstFileAccess* self = Current();
        if (!self)
            return;
        if (OnActionThread()) {
            if (self->m_hold == eHold::kUntilItsFileWork)
                self->Release();
            return;
        }
        {
            std::lock_guard lock(self->m_mutex);
            if (self->m_started)
                return;
            self->m_started = true;
        }
        self->m_thread = std::thread([self] {
            OnActionThread() = true;
            self->m_action();
            self->Release();
        });
        std::unique_lock lock(self->m_mutex);
        self->m_releasedChanged.wait(lock, [self] { return self->m_released; });
    }

    std::function<void()> m_action;
    eHold m_hold;
    plat::DataFileAccessWatch m_previous = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_releasedChanged;
    bool m_started = false;
    bool m_released = false;
};

} // namespace testsupport
