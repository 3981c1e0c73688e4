#pragma once
#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/vectors.h"

#include <array>

class cWindow;

// One firefly of a swarm: a glow window with a trail of 13 fainter windows that follow it
// 0.06 s apart along a random Bezier flight around its home point, then fade out, rest and
// fly again. Callback 0 builds a flight, 1 launches the next window, 2 fades one out.
class cVFXFirefly : public CallbackTarget {
public:
    static constexpr int kWindowCount = 14;

    // Creates the 14 windows in the group, taking ids from nextId (which moves on): window 13
    // (the trail's end) gets the first id and the glow (window 0) the last. The first flight
    // starts index x 0.1 s later.
    cVFXFirefly(int groupId, int& nextId, int layer, float x, float y, int spreadPixels, int index);
    ~cVFXFirefly() override = default;
    cVFXFirefly(const cVFXFirefly&) = delete;
    cVFXFirefly& operator=(const cVFXFirefly&) = delete;

    void OnCallback(int param) override;

    cWindow* GetWindow(int index) const;
    int GetWindowId(int index) const;
    float GetFlightDuration() const { return m_duration; }

private:
    void BuildFlight();
    void LaunchNext();
    void FadeOne();

    int m_groupId;
    std::array<int, kWindowCount> m_ids{};
    int m_layer;
    std::array<cWindow*, kWindowCount> m_windows{};
    Vec2 m_home;
    int m_spread;
    int m_index;
    Vec2 m_start;
    Vec2 m_control[3];
    Vec2 m_end;
    int m_current = 0;
    float m_duration = 0.0f;
};
