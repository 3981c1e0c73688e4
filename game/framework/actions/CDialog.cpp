/*
 * Turns a dialog element into a timed line of speech with an optional voice and video. Load tests
 * the conditions and, if they hold, loads the media and binds the dialog id to the registered
 * dialogue player. Play tests the conditions again, starts the player and schedules a private
 * event after m_time; that event or Cancel ends the action. The dialogs share one player pointer,
 * which may be null, so each use checks it.
 */
#include "game/framework/actions/CDialog.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/getOggFileDuration.h"
#include "game/framework/actions/actionUtils.h"
#include "game/framework/dataFilePaths.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/dialogs/cDVideo.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/core/utils.h"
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

// Only the raw pointer is kept and no ownership is taken. The player must be replaced or set to
// null here before it is destroyed, since even the CDialog destructor may call it.
void SetDialoguePlayer(iDialoguePlayer* player)
{
    Player() = player;
}

iDialoguePlayer* GetDialoguePlayer()
{
    return Player();
}

CDialog::CDialog() = default;

CDialog::~CDialog()
{
    // A scene left mid-line releases its actions: the line goes with them.
    if (m_running)
        if (iDialoguePlayer* player = Player())
            player->Finish(m_dialogId);
    if (m_video)
        m_video->Release();
    // Only a voice this object loaded is unloaded, and IsLoaded covers the case that it has
    // already been unloaded elsewhere.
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
    // These attributes add to the conditions read above. andNotBit is looked at only when bit is
    // present, and both use the same bitScene.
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
    if (audio && !AcceptDataPath(CurrentScenePath(audio), "CDialog", __LINE__))
        audio = nullptr;
    // Here -1 means no voice. Without audioId the sound takes the dialog's id, so dialogId 40
    // loads its voice as sound 40.
    m_audioId = audio ? AttrInt(element, "audioId", m_dialogId) : -1;
    if (m_audioId != -1) {
        cSoundEngine& sound = cSoundEngine::Instance();
        const std::string path = CurrentScenePath(audio);
        const std::optional<std::string> resolved = plat::ResolveDataPath(path);
        const std::wstring wide = Utf8ToWideString(resolved ? *resolved : path);
        // A sound that is already loaded leaves m_loadedAudio untouched, so the destructor does
        // not unload a voice that belongs to someone else.
        if (!sound.IsLoaded(m_audioId))
            m_loadedAudio = sound.LoadSound(wide.c_str(), m_audioId, true) || sound.IsLoaded(m_audioId);
        // Timed by the voice even when someone else loaded it, so the dialog lasts as long
        // as what is said.
        m_time = sound.GetSoundDuration(m_audioId);
        // A duration of -1 falls back to the length read from the file, and a result that is still
        // negative becomes 0.
        if (m_time == -1.0f)
            m_time = getOggFileDuration(wide.c_str());
        if (m_time < 0.0f)
            m_time = 0.0f;
    }
    const char* videoFile = element ? element->Attribute("video") : nullptr;
    if (videoFile && !AcceptDataPath(CurrentScenePath(videoFile), "CDialog", __LINE__))
        videoFile = nullptr;
    iDialoguePlayer* player = Player();
    if (!videoFile) {
        if (player)
            player->Bind(m_dialogId, m_sceneGuid, nullptr, nullptr);
        return;
    }
    // The extension goes; a name too short to have one is kept whole.
    m_name = Utf8ToWideString(videoFile);
    if (m_name.size() > 4)
        m_name.resize(m_name.size() - 4);
    const int videoGuid = AttrInt(element, "videoGuid", m_dialogId);
    iScene* current = GetCurrentScene();
    const std::string path = CurrentScenePath(videoFile);
    const std::optional<std::string> resolved = plat::ResolveDataPath(path);
    const std::wstring file = Utf8ToWideString(resolved ? *resolved : path);
    const Vec2 position = AttrScenePoint(element, "x", "y");
    // On a repeated Load the earlier video is released before make_unique replaces it.
    if (m_video)
        m_video->Release();
    m_video = std::make_unique<cDVideo>();
    m_video->Init(current ? &current->GetTextures() : nullptr)
        .SetGroup(m_sceneGuid)
        .SetId(videoGuid)
        .SetFile(file.c_str())
        .SetPosition(position.x, position.y)
        .SetTextureName(m_name.c_str())
        .SetAlphaChannel(AttrBool(element, "alphaMap", false));
    m_video->Load();
    iGUIComponent* window = m_video->GetWindow();
    if (window) {
        const bool sized = HasAttr(element, "w") && HasAttr(element, "h");
        // w and h count only as a pair, while sx and sy each default to 1 and scale that size or
        // the window's own. A window 2 units wide with only sx = 0.5 becomes 1 unit wide and keeps
        // its height.
        if (sized || HasAttr(element, "sx") || HasAttr(element, "sy")) {
            const Vec2 size = sized ? AttrPixelSize(element, "w", "h") : *window->GetSize();
            window->SetSize({AttrFloat(element, "sx", 1.0f) * size.x, AttrFloat(element, "sy", 1.0f) * size.y});
            window->SetPosition(position);
        }
        if (HasAttr(element, "arrange")) {
            const int arrange = AttrInt(element, "arrange", 0);
            cGUIManager* gui = cGUIManager::Instance();
            cGUIMenu* group = gui ? gui->FindGroup(m_sceneGuid) : nullptr;
            // If the manager, the group or the named component is missing, arrange has no effect
            // and the window keeps its layer.
            if (iGUIComponent* other = group ? group->GetComponent(arrange) : nullptr) {
                window->SetLayer(other->GetLayer());
                group->ReorderComponent(videoGuid, arrange, true);
            }
        }
    }
    if (HasAttr(element, "fadeOut"))
        m_video->SetFadeTime(AttrFloat(element, "fadeOut", 0.0f));
    if (player)
        player->Bind(m_dialogId, m_sceneGuid, m_video->GetPlayer(), window);
    m_ui = AttrBool(element, "ui", false);
    if (m_ui && window) {
        // Out of sight: the HUD shows the video in its dialogue frame.
        const Vec2 offset = pixelSizeToWorld(2048, 2048);
        const Vec2* at = window->GetPosition();
        window->SetPosition({at->x + offset.x, at->y + offset.y});
    }
    // The video's duration replaces the voice's: with a voice of 3 seconds and a video of 5, the
    // timer is set to 5.
    if (cLibtheoraPlayer* video = m_video->GetPlayer())
        m_time = video->GetDuration();
}

