/*
 * Loads a flowgraph file into a root group and passes start, update and events on to it. Load
 * creates that root; until then Start and Update do nothing and OnEvent answers false.
 */
#include "game/framework/flowgraph/Graph.h"

#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/common/Group.h"
#include "game/state/xmlDataFile.h"
#include "platform/os/DataPath.h"

#include <tinyxml2.h>

Graph::Graph() = default;

// Defined here, where Group is a complete type, because the unique_ptr member must be able to
// delete it.
Graph::~Graph() = default;

void Graph::Start()
{
    if (m_root)
        m_root->Activate();
}

void Graph::Update()
{
    if (m_root)
        m_root->Update();
}

bool Graph::OnEvent(int eventId, void* data, int param)
{
    return m_root ? m_root->OnEvent(eventId, data, param) : false;
}

void Graph::Load(const std::string& path)
{
    // Made before the file is read, so each early return below still leaves a root. An earlier
    // root is deleted here.
    m_root = std::make_unique<Main::Common::Group>();
    m_root->SetOwnerScene(GetOwnerScene());
    m_root->Attach(this, nullptr);

    std::optional<std::string> resolved = plat::ResolveDataPath(path);
    tinyxml2::XMLDocument document;
    const eXmlFileLoad loaded = resolved ? LoadXmlDataFile(document, *resolved) : eXmlFileLoad::kNoFile;
    if (loaded == eXmlFileLoad::kNoFile) {
        ReportErrorLine("Graph", __LINE__);
        return;
    }
    if (loaded != eXmlFileLoad::kLoaded) {
        ReportErrorLine("Graph", __LINE__);
        return;
    }
    const tinyxml2::XMLElement* flowgraph = document.RootElement();
    // The comparison is exact, so case counts.
    if (!flowgraph || std::string_view(flowgraph->Name()) != "flowgraph") {
        ReportErrorLine("Graph", __LINE__);
        return;
    }
    m_root->LoadChildren(flowgraph->FirstChildElement("node"));
}
