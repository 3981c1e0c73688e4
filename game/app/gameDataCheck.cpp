/*
 * Searches the candidate folders in turn for one with a filled "data" folder. FindGameFolder stops
 * at the first folder in which FindGameDataProblem finds nothing wrong; until then it gathers the
 * problems, which become one message for the player when no folder will do.
 */
#include "game/app/gameDataCheck.h"

#include "platform/os/DataPath.h"

#include <algorithm>
#include <filesystem>

std::string FindGameDataProblem(const std::string& folder)
{
    namespace fs = std::filesystem;
    // Folder names are matched without regard to case, as every data path is.
    const std::optional<std::string> data = plat::ResolveDataPath(folder + "/data");
    if (!data)
        return "no \"data\" folder";
    std::error_code ec;
    if (!fs::is_directory(*data, ec))
        return "\"data\" is not a folder";
    // With an error_code the iterator does not throw: a folder that cannot be opened gives the end
    // iterator, so it is reported as empty too.
    if (fs::directory_iterator(*data, ec) == fs::directory_iterator())
        return "the \"data\" folder is empty";
    return {};
}

std::vector<std::string> GameFolderCandidates(const std::string& workingFolder,
                                              const std::optional<std::string>& executableFolder)
{
    std::vector<std::string> folders{workingFolder};
    if (executableFolder && !executableFolder->empty()) {
        for (std::string folder : {*executableFolder, *executableFolder + "/greybox"}) {
            std::error_code ec;
            // The text is compared first, then the file system is asked, so two spellings of one
            // folder count once. On an error equivalent gives false, so a folder that does not
            // exist stays in the list. Started from /g with the executable in /g, the list is /g,
            // /g/greybox.
            const bool same = std::any_of(folders.begin(), folders.end(), [&](const std::string& known) {
                return known == folder || std::filesystem::equivalent(known, folder, ec);
            });
            if (!same)
                folders.push_back(std::move(folder));
        }
    }
    return folders;
}

sGameFolderSearch FindGameFolder(const std::string& workingFolder, const std::optional<std::string>& executableFolder)
{
    sGameFolderSearch search;
    std::string looked;
    for (const std::string& folder : GameFolderCandidates(workingFolder, executableFolder)) {
        const std::string problem = FindGameDataProblem(folder);
        if (problem.empty()) {
            search.folder = folder;
            return search;
        }
        looked += "\n- " + folder + ": " + problem;
    }
    search.message = "Game data not found. The game looked for its \"data\" folder in the folder it was started "
                     "from, beside the game and in the placeholder data the run command makes:" +
                     looked +
                     "\nStart the game from the folder that holds \"data\", or start it with tools/run.sh, "
                     "which makes the placeholder data.";
    return search;
}
