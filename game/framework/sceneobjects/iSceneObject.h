#pragma once

namespace tinyxml2 {
class XMLElement;
}
class iGUIComponent;
class iScene;

// Anything that lives in a data-driven scene and is started, stopped, ticked or told about
// events by the scene's object manager without being a GUI component.
class iSceneObject {
public:
    iSceneObject() = default;
    virtual ~iSceneObject() = default;
    iSceneObject(const iSceneObject&) = delete;
    iSceneObject& operator=(const iSceneObject&) = delete;

    // Built from a scene-file element; sceneGuid is the scene's window group, guid the id the
    // element gives (its meaning is the derived class's).
    virtual bool Init(const tinyxml2::XMLElement* element, int sceneGuid, int guid);
    virtual void Start() {}
    virtual void Stop() {}
    virtual void Update() {}
    // True = handled: the event goes to no object behind this one. An object on the event
    // list must answer false for what it does not consume.
    virtual bool OnEvent(int eventId, void* data, int param);

    // Set by the scene's Add.
    void SetOwnerScene(iScene* scene) { m_ownerScene = scene; }
    iScene* GetOwnerScene() const { return m_ownerScene; }

    // A component of the owner scene's window group, with the GUI lookups' fallbacks; null
    // without an owner scene or any group.
    iGUIComponent* FindComponent(int id) const;
    // One bit (0..31) of the owner scene's record in the current profile; setting does not save.
    bool GetSceneBit(int bit) const;
    void SetSceneBit(int bit, bool on) const;

private:
    iScene* m_ownerScene = nullptr;
};
