#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "game/scenekit/sceneIds.h"

// The way scenes open with a spoken dialogue: a melody of the scene plays over it while the
// soundtrack is held at 0, the dialogue starts with the speaker's avatar (EVT_DIALOG_AVATAR),
// and the HUD's dialogue picture (component 9999 of group 103290) may be hidden while it
// starts and faded in again later. When the dialogue ends the melody fades out; when the
// melody has stopped (EVT_SCENE_SOUND_STOPPED) the soundtrack comes back over 1 s. The same
// pair serves a scene's first-visit theme without a dialogue.
//
// The scene kit holds one for every scene (cHandBuiltScene::Intro): it hands it the dialogue
// and sound events and calls OnLeave and cancels its callbacks when the scene is left. A scene
// with a second melody that holds the music under an owner of its own keeps a second intro
// made with that owner, and hands it the same events.
class cDialogueIntro : public CallbackTarget {
public:
    // The owner of the music volume modifier the melody holds.
    explicit cDialogueIntro(int musicOwner = kSceneMusicOwner) : m_musicOwner(musicOwner) {}

    static constexpr float kMelodyFadeIn = 0.5f;
    static constexpr float kMelodyFadeOut = 0.5f;
    static constexpr float kMusicReturn = 1.0f;
    static constexpr float kPictureFade = 0.5f;

    // Which dialogue's end fades a melody out: any (the first to end), none, or one by its id.
    static constexpr int kAnyDialogue = -1;
    static constexpr int kNoDialogue = -2;

    // The melody (volume 1, 0.5 s fade-in, not looped) with the soundtrack held at 0; -1 none.
    void PlayMelody(int melodyId, int endsWith = kAnyDialogue);
    // The melody when one is given, then the dialogue and its avatar (null: no avatar event).
    void Play(int dialogueId, const wchar_t* avatar, int melodyId);
    // Hides the HUD's dialogue picture now and fades it in (0 to 1 over 0.5 s) after the delay.
    void HideHudPictureFor(float seconds);
    // Hides the HUD's dialogue picture until ShowHudPicture, which shows it and fades it in
    // over the seconds.
    void HideHudPicture();
    void ShowHudPicture(float fadeSeconds);
    // Fades the HUD's dialogue picture from its alpha to 0 over the seconds; owed back like a
    // hidden one until SetHudPictureOpaque.
    void FadeOutHudPicture(float seconds);
    // The HUD's dialogue picture at alpha 1 again, at once.
    void SetHudPictureOpaque();

    // EVT_DIALOG_ENDED (data: the dialogue): fades the melody out while it plays and the
    // dialogue is the one it ends with; true when it did.
    bool OnDialogueEnded(const void* dialogue = nullptr);
    // EVT_SCENE_SOUND_STOPPED: when it is this melody, the soundtrack returns; true then.
    bool OnSceneSoundStopped(int soundId);
    // The soundtrack comes back over 1 s, whichever melody held it (scenes with more than one).
    void ReturnMusic();
    // Leaving mid-intro (from the scene's Release): the scene never hears the melody's end nor
    // shows the picture again, so the soundtrack held by PlayMelody comes back at once and the
    // picture hidden by HideHudPictureFor shows again at full alpha. What was given back
    // already is left alone.
    void OnLeave();
    bool IsMusicHeld() const { return m_musicHeld; }
    int GetMusicOwner() const { return m_musicOwner; }

    int GetMelody() const { return m_melody; }
    bool IsMelodyPlaying() const;

    void OnCallback(int param) override;

private:
    int m_musicOwner;
    int m_melody = -1;
    int m_endsWith = kAnyDialogue;
    bool m_musicHeld = false;
    bool m_pictureHidden = false;
};
