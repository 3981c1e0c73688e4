#include "StoryPoint.h"

#include "PlaythroughRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono_literals;

// As the whole-game test: only a log that stands still ends the game.
constexpr auto kStallLimit = 600s;

} // namespace

std::string MakeStoryPoint(const TempDir& dir, const std::string& gameFolder, const std::string& section)
{
    namespace fs = std::filesystem;
    const fs::path whole = PLAYTHROUGH_SCRIPT;
    const std::string include = "include scenes/" + section + ".play";
    std::ifstream in(whole);
    std::string script;
    bool reached = false;
    for (std::string line; std::getline(in, line);) {
        // The script's includes are relative to its own folder.
        if (line.rfind("include ", 0) == 0)
            line = "include " + (whole.parent_path() / line.substr(8)).string();
        script += line + "\n";
        if (line == "include " + (whole.parent_path() / include.substr(8)).string()) {
            reached = true;
            break;
        }
    }
    if (!reached) {
        ADD_FAILURE() << "the whole-game script has no section " << section;
        return {};
    }
    // The section keeps its point where it begins, or where it first enters its scene; the game
    // ends after it.
    script += "quit\n";
    PlaythroughRun run(dir, gameFolder, dir.Write("to-" + section + ".play", script));
    run.AddEnvironment("FENMARCH_SOAK_STORY_POINTS=" + (dir / "story"));
    const PlaythroughResult result = run.Run(kStallLimit);
    if (result.exitCode != 0) {
        ADD_FAILURE() << "the whole-game script up to " << section << " ended with " << result.exitCode << "\n"
                      << result.errors;
        return {};
    }
    std::error_code ec;
    for (const fs::directory_entry& point : fs::directory_iterator(dir / "story", ec)) {
        const std::string name = point.path().filename().string();
        if (name.size() > 4 && name.substr(3) == "-at-" + section)
            return point.path().string();
    }
    ADD_FAILURE() << "no story point where " << section << " begins";
    return {};
}

void UseStoryPoint(const TempDir& dir, const std::string& point)
{
    namespace fs = std::filesystem;
    const fs::path profiles = dir.Path() / "home/.local/share/Quillforge/Fenmarch CE";
    fs::create_directories(profiles);
    for (const fs::directory_entry& file : fs::directory_iterator(point))
        fs::copy_file(file.path(), profiles / file.path().filename(), fs::copy_options::overwrite_existing);
}
