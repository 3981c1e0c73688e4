#pragma once

namespace tinyxml2 {
class XMLElement;
}
class iEvalProgress;

// One "eval" element of a scene file: a test of one state bit of a scene record, or of the
// found and used lists for an inventory object. An empty condition always holds.
class cEvalCondition {
public:
    enum eItemTest { kFound = 0, kUsed = 1, kFoundNotUsed = 2 };

    // Fills the condition from the element's attributes; defaultScene is the scene being loaded.
    void Read(const tinyxml2::XMLElement* element, int defaultScene);
    // Against the current player's progress. With apply, a bit condition also sets or clears
    // its bit (after reading it).
    bool Test(bool apply) const;
    bool Test(bool apply, iEvalProgress* progress) const;
    // Sets or clears the bit of a bit condition as a successful test with apply would.
    void Apply(iEvalProgress* progress) const;

    int sceneId = -1;
    int equals = 1;
    int bitId = -1;
    bool trueBit = false;
    bool falseBit = false;
    int invGuid = -1;
    int foundUsedOrHave = kFound;
};
