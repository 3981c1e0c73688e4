#pragma once
class iFrameworkCartridge;

// The quit confirmation, window group 103186. Its yes button runs the owner's quit chain
// directly, so the game ends in the frame of the click.
class cQuitPage {
public:
    static constexpr int kGroup = 103186;

    explicit cQuitPage(iFrameworkCartridge& owner) : m_owner(owner) {}
    void Build();
    bool OnEvent(int eventId, void* data, int param);

private:
    iFrameworkCartridge& m_owner;
};
