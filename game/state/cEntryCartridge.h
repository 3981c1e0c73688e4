#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/state/cIntroMovie.h"

#include <array>
#include <memory>

class cPlayerProfile;
struct sSceneTableRow;

// The scene container (cartridge 102102): holds every scene object for the whole run and moves
// the player between them in three steps (go-to request, switch two updates later, entered at
// the update after), one move at a time: a request made while a switch waits is turned away.
// Started, it resumes where the current profile left off.
//
// The scene classes live in the layer above, so they reach the container through a factory
// table that layer fills before the container is built (InstallGameScenes). A factory answers
// the scene's cartridge part, the object that is registered; deleting it deletes the scene.
class cEntryCartridge : public iFrameworkCartridge {
public:
    static constexpr int kCartridgeId = 102102;
    static constexpr int kHudCartridgeId = 102101;
    static constexpr int kTransitionGroup = 103001;
    static constexpr int kHOListGroup = 103178;
    static constexpr int kMaxScenes = 100;

    using SceneFactory = std::unique_ptr<iFrameworkCartridge> (*)();
    // Null removes the factory. Numbers without a scene in the scene table are refused.
    static void SetSceneFactory(int scene, SceneFactory factory);
    static SceneFactory GetSceneFactory(int scene);

    cEntryCartridge();
    // Scenes go from 98 down to 1; they must not need the GUI, sound or graphics any more.
    ~cEntryCartridge() override;
    cEntryCartridge(const cEntryCartridge&) = delete;
    cEntryCartridge& operator=(const cEntryCartridge&) = delete;

    void Init() override {}
    void Start() override;
    void Stop() override {}
    void Update() override {}
    void Release() override { UnloadAllScenes(); }
    void OnEvent(int eventId, void* data, int param) override;

    void UnloadAllScenes();
    void PrepareStart();
    void Resume();

    // The scene that Start resumes this saved profile in (cSceneTable::kIntroMovie: the intro
    // movie), with the clean-up of PrepareStart, the request of Resume and the redirections of
    // a go-to request; -1 when Start requests none. The profile itself is not changed.
    static int ResumedScene(const cPlayerProfile& profile);

    // The registered object of a scene number (cSceneTable::kIntroMovie: the intro movie);
    // null when the scene has none.
    iFrameworkCartridge* GetScene(int scene) const;
    float GetFadeInDuration() const { return m_fadeInDuration; }

private:
    // Destroys the scenes from the highest number down.
    struct SceneSlots {
        std::array<std::unique_ptr<iFrameworkCartridge>, kMaxScenes> scenes;
        SceneSlots();
        ~SceneSlots();
        SceneSlots(const SceneSlots&) = delete;
        SceneSlots& operator=(const SceneSlots&) = delete;
    };

    // The saved place a start forgets: one of another chapter, or a finished round's scene.
    static void ForgetStalePlace(cPlayerProfile& profile);
    // The go-to request a start makes for the profile (-1: none).
    static int ResumeRequest(const cPlayerProfile& profile);
    // The request the container makes instead of eventId for this profile (-1: none).
    static int RedirectOf(cPlayerProfile& profile, int eventId);

    iFrameworkCartridge* SceneObject(const sSceneTableRow& row) const;
    void GoTo(const sSceneTableRow& row, int eventId);
    // True when the request was turned into another one.
    bool Redirect(int eventId);
    // A go-to request's switch is queued and has not run yet.
    bool IsSwitchPending() const;
    void ForgetTravel();
    // True, and the slot emptied, when eventId is the step held there and the queue is
    // dispatching it now.
    static bool TakeScheduled(int& scheduled, int eventId);
    void Switch(const sSceneTableRow& row);
    void Entered(const sSceneTableRow& row);
    void AskSceneForHint(void* data, int scene);
    void ShowTransition(float alpha);
    void FadeIn();

    SceneSlots m_scenes;
    cIntroMovie m_introMovie;
    cTextureGroup m_inventoryTextures;
    cStringTable m_inventoryTexts;
    float m_fadeInDuration = 0.3f;
    // The switch and entered events of the travel under way (0: none).
    int m_scheduledSwitch = 0;
    int m_scheduledEntered = 0;
    // A refused request of this transition has been reported.
    bool m_refusalReported = false;
};
