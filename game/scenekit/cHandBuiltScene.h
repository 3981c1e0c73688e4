#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/scenekit/cSceneCore.h"
#include "game/scenekit/cSceneComponentCache.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneRows.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class cWindow;

class CallbackTarget;
class cEventTimer;
class cGUIMenu;
class cHotlink;
class cLibtheoraPlayer;
class cMesh;
class cPlayerProfile;
class cSceneBuilder;
class cSceneRecord;
class cSequencePlayer;
class cTexture;
class cVideo;
class iGUIComponent;
class cSceneDust;
class cLayerCameraPath;
class FloatingParticleSets;
struct sDustLayer;
struct sDustLook;
struct sVideoDesc;

// A picture that is clicked on a rectangle of its own: its id and file, its top-left, the
// corners of the hit rectangle (all in logical pixels) and the private step k a click posts.
struct sClickablePicture {
    int id = 0;
    const wchar_t* file = nullptr;
    int x = 0;
    int y = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int step = 0;
};

// What a hotlink made by the scene kit sends: its click and hover events (-1: none), whether
// it takes held objects (the item target tag) and its layer.
struct sHotlinkEvents {
    int click = -1;
    int hover = -1;
    bool itemTarget = false;
    int layer = 0;
};

// The frame (or skeleton) every hand-built scene N shares, cScene1 ... cScene40: its texture
// group and text table, the id blocks (cartridge 110000 + N, groups 120900 + 1000N + k,
// private events 120000 + 1000N + k), the Start prologue, the Release epilogue and the idioms
// of the scene code as named helpers.
//
// What Release undoes is what the scene registered while it built: sounds loaded through
// LoadSceneSound, groups made by AddSceneGroup, builders and players of the visit; videos,
// event timers, callback members and sequence players handed to the Own... calls (members,
// which stay registered for the next visits, so the constructor may name them); and the
// sprite batch's layer transform whenever it is not the neutral one, however the scene moved
// it. It cancels the scene's own pending events only: its private range, the ids it named
// with CancelOnRelease, the callbacks of its own members and the steps of its own sequence
// players; other cartridges' events live on. Nothing of this needs the sound or the groups to
// exist: releasing what was never made is harmless.
//
// The constructor and destructor touch neither the GUI manager nor the sound engine (scenes
// are destroyed after both at exit). Stop is empty: everything is undone in Release.
class cHandBuiltScene : public iFrameworkCartridge, public cSceneCore {
public:
    // folder: the scene's data folder as the code spells it, with its final '/'
    // ("data/scene40/"); the source name of error lines is "cScene" + N.
    cHandBuiltScene(int sceneNumber, const wchar_t* folder);
    ~cHandBuiltScene() override;

    void Stop() override {}
    // The epilogue. A scene that overrides it does its own part and then calls this.
    void Release() override;
    // Tutorial events to Tutorial(), the dialogue's and melody's ends to Intro(), the steps of
    // the scene's sequence players; EVT_HINT_REQUEST to OnHintRequest, the rest to Route.
    // Keyboard events carry no data.
    void OnEvent(int eventId, void* data, int param) override;

    int GetGroupId(int k = 0) const { return SceneGroupId(GetSceneNumber(), k); }
    const std::wstring& GetFolder() const { return m_folder; }
    cTextureGroup& GetTextures() { return m_textures; }
    // What the visit made and Release ends (MakeForVisit, MakeSequencePlayer, MakeDust), and
    // the builders of the visit: both are empty between visits.
    int GetBuilderCount() const { return static_cast<int>(m_builders.size()); }
    cStringTable& GetTexts() { return m_texts; }
    // The text of the key in the scene's table, or null.
    const wchar_t* Text(const wchar_t* key) const { return m_texts.Get(key); }

    // --- Component lookup (main group through the cache, other groups through the GUI) ---
    // Also known to scene code as GetCachedComponent.
    iGUIComponent* GetSceneComponent(int id) { return m_cache.Get(id); }
    // Null when the group or the id is missing.
    iGUIComponent* FindComponent(int k, int id) const;
    cSceneComponentCache& GetCache() { return m_cache; }
    // Group k's component: the main group through the cache, the others through
    // FindComponent. An id the main group does not hold is null (the cache's Find); after
    // UseLenientLookup it is the group's first component (its Get).
    iGUIComponent* Component(int k, int id);

protected:
    // --- Tables (kept by the scene; see sceneRows.h) ---
    // Applied by RestoreFromRecord: every row whose conditions (bit, object) hold.
    void SetRestoreRows(std::span<const sRestore> rows) { m_restoreRows = rows; }
    void SetPickUps(std::span<const sPickUp> rows) { m_pickUps = rows; }
    // The rows of solved steps and taken pick-ups; StartLocation (and so StartPrologue) calls it.
    void RestoreFromRecord();
    // The bit set, then the rows of that bit applied: the step shows solved.
    void SolveStep(int bit);
    // The rows of the bit applied, for a step whose bit was set before its effect ended.
    void ShowSolved(int bit);
    // The rows hanging on the object applied where they now hold: it was found or used.
    void ShowItemRows(int item);
    // The pick-up taken: its bits set, its other components hidden and its own component (the
    // one bearing the object's id) sent to the bag (EVT_COLLECT_ITEM with the param).
    void TakePickUp(int item, int param = -1);
    bool IsTaken(const sPickUp& row) const;
    bool IsTaken(int item) const;

