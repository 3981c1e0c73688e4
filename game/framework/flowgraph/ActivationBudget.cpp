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
    if (budget.m_open++ > 0)
        return;
    budget.m_triggerUsed = 0;
    budget.m_triggerRequests = 0;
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
    if (!budget.m_triggerSpent) {
        if (budget.m_triggerUsed >= kPerTrigger)
            budget.Spend(budget.m_triggerReported, kPerTrigger, "activations", kTriggerRest);
        else if (budget.m_frameUsed >= kPerFrame)
            budget.Spend(budget.m_frameReported, kPerFrame, "activations", kFrameRest);
    }
    if (budget.m_triggerSpent)
        return false;
    ++budget.m_triggerUsed;
    ++budget.m_frameUsed;
    return true;
}

bool ActivationBudget::TakeRequest()
{
    ActivationBudget& budget = Instance();
    if (!budget.m_triggerSpent) {
        if (budget.m_triggerRequests >= kRequestsPerTrigger)
            budget.Spend(budget.m_triggerRequestsReported, kRequestsPerTrigger, "value requests", kTriggerRest);
        else if (budget.m_frameRequests >= kRequestsPerFrame)
            budget.Spend(budget.m_frameRequestsReported, kRequestsPerFrame, "value requests", kFrameRest);
    }
    if (budget.m_triggerSpent)
        return false;
    ++budget.m_triggerRequests;
    ++budget.m_frameRequests;
    return true;
}

bool ActivationBudget::Spent()
{
    return Instance().m_triggerSpent;
}

void ActivationBudget::Spend(bool& reported, int bound, const char* what, const char* rest)
{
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
    budget.m_frameUsed = 0;
    budget.m_frameReported = false;
    budget.m_triggerReported = false;
    budget.m_frameRequests = 0;
    budget.m_frameRequestsReported = false;
    budget.m_triggerRequestsReported = false;
    budget.m_depthReported = false;
}
