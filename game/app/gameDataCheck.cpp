#include "game/app/gameDataCheck.h"

#include "platform/os/DataPath.h"

#include <filesystem>

std::string FindGameDataProblem(const std::string& workingFolder)
{
    namespace fs = std::filesystem;
    const std::string where = "the working folder " + workingFolder;
    const std::string prefix = "Game data not found: ";
    const std::string suffix = "; running without it";
    // Folder names are matched without regard to case, as every data path is.
    const std::optional<std::string> data = plat::ResolveDataPath(workingFolder + "/data");
    if (!data)
        return prefix + "no \"data\" folder in " + where +
               " (the game reads its data from the folder it is started in)" + suffix;
    std::error_code ec;
    if (!fs::is_directory(*data, ec))
        return prefix + "\"data\" in " + where + " is not a folder" + suffix;
    if (fs::directory_iterator(*data, ec) == fs::directory_iterator())
        return prefix + "the \"data\" folder in " + where + " is empty" + suffix;
    return {};
}