    // --- Visit-scoped objects ---
    // A sequence player of this visit whose steps HandleSequenceStep and Release know.
    cSequencePlayer& MakeSequencePlayer(bool loop, int repeatCount);
    // Three layers of drifting dust in view k from window firstId on (layers: three rows, null
    // for kStandardDust), set up now and ended with the visit; the scene spawns them where their
    // windows belong.
    cSceneDust& MakeDust(int k, int firstId, int layer, const sDustLook& look, const sDustLayer* layers = nullptr);

    // --- Init: what Release undoes ---
    // folder + file under the id; streamed as the engine's third argument.
    bool LoadSceneSound(const wchar_t* file, int soundId, bool streamed = false, int unused = 0);
    // A path outside the scene folder (shared sounds).
    bool LoadSoundPath(const wchar_t* path, int soundId, bool streamed = false, int unused = 0);
    // "text.txt" of the folder, '^' as line break.
    void LoadSceneTexts();
    // folder + file, format 21; never null (the null texture when it fails).
    cTexture* LoadSceneTexture(const wchar_t* file, const wchar_t* atlasFile = nullptr);
    cGUIMenu* AddSceneGroup(int k);
    // A window of group k showing folder + file at its own size, top-left at the logical pixel;
    // linear: filtered smoothly when scaled or moved by fractions of a pixel.
    cWindow* AddPicture(int k, int id, const wchar_t* file, float px, float py, bool linear = false);
    // A picture of group k for every row, in order (drawn in that order within a layer).
    void AddPictures(int k, std::span<const sPicture> rows);
    cWindow* AddPicture(int k, const sPicture& row);
    // A hotspot of group k for every row.
    void AddHotspots(int k, std::span<const sHotspot> rows);
    cHotlink* AddHotspotRow(int k, const sHotspot& row);
    // Of group k; its click posts private event picture.step.
    cWindow* AddClickablePicture(int k, const sClickablePicture& picture);
    // A mesh of group k showing folder + file at its own size, top-left at the logical pixel,
    // split into resolution x resolution quads (cMesh::Init).
    cMesh* AddMeshPicture(int k, int id, const wchar_t* file, float px, float py, int resolution);
    // A builder for group k, kept until Release.
    cSceneBuilder* MakeBuilder(int k, int firstId, int layer);
    // The frame of close-up k (EVT_SHOW_POPUP): width and height in pixels, centre in logical
    // pixels; close button on, decorations 0, 0, 1, 1, no title bar. Builder-built scenes may
    // use cSceneBuilder::PostPopupWindow, which takes its sizes in the same order.
    void PostPopupFrame(int k, int width, int height, int centreX, int centreY, int firstId = kPopupFrameFirstId,
                        int closeEvent = EVT_ZOOM_CLOSE);

    // A builder's video (cSceneBuilder::AddVideo binds its dialogue), owned until Release.
    cLibtheoraPlayer* AddBuilderVideo(cSceneBuilder* builder, const sVideoDesc& desc);
    // A factory-built scene's talking head: the dialogue bound to the main group and the
    // video's player and window; the video is released by Release.
    void BindDialogueVideo(int dialogueId, cVideo& video);

    // A camera-path member: it moves the layers through SetLayerTransform, and Release stops it
    // (its pending events and timer) before the layers are put back.
    void OwnCameraPath(cLayerCameraPath& path);
    void OwnVideo(cVideo* video);
    void OwnVideoPlayer(cLibtheoraPlayer* player);
    // For players made anew every visit: cancels its pending steps and forgets it, so the
    // scene may free it.
    void DisownSequencePlayer(cSequencePlayer* player);
    // Component(k, id) falls back to the main group's first component for an id the group
    // lacks, as some older scenes expect; by default a missing id is null.
    void UseLenientLookup() { m_strictLookup = false; }

