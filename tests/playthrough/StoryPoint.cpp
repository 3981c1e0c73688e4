#include "StoryPoint.h"

#include "PlaythroughRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace std::chrono_literals;

// As the whole-game test: only a log that stands still ends the game.
constexpr auto kStallLimit = 600s;

} // namespace

std::string MakeStoryPoint(const TempDir& dir, const std::string& gameFolder, const std::string& section)
{
    return MakeStoryPoints(dir, gameFolder, {section}).front();
}

std::vector<std::string> MakeStoryPoints(const TempDir& dir, const std::string& gameFolder,
                                         const std::vector<std::string>& sections)
{
    return MakeStoryPoints(dir, gameFolder, sections, {}, nullptr);
}

std::vector<std::string> WholeGameSections()
{
    std::vector<std::string> sections;
    std::ifstream in(PLAYTHROUGH_SCRIPT);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("include scenes/", 0) == 0 && line.size() > 20 && line.substr(line.size() - 5) == ".play")
            sections.push_back(line.substr(15, line.size() - 20));
    return sections;
}

std::vector<std::string> MakeStoryPoints(const TempDir& dir, const std::string& gameFolder,
                                         const std::vector<std::string>& sections,
                                         const std::vector<std::string>& environment, std::string* log)
{
    namespace fs = std::filesystem;
    std::vector<std::string> points(sections.size());
    const fs::path whole = PLAYTHROUGH_SCRIPT;
    std::ifstream in(whole);
    std::string script;
    std::set<std::string> ahead(sections.begin(), sections.end());
    std::string last;
    for (std::string line; !ahead.empty() && std::getline(in, line);) {
        // A section is "include scenes/<section>.play".
        if (line.rfind("include scenes/", 0) == 0 && line.size() > 20 && line.substr(line.size() - 5) == ".play"
            && ahead.erase(line.substr(15, line.size() - 20)))
            last = line.substr(15, line.size() - 20);
        // The script's includes are relative to its own folder.
        if (line.rfind("include ", 0) == 0)
            line = "include " + (whole.parent_path() / line.substr(8)).string();
        script += line + "\n";
    }
    for (const std::string& section : ahead)
        ADD_FAILURE() << "the whole-game script has no section " << section;
    if (!ahead.empty())
        return points;
    // Each section keeps its point where it begins, or where it first enters its scene; the
    // game ends after the last.
    script += "quit\n";
    PlaythroughRun run(dir, gameFolder, dir.Write("to-" + last + ".play", script));
    run.AddEnvironment("FENMARCH_SOAK_STORY_POINTS=" + (dir / "story"));
    for (const std::string& entry : environment)
        run.AddEnvironment(entry);
    const PlaythroughResult result = run.Run(kStallLimit);
    if (log)
        *log = result.log;
    if (result.exitCode != 0) {
        ADD_FAILURE() << "the whole-game script up to its section " << last << " ended with " << result.exitCode << "\n"
                      << result.errors << "\nthe log's end:\n"
                      << result.log.substr(result.log.size() > 3000 ? result.log.size() - 3000 : 0);
        return points;
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        std::error_code ec;
        for (const fs::directory_entry& point : fs::directory_iterator(dir / "story", ec)) {
            const std::string name = point.path().filename().string();
            if (name.size() > 4 && name.substr(3) == "-at-" + sections[i])
                points[i] = point.path().string();
        }
        if (points[i].empty())
            ADD_FAILURE() << "no story point where " << sections[i] << " begins";
    }
    return points;
}

void UseStoryPoint(const TempDir& dir, const std::string& point)
{
    namespace fs = std::filesystem;
    const fs::path profiles = dir.Path() / "home/.local/share/Quillforge/Fenmarch CE";
    fs::create_directories(profiles);
    for (const fs::directory_entry& file : fs::directory_iterator(point))
        fs::copy_file(file.path(), profiles / file.path().filename(), fs::copy_options::overwrite_existing);
}
