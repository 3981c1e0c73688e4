#pragma once
#include <map>
#include <string>
#include <vector>

// A play-through script: one command per line, '#' starts a comment. The commands are listed
// in tools/datagen/README.md ("The play-through").
struct sPlaythroughStep {
    enum class Kind {
        FrameStep,      // seconds: game time per frame from now on
        Wait,           // seconds
        WaitEvent,      // a: event id; seconds: limit
        WaitShown,      // a: group; seconds: limit
        WaitEnabled,    // a: group, b: component; seconds: limit
        ExpectEvent,    // a: event id
        ExpectNoEvent,  // a: event id
        Click,          // a: group, b: component
        ClickAt,        // x, y: logical pixel
        Hover,          // a: group, b: component
        HoverAt,        // x, y: logical pixel
        DragAt,         // a, b: logical pixel pressed; c, d: logical pixel released
        PressAt,        // a, b: logical pixel; the left button goes down and stays down
        PressOn,        // a: group, b: component: as PressAt, on the component's drawn centre
        MoveTo,         // a, b: logical pixel; the button stays as it is
        ReleaseAt,      // a, b: logical pixel; the left button comes up
        ClickItem,      // a: inventory item: the bag slot that shows it
        Press,          // a: virtual key, b: character (0: none)
        Type,           // text
        ExpectShown,    // a: group
        ExpectHidden,   // a: group
        ExpectVisible,  // a: group, b: component
        ExpectInvisible,
        ExpectEnabled,
        ExpectDisabled,
        ExpectSoundFactor, // a: the sound kind (0 music, 1 ambient, 2 effects, 3 voice); seconds:
                           // the factor its holds settle at
        ExpectEveryRecord, // the current profile's file, loaded anew: a record of every scene;
                           // text: the scenes excepted, space-separated
        Checkpoint,     // text: name
        Post,           // a: event id, b: parameter (null data), as a scene or the HUD would
        Travel,         // a: scene number: the travel event the map and exits post
        RecipePart,     // text: the part's picture path, as a scene that gives it announces it
        Focus,          // a: 1 the window gets the focus back, 0 it loses it
        Quit,
    };
    Kind kind = Kind::Wait;
    int line = 0;       // in the script file
    std::string file;   // the script (or included) file of the line; empty for parsed text
    // The section: the file the main script includes that holds the line, directly or through
    // includes of its own; empty for the main script's own lines.
    std::string section;
    std::string source; // the line as written, for the log
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    double seconds = 0.0;
    std::string text;
    // click, click-at, drag-at, release-at: the pointer moves to this logical pixel in the same
    // frame as the release, its move message right after the release's.
    bool moveAfterRelease = false;
    int moveX = 0;
    int moveY = 0;
};

class cPlaythroughScript {
public:
    static constexpr double kDefaultFrameStep = 1.0 / 60.0;
    static constexpr double kDefaultWaitLimit = 10.0;

    // False (with "line N: reason" in Error) when a line is not understood.
    bool Parse(const std::string& text);
    bool Load(const std::string& path);

    unsigned Seed() const { return m_seed; }
    const std::vector<sPlaythroughStep>& Steps() const { return m_steps; }
    // Every file read, the main script first, in the order read (a file included twice, twice).
    const std::vector<std::string>& Files() const { return m_files; }
    const std::string& Error() const { return m_error; }

    // Whether the step does what a player cannot: a travel, or a post of an event that hands an
    // item over (EVT_GIVE_ITEM), closes (EVT_BACK, EVT_ZOOM_CLOSE) or skips (EVT_PUZZLE_SKIPPED)
    // in the game's stead. A whole-game script holds none.
    static bool IsStandIn(const sPlaythroughStep& step);
    // The stand-ins of the script, with its includes, in script order.
    std::vector<const sPlaythroughStep*> StandIns() const;

private:
    bool LoadFile(const std::string& path, int depth);
    bool ParseText(const std::string& text, const std::string& path, int depth);
    bool Include(const std::string& rest, const std::string& path, int depth);
    bool ParseLine(const std::string& line, int number);
    static bool IsName(const std::string& word);
    bool DefineName(const std::vector<std::string>& args);

    unsigned m_seed = 1;
    std::vector<sPlaythroughStep> m_steps;
    std::vector<std::string> m_files;
    // From the name command, for the lines after it; the code's own names (playthroughCodeNames.h)
    // need no line and cannot be given one.
    std::map<std::string, int> m_names;
    // The main script's include being read (empty: none).
    std::string m_section;
    std::string m_error;
};
