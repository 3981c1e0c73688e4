#pragma once
#include "Engine/dev/gfx/cTextureGroup.h"

// The credits, window group 103295: six slides of two pictures each that change every 4 s
// behind two columns of credit text scrolling up for 31 s, with their own music (sound 900).
// They close 1.5 s after the scroll, or at once by the close button, and go back to the main
// page. After the bonus chapter's last scene an end picture fades in and out before them.
// Pictures and music are loaded at each start and let go at each end.
class cCreditsScreen {
public:
    static constexpr int kGroup = 103295;
    static constexpr int kMusic = 900;
    static constexpr int kCloseButton = 7;
    static constexpr int kEndPicture = 8;
    static constexpr int kCover = 10;

    void Build();
    // True when the event is one of the credits'.
    bool OnEvent(int eventId, void* data, int param);

    int GetSlide() const { return m_slide; }
    const cTextureGroup& GetPictures() const { return m_pictures; }

private:
    void Open();
    void Start();
    void NextSlide();
    void Close();
    void Closed();
    void ShowEndPicture();

    cTextureGroup m_pictures;
    int m_slide = 0;
};
