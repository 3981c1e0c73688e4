#pragma once

// A screen of the game (splash, menus, HUD, scene container, every scene ...), registered in
// the cartridge manager under an integer id. Init runs on registration, Start and Stop switch
// it active and inactive, Update runs every logic update while it is active, removal runs
// Stop and then Release, and OnEvent hears every dispatched event while it is active.
class iFrameworkCartridge {
public:
    iFrameworkCartridge() = default;
    iFrameworkCartridge(const iFrameworkCartridge&) = default;
    iFrameworkCartridge& operator=(const iFrameworkCartridge&) = default;

    virtual void Init() = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Update() = 0;
    virtual void Release() = 0;
    // A cartridge destroyed while still registered leaves the manager's list.
    virtual ~iFrameworkCartridge();
    virtual void OnEvent(int eventId, void* data, int param) = 0;

    // Callers may read and write the flag directly (flags only: no Start or Stop runs).
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // -1 until registered.
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

private:
    bool m_active = false;
    int m_id = -1;
};
