/*
 * Reads one condition from XML and tests it against a player's progress, either as a state bit of
 * a scene record or as an inventory lookup. Read picks the kind by the attribute present, and Test
 * picks it again from bitId, where -1 means an inventory or empty condition. Apply writes the bit,
 * called from Test or directly by a list that has tested all its conditions first.
 */
#include "game/state/cEvalCondition.h"

#include "Engine/dev/core/utils.h"
#include "game/state/iEvalProgress.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

void cEvalCondition::Read(const tinyxml2::XMLElement* element, int defaultScene)
{
    *this = cEvalCondition{};
    if (!element)
        return;
    if (element->Attribute("bitId")) {
        sceneId = ParseIntAttribute(element->Attribute("sceneId"), defaultScene);
        equals = ParseBoolAttribute(element->Attribute("equals"), true) ? 1 : 0;
        bitId = ParseIntAttribute(element->Attribute("bitId"), -1);
        // A condition sets or clears its bit, never both.
        if (element->Attribute("trueBit"))
            trueBit = ParseBoolAttribute(element->Attribute("trueBit"), true);
        else if (element->Attribute("falseBit"))
            falseBit = ParseBoolAttribute(element->Attribute("falseBit"), true);
    } else if (element->Attribute("invGuid")) {
        invGuid = ParseIntAttribute(element->Attribute("invGuid"), -1);
        foundUsedOrHave = ParseIntAttribute(element->Attribute("foundUsedOrHave"), kFound);
    }
}

bool cEvalCondition::Test(bool apply) const
{
    return Test(apply, iEvalProgress::Current());
}

bool cEvalCondition::Test(bool apply, iEvalProgress* progress) const
{
    if (bitId == -1) {
        if (invGuid == -1)
            return true;
        if (!progress)
            return false;
        switch (foundUsedOrHave) {
        case kUsed:
            return progress->IsItemUsed(invGuid);
        case kFoundNotUsed:
            return progress->IsItemFound(invGuid) && !progress->IsItemUsed(invGuid);
        default:
            return progress->IsItemFound(invGuid);
        }
    }
    // Unlike the empty condition, a bit condition whose record cannot be looked up fails.
    if (sceneId == -1 || !progress)
        return false;
    int* bits = progress->GetSceneStateBits(sceneId);
    if (!bits)
        return false;
    // Read before Apply so the result reflects the old bit: with equals 1, trueBit set and the bit
    // clear, this call returns false but leaves the bit set, and the next one returns true.
    int before = getBit(*bits, bitId);
    if (apply)
        Apply(progress);
    return before == equals;
}

void cEvalCondition::Apply(iEvalProgress* progress) const
{
    if (bitId == -1 || sceneId == -1 || !progress || (!trueBit && !falseBit))
        return;
    int* bits = progress->GetSceneStateBits(sceneId);
    if (!bits)
        return;
    if (trueBit)
        setBit(*bits, bitId, true);
    else
        setBit(*bits, bitId, false);
}
