#pragma once
#include "game/hud/cHintSearchPath.h"
#include "game/state/HintMarker.h"

#include <array>
#include <vector>

class cMapDatabase;
struct cHintTarget;
struct sHudState;

// The HUD's side of a hint request: the scene's answer becomes a marker; a scene with nothing
// to hint starts a search over the scenes linked with it on the travel map, asking each one
// the moment it is found, and a hint found elsewhere is shown as the arrow at the exit that
// leads there. The whole search runs inside the handling of one answer.
class cHintRouter {
public:
    static constexpr int kNothingText = 107590;
    static constexpr int kSearch = 107920;
    static constexpr int kExitArrow = 107922;
    static constexpr int kNothingSound = 31;
    static constexpr int kSouth = 3;
    static constexpr float kSceneTimeUnit = 0.5f;
    static constexpr int kSceneCount = 100;

    explicit cHintRouter(sHudState& state);

    // False for events that are not the router's.
    bool OnEvent(int eventId, void* data, int param);
    // The depth-first search over the map links from the scene that had nothing.
    void FindHintScene(int scene);
    // Tests give a map of their own; null: the game's.
    void SetMap(const cMapDatabase* map) { m_map = map; }

    int GetSearchOrigin() const { return m_origin; }
    const cHintSearchPath& GetPath() const { return m_path; }
    // Where the back arrow goes: (516, 637) on the logical screen.
    static Vec2 DefaultPointer();

private:
    void ShowTarget(cHintTarget* target);
    void ShowNothing();
    void NoHintHere(void* data, int scene);
    void StartSearch(int scene);
    void PointAtExit(cHintTarget* target);
    const cMapDatabase& Map() const;
    void EndSearch();

    sHudState& m_state;
    const cMapDatabase* m_map = nullptr;
    int m_origin = -1;
    int m_asked = -1;
    int m_answer = 0;
    bool m_hintFound = false; // the scene being asked answered with a point
    cHintSearchPath m_path;
    std::array<bool, kSceneCount> m_visited{};
    std::vector<int> m_stack;
    std::vector<int> m_links;
    HintMarker m_sceneHint;
};
