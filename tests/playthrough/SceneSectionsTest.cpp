// The whole-game script holds a section for every scene of the scene table (SceneSections.h):
// one whose include is lost fails, and so does a section file that nothing includes.
#include "SceneSections.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A script of scenes 1, 33 and 40 of the table: scene 1 has a return, scene 33 a return and its
// door, scene 40 no section. Scene 33's section includes a search of its own, which is no
// section, and a separate script lies beside the main one.
struct SectionCase {
    const char* name;
    const char* includes; // the main script's sections, in order
    const char* files;    // the files in scenes/ beside scene33-search.play
    std::vector<std::string> faults; // each in one fault; the load's error when it fails
    int addedScene = 0;               // a further scene in the table
};

constexpr const char* kIncludes = "scene01 scene33 scene33-door scene01-return scene33-return";
constexpr const char* kFiles = "scene01 scene01-return scene33 scene33-door scene33-return";
constexpr const char* kDoorWanted = "scene33-door.play: a section the scene table wants";

TEST(SceneSections, ASectionLostFromTheScriptOrItsFolderFailsTheCheck)
{
    const SectionCase cases[] = {
        {"as written", kIncludes, kFiles, {}},
        {"the door's include dropped", "scene01 scene33 scene01-return scene33-return", kFiles,
         {kDoorWanted, "scenes/scene33-door.play: no include reads it"}},
        {"the door's include dropped with its file", "scene01 scene33 scene01-return scene33-return",
         "scene01 scene01-return scene33 scene33-return", {kDoorWanted}},
        {"the door's include renamed to a missing file", "scene01 scene33 scene33-dor scene01-return scene33-return",
         kFiles, {"cannot read"}},
        {"the door's section renamed with its file", "scene01 scene33 scene33-gate scene01-return scene33-return",
         "scene01 scene01-return scene33 scene33-gate scene33-return",
         {kDoorWanted, "scene33-gate.play: a section the scene table has no place for"}},
        {"a section file that nothing includes", kIncludes,
         "scene01 scene01-return scene33 scene33-door scene33-return scene33-old",
         {"scenes/scene33-old.play: no include reads it"}},
        {"a section begun twice", "scene01 scene33 scene33-door scene01-return scene33-return scene33", kFiles,
         {"scene33.play: begun 2 times"}},
        {"a section of the opening room, played in the main script",
         "scene01 scene40 scene33 scene33-door scene01-return scene33-return",
         "scene01 scene01-return scene33 scene33-door scene33-return scene40",
         {"scene40.play: a section the scene table has no place for"}},
        {"a scene added to the table", kIncludes, kFiles, {"scene72.play: a section the scene table wants"}, 72},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sSceneTableRow> rows{*cSceneTable::FindScene(1), *cSceneTable::FindScene(33),
                                         *cSceneTable::FindScene(40)};
        if (c.addedScene)
            rows.push_back({c.addedScene, "cSceneAdded", eSceneKind::kCartridge, 1, 2, 3, 4});
        TempDir dir;
        dir.Write("names.play", "# the names the sections share\n");
        dir.Write("hard.play", "# another script, no section\nquit\n");
        dir.Write("scenes/scene33-search.play", "wait 1\n");
        for (const std::string& stem : Words(c.files))
            dir.Write("scenes/" + stem + ".play",
                      stem == "scene33" ? "wait 1\ninclude scene33-search.play\n" : "wait 1\n");
        std::string main = "seed 1\ninclude names.play\nwait 1\n";
        for (const std::string& stem : Words(c.includes))
            main += "include scenes/" + stem + ".play\nwait 1\n";
        cPlaythroughScript script;
        const std::vector<std::string> faults = script.Load(dir.Write("main.play", main + "quit\n"))
                                                    ? SceneSectionFaults(script, ExpectedSceneSections(rows))
                                                    : std::vector<std::string>{script.Error()};
        EXPECT_EQ(faults.size(), c.faults.size()) << Lines(faults);
        for (const std::string& fault : c.faults)
            EXPECT_NE(Lines(faults).find(fault), std::string::npos) << fault << " not in:\n" << Lines(faults);
    }
}

// The whole game: every scene of the table has its sections, and the scenes' folder holds no
// other.
TEST(SceneSections, TheWholeGameScriptHoldsEverySectionOfTheSceneTable)
{
    cPlaythroughScript script;
    ASSERT_TRUE(script.Load(PLAYTHROUGH_SCRIPT)) << script.Error();
    const std::vector<std::string> faults = SceneSectionFaults(script, ExpectedSceneSections());
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

} // namespace
