#pragma once
#include "Engine/dev/core/vectors.h"

#include <string>
#include <vector>

// One press, one action: in a frame where the left button's change reaches a component and the
// GUI posts that component's press or click event, the HUD's back area (the bottom bar's
// hotlink) must not also post its target's travel event; and a press (the button's press and
// its release) that a part of the HUD takes must reach nothing of the scene beneath it: no way,
// no item, no other component of a scene's window group lower on the shown stack. Two kinds of component take the press
// only when their handling posts something or asks for a sound, as their scenes may ignore it:
// an item target while no item is held, and a hidden object clicked after the back area in its
// frame (the hidden-object scenes' own rule drops that find).
//
// It hears every event twice: first, before any handler (what the GUI posts, and for which
// component, is read there while the component still holds the event), and last, after them
// all (what the back area's click, or a component's, posted meanwhile is what it did).
class cOnePressOneAction {
public:
    cOnePressOneAction();

    void First(int eventId, void* data, int param);
    void Last(int eventId, void* data, int param);

    // After every frame: empty, or what the press did besides going back. Then forgets the frame.
    std::string AfterFrame();

    // The figures of the run: presses checked, those a component took besides the back area
    // (at the press or the release), how many of these clicked the back area too, those a part
    // of the HUD took, and how many of these the scene beneath took too.
    std::string Summary() const;

private:
    struct sTaker {
        int group = -1;
        int component = -1;
        int event = -1;
        int level = -1; // of its group on the shown stack, bottom 0
        // A component whose handling decides whether it took the press: the event's data while
        // it is handled, and whether the handling posted something.
        const void* quietData = nullptr;
        bool acted = false;
        int pendingBefore = 0;
        unsigned long long soundsBefore = 0;
    };
    // A component of a kind that took the press, the release or either: the first, or with
    // highest, the one highest on the shown stack, else the lowest.
    struct sTaken {
        sTaker taker;
        bool held = false;
        void Take(const sTaker& t, bool highest);
    };

    // The component of a shown group whose press or click event the GUI is posting (the
    // component as data, its tag as parameter), noted in taker; false when none, and for the
    // same event posted by a handler meanwhile.
    bool FindTaker(int eventId, const void* data, int param, sTaker& taker);
    bool MayIgnore(int eventId, int tag) const;
    void Take(const sTaker& taker);
    // What the press and its release share, at a new press and after the release.
    void ForgetPress();
    bool HudOverScene() const;
    std::string HudAndScene() const;

    // This frame: a left-button change, where it came, whether it was the press.
    bool m_button = false;
    bool m_pressed = false;
    Vec2 m_point {0.0f, 0.0f};
    // The back area's click: being handled (its target, from the hotlink's tag), and whether it
    // posted that target meanwhile.
    bool m_backOpen = false;
    int m_backTarget = -1;
    bool m_backClicked = false;
    bool m_backFired = false;
    // The first component that took the change, and one being handled that may ignore it.
    sTaken m_taken;
    sTaker m_quiet;
    // Over the press and its release: the highest part of the HUD and the lowest component of a
    // scene that took either (a HUD part beneath a scene's group, the close-up's backdrop, is
    // not over it), the item a scene gave meanwhile (-1: none), and whether the two were found
    // together already.
    sTaken m_hud;
    sTaken m_scene;
    int m_item = -1;
    bool m_hudAndSceneFound = false;

    // Where the last press began: its release belongs to it.
    bool m_pressTaken = false;
    bool m_pressBackClicked = false;
    int m_presses = 0;
    int m_pressesTaken = 0;
    int m_pressesTakenInBackArea = 0;
    int m_pressesTakenByHud = 0;
    int m_pressesTakenByHudAndScene = 0;

    std::vector<int> m_shown;
};
