#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/scenekit/cDialogueIntro.h"
#include "game/scenekit/cEventRelay.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/cReplay.h"
#include "game/scenekit/cTutorialController.h"
#include "game/scenekit/cVisitEndings.h"
#include "game/scenekit/cVisitLedger.h"
#include "game/scenekit/cVisitObjects.h"
#include "game/scenekit/sceneRows.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class CallbackTarget;
class cEventTimer;
class cPlayerProfile;
class cSceneRecord;
class cSequencePlayer;
class FloatingParticleSets;
class iGUIComponent;

// What every scene base shares, whatever builds its windows (code, a scene file, a round
// table): the scene's number and private steps, the visit ledger and the objects of the visit,
// the intro, the tutorial and the puzzle lifecycle, the record, the HUD's location and puzzle
// modes, the hint rows and the one dispatch of the scene's events to its handlers.
//
// The bases call Route with what their own order of handling leaves: EVT_BACK goes to OnBack,
// a private step k to OnItemUsed (an item target clicked with an object held) or else OnStep,
// and every other event to OnSharedEvent, a puzzle's skip and reset to OnPuzzleSkipped and
// OnPuzzleReset first. Hint requests reach OnHintRequest, which walks the
// rows of SetHints by default.
//
// Release stays the bases' (each undoes what it builds), and each ends the visit through
// LeaveVisit: what the scene registered to be stopped, unloaded, reset or ended when a visit ends
// goes then, each at its point (eVisitEnd), so a scene needs no Release of its own for it.
class cSceneCore : public iPuzzleLifecycleOwner {
public:
    explicit cSceneCore(int sceneNumber);
    cSceneCore(const cSceneCore&) = delete;
    cSceneCore& operator=(const cSceneCore&) = delete;

    int GetSceneNumber() const { return m_sceneNumber; }
    cPuzzleLifecycle& PuzzleLifecycle() override { return m_puzzle; }
    cTutorialController& Tutorial() { return m_tutorial; }
    cDialogueIntro& Intro() { return m_intro; }

    // --- Private steps (ScenePrivateEvent(N, k)) and shared events ---
    int GetPrivateEvent(int k) const;
    int GetPrivateFirst() const { return m_privateFirst; }
    int GetPrivateLast() const { return m_privateLast; }
    // Private event k to the scene itself after the delay (a timed chain's next step).
    void PostStep(int k, float delay = 0.0f, int param = -1, void* data = nullptr) const;
    void PostStepNextFrame(int k, int param = -1, void* data = nullptr) const;
    void CancelStep(int k) const;
    // Any event, in the same order of arguments as PostStep.
    static void PostEvent(int eventId, float delay = 0.0f, int param = -1, void* data = nullptr);
    // A shared event with the scene's data after the delay, relayed through the scene's last
    // private step, so that leaving cancels it with the scene's steps.
    void PostSharedLater(int eventId, void* data, int param, float delay);

    // EVT_SHOW_TEXT with the key's text of the scene's table, param 0; a missing key is
    // reported and nothing is shown.
    void ShowComment(const wchar_t* key);

    // --- Record ---
    static cPlayerProfile* Profile();
    // The record of a scene (this one by default); null without a profile. Another scene's
    // bits are read and written through its owner's header.
    cSceneRecord* Record(int sceneNumber = -1) const;
    bool GetBit(int bit) const;
    void SetBit(int bit, bool on = true);
    void SetMapInterest(int n);
    void ClearMapInterest(int n);
    bool IsItemFound(int itemId) const;
    bool IsItemUsed(int itemId) const;
    // Found and not used.
    bool HasItem(int itemId) const { return IsItemFound(itemId) && !IsItemUsed(itemId); }
    // -1 when nothing is held.
    int HeldItemId() const;
    bool IsHolding(int itemId) const { return itemId >= 0 && HeldItemId() == itemId; }
    void UseHeldItem();
    void ConsumeHeldItem();
    void ReturnHeldItem();

    // --- HUD modes ---
    // A location without a puzzle is in front: EVT_SET_BACK_TARGET, then EVT_PUZZLE_MODE_OFF,
    // EVT_SKIP_DISABLE and EVT_HUD_NORMAL_MODE. A puzzle left, solved or skipped posts it too.
    static void PostLocationMode(int backTarget);
    // A puzzle screen opens: EVT_SKIP_ENABLE with the scene, 60 s and the key's text at the
    // instruction place, then EVT_RESET_BUTTON (-1 shows the reset button, 0 not).
    void EnterPuzzleMode(const wchar_t* key = L"help", int resetParam = -1);
    // A puzzle screen with a back target opens (PostPuzzleMode of cPuzzleMode.h).
    void PostPuzzleMode(const wchar_t* key, bool showReset, int backTarget);

