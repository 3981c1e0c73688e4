#include "SceneSections.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// A scene the whole-game script plays in other sections than the one named after it alone
// ("scene33"): "" stands for that one, a name for "scene33-NAME". "return" is a later visit to
// a scene the story left half done; the other names are parts played apart from the rest, on
// the errand that leads there (scene 33's door, once scene 34 has sent the player back).
// Every scene of the table not listed has the one section named after it.
struct sSectionsOfAScene {
    int scene;
    std::vector<std::string> parts;
};

const sSectionsOfAScene kSections[] = {
    // No section: the intro movie plays by itself, and the opening room (40), with the
    // tutorial, and the foggy forest (4), whose fog waits for bells from the scenes around it,
    // are played in the main script's own lines.
    {cSceneTable::kIntroMovie, {}},
    {4, {}},
    {40, {}},
    // The river's first visit is in the main script's own lines too; its ferret waits for the
    // net and its plant for the weed killer.
    {2, {"ferret", "plant"}},
    {1, {"", "return"}},
    {3, {"", "passage"}},
    {5, {"", "return", "whistle"}},
    {6, {"", "cart", "return"}},
    {7, {"", "return"}},
    {8, {"", "vines"}},
    {9, {"", "crown", "return"}},
    {10, {"", "return"}},
    {11, {"", "return"}},
    {14, {"", "return"}},
    {15, {"", "basket", "key2", "return", "statue"}},
    {16, {"", "griffon"}},
    {17, {"", "chamber"}},
    {18, {"", "fireflies", "stone", "web"}},
    {19, {"", "gargoyle", "return", "well"}},
    {20, {"", "egg"}},
    {21, {"", "return"}},
    {22, {"", "gnome", "return"}},
    {23, {"", "door"}},
    {24, {"", "barrel", "safe"}},
    {26, {"", "box", "return"}},
    {27, {"", "return"}},
    {29, {"", "return"}},
    {30, {"", "return"}},
    {31, {"", "cube", "piece", "relief", "return", "runes", "telescope"}},
    {32, {"", "bush", "pendulum", "return"}},
    {33, {"", "door", "return"}},
    {35, {"", "eye"}},
    {36, {"", "return"}},
    {37, {"", "eye", "return"}},
    {41, {"", "diadem"}},
    {43, {"", "return"}},
    {44, {"", "return"}},
    {51, {"", "return"}},
    {59, {"", "net"}},
    {69, {"", "return"}},
    {70, {"", "return"}},
    {81, {"", "carriage", "comb", "puzzle", "return"}},
    {82, {"", "ladder", "lamp", "return"}},
    {83, {"", "return"}},
    {84, {"", "door", "drawer", "snowshoes"}},
    {85, {"", "crystal", "horseshoe", "ships"}},
    {86, {"", "prison"}},
    {87, {"", "return"}},
    {88, {"", "compass", "return"}},
    {89, {"", "bag", "fish", "mechanism"}},
    {90, {"", "return", "wrench"}},
    {96, {"", "return"}},
    {97, {"", "return"}},
};

// A section's file names its scene with two digits at least: scene01-return.
std::string Stem(int scene, const std::string& part)
{
    char number[16];
    std::snprintf(number, sizeof number, "scene%02d", scene);
    return part.empty() ? number : number + ("-" + part);
}

bool IsSceneSection(const std::string& section)
{
    return fs::path(section).stem().string().rfind("scene", 0) == 0;
}

} // namespace

std::vector<std::string> ExpectedSceneSections(std::span<const sSceneTableRow> rows)
{
    static const std::vector<std::string> kOne{""};
    std::vector<std::string> expected;
    for (const sSceneTableRow& row : rows) {
        const auto listed = std::find_if(std::begin(kSections), std::end(kSections),
                                         [&](const sSectionsOfAScene& s) { return s.scene == row.scene; });
        for (const std::string& part : listed == std::end(kSections) ? kOne : listed->parts)
            expected.push_back(Stem(row.scene, part));
    }
    return expected;
}

std::vector<std::string> SceneSectionsOf(const cPlaythroughScript& script)
{
    std::vector<std::string> sections;
    std::string last;
    for (const sPlaythroughStep& step : script.Steps()) {
        if (step.section == last)
            continue;
        last = step.section;
        if (IsSceneSection(step.section))
            sections.push_back(fs::path(step.section).stem().string());
    }
    return sections;
}

std::vector<std::string> SceneSectionFaults(const cPlaythroughScript& script, const std::vector<std::string>& expected)
{
    std::vector<std::string> faults;
    std::map<std::string, int> found;
    for (const std::string& section : SceneSectionsOf(script))
        ++found[section];
    for (const std::string& section : expected)
        if (!found.count(section))
            faults.push_back(section + ".play: a section the scene table wants, which the script does not begin");
    for (const auto& [section, times] : found) {
        if (std::find(expected.begin(), expected.end(), section) == expected.end())
            faults.push_back(section + ".play: a section the scene table has no place for");
        else if (times > 1)
            faults.push_back(section + ".play: begun " + std::to_string(times) + " times, its story point as often");
    }

    // A section file nothing includes is a section lost as surely as a dropped include.
    std::set<fs::path> read;
    for (const std::string& file : script.Files())
        read.insert(fs::path(file).lexically_normal());
    std::set<fs::path> folders;
    for (const sPlaythroughStep& step : script.Steps())
        if (IsSceneSection(step.section))
            folders.insert(fs::path(step.section).lexically_normal().parent_path());
    for (const fs::path& folder : folders) {
        std::set<fs::path> unread;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".play" && !read.count(entry.path().lexically_normal()))
                unread.insert(entry.path());
        for (const fs::path& file : unread)
            faults.push_back(file.string() + ": no include reads it");
    }
    return faults;
}
