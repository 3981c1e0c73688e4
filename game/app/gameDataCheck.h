#pragma once
#include <optional>
#include <string>
#include <vector>

// The game reads its data from the "data" folder of its game folder, the folder it runs in.
// Empty when folder holds a "data" folder with something in it; otherwise what is wrong there.
std::string FindGameDataProblem(const std::string& folder);

// Where the game looks for its data, in this order: the folder it was started from, the
// folder of the executable, and the "greybox" folder beside the executable, where the run
// command makes the placeholder data. Each folder once.
std::vector<std::string> GameFolderCandidates(const std::string& workingFolder,
                                              const std::optional<std::string>& executableFolder);

struct sGameFolderSearch {
    std::string folder;  // the first candidate with data; empty when none has any
    std::string message; // when none has: where the game looked, what was wrong, what to do
};

sGameFolderSearch FindGameFolder(const std::string& workingFolder, const std::optional<std::string>& executableFolder);