    // --- Hints ---
    // Walked in order by OnHintRequest; views as the base's lookups name them.
    void SetHints(std::vector<sHint> hints) { m_hints = std::move(hints); }
    void AnswerHintAtWorld(float x, float y);
    // Logical pixels (the screen's).
    void AnswerHintAtPixel(int px, int py);
    // Scene pixels (a scene file's: logical pixels 128 to the right).
    void AnswerHintAtScenePixel(int x, int y);
    void AnswerHintKeepWorld(float x, float y);
    void AnswerHintFromToWorld(float x1, float y1, float x2, float y2);
    void AnswerNoHint();
    // A close-up with nothing to hint: the search starts from its location, shown as the
    // arrow out of the close-up.
    void AnswerNoHintFromCloseUp(int locationScene);

    // --- Lookup by group ---
    // The component of the group, or null: a missing one is reported with the scene, id and
    // group, and handed to the miss handler (tests turn it into a failure).
    iGUIComponent* FindReported(int group, int id) const;
    using LookupMissHandler = void (*)(int group, int id);
    static void SetLookupMissHandler(LookupMissHandler handler);
    // Enabled, with the click event, and the cursor as hover and drag-over event.
    static void MakeSpot(iGUIComponent* spot, int click, int cursor);
    // While the spot is enabled: its sparkle window (5000 + id in the group, made once per
    // visit) and EVT_SHOW_SPARKLE at the scene pixel. Answers the window, or null.
    static iGUIComponent* SparkleSpotIn(iGUIComponent* spot, int group, int id, int x, int y);
    // The window of the id in the group, made empty (layer 0, no texture, no size) when
    // missing; null without the group.
    static iGUIComponent* MarkerWindow(int group, int windowId);
    // EVT_SHOW_SPARKLE on the spot at ToScenePoint(x, y), drawn on the window.
    static void PostSparkle(iGUIComponent* spot, iGUIComponent* window, int x, int y);
    static void PostSparkleAtWorld(iGUIComponent* spot, iGUIComponent* window, Vec2 at);

    // --- The visit ---
    template <class T, class... Args>
    T& MakeForVisit(Args&&... args)
    {
        return m_visit.Make<T>(std::forward<Args>(args)...);
    }
    // What the visit made and Release ends; none between visits.
    int GetVisitObjectCount() const { return m_visit.GetCount(); }
    // All mouse input shut out, or the whole screen again; leaving reopens it.
    void LockInput(bool locked) { m_ledger.LockInput(locked); }
    bool IsInputLocked() const { return m_ledger.IsInputLocked(); }
    void OwnCallbacks(CallbackTarget* target) { m_ledger.OwnCallbacks(target); }
    // A particle-set member: leaving drops its particles' relaunches (and no other callback).
    void OwnParticleSets(FloatingParticleSets& sets);
    void OwnEventTimer(cEventTimer* timer) { m_ledger.OwnEventTimer(timer); }
    void OwnSequencePlayer(cSequencePlayer* player) { m_ledger.OwnSequencePlayer(player); }
    void CancelOnRelease(int eventId) { m_ledger.CancelOnLeave(eventId); }
    void CancelRangeOnRelease(int first, int last) { m_ledger.CancelRangeOnLeave(first, last); }
    // The talking head's dialogue is stopped when the visit ends, if its video still plays;
    // kFirst while the intro still holds the melody that the talk's end fades.
    void StopDialogueOnRelease(int dialogueId, eVisitEnd when = eVisitEnd::kWithVisit);
    // A sound the scene loads for its visits (a builder's voice) is unloaded when each ends;
    // registered once, in the constructor, or whenever it is loaded.
    void UnloadSoundOnRelease(int soundId);
    // The member is put back to the value when the visit ends (a pointer into the visit's
    // groups, a flag of the visit). Registered once, in the constructor.
    template <class T>
    void ResetOnRelease(T& member, T value = T{})
    {
        m_resets.emplace_back([&member, value] { member = value; });
    }
    // An owner of one of the visit's objects (a crop, a swarm, a jitter): the object goes first
    // of all, while the windows it holds still stand. Registered once, in the constructor.
    template <class T>
    void ResetOnRelease(std::unique_ptr<T>& owner)
    {
        m_endings.Add(eVisitEnd::kFirst, [&owner] { owner.reset(); });
    }
    template <class T>
    void ResetOnRelease(std::optional<T>& owner)
    {
        m_endings.Add(eVisitEnd::kFirst, [&owner] { owner.reset(); });
    }
    // The object's own call ends its part of the visit (a board freed, a ragdoll forgetting the
    // windows of the groups that went), at the moment named, with the arguments given.
    // Registered once, in the constructor; the object outlives the scene's visits.
    template <class T, class C, class R, class... Params, class... Args>
    void EndOnRelease(T& object, R (C::*end)(Params...), eVisitEnd when, Args... args)
    {
        static_assert(std::is_base_of_v<C, T>, "the call is the object's own");
        m_endings.Add(when, [&object, end, args...] { (object.*end)(args...); });
    }
    // A group the scene made beside the base's own (a black cover, a talk's group) goes at the
    // moment named, when it is there.
    void RemoveGroupOnRelease(int groupId, eVisitEnd when);
    // The pointer a tool in the hand hid comes back (EVT_CURSOR_SHOW) when leaving begins and
    // the scene's state says the pointer is hidden; registered once, in the constructor.
    void ShowCursorOnRelease(std::function<bool()> hiddenByScene);
    // -1: no footsteps on leaving.
    void SetFootstepSurface(int surface) { m_footsteps = surface; }
    // The surface decided as leaving begins, from what the visit leaves (the view in front, the
    // record, how the player left), in place of a fixed one; posted at the end of Release.
    void SetFootstepSurface(std::function<int()> surfaceOnLeaving) { m_footstepsOnLeaving = std::move(surfaceOnLeaving); }
    // Records that the scene moved layers, so leaving puts the neutral transform back.
    void SetLayerTransform(int firstLayer, int lastLayer, float zoom, Vec2 offset);

