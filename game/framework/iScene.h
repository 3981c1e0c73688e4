#pragma once
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/vectors.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/framework/scenestates/CSceneStateManager.h"

#include <string>

namespace tinyxml2 {
class XMLElement;
class XMLDocument;
}
class cGUITransform;
class cTexture;
class iGUIComponent;

// The loader base of every data-driven scene: reads the scene's description file and builds
// its window group (sprites, meshes, hot links, animated sprites, emitters, popups), its text
// table and its textures, and gives coordinate and profile helpers.
//
// Scene files give x in 1280-wide scene pixels; logical x = scene x - 128.
class iScene {
public:
    iScene() = default;
    // Does not release the textures: the cartridge's Release does that.
    virtual ~iScene();
    iScene(const iScene&) = delete;
    iScene& operator=(const iScene&) = delete;

    // Called for an element of another name after its children were loaded in its place.
    virtual bool OnUnknownElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    // A popup window group from a "zoomer"; posts EVT_SHOW_POPUP.
    virtual bool LoadWindow(const tinyxml2::XMLElement* element, int guid);
    virtual bool LoadZoomer(const tinyxml2::XMLElement* element);
    virtual iGUIComponent* CreateEmitter(int sceneGuid, int layer, int guid, const tinyxml2::XMLElement* element);
    // Loads folder + file. A missing or broken file leaves the scene empty (with an error line).
    virtual void Load(const char* folder, const char* file, int sceneGuid);
    virtual void LoadLayer(const tinyxml2::XMLElement* layer, int sceneGuid, int layerIndex);
    virtual bool LoadElement(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool LoadSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool LoadMesh(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool LoadStaticSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool LoadAnimatedSprite(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool LoadHotlink(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual bool LoadTexture(const tinyxml2::XMLElement* element);
    virtual bool LoadEmitter(const tinyxml2::XMLElement* element, int sceneGuid, int layer);
    virtual iGUIComponent* CreateSprite(int sceneGuid, int layer, const tinyxml2::XMLElement* element);
    virtual iGUIComponent* CreateMesh(int sceneGuid, int layer, const tinyxml2::XMLElement* element);
    virtual iGUIComponent* CreateHotlink(int sceneGuid, int layer, const tinyxml2::XMLElement* element);
    virtual void LoadRegion(const tinyxml2::XMLElement* region, iGUIComponent* component);
    virtual iGUIComponent* CreateAnimatedSprite(int sceneGuid, int layer, const tinyxml2::XMLElement* element);
    // "x", "y"; with screen="true" a scene-pixel point turned into world units.
    virtual Vec2 ReadPoint(const tinyxml2::XMLElement* element, const Vec2& defaultPoint);
    // "width", "height"; with screen="true" pixels turned into world units.
    virtual Vec2 ReadSize(const tinyxml2::XMLElement* element, const Vec2& defaultSize);

    // The component of the scene's group, with the GUI lookups' fallbacks (null without any group).
    iGUIComponent* GetComponent(int id) const;
    cGUITransform* GetComponentTransform(int id) const;
    // One bit of this scene's record in the current profile; false / nothing without a profile.
    bool GetSceneBit(int bit) const;
    void SetSceneBit(int bit, bool on) const;
    void ApplyState(const char* name);

    // Posts EVT_HUD_IGNORE_RECT_ADD for the scene-pixel rectangle.
    void AddHudIgnoreRect(int x, int y, int w, int h);
    void ClearHudIgnoreRects();
    void PostPopupClose();

    // Folder + name: a name beginning with "data/" is taken as written.
    std::string ResolveTexturePath(const char* name) const;
    // Folder + name, always relative to the scene folder.
    std::string JoinPath(const char* name) const;

    cTextureGroup& GetTextures() { return m_textures; }
    cStringTable& GetTextTable() { return m_textTable; }
    CSceneStateManager& GetStates() { return m_states; }
    const std::string& GetFolder() const { return m_folder; }
    void SetFolder(const char* folder) { m_folder = folder ? folder : ""; }
    int GetSceneGuid() const { return m_sceneGuid; }
    void SetSceneGuid(int guid) { m_sceneGuid = guid; }
    int GetSceneNumber() const { return m_sceneNumber; }
    void SetSceneNumber(int number) { m_sceneNumber = number; }
    int GetHintParentScene() const { return m_hintParent; }
    void SetHintParentScene(int scene) { m_hintParent = scene; }
    int GetMapParentScene() const { return m_mapParent; }
    void SetMapParentScene(int scene) { m_mapParent = scene; }

protected:
    // Visibility, input, opacity, tag, hit test, filter, blend and region of a sprite or mesh.
    void LoadDrawAttributes(const tinyxml2::XMLElement* element, iGUIComponent* component);
    // Reads and parses folder + file; null document root when missing or broken (reported).
    // The derived scenes add their root children after the layers.
    const tinyxml2::XMLElement* BeginLoad(tinyxml2::XMLDocument& document, const char* folder,
                                          const char* file, int sceneGuid);
    // Loads the image into the scene's textures and answers it (the null texture on failure).
    cTexture* LoadSceneTexture(const std::string& path);

    cTextureGroup m_textures;
    cStringTable m_textTable;
    CSceneStateManager m_states;
    std::string m_folder;
    int m_sceneGuid = -1;
    int m_sceneNumber = -1;
    int m_hintParent = -1;
    int m_mapParent = -1;
};

// The data-driven scene that loads or runs now (null when none): "eval" readers, actions,
// flowgraph nodes and the Lua host take the scene's group, number and folder from it.
iScene* GetCurrentScene();
void SetCurrentScene(iScene* scene);
// A scene that goes away stops being the current one.
void ForgetCurrentScene(const iScene* scene);

// The go-to event of a scene number, through the hook the scene table installs; without it
// (or for numbers without a scene) the go-to event of scene 1.
int SceneNumberToTravelEvent(int sceneNumber);
void SetSceneTravelEventMapper(int (*mapper)(int sceneNumber));
