#pragma once
#include "FlowgraphTestSupport.h"
#include "framework/SceneTestSupport.h"
#include "game/framework/flowgraph/Graph.h"
#include "game/framework/flowgraph/common/Group.h"
#include "game/framework/flowgraph/sceneGraphFactory.h"

#include <memory>
#include <string>

namespace nodetest {

// A framework scene (number 15, group 135900, folder "data/Scene15/", parents 2) whose scene
// file holds the given layer body and a flowgraph made of the given nodes and links. Every
// posted event is recorded (guimgr::Events()) and then handed to the scene as the cartridge
// manager would.
class SceneNodesTest : public scenetest::SceneTest {
protected:
    static constexpr int kGroup = 135900;

    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        InstallFlowgraphFactory();
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (m_scene)
                m_scene->HandleEvent(id, data, param);
        };
    }
    void TearDown() override
    {
        guimgr::OnEvent() = nullptr;
        m_scene.reset();
        scenetest::SceneTest::TearDown();
    }

    // Loads the scene (it becomes the current scene); with start, also starts it, which
    // activates the graph's Start node.
    scenetest::TestScene& LoadScene(const std::string& layer, const std::string& nodes,
                                    const std::string& links = "", bool start = true)
    {
        Write("data/Scene15/scene.mis", "<scene><layers><layer>" + layer +
                                            "</layer></layers><flowgraph src=\"flow.xml\"/></scene>");
        Write("data/Scene15/flow.xml", "<flowgraph><node><nodes>" + nodes + "</nodes><links>" + links +
                                           "</links></node></flowgraph>");
        m_scene = std::make_unique<scenetest::TestScene>();
        m_scene->Init();
        if (start)
            m_scene->Start();
        return *m_scene;
    }

    // A node of the graph's root group by guid; null when there is none.
    INode* N(const std::string& guid) const
    {
        auto* graph = m_scene ? dynamic_cast<Graph*>(m_scene->GetGraph()) : nullptr;
        return graph && graph->GetRoot() ? graph->GetRoot()->FindChild(guid) : nullptr;
    }
    iGUIComponent* C(int id) { return Gui().FindGroup(kGroup)->GetComponent(id); }

    // One frame: the scene (and its graph) updates, then the GUI and the event queue do.
    void Frame(double seconds)
    {
        if (m_scene)
            m_scene->Update();
        Step(seconds);
    }

    std::unique_ptr<scenetest::TestScene> m_scene;
};

// A sprite of the scene file: a window of w x h scene pixels at scene pixel (x, y).
inline std::string Sprite(int guid, int x, int y, int w = 100, int h = 50)
{
    return "<hotlink guid=\"" + std::to_string(guid) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y) + "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"/>";
}

} // namespace nodetest
