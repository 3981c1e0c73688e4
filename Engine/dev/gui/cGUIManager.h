#pragma once
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cLookupMissLog.h"
#include "Engine/dev/gui/sWorldRect.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

class cAnimatedWindow;
class cAnimatedWindowUV2;
class cButton;
class cCheckbox;
class cEditbox;
class cEmitter;
class cEmitterB;
class cEmitterP;
class cGUITransform;
class cHotlink;
class cMesh;
class cSpriteRenderEngine;
class cText;
class cTrackbar;
class cWindow;
class iFrameUpdatable;
class iGUIComponent;
struct cSpriteQuad;

// The one object through which the game creates, shows, hides, draws and feeds input to its
// window groups. It owns every group (and so every component) and every tween object, keeps
// the stack of shown groups (first = bottom, last = top) with two input flags per group, and
// runs the per-frame update that also drives the event queue's delayed events and the event
// timers.
//
// Removing a group takes effect at once for lookups and at the next Update for the group
// itself: it stays on the stack (drawn, hit-testable) until then.
//
// Threads: the loading screen draws on the main thread, between the steps of the code that
// builds groups (its file work runs on another thread, which hands every change back). One
// recursive lock (Lock) guards the manager's lists and the groups' component lists: every
// change to them and every read of them takes it, and so does a whole Render and DrawSprites.
// Uncontended, it costs an atomic exchange. Rules that keep it deadlock-free:
// - Handlers never run under it. Input routing and Update take it only to copy the stack or
//   to delete groups, and let it go before any group, component, tween, queued event or timer
//   is called: a handler may wait for the loading thread, which may be waiting in Render.
//   So do not call Update or an input operation while holding Lock yourself.
// - A component's Render runs under it and must not wait for another thread.
// - The render records are queued by pointer, so a thread that draws while another changes
//   groups holds Lock from Render through DrawSprites; otherwise a group deleted in between
//   leaves the batch pointing at freed records.
// - Component state (positions, texts, Init) is not covered: configure a new component before
//   its group is shown, or hold Lock around the factory call and the Init.
// - Instance is not guarded: make the manager before the drawing thread starts and stop that
//   thread before Destroy.
class cGUIManager : public iResourceUsers {
public:
    // The lock described above. Structural changes take it themselves; hold it to make several
    // of them (or a render pass) one step as seen from another thread.
    [[nodiscard]] static std::unique_lock<std::recursive_mutex> Lock();

    // Made on first use; null once Destroy has run, so code that may run after shut-down
    // (scene destructors) asks for null.
    static cGUIManager* Instance();
    // Deletes every group (their components let their tween objects go), then every tween
    // object; later Instance calls return null.
    static void Destroy();
    // Destroy, then allow a fresh manager to be made. Tests start from here.
    static void Reset();

    // --- Groups ---
    // A new group, not shown. An id that a live group has already: that group, with an error
    // report. An id removed since the last update: a new, empty group takes its place at once
    // (the old one leaves the stack and is deleted at the next update).
    cGUIMenu* AddGroup(int id);
    // Null when no group has the id or it is marked for removal.
    cGUIMenu* FindGroup(int id) const;
    // Whether a group that FindGroup finds holds the component: a pointer kept from earlier may
    // name one that went with its group (it is compared, never read).
    bool HoldsComponent(const iGUIComponent* component) const;
    // As FindGroup; when that finds nothing, the first group (creation order) that is not
    // marked for removal and holds a component, with the error logged (once per missing id).
    // Null only when there is no such group.
    cGUIMenu* GetGroup(int id);
    // The error line of a lookup that fell back, written the first time that group and id
    // miss at that site; later misses write nothing (lookups run every frame).
    void ReportLookupMiss(const char* source, int line, int group, int id);
    // Lookups treat the group as gone at once; it is deleted at the start of the next Update.
    void RemoveGroup(int id);
    // Takes the group out of every list now. Its deletion waits while an input or update walk
    // is running (a handler may delete the group whose event it is handling).
    void DeleteGroupNow(int id);
    int GetGroupCount() const;

