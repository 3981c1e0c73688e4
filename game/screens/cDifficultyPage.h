#pragma once

// The difficulty page, window group 103033: three ticked-or-clear boxes, one per game mode,
// their names and descriptions, and the play button that confirms through the play request.
// Closing its frame leaves the profile's difficulty unchosen.
class cDifficultyPage {
public:
    static constexpr int kGroup = 103033;
    static constexpr int kEasyBox = 2;
    static constexpr int kMediumBox = 3;
    static constexpr int kHardBox = 33;

    void Build();
    // True when the event is one of the page's.
    bool OnEvent(int eventId, void* data, int param);

private:
    void Choose(int box);
};
