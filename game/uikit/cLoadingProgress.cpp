/*
 * Keeps the step count and tells the listener about it; work and tasks go to the worker, or run on
 * the spot without one.
 */
#include "game/uikit/cLoadingProgress.h"

void cLoadingProgress::Set(int steps)
{
    // Stored before the call, so a listener that asks Get() already sees the new count.
    m_steps.store(steps, std::memory_order_release);
    if (m_listener)
        m_listener(m_context, steps);
}

void cLoadingProgress::KeepAlive()
{
    if (m_listener)
        m_listener(m_context, Get());
}

void cLoadingProgress::SetListener(Listener listener, void* context)
{
    m_listener = listener;
    m_context = context;
}

void cLoadingProgress::RunOffThread(const std::function<void()>& work)
{
    if (m_worker)
        m_worker->RunOffThread(work);
    else if (work)
        work();
}

void cLoadingProgress::PostToMainThread(std::function<void()> task)
{
    if (m_worker)
        m_worker->PostToMainThread(std::move(task));
    else if (task)
        task();
}