    // --- Building ---
    // A hotlink of group k with no picture and no hit area yet.
    cHotlink* AddHotlink(int k, int id, const sHotlinkEvents& events = {});
    // Its hit rectangle in world units, corner to corner.
    cHotlink* AddHotlinkWorldRect(int k, int id, float left, float top, float right, float bottom,
                                  const sHotlinkEvents& events = {});
    // Its hit rectangle in integer logical pixels.
    cHotlink* AddHotlinkPixelRect(int k, int id, int left, int top, int right, int bottom,
                                  const sHotlinkEvents& events = {});
    // Its hit polygon: count (x, y) pairs of logical pixels.
    cHotlink* AddHotlinkRegion(int k, int id, const float* pixels, int count, const sHotlinkEvents& events = {});
    // Its hit polygon: count (x, y) pairs in world units.
    cHotlink* AddHotlinkWorldRegion(int k, int id, const float* points, int count, const sHotlinkEvents& events = {});

    // --- Components by group and id (Component); a missing one is left alone ---
    void Show(int k, int id, bool on);
    void Enable(int k, int id, bool on);
    void SetComponentAlpha(int k, int id, float alpha);
    // A sparkle on the component at the logical pixel, layer 0.
    void SparkleOnComponent(int k, int id, int px, int py);

    // --- Start ---
    // Tracks 105051-105058, or track eight times when one is given; key 106000; the first
    // track to play (-1: the engine's choice).
    void PlaySceneSoundSet(int ambienceId, int track = -1, int firstTrack = -1);
    void PlaySoundSet(const sSceneSoundSet& set) { set.Play(); }
    void ShowSceneGroup(int k = 0);
    void PostBackTarget(int event);
    void PostNormalMode();
    void PostSceneStateChanged();
    // Sound set, location group, PostLocationMode, RestoreFromRecord: for scenes that tell
    // their state later.
    void StartLocation(int ambienceId, int backTarget, int track = -1, int firstTrack = -1);
    void StartLocation(const sSceneSoundSet& set, int backTarget);
    // StartLocation, then EVT_SCENE_STATE_CHANGED.
    void StartPrologue(int ambienceId, int backTarget, int track = -1);
    void StartPrologue(const sSceneSoundSet& set, int backTarget);
    bool MarkRevealed(int sceneNumber);


    // --- Idioms ---
    // EVT_SEQUENCE_STEP for one of the scene's own sequence players: the next step
    // (Advance(0)). Steps of players the scene does not own are left alone. True when handled.
    bool HandleSequenceStep(int eventId, void* data, int param);
    // A pick-up handed out: the bit set (-1: none) and the window sent to the bag
    // (EVT_COLLECT_ITEM with the param); nothing while replaying.
    void HandOut(iGUIComponent* window, int param, int bit);
    // EVT_SHOW_TEXT with the key's text, param 0.
    void ShowComment(const wchar_t* key);
    // EVT_COLLECT_ITEM with the pick-up window.
    void CollectItem(iGUIComponent* window, int param = -1);
    // Close-up k through PostOpenZoom: with an object held, this frame's and pending drop
    // tests go first.
    void OpenCloseUp(int k);
    void CloseCloseUp();
    // The group takes input now (the location, or which close-up is open).
    bool IsViewOpen(int k) const override;
    int ViewGroup(int k) const override { return GetGroupId(k); }
    void PostCollectibleFound(iGUIComponent* window, cTexture* foundPicture, int lift);
    void PostDialogAvatar(const wchar_t* name, int dialogueId);
    void PostTutorialCheck();
    void GoToScene(int sceneNumber);
    // "--->Error in file: cSceneN, on line:L" (with the last frame's events).
    void ReportMissingData(int line) const;

    const wchar_t* LookUpText(const wchar_t* key) override;

private:
    void Apply(const sRestore& row);
    // Both conditions of the row; ItemHolds only its object's (true without one).
    bool Holds(const sRestore& row) const;
    bool ItemHolds(const sRestore& row) const;

    std::wstring m_folder;
    std::string m_sourceName;
    cTextureGroup m_textures;
    cStringTable m_texts;
    cSceneComponentCache m_cache;
    bool m_strictLookup = true;

    std::vector<int> m_groups;
    std::vector<std::unique_ptr<cSceneBuilder>> m_builders;
    std::vector<cVideo*> m_videos;
    std::vector<cLibtheoraPlayer*> m_players;
    std::vector<cSequencePlayer*> m_visitSequences;

    std::span<const sRestore> m_restoreRows;
    std::span<const sPickUp> m_pickUps;
};
