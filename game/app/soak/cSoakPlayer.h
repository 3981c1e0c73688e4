#pragma once
#include "game/state/cHintTarget.h"

#include <cstdint>
#include <string>
#include <vector>

// The soak's random player: from what the screen shows now, the next play-through lines (one
// input, then a wait). It travels to any built scene, clicks shown and enabled components,
// takes bag items and uses them anywhere, follows hints, asks for them, skips puzzles, opens
// the in-game menu and the main menu's pages, makes and switches profiles, and leaves scenes
// at random moments, often within the first second after a click started something.
// Everything it decides comes from its own seeded generator and the game's state, so the
// lines it wrote replay the run as a play-through script.
class cSoakPlayer {
public:
    // scenes: the scene numbers it may travel to.
    cSoakPlayer(unsigned seed, std::vector<int> scenes);

    // The next lines, each without its line break.
    std::vector<std::string> Next();

    // A hint marker was shown there (world units); the player may go and click it.
    void OnHintShown(const cHintTarget& target);

private:
    struct sChoice {
        int group;
        int component;
    };

    uint32_t Random();
    // 0 .. n-1; 0 for n < 1.
    int Below(int n);
    bool Chance(int percent);
    std::string Wait(double maxSeconds);

    void Clickable(int group, std::vector<sChoice>& out) const;
    std::vector<int> ShownGroups() const;
    bool IsSceneGroup(int group) const;
    bool Usable(int group, int component) const;
    std::vector<int> BagItems() const;

    std::vector<std::string> InScene();
    std::vector<std::string> OnPage(int group);
    std::vector<std::string> OnMainPage();
    std::vector<std::string> TypeName(int group);
    std::vector<std::string> ClickIn(const std::vector<int>& groups);
    std::vector<std::string> ClickAnywhere();
    std::vector<std::string> Travel();
    std::vector<std::string> FollowHint();

    uint32_t m_state;
    std::vector<int> m_scenes;
    bool m_hintShown = false;
    cHintTarget m_hint;
    // The next step uses what the last one picked up, or leaves what a click started.
    bool m_holding = false;
    bool m_leaveSoon = false;
    int m_names = 0;
};
