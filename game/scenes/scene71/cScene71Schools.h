#pragma once
#include "Engine/dev/core/vectors.h"

#include <vector>

class cHotlink;
class cTexture;
class cWindow;
class iGUIComponent;

// The fish schools of the pond close-up: pools of prepared fish and carrier windows that
// schools take and give back, so nothing is made or destroyed while the scene runs. The
// schools swim in five lanes; every fish on the screen stands in the active list.
class cScene71Schools {
public:
    static constexpr int kLanes = 5;
    static constexpr int kFishPerPool = 75;
    static constexpr int kCarriers = 50;
    static constexpr int kFirstLeftFish = 124;
    static constexpr int kFirstRightFish = 199;
    static constexpr int kFirstCarrier = 7700;
    static constexpr float kLaneHeight = 0.0814f;

    struct sLane {
        float time;
        bool toLeft;
        float lengthBase, lengthJitter;
        float gapBase, gapJitter;
        float wiggle;
        float y;
        float scale;
    };
    static const sLane kLaneTable[kLanes];

    // Private events of the scene the schools post: new school, next school, carrier back,
    // fish back to its pool, fish done.
    struct sEvents {
        int newSchool, nextSchool, carrierBack, fishBack, fishDone;
    };

    explicit cScene71Schools(const sEvents& events) : m_events(events) {}

    // The pools of the group (every window off screen, linear filter); the builder made the fish.
    void AddFish(cWindow* fish, bool right);
    void AddCarrier(cHotlink* carrier);

    void FillLane(int lane);
    void NewSchool(int lane);
    void NextSchool(int lane);
    void CarrierBack(void* carrier);
    void FishBack(void* fish, int rightPool);
    void FishDone(void* fish);

    // Every fish on the way back in its pool with its saved state, every carrier back.
    void ReturnAll();
    // The lists forget their windows (the group goes with them).
    void Clear();

    const std::vector<iGUIComponent*>& ActiveFish() const { return m_active; }
    int LeftPoolSize() const { return static_cast<int>(m_leftPool.size()); }
    int RightPoolSize() const { return static_cast<int>(m_rightPool.size()); }
    int CarrierPoolSize() const { return static_cast<int>(m_carrierPool.size()); }

private:
    struct sPath {
        Vec2 right, left;
        float length = 0.0f;
        float fraction = 0.0f;
    };
    sPath PathOf(int lane, float length) const;
    cHotlink* TakeCarrier();
    float PlaceSchool(int lane, float t);
    void FillCarrier(iGUIComponent* carrier, const Vec2& from, const Vec2& to, float seconds, int lane);

    sEvents m_events;
    std::vector<iGUIComponent*> m_leftPool;
    std::vector<iGUIComponent*> m_rightPool;
    std::vector<iGUIComponent*> m_carrierPool;
    std::vector<iGUIComponent*> m_active;
    // Taken windows that have not come back yet, with the pool they came from.
    struct sTaken {
        iGUIComponent* window;
        int pool; // 0 left fish, 1 right fish, 2 carrier
    };
    std::vector<sTaken> m_taken;
    void Untake(iGUIComponent* window);
};
