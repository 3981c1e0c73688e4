#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

#include <memory>
#include <string>

namespace Main::Common {
class Group;
}

// The flowgraph a scene owns: a root group loaded from the scene's flowgraph file and driven
// as a scene object (start, update, events; deleted with the scene's objects).
class Graph : public iSceneObject {
public:
    Graph();
    ~Graph() override;

    bool Init(const tinyxml2::XMLElement*, int, int) override { return true; }
    // Activates the root group's Start node.
    void Start() override;
    void Update() override;
    bool OnEvent(int eventId, void* data, int param) override;
    // Loads the file once; a missing or broken file leaves an empty root group (reported).
    virtual void Load(const std::string& path);

    Main::Common::Group* GetRoot() const { return m_root.get(); }

private:
    std::unique_ptr<Main::Common::Group> m_root;
};
