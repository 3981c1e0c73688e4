#pragma once
#include <string>

namespace tinyxml2 {
class XMLElement;
}
class cSOGameObject;

// One behaviour of a game object, made from a "component" element of the scene file.
class iGameObjectComponent {
public:
    iGameObjectComponent() = default;
    virtual ~iGameObjectComponent() = default;
    iGameObjectComponent(const iGameObjectComponent&) = delete;
    iGameObjectComponent& operator=(const iGameObjectComponent&) = delete;

    // Stores the flag, then tells the component itself (EVT_GO_ENABLE / EVT_GO_DISABLE).
    virtual void SetEnabled(bool on);
    // "name" (default "unknown") and "enabled" (default true); every kind reads these first.
    virtual bool Load(const tinyxml2::XMLElement* element);
    virtual bool OnEvent(int eventId, void* data, int param) = 0;

    bool IsEnabled() const { return m_enabled; }
    const std::string& GetName() const { return m_name; }
    cSOGameObject* GetOwner() const { return m_owner; }
    void SetOwner(cSOGameObject* owner) { m_owner = owner; }

protected:
    bool m_enabled = true;
    std::string m_name = "unknown";
    cSOGameObject* m_owner = nullptr;
};
