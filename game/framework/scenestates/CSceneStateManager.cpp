/*
 * Keeps a scene's presets and applies one by name. Load rebuilds the list from the XML, and Apply
 * searches it from the front.
 */
#include "game/framework/scenestates/CSceneStateManager.h"

#include "Engine/dev/core/cLogger.h"

#include <strings.h>
#include <tinyxml2.h>

void CSceneStateManager::Load(const tinyxml2::XMLElement* states)
{
    // Cleared before the null check, so loading a null element leaves no states.
    m_states.clear();
    if (!states)
        return;
    for (const tinyxml2::XMLElement* child = states->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // A state without a name can never be applied: report it and leave it out.
        if (!child->Attribute("name")) {
            ReportErrorLine("CSceneStateManager", 1);
            continue;
        }
        auto state = std::make_unique<CSceneState>();
        state->Load(child);
        m_states.push_back(std::move(state));
    }
}

void CSceneStateManager::Apply(int sceneGuid, const char* name)
{
    if (!name)
        return;
    for (auto& state : m_states) {
        // The first match ends the search: with "Open" and "OPEN" both in the file, only the
        // earlier one can be applied.
        if (strcasecmp(state->GetName().c_str(), name) == 0) {
            state->Apply(sceneGuid);
            return;
        }
    }
}
