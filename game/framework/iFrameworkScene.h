#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "game/framework/sceneobjects/iSOManager.h"
#include "game/framework/iScene.h"
#include "game/framework/lua/cLuaSceneStates.h"

#include <optional>
#include <string>

// The base of the data-driven scenes: the scene-file loader, the scene-object manager and a
// cartridge in one object. Adds the "video", "flowgraph", "states" and "components" elements
// and answers hint requests from the scene's "objectives.xml".
//
// The flowgraph, the game objects of "components" and the video objects are built by later
// layers of the framework, which install their factories here; without a factory the element
// is read and skipped.
class cLibtheoraPlayer;

class iFrameworkScene : public iScene, public iSOManager, public iFrameworkCartridge {
public:
    // Makes an unloaded graph object and loads it from path (null: no "src"); the scene adds
    // whatever it answers with flags 15 and keeps it as its graph.
    using FlowgraphFactory = iSceneObject* (*)(iFrameworkScene& scene, const char* path);
    // A new game object for a "components" element; the scene adds it with flags 15, then
    // runs its Init (the element, sceneGuid, the sprite's "guid" with default -1).
    using GameObjectFactory = iSceneObject* (*)();
    // The scene object that plays a loaded video on window guid of group sceneGuid; it takes
    // the player over (and hands it back to the resource manager).
    using VideoObjectFactory = iSceneObject* (*)(int sceneGuid, int guid, cLibtheoraPlayer* player);
    static void SetFlowgraphFactory(FlowgraphFactory factory);
    static void SetGameObjectFactory(GameObjectFactory factory);
    static void SetVideoObjectFactory(VideoObjectFactory factory);

    iFrameworkScene() = default;
    ~iFrameworkScene() override;

    // --- Loader ---
    // The scene becomes the current scene first; "flowgraph" and "states" follow the layers.
    void Load(const char* folder, const char* file, int sceneGuid) override;
    bool LoadElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer) override;
    bool LoadSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer) override;
    bool LoadMesh(const tinyxml2::XMLElement* element, int sceneGuid, int layer) override;
    // Posts the markers and texts of every objective that holds; false always.
    virtual bool ShowObjectiveHint();
    virtual bool CreateVideo(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    // A placeholder window when the "eval" conditions fail (no object). Otherwise the video's
    // texture, player and window, and the factory's object for them; null (nothing left
    // behind) when the clip does not load or no factory is installed.
    virtual iSceneObject* CreateVideoObject(const tinyxml2::XMLElement* element, int sceneGuid, int layer);

    // --- Manager: every object added knows its scene ---
    iSceneObject* Add(iSceneObject* object, int flags) override;

    // --- Cartridge ---
    void Init() override {}
    void Start() override;
    void Stop() override;
    void Update() override;
    void Release() override;
    void OnEvent(int eventId, void* data, int param) override;
    // The answer the cartridge interface drops: the dispatch's, or the hint's for requests.
    bool HandleEvent(int eventId, void* data, int param);

    // Folder + file as wide text (the narrow paths are UTF-8).
    std::wstring MakePath(const char* file) const;
    iSceneObject* GetGraph() const { return m_graph; }

private:
    // Pending callbacks of the scene's objects that are callback targets.
    void CancelOwnCallbacks();
    void AttachGameObject(const tinyxml2::XMLElement* element);
    bool RunObjective(const tinyxml2::XMLElement* objective);
    bool ConditionHolds(const tinyxml2::XMLElement* condition) const;

    // Owned through the manager's owned list.
    iSceneObject* m_graph = nullptr;
    // From the load to the release: the scripts' states the scene makes are counted in it.
    std::optional<cLuaSceneStates::cVisit> m_scriptVisit;
};