    // --- The shown stack ---
    // False when the group does not exist; true without change when it is shown already.
    bool ShowGroup(int id, bool alwaysInput = false, bool passThrough = false);
    // Directly below the first shown group with otherId (on top when otherId is not shown).
    void ShowGroupBelow(int id, int otherId, bool alwaysInput, bool passThrough);
    void HideGroup(int id);
    void HideTopGroup();
    void HideAllGroups();
    // Keeps the group's input flags.
    void BringGroupToTop(int id);
    // One place down the stack, keeping the input flags.
    void MoveGroupDown(int id);
    bool IsGroupShown(int id) const;
    int GetShownGroupCount() const;
    // Appends the ids, bottom first.
    void GetShownGroupIds(std::vector<int>& ids) const;
    // Shown groups that take input even below a group that does not pass it through.
    void SetAlwaysReceivesInput(int id, bool on);
    bool AlwaysReceivesInput(int id) const;
    // Shown groups that hand input on to the group below them.
    void SetPassesInputThrough(int id, bool on);
    bool PassesInputThrough(int id) const;
    // -1 normal, 0 no group counts as active, 1 every group does (read by IsGroupActive only).
    void SetInputMode(int mode) { m_inputMode = mode; }
    int GetInputMode() const { return m_inputMode; }
    // Whether input reaches the group: false while paused; else walks the stack from the top
    // through pass-through groups.
    bool IsGroupActive(int id) const;

    // --- Layouts and input rectangles ---
    // Replaces an earlier layout of the key.
    void SaveLayout(int key);
    // The stack and both flag lists as saved; with discard the layout is dropped. A group
    // deleted since is reported and left out.
    void RestoreLayout(int key, bool discard);
    int GetLayoutCount() const;
    void SetInputRect(float left, float top, float right, float bottom);
    void AddInputRect(float left, float top, float right, float bottom);
    // True with no rectangle, or strictly inside one.
    bool IsPointInInputRects(float x, float y) const;
    void SaveInputRects();
    void RestoreInputRects();

    // --- Factories: a new component appended to the group, or null when the group does not
    // exist (or is marked for removal). The caller then calls the component's Init. ---
    cHotlink* AddHotlink(int groupId);
    cWindow* AddWindow(int groupId);
    cAnimatedWindow* AddAnimatedWindow(int groupId);
    cAnimatedWindowUV2* AddAnimatedWindowUV2(int groupId);
    cButton* AddButton(int groupId);
    cText* AddText(int groupId);
    cCheckbox* AddCheckbox(int groupId);
    cMesh* AddMesh(int groupId);
    cTrackbar* AddTrackbar(int groupId);
    cEditbox* AddEditbox(int groupId);
    cEmitter* AddEmitter(int groupId);
    cEmitterP* AddEmitterP(int groupId);
    cEmitterB* AddEmitterB(int groupId);
    // What the factories are made of; the components of later kinds add theirs the same way.
    template <class T>
    T* AddNewComponent(int groupId)
    {
        const auto lock = Lock();
        cGUIMenu* group = FindGroup(groupId);
        if (!group)
            return nullptr;
        T* component = new T();
        group->AddComponent(component);
        m_lastCreated = component;
        return component;
    }
    // The component made by the latest factory call (null once its group is deleted).
    iGUIComponent* GetLastCreated() const;

    // --- Tweens, updatables, drawing ---
    // A tween object attached to the component, owned here; null (reported) for null.
    cGUITransform* CreateTransform(iGUIComponent* component);
    int GetTransformCount() const;
    // Objects stepped once per Update (the event queue is one).
    void AddUpdatable(iFrameUpdatable* object);
    void RemoveUpdatable(iFrameUpdatable* object);
    // Once per logic frame: groups removed since the last update are deleted, the tweens
    // step, the event queue fires its due delayed events, the event timers step, then every
    // shown group updates, bottom to top.
    void Update();
    // Queues the records of every visible shown group, bottom first.
    void Render();
    void QueueSprite(const cSpriteQuad* record);
    // Draws the queue with the device's camera and empties it.
    void DrawSprites();
    cSpriteRenderEngine* GetSpriteBatch() const { return m_spriteBatch; }

