#pragma once
// The scene sections of the whole-game script: the files its main script includes that are
// named after a scene (scenes/scene33-door.play), where the story points are kept
// (cSoakStoryPoints). They are held against the scene table rather than against the script, so
// a section whose include is lost fails the check instead of leaving with its story point.
#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/state/cSceneTable.h"

#include <span>
#include <string>
#include <vector>

// The sections the whole-game script holds by the scene table: the stems of their files
// ("scene33-door"), in the table's order.
std::vector<std::string> ExpectedSceneSections(std::span<const sSceneTableRow> rows = cSceneTable::Rows());

// The loaded script's scene sections, stems in the order they begin.
std::vector<std::string> SceneSectionsOf(const cPlaythroughScript& script);

// What keeps the loaded script's scene sections from being the expected ones, a line each: an
// expected section that is not there, a section the table has no place for or one included
// twice, and a file of the sections' folders that no include reads.
std::vector<std::string> SceneSectionFaults(const cPlaythroughScript& script, const std::vector<std::string>& expected);
