/*
 * Runs a particle emitter as an action. Load takes the emitter from a description file, built
 * through the scene, or from an existing component. Play starts it and may schedule a private
 * event, which ends the run through Cancel, so a timed end and an early one take the same path.
 */
#include "game/framework/actions/CEmit.h"

#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/iScene.h"
#include "game/state/xmlDataFile.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace Actions {

void CEmit::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = AttrFloat(element, "time", -1.0f);
    m_emitter = nullptr;
    const char* file = element ? element->Attribute("file") : nullptr;
    iGUIComponent* component = nullptr;
    if (file) {
        iScene* scene = GetCurrentScene();
        const std::optional<std::string> resolved = ResolveDataFilePath(CurrentScenePath(file), "CEmit", __LINE__);
        tinyxml2::XMLDocument document;
        if (scene && resolved && LoadXmlDataFile(document, *resolved) == eXmlFileLoad::kLoaded) {
            const tinyxml2::XMLElement* description = document.FirstChildElement();
            // path picks an element inside the file; without it the root element is the
            // description. If none is found, no emitter is created.
            if (const char* path = element->Attribute("path"))
                description = FindXmlPath(description, path);
            if (description)
                component = scene->CreateEmitter(AttrInt(element, "sceneGuid", CurrentSceneGuid()), -1,
                                                 AttrInt(element, "spriteGuid", 0), description);
        }
    } else {
        component = FindTarget(element, true, 0);
    }
    m_emitter = component ? component->AsParticleEmitter() : nullptr;
    if (m_emitter && AttrBool(element, "generate", false)) {
        // Starts as if it had been running for a while.
        if (cEmitter* emitter = m_emitter->AsEmitter()) {
            emitter->SetRandomStartAge(true);
            // The random start age applies to these three emissions only and is switched off
            // afterwards, so later particles are not affected.
            for (int i = 0; i < 3; ++i)
                emitter->Emit();
            emitter->SetRandomStartAge(false);
        }
    }
}

void CEmit::Play()
{
    if (!m_emitter)
        return;
    BeginRun(EVT_ACTION_EMITTER);
    m_emitter->Start();
    // With -1 no timer is posted and the run lasts until Cancel; a time of 2.5 posts the event 2.5
    // seconds ahead.
    if (m_time != -1.0f)
        PostPrivate(EVT_ACTION_EMITTER, m_time);
}

bool CEmit::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_EMITTER, eventId, data))
        return false;
    // Finish alone would leave the emitter running, so the timer's end goes through Cancel, which
    // stops it first.
    Cancel();
    return true;
}

void CEmit::Cancel()
{
    if (!m_emitter)
        return;
    // Live particles die out on their own.
    m_emitter->Stop();
    CancelPrivate(EVT_ACTION_EMITTER);
    Finish();
}

} // namespace Actions
