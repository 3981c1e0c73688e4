#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

#include <map>

namespace scenekit_test {

// A scene object that counts the events it is offered and takes none.
class ProbeObject : public iSceneObject {
public:
    bool OnEvent(int eventId, void*, int) override
    {
        ++seen[eventId];
        return false;
    }
    std::map<int, int> seen;
};

} // namespace scenekit_test
