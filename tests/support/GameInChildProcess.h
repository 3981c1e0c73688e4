#pragma once
// Suites whose every test starts the game in a child process: the game's state ends with that
// process, and the test's own keeps nothing a later test could meet. The run of all tests in one
// process (cmake/Layers.cmake) leaves them out, so a game run is not paid twice for nothing;
// their suite's own process runs them. A file names each such suite once, beside its tests:
//
//   GAME_IN_CHILD_PROCESS(HostileSceneData);
//
// A suite of a parameterised test is named without its instantiation's prefix ("Rows/").
#include <string>
#include <vector>

namespace childprocess {

inline std::vector<std::string>& Suites()
{
    static std::vector<std::string> suites;
    return suites;
}

inline bool Register(const char* suite)
{
    Suites().emplace_back(suite);
    return true;
}

} // namespace childprocess

#define GAME_IN_CHILD_PROCESS(suite) \
    [[maybe_unused]] static const bool kGameInChildProcess##suite = childprocess::Register(#suite)
