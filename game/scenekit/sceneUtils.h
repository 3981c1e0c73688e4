#pragma once
#include "Engine/dev/core/vectors.h"

#include <vector>

class cFloatingParticleArray;
class cTexture;
class cTextureGroup;
class cGUITransform;
class iGUIComponent;
struct sFloatingParticleIds;

// A rectangle in world units: the first corner, then the second.
struct sSceneRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Both corners in integer logical pixels.
void PixelRectToWorld(sSceneRect& out, int x1, int y1, int x2, int y2);
// pixels: x1, y1, x2, y2.
void PixelRectToWorldF(sSceneRect& out, const float* pixels);
// The component's hit rectangle, not relative to it, from corners in integer logical pixels;
// a null component is left alone.
void SetPixelHitRect(iGUIComponent* component, int x1, int y1, int x2, int y2);
// Each (x, y) pair of logical pixels in [first, last) appended to out in world units.
void AppendPixelPointsToWorld(const int* first, const int* last, std::vector<Vec2>& out);
// Null-safe one-liners of the scene code: the component's transform, smooth filtering when
// scaled or moved by fractions of a pixel, additive blending.
cGUITransform* TransformOf(iGUIComponent* component);
void SetLinearFilter(iGUIComponent* component);
void SetAdditiveBlend(iGUIComponent* component);
void SetFilterOf(iGUIComponent* component, int filter);
void SetAlphaOf(iGUIComponent* component, float alpha);
void HideComponent(iGUIComponent* component);
void DisableComponent(iGUIComponent* component);
// The component's hit area as a quad of four world corners; relative: to its own place.
void SetHitQuadOf(iGUIComponent* component, const Vec2 (&corners)[4], bool relative);
void SetHitQuadOf(iGUIComponent* component, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, bool relative);
// A texture several scenes share: the one already loaded under the path, else loaded into the
// scene's group; null when the file cannot be read.
cTexture* SharedSceneTexture(cTextureGroup& textures, const wchar_t* path);
// Fades the component from one alpha to the other over the seconds (a negative alpha stands for
// its current one) and posts doneEvent at the end (-1: none); a null component is left alone.
void FadeComponent(iGUIComponent* component, float from, float to, float seconds, int doneEvent = -1,
                   int easing = 0);
// On the current profile; false without one.
bool IsItemFound(int inventoryObjectId);
// A bit of a scene's record, or its visited flag, on the current profile; false without one.
// Only the owning scene's header calls them, under the bit's name, for the scenes that read it.
bool SceneRecordBit(int sceneNumber, int bit);
bool WasSceneVisited(int sceneNumber);
// The writers of the same kind, under the names of the owner's static writers.
void SetSceneRecordBit(int sceneNumber, int bit, bool on);
void ForgetSceneVisit(int sceneNumber);
// Sets or clears a map interest bit of the scene's location on the current profile; nothing
// without one. The one way a close-up or round marks its location (or another) on the map.
void SetSceneMapMark(int sceneNumber, int bit, bool on);
// Rocks the first window of every particle of the set with the scene time t.
void SwayWindows(cFloatingParticleArray& set, float t);
// Spawns every set anew and launches each particle from a random point of a new path; null
// sets are skipped.
void ResetFloatingParticleSets(cFloatingParticleArray* sets[3]);
// The same for one set.
void SpawnAndLaunch(cFloatingParticleArray& set);

// One layer of the dust that drifts across many locations from its look's start column: how many motes,
// the lowest spawn row in pixels (rows from 0), the scale and flight-time ranges and the alpha.
struct sDustLayer {
    int count = 0;
    int yMax = 0;
    float scaleMin = 0.0f;
    float scaleMax = 0.0f;
    float timeMin = 0.0f;
    float timeMax = 0.0f;
    float alpha = 0.0f;
};
// The three layers most locations use: a few large motes, many middling ones, many fine ones.
inline constexpr sDustLayer kStandardDust[3] = {{5, 400, 0.1f, 0.15f, 30.0f, 38.0f, 0.25f},
                                                {50, 600, 0.03f, 0.05f, 70.0f, 80.0f, 0.45f},
                                                {70, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.4f}};
// The motes' colour and blending, and where they come from: their spawn column in logical
// pixels and their flight direction in degrees (counter-clockwise from the right).
struct sDustLook {
    int red = 255;
    int green = 255;
    int blue = 255;
    bool additive = false;
    int startX = -160;
    float direction = 0.0f;
};
// Allocates the set as dust of "data/Common/dust_particle.png" with wobble 0.1, taking its
// window ids from ids.
void SetUpDust(cFloatingParticleArray& set, sFloatingParticleIds& ids, const sDustLayer& layer,
               const sDustLook& look = {});