void CDialog::Play()
{
    // The conditions may have changed since Load. When they fail now, the action still calls
    // Finish, but the player and the timer are left out.
    if (!m_conditions.TestAll(true)) {
        Finish();
        return;
    }
    if (iDialoguePlayer* player = Player())
        player->Play(m_dialogId);
    // The event carries a pointer into m_name, not a copy, so it is valid only while this action
    // lives and the name stays unchanged.
    if (m_ui && m_video)
        cEventQueue::Instance().Post(EVT_DIALOG_AVATAR, const_cast<wchar_t*>(m_name.c_str()), m_dialogId);
    // Running first: a voice of length 0 ends the dialog at once instead of never.
    BeginRun(EVT_ACTION_DIALOG);
    PostPrivate(EVT_ACTION_DIALOG, m_time);
}

bool CDialog::OnEvent(int eventId, void* data, int)
{
    // Dialogs share this event id, so data is passed along to tell one dialog's timer from
    // another's.
    if (!m_running || !IsOwnEvent(EVT_ACTION_DIALOG, eventId, data))
        return false;
    Finish();
    return true;
}

void CDialog::Cancel()
{
    if (iDialoguePlayer* player = Player())
        player->Finish(m_dialogId);
    // A timer left pending could arrive during a later Play of the same dialog and end that run
    // too early.
    CancelPrivate(EVT_ACTION_DIALOG);
    Finish();
}

} // namespace Actions
