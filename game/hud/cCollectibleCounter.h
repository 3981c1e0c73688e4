#pragma once

class cHudTextureSource;

// The collectibles counter on the bottom bar: text 506 with the number of figures found over
// button 507, which opens the book. Every find bumps the number and blinks the button six
// times; both show only once the map is available.
class cCollectibleCounter {
public:
    static constexpr int kText = 506;
    static constexpr int kButton = 507;
    static constexpr float kBlinkStep = 0.15f;

    explicit cCollectibleCounter(cHudTextureSource& textures) : m_textures(textures) {}

    void Refresh(bool animate);
    // The bump's end and the blink steps; false for other events.
    bool OnEvent(int eventId);

private:
    void ApplyAvailability();
    void SetButton(const wchar_t* normal, const wchar_t* hoverAndPressed);

    cHudTextureSource& m_textures;
};
