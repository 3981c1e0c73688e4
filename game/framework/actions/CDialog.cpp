#include "game/framework/actions/CDialog.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/getOggFileDuration.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/iScene.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DataPath.h"

#include <tinyxml2.h>

namespace Actions {

namespace {
iDialoguePlayer*& Player()
{
    static iDialoguePlayer* player = nullptr;
    return player;
}
} // namespace

void SetDialoguePlayer(iDialoguePlayer* player)
{
    Player() = player;
}

iDialoguePlayer* GetDialoguePlayer()
{
    return Player();
}

CDialog::~CDialog()
{
    if (m_loadedAudio && cSoundEngine::Instance().IsLoaded(m_audioId))
        cSoundEngine::Instance().UnloadSound(m_audioId);
}

void CDialog::Load(const tinyxml2::XMLElement* element)
{
    IAction::Load(element);
    m_time = 0.0f;
    const iScene* scene = GetCurrentScene();
    const int sceneNumber = scene ? scene->GetSceneNumber() : -1;
    m_sceneGuid = AttrInt(element, "sceneGuid", CurrentSceneGuid());
    m_conditions.Clear();
    m_conditions.Read(element, sceneNumber);
    const int bitScene = AttrInt(element, "bitSceneId", sceneNumber);
    if (HasAttr(element, "bit")) {
        m_conditions.AddBitCondition(bitScene, AttrInt(element, "bit", 0), false, AttrBool(element, "trueBit", true),
                                     false);
        if (HasAttr(element, "andNotBit"))
            m_conditions.AddBitCondition(bitScene, AttrInt(element, "andNotBit", 0), true, false, false);
    }
    m_dialogId = AttrInt(element, "dialogId", 0);
    // A dialogue that cannot play in this visit loads nothing.
    if (!m_conditions.TestAll(false))
        return;

    const char* audio = element ? element->Attribute("audio") : nullptr;
    m_audioId = audio ? AttrInt(element, "audioId", m_dialogId) : -1;
    if (m_audioId != -1 && !cSoundEngine::Instance().IsLoaded(m_audioId)) {
        cSoundEngine& sound = cSoundEngine::Instance();
        const std::string path = CurrentScenePath(audio);
        const std::optional<std::string> resolved = plat::ResolveDataPath(path);
        const std::wstring wide = Utf8ToWideString(resolved ? *resolved : path);
        m_loadedAudio = sound.LoadSound(wide.c_str(), m_audioId, true) || sound.IsLoaded(m_audioId);
        m_time = sound.GetSoundDuration(m_audioId);
        if (m_time == -1.0f)
            m_time = getOggFileDuration(wide.c_str());
        if (m_time < 0.0f)
            m_time = 0.0f;
    }
    if (element && element->Attribute("video")) {
        // The talking video window comes with the dialogue video; until then the dialogue
        // plays with its voice alone.
        ReportErrorLine("CDialog", element->GetLineNum());
    }
    if (iDialoguePlayer* player = Player())
        player->Bind(m_dialogId, m_sceneGuid, nullptr, nullptr);
}

void CDialog::Play()
{
    if (!m_conditions.TestAll(true)) {
        Finish();
        return;
    }
    if (iDialoguePlayer* player = Player())
        player->Play(m_dialogId);
    // Running first: a voice of length 0 ends the dialog at once instead of never.
    BeginRun(EVT_ACTION_DIALOG);
    PostPrivate(EVT_ACTION_DIALOG, m_time);
}

bool CDialog::OnEvent(int eventId, void* data, int)
{
    if (!m_running || !IsOwnEvent(EVT_ACTION_DIALOG, eventId, data))
        return false;
    Finish();
    return true;
}

void CDialog::Cancel()
{
    if (iDialoguePlayer* player = Player())
        player->Finish(m_dialogId);
    CancelPrivate(EVT_ACTION_DIALOG);
    Finish();
}

} // namespace Actions
