/*
 * Stores a node's inputs as named texts in a scene's record of the current player profile and
 * reads them back through outputs. Activate settles the scene and writes each input's value under
 * the input's name; GetValue looks an output's name up in the record of that scene. The record
 * holds its pairs in a single string, so reads and writes both parse it into m_map first, and a
 * write then puts the string together again.
 */
#include "game/framework/flowgraph/components/ExtraInfo.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

namespace vuzu::Components {

namespace {

// These names belong to the node's own ports and are therefore never used as keys.
bool IsReservedName(std::string_view name)
{
    return FlowEqualsNoCase(name, "Sync") || FlowEqualsNoCase(name, "sceneID");
}

// Null without a current profile.
cSceneRecord* SceneRecord(int scene)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    return profile ? &profile->GetSceneRecord(scene) : nullptr;
}

} // namespace

ExtraInfo::ExtraInfo()
    : INode("ExtraInfo")
{
}

void ExtraInfo::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

int ExtraInfo::ResolveScene()
{
    const Value* scene = INode::GetValue("sceneID");
    return scene ? scene->AsInt() : CurrentSceneNumber();
}

void ExtraInfo::Activate()
{
    // Remembered for GetValue, so later reads stay with the scene written here even if the current
    // scene changes.
    m_scene = ResolveScene();
    for (std::size_t i = 0; i < GetInputs().size(); ++i) {
        const std::string& name = GetInputs()[i]->GetName();
        if (name.empty() || IsReservedName(name))
            continue;
        // Asks the base class on purpose: the override would answer a name that is also an output
        // from the record instead of from the input.
        const Value* value = INode::GetValue(name);
        cSceneRecord* record = value ? SceneRecord(m_scene) : nullptr;
        if (!record)
            continue;
        const std::string text = value->AsString();
        // The stored pairs are read before each change, so that entries under other names are
        // written back with it.
        ReadExtraInfo(record->extrainfo, m_map);
        // An empty value would be written as "key:;", which the reader takes for the start of
        // the next pair; it removes the entry instead.
        if (text.empty())
            m_map.erase(name);
        else
            m_map[name] = text;
        record->extrainfo = WriteExtraInfo(m_map);
    }
    FirePort(m_sync);
}

Value* ExtraInfo::GetValue(std::string_view name)
{
    if (IsReservedName(name))
        return nullptr;
    // Only output names are looked up in the record; other names are left to INode.
    if (!FindOutput(name))
        return INode::GetValue(name);
    // Asked before any activation: the scene an activation would work on now.
    const cSceneRecord* record = SceneRecord(m_scene >= 0 ? m_scene : ResolveScene());
    if (!record)
        return nullptr;
    ReadExtraInfo(record->extrainfo, m_map);
    const auto found = m_map.find(std::string(name));
    if (found == m_map.end())
        return nullptr;
    // One m_answer serves all outputs, so the next successful lookup overwrites this text.
    m_answer.Set(found->second);
    return &m_answer;
}

} // namespace vuzu::Components
