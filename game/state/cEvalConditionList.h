#pragma once
#include "game/state/cEvalCondition.h"

#include <vector>

// All conditions of one element or action; holds when every one of them holds.
class cEvalConditionList {
public:
    // Appends one condition per "eval" child element, in document order.
    void Read(const tinyxml2::XMLElement* element, int defaultScene);
    void AddBitCondition(int sceneId, int bitId, bool equals, bool trueBit, bool falseBit);
    // True for an empty list and when every condition holds; stops at the first failing one.
    // With apply, the bits change only when the whole list holds, in list order.
    bool TestAll(bool apply);
    bool TestAll(bool apply, iEvalProgress* progress);

    const std::vector<cEvalCondition>& GetConditions() const { return m_conditions; }
    bool IsEmpty() const { return m_conditions.empty(); }
    void Clear() { m_conditions.clear(); }

private:
    std::vector<cEvalCondition> m_conditions;
};
