/*
 * Plays a scene melody over an opening dialogue, holds the soundtrack at 0 meanwhile, and hides or
 * fades the HUD's dialogue picture. Play starts the melody first, then the dialogue. Its end makes
 * OnDialogueEnded fade the melody out, and only the later stop report, through
 * OnSceneSoundStopped, returns the soundtrack. Two flags, one for the held music and one for the
 * hidden picture, record what is still owed, and OnLeave gives back just that.
 */
#include "game/scenekit/cDialogueIntro.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cSoundHolds.h"

static_assert(kSceneMusicOwner == cSoundHolds::kSceneMelodyOwner, "a scene's melody is held until the scenes unload");

namespace {

constexpr int kShowPicture = 0;

iGUIComponent* HudPicture()
{
    // Looked up afresh on each call and null when the manager, the group or the picture is absent,
    // so every caller tests the result.
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kHudDialogueGroup) : nullptr;
    return group && group->HasComponent(kHudDialoguePicture) ? group->GetComponent(kHudDialoguePicture) : nullptr;
}

} // namespace

void cDialogueIntro::PlayMelody(int melodyId, int endsWith)
{
    // A negative id changes nothing: an earlier melody, its ending rule and its hold stay as they
    // were.
    if (melodyId < 0)
        return;
    m_melody = melodyId;
    m_endsWith = endsWith;
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.PlaySceneMusic(melodyId, 1.0f, kMelodyFadeIn, 0.0f, 0, false);
    // The new hold replaces the owner's earlier one, and a return still under way stops: its
    // end would lift the new hold.
    sound.CancelMusicVolumeFade(m_musicOwner);
    sound.AddMusicVolumeModifier(0.0f, m_musicOwner);
    m_musicHeld = true;
}

void cDialogueIntro::Play(int dialogueId, const wchar_t* avatar, int melodyId)
{
    PlayMelody(melodyId);
    cNPCDialogs::Instance().Play(dialogueId);
    if (avatar)
        cEventQueue::Instance().Post(EVT_DIALOG_AVATAR, const_cast<wchar_t*>(avatar), dialogueId, 0.0f);
}

void cDialogueIntro::HideHudPictureFor(float seconds)
{
    if (iGUIComponent* picture = HudPicture())
        picture->SetAlpha(0.0f);
    m_pictureHidden = true;
    // Drops a fade-in still pending from an earlier call, which would otherwise show the picture
    // before the new delay is over.
    CancelCallback(kShowPicture);
    Schedule(kShowPicture, seconds);
}

void cDialogueIntro::HideHudPicture()
{
    if (iGUIComponent* picture = HudPicture())
        picture->SetVisible(false);
    m_pictureHidden = true;
}

void cDialogueIntro::ShowHudPicture(float fadeSeconds)
{
    m_pictureHidden = false;
    iGUIComponent* picture = HudPicture();
    if (!picture)
        return;
    picture->SetVisible(true);
    if (cGUITransform* transform = picture->GetTransform())
        transform->Fade(0.0f, 1.0f, fadeSeconds, -1, 0, 0.0f, false);
}

void cDialogueIntro::FadeOutHudPicture(float seconds)
{
    m_pictureHidden = true;
    iGUIComponent* picture = HudPicture();
    // Starts from the present alpha, so a picture already half faded, say at 0.5, goes on from
    // there without a jump.
    if (cGUITransform* transform = picture ? picture->GetTransform() : nullptr)
        transform->Fade(picture->GetAlpha(), 0.0f, seconds, -1, 0, 0.0f, false);
}

void cDialogueIntro::SetHudPictureOpaque()
{
    m_pictureHidden = false;
    if (iGUIComponent* picture = HudPicture())
        picture->SetAlpha(1.0f);
}

bool cDialogueIntro::IsMelodyPlaying() const
{
    return m_melody >= 0 && cSoundEngine::Instance().IsSceneMusicPlaying(m_melody);
}

bool cDialogueIntro::OnDialogueEnded(const void* dialogue)
{
    // The melody id is kept after the fade starts, because OnSceneSoundStopped needs it to
    // recognise the stop.
    if (!IsMelodyPlaying() || m_endsWith == kNoDialogue)
        return false;
    // With a specific id, say 40, the end of dialogue 41 or an event without data leaves the
    // melody playing.
    if (m_endsWith >= 0 && (!dialogue || static_cast<const cNPCDialog*>(dialogue)->id != m_endsWith))
        return false;
    cSoundEngine::Instance().StopSceneMusic(m_melody, kMelodyFadeOut);
    return true;
}

bool cDialogueIntro::OnSceneSoundStopped(int soundId)
{
    // The test for a negative melody keeps a sound id of -1 from matching when no melody is set.
    if (m_melody < 0 || soundId != m_melody)
        return false;
    m_melody = -1;
    ReturnMusic();
    return true;
}

void cDialogueIntro::ReturnMusic()
{
    // Cleared as the return begins, not when it is complete, so an OnLeave during that second does
    // not cut the fade short.
    m_musicHeld = false;
    cSoundEngine::Instance().FadeMusicVolumeModifier(0.0f, 1.0f, kMusicReturn, m_musicOwner);
}

void cDialogueIntro::OnLeave()
{
    if (m_musicHeld)
        cSoundEngine::Instance().CancelMusicVolumeFade(m_musicOwner);
    m_musicHeld = false;
    m_melody = -1;
    // The flag limits this to a picture this object hid or faded out. Both visibility and alpha
    // are reset, since the hiding methods change one or the other.
    if (m_pictureHidden)
        if (iGUIComponent* picture = HudPicture()) {
            picture->SetVisible(true);
            picture->SetAlpha(1.0f);
        }
    m_pictureHidden = false;
}

void cDialogueIntro::OnCallback(int param)
{
    if (param != kShowPicture)
        return;
    m_pictureHidden = false;
    if (iGUIComponent* picture = HudPicture())
        if (cGUITransform* transform = picture->GetTransform())
            transform->Fade(0.0f, 1.0f, kPictureFade, -1, 0, 0.0f, false);
}
