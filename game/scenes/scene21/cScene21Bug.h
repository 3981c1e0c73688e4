#pragma once
#include "game/scenekit/cRoamingBug.h"

// One of the mill village's ground beetles. Its carrier window is invisible; the beetle is
// drawn by two body windows that take the carrier's place and turn every frame and show by
// turns, a walk of two pictures. It grows towards the middle of the screen.
class cScene21Bug : public cRoamingBug {
public:
    static constexpr int kFirstBodyA = 5304;
    static constexpr int kFirstBodyB = 5307;

    // Body window A (kFirstBodyA + user value, first shown) and B (kFirstBodyB + user value,
    // hidden) in the creature's group, at their textures' world size.
    void CreateBodyWindows(cTexture* textureA, cTexture* textureB);
    // The body windows sized by the factor; the carrier keeps its size.
    cScene21Bug& SetScale(float factor) override;
    // The carrier turned its way, the body windows on it, the other picture shown and the
    // scale of the carrier's distance from the middle of the screen.
    void FaceDirection() override;

    // The scale of a beetle whose centre lies the distance (world units) from the middle.
    static float ScaleAtDistance(float distance);

    cWindow* GetBodyA() const { return m_bodyA; }
    cWindow* GetBodyB() const { return m_bodyB; }
    float GetScale() const { return m_scale; }

private:
    cWindow* m_bodyA = nullptr;
    cWindow* m_bodyB = nullptr;
    cTexture* m_textureA = nullptr;
    cTexture* m_textureB = nullptr;
};
