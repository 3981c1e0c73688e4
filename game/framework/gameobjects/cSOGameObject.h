#pragma once
#include "game/framework/sceneobjects/iSceneObject.h"

#include <memory>
#include <string_view>
#include <vector>

class iGameObjectComponent;
class cGUIMenu;

// A sprite or mesh of a scene with behaviour from its "components" element: feeds its
// components the window's input events, the scene's start and stop and a per-frame tick.
//
// A game object without a guid (-1) has no window: it binds no input and consumes no event.
class cSOGameObject : public iSceneObject {
public:
    cSOGameObject() = default;
    ~cSOGameObject() override;

    // The factory the framework scene uses for "components" elements.
    static iSceneObject* Create();
    // Installs Create as the framework scenes' game-object factory; the game calls it once at
    // start-up.
    static void InstallFactory();

    // Components of unknown kinds, or that fail to load, are skipped with an error line.
    bool Init(const tinyxml2::XMLElement* components, int sceneGuid, int guid) override;
    void Start() override;
    void Stop() override;
    void Update() override;
    // An event whose parameter is the guid goes to every enabled component and stops there.
    bool OnEvent(int eventId, void* data, int param) override;

    // The first component of that name, without regard to case; null when none.
    iGameObjectComponent* FindComponent(std::string_view name) const;
    using iSceneObject::FindComponent;
    // The window this object belongs to: component guid of group sceneGuid; null when absent.
    iGUIComponent* GetWindow() const;
    // The group holding the window; null when absent.
    cGUIMenu* GetWindowGroup() const;

    int GetSceneGuid() const { return m_sceneGuid; }
    int GetGuid() const { return m_guid; }
    const std::vector<std::unique_ptr<iGameObjectComponent>>& GetComponents() const { return m_components; }

private:
    std::vector<std::unique_ptr<iGameObjectComponent>> m_components;
    int m_sceneGuid = -1;
    int m_guid = -1;
};
