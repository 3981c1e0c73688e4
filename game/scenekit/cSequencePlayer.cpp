/*
 * Runs steps in turn and turns the delay each one answers into the next EVT_SEQUENCE_STEP. Advance
 * drives the loop, RunOne runs a step or decides what follows the last one, and a nested
 * Advance(0) only raises m_again, so zero-delay steps loop rather than recurse.
 */
#include "game/scenekit/cSequencePlayer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"

#include <iterator>

cSequencePlayer::cSequencePlayer(bool loop, int repeatCount)
    : m_loop(loop)
    , m_current(m_steps.end())
    , m_repeatCount(repeatCount)
{
}

void cSequencePlayer::AddStep(const cSequenceStep& step)
{
    m_steps.push_back(step);
    ++m_stepCount;
    if (m_current == m_steps.end())
        m_current = std::prev(m_steps.end());
}

void cSequencePlayer::SetStepArgs(int arg1, int arg2, int index)
{
    if (index < 0 || index >= m_stepCount)
        return;
    auto it = std::next(m_steps.begin(), index);
    it->arg1 = arg1;
    it->arg2 = arg2;
}

void cSequencePlayer::Rewind()
{
    m_pass = 1;
    m_index = 0;
    m_current = m_steps.begin();
}

bool cSequencePlayer::RunOne(float& delay)
{
    if (m_index < m_stepCount && m_current != m_steps.end()) {
        const cSequenceStep& step = *m_current;
        delay = step.function ? step.function(step.arg1, step.arg2) : 0.0f;
        if (std::next(m_current) != m_steps.end())
            ++m_current;
        ++m_index;
        return true;
    }
    if (!m_loop)
        return false;
    // With m_repeatCount 2, the end of pass 1 raises m_pass to 2, and the end of pass 2 stops
    // here, rewound for another start.
    if (m_repeatCount == m_pass) {
        Rewind();
        return false;
    }
    if (m_repeatCount != -1)
        ++m_pass;
    m_index = 0;
    m_current = m_steps.begin();
    delay = 0.0f;
    // False posts nothing, which leaves the player on its first step until Advance is called
    // again.
    return m_restart;
}

void cSequencePlayer::Advance(float delay)
{
    cEventQueue& queue = cEventQueue::Instance();
    if (delay != 0.0f) {
        queue.Post(EVT_SEQUENCE_STEP, this, -1, delay);
        return;
    }
    if (m_running) {
        // Called back from our own zero-delay post: the loop below runs the step.
        m_again = true;
        return;
    }
    m_running = true;
    int budget = kMaxImmediateSteps;
    bool again = true;
    while (again) {
        again = false;
        if (budget-- <= 0) {
            queue.PostAfterFrames(EVT_SEQUENCE_STEP, this, -1, 1);
            break;
        }
        float next = 0.0f;
        if (!RunOne(next))
            break;
        // Drops a request raised by the step itself, so only the zero-delay post below keeps the
        // loop going.
        m_again = false;
        queue.Post(EVT_SEQUENCE_STEP, this, -1, next);
        again = m_again;
        m_again = false;
    }
    m_running = false;
}