    // --- Input, in world units: to the top shown group, down through pass-through groups,
    // then to the always-input groups below the group that stopped it (the HUD's before the
    // scene's). A pass-through group stops a button's press or release that one of its
    // components takes, and a press or release that a group which is not the scene's takes
    // reaches no group of the scene. ---
    // Which groups are the scene's; every other is the HUD's, a panel's or a screen's. Null (the
    // start): none. Kept over Reset.
    static void SetSceneGroupTest(bool (*isSceneGroup)(int id));
    static bool IsSceneGroup(int id);
    // Components that take a bare press their owner may well ignore (the game's item targets
    // while no item is held): such a press counts for PressTaken only where the handling of the
    // component's event answered it, which the answer stamp tells by moving past that event's own
    // post. Null (the start): none. Kept over Reset.
    static void SetBarePressTest(bool (*ignoresBarePress)(const iGUIComponent& component));
    static bool IgnoresBarePress(const iGUIComponent& component);
    // The game's count of what it does in answer to input: every event posted, now or later, and
    // what it does otherwise (a sound asked). It never goes down. Null (the start): a bare press
    // is never answered. Kept over Reset.
    static void SetAnswerStamp(unsigned long long (*answerStamp)());
    static unsigned long long AnswerStamp();
    // A component that passes its press on (the HUD's back area) acts after every group had the
    // press or release; it asks PressTaken whether something else made that press its own.
    void OnMouseMove(float x, float y);
    void OnMouseDragOver(float x, float y);
    void OnLeftDown(float x, float y);
    void OnLeftUp(float x, float y);
    void OnRightDown(float x, float y);
    void OnRightUp(float x, float y);
    void OnRightHeld(float x, float y);
    void OnChar(wchar_t character);
    void OnKeyUp(int key);
    // Whether a component that does not pass its press on took the latest press of the button
    // (right: the right one) or a release since; one that may ignore a bare press, only where
    // its handling answered.
    bool PressTaken(bool right) const { return m_pressTaken[right ? 1 : 0]; }

    // --- What its groups can still draw (for the resources screens hand back) ---
    // False between queueing a frame's records and drawing them.
    bool CanReleaseNow() const override;
    // What every group that can still be drawn or updated holds: all but a group that is
    // removed, hidden and not being walked.
    void CollectInUse(std::vector<const iResource*>& out) const override;

    cGUIManager(const cGUIManager&) = delete;
    cGUIManager& operator=(const cGUIManager&) = delete;

private:
    cGUIManager();
    ~cGUIManager() override;

    struct sLayout {
        int key = 0;
        std::vector<unsigned> shown; // group serials, bottom first
        std::vector<int> alwaysInput;
        std::vector<int> passThrough;
    };

    // Counts the running walks (input routing, Update) so that deletions wait for them.
    class Busy {
    public:
        explicit Busy(cGUIManager& manager);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        std::vector<cGUIMenu*>& Copy() { return m_copy; }

    private:
        cGUIManager& m_manager;
        std::vector<cGUIMenu*>& m_copy;
    };

    bool IsMarkedForRemoval(int id) const;
    cGUIMenu* FirstGroupWithId(int id) const;
    // Takes the group out of every list and deletes it, or parks it until no walk runs (or,
    // with untilNextUpdate, until the next Update).
    void Retire(cGUIMenu* group, bool untilNextUpdate = false);
    void DeleteParked();
    bool InWalkCopy(const cGUIMenu* group) const;
    template <class Deliver>
    void Route(bool mouse, float x, float y, Deliver&& deliver);
    // Route for a button's press or release, then the held events of the components that pass
    // their press on.
    template <class Deliver>
    void RouteButton(bool right, bool press, float x, float y, Deliver&& deliver);

    std::vector<cGUITransform*> m_transforms;
    std::vector<cGUIMenu*> m_groups;
    std::vector<cGUIMenu*> m_shown;
    std::vector<int> m_removalIds;
    std::vector<int> m_removalWork;
    std::vector<sLayout> m_layouts;
    std::vector<int> m_alwaysInput;
    std::vector<int> m_passThrough;
    cSpriteRenderEngine* m_spriteBatch = nullptr;
    iGUIComponent* m_lastCreated = nullptr;
    std::vector<sWorldRect> m_inputRects;
    std::vector<sWorldRect> m_savedInputRects;
    int m_inputMode = -1;
    cLookupMissLog m_lookupMisses;
    bool m_pressTaken[2] = {false, false};
    // Held by RouteButton; a handler's nested routing appends past its caller's part.
    std::vector<cGUIMenu::sHeldInput> m_heldInput;

    // Groups let go while a walk ran; deleted when the walks are over.
    std::vector<cGUIMenu*> m_parked;
    // Removed groups replaced by AddGroup before the update that was to delete them.
    std::vector<cGUIMenu*> m_replaced;
    std::deque<std::vector<cGUIMenu*>> m_walkCopies;
    // Read by Retire under the lock, from whichever thread removes a group.
    std::atomic<int> m_busyDepth = 0;
    unsigned m_nextSerial = 1;
};

// True once cGUIManager::Destroy has run.
bool IsGUIManagerDestroyed();
