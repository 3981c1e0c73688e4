#pragma once
#include <string>

// The game reads its data from the "data" folder in the folder it was started in (its working
// folder). Empty when that folder holds a "data" folder with something in it; otherwise the
// line for the log and the terminal saying what is wrong and where the game looked.
std::string FindGameDataProblem(const std::string& workingFolder);
