// The play-through scripts play by a player's input alone: no travel and no posted event that
// hands an item over, closes or skips in the game's stead (cPlaythroughScript::IsStandIn).
#include "game/app/playthrough/cPlaythroughScript.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// file:line and the line as written, one stand-in a line.
std::string List(const std::vector<const sPlaythroughStep*>& standIns)
{
    const std::filesystem::path folder = std::filesystem::path(PLAYTHROUGH_SCRIPT).parent_path();
    std::string text;
    for (const sPlaythroughStep* step : standIns) {
        const std::filesystem::path file(step->file);
        std::string source = step->source;
        // An included line's source starts with its file's name.
        if (const std::string name = file.filename().string() + " "; source.rfind(name, 0) == 0)
            source.erase(0, name.size());
        text += file.lexically_relative(folder).generic_string() + ":" + std::to_string(step->line) + ": " + source
            + "\n";
    }
    return text;
}

// The whole game is one player's game: a stand-in that creeps back is named with its place.
TEST(StandIns, TheWholeGameScriptHoldsNone)
{
    cPlaythroughScript script;
    ASSERT_TRUE(script.Load(PLAYTHROUGH_SCRIPT)) << script.Error();
    const std::vector<const sPlaythroughStep*> standIns = script.StandIns();
    EXPECT_TRUE(standIns.empty()) << standIns.size() << " stand-ins in " << PLAYTHROUGH_SCRIPT
                                  << " and its includes:\n"
                                  << List(standIns);
}

// The short scripts of the other modes are a player's input from the start.
TEST(StandIns, TheShortScriptsOfTheOtherModesHoldNone)
{
    for (const char* path : {PLAYTHROUGH_HARD_SCRIPT, PLAYTHROUGH_MEDIUM_SCRIPT}) {
        cPlaythroughScript script;
        ASSERT_TRUE(script.Load(path)) << script.Error();
        EXPECT_TRUE(script.StandIns().empty()) << path << " holds stand-ins:\n" << List(script.StandIns());
    }
}

} // namespace
