#include "game/uikit/cLoadingProgress.h"

void cLoadingProgress::Set(int steps)
{
    m_steps.store(steps, std::memory_order_release);
    if (m_listener)
        m_listener(m_context, steps);
}

void cLoadingProgress::SetListener(Listener listener, void* context)
{
    m_listener = listener;
    m_context = context;
}
