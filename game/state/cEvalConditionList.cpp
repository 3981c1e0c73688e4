#include "game/state/cEvalConditionList.h"

#include "game/state/iEvalProgress.h"

#include <tinyxml2.h>

void cEvalConditionList::Read(const tinyxml2::XMLElement* element, int defaultScene)
{
    if (!element)
        return;
    for (auto* eval = element->FirstChildElement("eval"); eval; eval = eval->NextSiblingElement("eval")) {
        m_conditions.emplace_back();
        m_conditions.back().Read(eval, defaultScene);
    }
}

void cEvalConditionList::AddBitCondition(int sceneId, int bitId, bool equals, bool trueBit, bool falseBit)
{
    cEvalCondition condition;
    condition.sceneId = sceneId;
    condition.bitId = bitId;
    condition.equals = equals ? 1 : 0;
    condition.trueBit = trueBit;
    condition.falseBit = falseBit;
    m_conditions.push_back(condition);
}

bool cEvalConditionList::TestAll(bool apply)
{
    return TestAll(apply, iEvalProgress::Current());
}

bool cEvalConditionList::TestAll(bool apply, iEvalProgress* progress)
{
    // Every condition is tested before any bit changes: a list that fails leaves the
    // progress as it was, so a dialogue that did not play is not marked as played.
    for (const auto& condition : m_conditions)
        if (!condition.Test(false, progress))
            return false;
    if (apply)
        for (const auto& condition : m_conditions)
            condition.Apply(progress);
    return true;
}
