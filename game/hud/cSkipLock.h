#pragma once

class cPlayerProfile;
struct cPuzzleInfo;

// The skip button's per-puzzle lock, kept in the profile under "skiplockTIME%i".
class cSkipLock {
public:
    static constexpr float kNeverOpenedLow = 1000.0f;
    static constexpr float kNeverOpenedHigh = 1001.0f;
    static constexpr float kUnavailableAbove = 10000.0f;
    static constexpr float kUnavailable = 1000000.0f;

    enum class eState { Waiting, Ready, Unavailable };

    // Seconds of lock per second of play: 1 in mode 1, 0.5 in mode 2, a third otherwise.
    static float RateForMode(int mode);
    // A puzzle opened for the first time takes the lock time it asks for.
    static void Open(cPlayerProfile& profile, const cPuzzleInfo& info);
    static eState Step(cPlayerProfile& profile, int scene, float dt);
    // Leaving, solving or skipping: the skip is gone for that puzzle, ready or not.
    static void Close(cPlayerProfile& profile, int scene);
    static bool IsUnavailable(const cPlayerProfile& profile, int scene);
    static float Lock(const cPlayerProfile& profile, int scene);

private:
    static float* Slot(cPlayerProfile& profile, int scene);
};