    // Start's replay of the saved state: { cReplay::Scope replay(Replay()); PostStep(...); }.
    cReplay& Replay() { return m_replay; }
    bool IsReplaying() const { return m_replay.IsOn(); }
    // 0 while replaying, else the seconds.
    float StepTime(float seconds) const { return m_replay.StepTime(seconds); }
    // Stop the effect at once, then play it from the start; nothing while replaying.
    void RestartSound(int soundId);

protected:
    ~cSceneCore();

    // --- The scene's handlers (Route) ---
    virtual void OnStep(int k, void* data, int param);
    // target: the step k of the clicked item target. True when the scene used the item; false
    // passes the click on to OnStep.
    virtual bool OnItemUsed(int target, int item);
    virtual void OnHintRequest();
    virtual void OnBack();
    virtual void OnSharedEvent(int eventId, void* data, int param);
    // EVT_PUZZLE_SKIPPED and EVT_PUZZLE_RESET, just before OnSharedEvent hears them.
    virtual void OnPuzzleSkipped();
    virtual void OnPuzzleReset();

    // The first word of every base's OnEvent: a keyboard event loses its data and always goes
    // on; any other goes on when the puzzle lifecycle admits it.
    bool AdmitEvent(int eventId, void*& data, int param);
    // With tutorial steps, a mouse event's left release and the tutorial's own events: true
    // when the tutorial took it.
    bool TutorialTakes(int eventId, void* data, int param);
    // EVT_BACK, the private steps and every other event to their handlers; the relay's step
    // passes its held event on.
    void Route(int eventId, void* data, int param);
    // The view takes input now (the location, or which close-up is in front).
    virtual bool IsViewOpen(int view) const = 0;
    // The window group of the view (the group id itself unless the base numbers its views).
    virtual int ViewGroup(int view) const { return view; }
    // The key's text of the scene's table; null for a null or missing key (reported by the base).
    virtual const wchar_t* LookUpText(const wchar_t* key) = 0;

    // Scene 11 keeps its private events elsewhere; the default is the scene's block.
    void SetPrivateRange(int first, int last);
    cVisitLedger& Ledger() { return m_ledger; }
    cVisitObjects& VisitObjects() { return m_visit; }
    // The footsteps decided and the first endings run, then the lifecycle, the intro and the
    // tutorial end what runs, while the visit's components still stand: the first step of every
    // base's Release.
    void EndRunningParts();
    // The registered dialogues stopped and the endings with the visit run, then the ledger's
    // leave: nothing of the visit runs on.
    void LeaveVisit();
    // The visit's sounds unloaded, members reset and the endings after the groups run: Release's
    // last undoing.
    void ForgetVisitMembers();
    // The neutral layer transform back when the scene moved it.
    void PutLayersBack();
    void PostFootsteps() const;
    void ClearRelay() { m_relay.Clear(); }
    // A sound the base loaded for this visit only: unloaded and forgotten when it ends.
    void UnloadAfterVisit(int soundId);

private:
    void Answer(const sHintReply& answer);
    // What the row points at can be clicked now, or its view is not built (asked from afar).
    bool TargetReady(const sHint& row) const;

    int m_sceneNumber;
    int m_privateFirst;
    int m_privateLast;
    int m_footsteps = -1;
    bool m_layersMoved = false;
    std::vector<sHint> m_hints;
    std::vector<int> m_dialogues;
    std::vector<int> m_sounds;
    std::vector<int> m_visitSounds;
    std::vector<std::function<void()>> m_resets;
    std::function<int()> m_footstepsOnLeaving;
    cVisitEndings m_endings;
    cVisitLedger m_ledger;
    cDialogueIntro m_intro;
    cTutorialController m_tutorial;
    cEventRelay m_relay;
    cReplay m_replay;
    cPuzzleLifecycle m_puzzle;
    // Last: ended first of the core's members, while what they point at still stands.
    cVisitObjects m_visit;
};
