#pragma once
// A story point for a row that starts the game there: the profiles as the soak keeps them where
// a section of the whole-game script begins ("NNN-at-scene67"), made by playing the script up to
// that section, then copied where a run's game reads its profiles, whose Play resumes there.
#include "support/TempDir.h"

#include <string>
#include <vector>

// Plays the whole-game script on the game folder to the end of the section (a file it
// includes, "scenes/scene67.play" for "scene67"), keeping the story point where the section
// begins in dir; the folder of the point's profiles, or empty with a failure added.
std::string MakeStoryPoint(const TempDir& dir, const std::string& gameFolder, const std::string& section);

// The points of several sections from one play, to the end of the last of them in the script:
// each section's folder as MakeStoryPoint gives it, in the order asked.
std::vector<std::string> MakeStoryPoints(const TempDir& dir, const std::string& gameFolder,
                                         const std::vector<std::string>& sections);
// The same, the game given environment entries ("NAME=value") too; log (not null) gets the
// play's log.
std::vector<std::string> MakeStoryPoints(const TempDir& dir, const std::string& gameFolder,
                                         const std::vector<std::string>& sections,
                                         const std::vector<std::string>& environment, std::string* log);

// Every section of the whole-game script, in its order.
std::vector<std::string> WholeGameSections();

// The point's profiles into the profile folder of a PlaythroughRun in dir.
void UseStoryPoint(const TempDir& dir, const std::string& point);
