/*
 * Counts flowgraph work in the open trigger and in the frame, and refuses more once either count
 * reaches its bound. Nested triggers share the counts of the outermost one. Activations and value
 * requests are counted apart but share one spent flag, so running out of either stops both.
 * EndFrame has to run between frames, or the frame counts stay full.
 */
#include "game/framework/flowgraph/ActivationBudget.h"

#include "Engine/dev/core/cLogger.h"

#include <string>

namespace {

constexpr const char* kDroppedLabel = "Flowgraph work dropped";
constexpr const char* kTriggerRest = "in one trigger, the rest of it dropped";
constexpr const char* kFrameRest = "in this frame, the rest dropped until the next frame";

} // namespace

ActivationBudget& ActivationBudget::Instance()
{
    static ActivationBudget budget;
    return budget;
}

void ActivationBudget::Open()
{
    ActivationBudget& budget = Instance();
    // The outermost call sees 0 and resets; a nested one sees 1 or more and keeps the running
    // counts.
    if (budget.m_open++ > 0)
        return;
    budget.m_activations.trigger = 0;
    budget.m_requests.trigger = 0;
    budget.m_triggerSpent = false;
}

void ActivationBudget::Close()
{
    ActivationBudget& budget = Instance();
    if (budget.m_open > 0)
        --budget.m_open;
}

bool ActivationBudget::Take()
{
    ActivationBudget& budget = Instance();
    return budget.TakeOne(budget.m_activations, kPerTrigger, kPerFrame, "activations");
}

bool ActivationBudget::TakeRequest()
{
    ActivationBudget& budget = Instance();
    return budget.TakeOne(budget.m_requests, kRequestsPerTrigger, kRequestsPerFrame, "value requests");
}

bool ActivationBudget::TakeOne(sCount& count, int perTrigger, int perFrame, const char* what)
{
    if (!m_triggerSpent) {
        // With a bound of 10000, the 10000th call finds 9999 and passes, and the 10001st finds
        // 10000 and is refused.
        if (count.trigger >= perTrigger)
            Spend(count.triggerReported, perTrigger, what, kTriggerRest);
        else if (count.frame >= perFrame)
            Spend(count.frameReported, perFrame, what, kFrameRest);
    }
    if (m_triggerSpent)
        return false;
    ++count.trigger;
    ++count.frame;
    return true;
}

bool ActivationBudget::Spent()
{
    return Instance().m_triggerSpent;
}

void ActivationBudget::Spend(bool& reported, int bound, const char* what, const char* rest)
{
    // Set before the report check, so the work stops even when this frame's line is already
    // written.
    m_triggerSpent = true;
    if (reported)
        return;
    reported = true;
    GetLogger().LogText(kDroppedLabel,
                        ("more than " + std::to_string(bound) + " " + what + " " + rest).c_str());
}

bool ActivationBudget::TakeDepthReport()
{
    ActivationBudget& budget = Instance();
    if (budget.m_depthReported)
        return false;
    budget.m_depthReported = true;
    return true;
}

void ActivationBudget::EndFrame()
{
    ActivationBudget& budget = Instance();
    // The trigger counts and the spent flag are left for the next outermost Open to reset.
    for (sCount* count : {&budget.m_activations, &budget.m_requests}) {
        count->frame = 0;
        count->frameReported = false;
        count->triggerReported = false;
    }
    budget.m_depthReported = false;
}
