#pragma once
#include "game/framework/iHidenObjectScene.h"
#include "game/scenekit/cHORounds.h"
#include "game/scenekit/cSceneCore.h"
#include "game/scenekit/sSceneSoundSet.h"

#include <optional>
#include <string>

#include <utility>
#include <vector>

// The base of the data-driven hidden-object scenes: an iHidenObjectScene whose pictures and
// objects come from its folder's "scene.mis" and "animations.anim", with one round of its
// round table per visit (cHORounds).
//
// Init loads the sounds and both scene files. Start plays the sound set and shows the group;
// with a round offered it runs the framework start (which prepares the round: OnRoundPrepared
// follows), sets the parent's map mark and points the HUD's back button at the parent;
// otherwise (by default: every reward found) it calls OnAllRoundsDone (the location mode and
// the mark cleared). Then EVT_SCENE_STATE_CHANGED with the parent and the actions' auto start.
//
// OnEvent: keyboard events lose their data; tutorial events go to Tutorial(); the end of the
// last found flight ends the round (OnRoundEnd before the reward); then OnSceneEvent may take
// the event; whatever it leaves goes to the actions and to the framework's hidden-object
// handling (objects, finds, the hint chain, the list).
//
// Release undoes the visit: the private block and the named ranges and ids, the visit's
// objects, input a tutorial check holds, the sounds, the framework release (group, objects,
// the round's lists), the actions, and the footsteps.
class cHiddenObjectScene : public iHidenObjectScene, public cSceneCore {
public:
    cHiddenObjectScene(int sceneNumber, int guid, int parentScene, const char* folder, std::vector<sHORound> rounds);
    ~cHiddenObjectScene() override;

    void Init() override;
    void Start() override;
    void Stop() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
    void PrepareHiddenObjects() override;

    using cSceneCore::GetSceneNumber;
    cHORounds& Rounds() { return m_rounds; }
    // The round of this visit, -1 without one.
    int GetRound() const { return m_round; }
    int GetParentScene() const { return m_parentScene; }

    // The component of the scene's group, or null; a missing one is reported with id and group.
    iGUIComponent* Component(int id) const;

protected:
    // --- Configuration (constructor) ---
    void SetSceneSounds(int first, int last);
    // A sound outside that range ("<id>.ogg"), loaded by Init and unloaded by Release as well.
    void AddSceneSound(int soundId) { m_extraSounds.push_back(soundId); }
    // Null for a scene without "animations.anim": it then makes no action list at all.
    void SetActionsFile(const char* file) { m_actionsFile = file ? file : ""; }
    // The main game's sound set with the ambience and the rounds' intro track.
    void SetAmbience(int ambienceId) { m_ambience = ambienceId; }
    // Another sound set, such as the bonus chapter's (ChapterSoundSet with the intro 105059).
    void SetSoundSet(const sSceneSoundSet& set) { m_soundSet = set; }
    // The parent's map-interest bit that marks an open round; -1: none.
    void SetParentMapInterest(int bit) { m_parentMapBit = bit; }

    // --- Hooks ---
    // Whether this visit plays a round: by default while a reward is not found; a scene whose
    // round waits for more (offerings laid, a lock still shut) says so here.
    virtual bool IsRoundOffered() const { return !m_rounds.AllRewardsFound(); }
    // After the round is drawn or resumed (round: its index, -1 when none).
    virtual void OnRoundPrepared(int /*round*/) {}
    virtual void OnAllRoundsDone();
    // After the lists are saved and before the reward: false when the scene hands the reward
    // over itself (a pick-up).
    virtual bool OnRoundEnd(int reward);
    // True when the scene took the event; otherwise the actions and the framework get it. By
    // default Route hands it to OnBack, OnStep, OnItemUsed or OnSharedEvent and lets it on.
    virtual bool OnSceneEvent(int eventId, void* data, int param);
    bool IsViewOpen(int view) const override;
    const wchar_t* LookUpText(const wchar_t* key) override;

    // --- Helpers ---
    void HideAndDisable(int firstId, int lastId);
    void SetSpot(int id, int click, int cursor);
    // While the spot is enabled: its sparkle window (5000 + id, made once per visit) and
    // EVT_SHOW_SPARKLE at ToScenePoint(x, y). Answers the window, or null.
    iGUIComponent* SparkleSpot(int id, int x, int y);
    void SetParentMark(bool on);
    // The task bubble of the scene's "task%i" texts; error lines name the class ("cSceneN").
    bool PostTaskBubble(int count, int param, int errorLine);

private:
    bool LoadSceneSound(int soundId);

    int m_parentScene;
    cHORounds m_rounds;
    int m_round = -1;
    int m_ambience = -1;
    std::optional<sSceneSoundSet> m_soundSet;
    int m_soundFirst = 0;
    int m_soundLast = -1;
    int m_parentMapBit = -1;
    std::vector<int> m_extraSounds;
    std::string m_actionsFile = "animations.anim";
};
