#pragma once
#include <span>

// How the scene container builds and registers a scene.
enum class eSceneKind {
    kCartridge,    // an iFrameworkCartridge registered itself
    kDataDriven,   // an iFrameworkScene: its cartridge part is registered
    kHiddenObject, // a hidden-object scene: its cartridge part is registered
    kHOGame,       // a hidden-object game cartridge
};

// One scene of the game: its class, kind, cartridge id and three travel events (the go-to
// request anyone may post, the switch and entered events the scene container posts itself).
struct sSceneTableRow {
    int scene; // cSceneTable::kIntroMovie for the intro movie
    const char* className;
    eSceneKind kind;
    int cartridgeId;
    int gotoEvent;
    int switchEvent;
    int enteredEvent;
};

// Every scene (1-71, 80-98) and the intro movie, which travels like a scene.
class cSceneTable {
public:
    static constexpr int kIntroMovie = 1000; // outside every range of scene numbers
    // The intro movie records this scene in the profile when it is travelled to.
    static constexpr int kIntroRecordedScene = 40;
    static constexpr int kMaxScene = 98;

    // In scene-number order, the intro movie between scenes 39 and 40.
    static std::span<const sSceneTableRow> Rows();
    // Null when the number has no scene (0, 72-79, out of range); kIntroMovie finds the intro.
    static const sSceneTableRow* FindScene(int scene);
    static const sSceneTableRow* FindByGoto(int eventId);
    static const sSceneTableRow* FindBySwitch(int eventId);
    static const sSceneTableRow* FindByEntered(int eventId);

    // The go-to request of a scene number; numbers without a scene get an id that no scene
    // answers (0, 72, 73) or scene 1's request.
    static int SceneNumberToTravelEvent(int scene);
};
