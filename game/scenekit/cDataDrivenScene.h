#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/iFrameworkScene.h"
#include "game/scenekit/cSceneCore.h"
#include "game/scenekit/sSceneSoundSet.h"

#include <optional>

#include <memory>
#include <string>
#include <vector>

class CallbackTarget;
class cEventTimer;
class cSceneBuilder;
class cSequencePlayer;
class cTexture;
class cUVScroller;
class FloatingParticleSets;
class iGUIComponent;

// One set of drifting motes, as CreateDust takes them: group, first window id, count, the
// band of y (scene pixels), sizes, times, opacity, the window to stay behind (-1: none) and
// the render layer.
struct sDustRow {
    int group = 0;
    int firstId = 0;
    int count = 0;
    int minY = 0;
    int maxY = 0;
    float minSize = 0.0f;
    float maxSize = 0.0f;
    float minTime = 0.0f;
    float maxTime = 0.0f;
    float opacity = 0.0f;
    int behind = -1;
    int layer = -1;
};

// The base of the data-driven scenes: a framework scene whose pictures, hotspots and
// animations come from its folder's "scene.mis" and "animations.anim", and whose code is
// event handlers, refresh routines over the scene record and close-up objects
// (cCloseUpObject).
//
// Init registers the sounds, loads both scene files and adds the dust. Start is the
// prologue (sound set, main group, location mode with the back target, the close-up objects,
// the framework start, auto-started actions); the scene's own Start calls it and then restores.
// Nothing the objects or the flow post as they start is followed by a back target of the kit.
// Update runs the objects, then the actions. OnEvent hands every event to the actions first,
// answers EVT_HINT_REQUEST through OnHintRequest (the scene files' objectives are never
// read), offers the rest to the objects and then to OnSceneEvent.
//
// Release undoes the visit and nothing else: it cancels the scene's private events, the
// ranges and ids it names, its delayed texts and the collectible clicks 172300-172303, the
// callbacks of its objects and owned targets and the steps of its own sequence players;
// stops its timers; frees builders and croppers; puts back a layer transform it moved;
// reopens input it locked; gives back music a first-visit melody holds; removes its groups
// (the main one and every close-up group its scene file made); releases the actions; unloads
// its sounds and posts its footsteps. Other cartridges' events live on.
//
// Lookups are strict: an id the group lacks is reported and answered with null, never with
// the group's first component.
class cDataDrivenScene : public iFrameworkScene, public cSceneCore {
public:
    static constexpr int kCollectibleFirst = 172300;
    static constexpr int kCollectibleLast = 172303;
    // Private steps the base keeps for itself at the end of the scene's block.
    static constexpr int kDelayedTextStep = 998;

    // guid: the main group; parentScene: where the back button leads and whose state the
    // framework start reports; folder with its final '/'.
    cDataDrivenScene(int sceneNumber, int guid, int parentScene, const char* folder);
    ~cDataDrivenScene() override;

    void Init() override;
    void Start() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
    bool LoadZoomer(const tinyxml2::XMLElement* element) override;
    using cSceneCore::GetSceneNumber;


    // --- Strict lookup ---
    // The component of the group, or null; a missing one is reported with id and group.
    iGUIComponent* Component(int group, int id) const;
    iGUIComponent* Component(int id) const { return Component(GetSceneGuid(), id); }

    // --- Spots ---
    // Enabled, with the click event, and the cursor as hover and drag-over event.
    void SetSpot(int group, int id, int click, int cursor);
    void EnableSpot(int group, int id, bool on);
    void Show(int group, int id, bool on);
    bool IsEnabled(int group, int id) const;
    // While the spot is enabled: its sparkle window (5000 + id in the spot's group, made once
    // per visit) and EVT_SHOW_SPARKLE at ToScenePoint(x, y). Answers the window, or null.
    iGUIComponent* SparkleSpot(int group, int id, int x, int y);

    // --- Actions of "animations.anim" ---
    bool PlayAction(int id, bool onlyIfIdle = false);
    bool CancelAction(int id);
    bool IsActionRunning(int id) const;

    // --- Hints ---
    // The group takes input now (the location, or which close-up is in front).
    bool IsGroupActive(int group) const;

    // --- Texts ---
    // The same after the delay, as the scene's own step: leaving cancels it, and the text is
    // looked up when it shows.
    void ShowCommentLater(const wchar_t* key, float delay);

    // --- Collectibles and pick-ups ---
    // EVT_COLLECTIBLE_FOUND with the window, the scene file's picture, the lift and the next
    // flight variant.
    void PostCollectibleFound(iGUIComponent* window, const char* pictureFile, int lift);
    void CollectItem(iGUIComponent* window, int param = -1);

    // --- Idioms ---
    bool MarkRevealed(int sceneNumber);

    // --- What Release undoes ---
    // The melody N x 1000 while the bit is clear: loaded, the bit set, played as scene music
    // with the soundtrack held until EVT_SCENE_SOUND_STOPPED reports it (or the scene goes).
    bool PlayFirstVisitMelody(int bit);
    cSceneBuilder* MakeBuilder(int group, int firstId, int layer);

protected:
    // --- Configuration (constructor) ---
    void SetSceneSounds(int first, int last);
    void AddDust(const sDustRow& row);
    // The main game's sound set with the ambience.
    void SetAmbience(int ambienceId) { m_ambience = ambienceId; }
    // Another sound set, such as the bonus chapter's (ChapterSoundSet).
    void SetSoundSet(const sSceneSoundSet& set) { m_soundSet = set; }
    // The scene EVT_SCENE_STATE_CHANGED names at Start (its own number by default): a close-up
    // names the location it belongs to.
    void SetStateScene(int sceneNumber) { m_stateScene = sceneNumber; }
    // The files Init reads from the folder: the scene file ("scene.mis" by default) and the
    // actions ("animations.anim"; null for a scene that has none, whose Update then runs no
    // actions either).
    void SetSceneFiles(const char* sceneFile, const char* actionsFile);

    // Runs in Init after "scene.mis" is loaded and before the actions are, so that windows
    // the scene makes here are there for the actions that name them.
    virtual void OnSceneFileLoaded() {}
    // Makes the scene's close-up objects; Start adds them through AddObject before the
    // framework start.
    virtual void CreateObjects() {}
    template <class T, class... Args>
    T* AddObject(Args&&... args)
    {
        T* object = new T(std::forward<Args>(args)...);
        Add(object, 15);
        return object;
    }

    // --- Handlers ---
    // Every event the objects left unhandled (and the steps the base does not keep): Route by
    // default, to OnBack, OnStep, OnItemUsed and OnSharedEvent.
    virtual void OnSceneEvent(int eventId, void* data, int param);
    bool IsViewOpen(int group) const override { return IsGroupActive(group); }
    const wchar_t* LookUpText(const wchar_t* key) override;

    bool LoadSceneSound(int soundId);
    // The same from a file of the folder not named after the id.
    bool LoadSceneSound(int soundId, const char* file);
    int GetParentScene() const { return m_parentScene; }

private:
    void ShowDelayedComment(int slot);

    int m_parentScene;
    int m_ambience = -1;
    std::optional<sSceneSoundSet> m_soundSet;
    int m_stateScene = -1;
    std::string m_sceneFile = "scene.mis";
    std::string m_actionsFile = "animations.anim";
    int m_soundFirst = 0;
    int m_soundLast = -1;
    std::vector<sDustRow> m_dust;

    std::vector<int> m_closeUpGroups;
    std::vector<std::unique_ptr<cSceneBuilder>> m_builders;
    std::vector<std::wstring> m_delayedTexts;
};
