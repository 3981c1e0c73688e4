#pragma once
// Runs the built game on a folder with a play-through script, headless, with every per-user
// folder inside a temporary folder, and reads what it left behind.
#include "support/TempDir.h"

#include <chrono>
#include <string>
#include <vector>

struct PlaythroughResult {
    int exitCode = -1; // -1: killed, or did not end in time
    std::string log;   // the game's log file
    std::string errors; // what the game wrote to stderr

    // The error reports in the log, each with its source and report site.
    std::vector<std::string> ErrorReports() const;
};

class PlaythroughRun {
public:
    // gameFolder holds the data; the script is a file; checkpoints go to Checkpoints().
    PlaythroughRun(const TempDir& dir, std::string gameFolder, std::string script);

    PlaythroughResult Run(std::chrono::seconds limit);
    std::string Checkpoints() const { return m_dir / "checkpoints"; }

private:
    const TempDir& m_dir;
    std::string m_gameFolder;
    std::string m_script;
};
