// The greybox game with the main menu's music, an effect, scene 2's ambience or the menu's video
// made valid Ogg data whose pages cost a decoder far more than their bytes: another stream's
// pages running on after the track (one link of two streams, or each of as many links of as many
// streams as may be), or a long run of pages of empty packets between the track's headers and its
// sound. Every checksum is right and no count passes its bound. The game reaches the menu or the
// scene and plays a minute there, the theme looping, at about the real files' cost: each open of
// the file reads a bounded multiple of its size, and the run's CPU time stays within a generous
// multiple of the real files'. A SIGTERM as the load opens the file, or as a loop opens it
// again, ends the game reading little more than the same signal with the real file.
#include "PlaythroughRun.h"

#include "game/state/cSceneTable.h"
#include "platform/os/OggStreamRule.h"
#include "support/GameInChildProcess.h"
#include "support/OggCostlyPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kStallLimit = 120s;
constexpr auto kRunLimit = 300s;

// Pages of the other stream after a track of one link: libvorbisfile's open looks back for the
// track's last page one page earlier each time, so what it reads grows with their square.
constexpr uint32_t kRunningOnPages = 40000;
// The most links and streams the data may hold, each link's other streams running on for
// thousands of small pages, then for pages of zeros (holes in the file: they cost no disk).
constexpr uint32_t kSmallPagesALink = 4000;
constexpr int64_t kLinksBytes = int64_t(2) << 30;
// A run of pages of empty packets is real bytes on disk: as long as shows a seek walking it.
constexpr int64_t kEmptyPacketBytes = int64_t(50) << 20;

// What an open of the file may read besides the real file's cost: a check of its pages and a
// look over them again (for its end, or a seek's bisection), and a little more; and the run
// besides its opens. A loop's open as much as the first.
constexpr long long kOpenMultiple = 2;
constexpr long long kOpenConstant = 4ll << 20;
constexpr long long kRunConstant = 64ll << 20;
// Opens of the file besides the real file's: a look again after its data was found to end early.
constexpr int kMoreOpens = 2;
// The run's CPU time against the real files': a generous multiple, for a busy machine.
constexpr long long kCpuMultiple = 2;
constexpr auto kCpuConstant = 10s;

const char* const kTheme = "data/Audio/Cues/Ost/12 - Main Theme.ogg";
const char* const kEffect = "data/Audio/SFX/0.ogg";
const char* const kSceneAmbience = "data/Audio/Cues/Amb/2.ogg";
const char* const kMenuVideo = "data/mainmenu/back.ogv";

constexpr int kScene = 2;

std::string AMinuteInTheScene()
{
    return std::string(kNewPlayerInTheOpeningRoom) + "travel " + std::to_string(kScene) + "\nwait-event " +
           std::to_string(cSceneTable::FindScene(kScene)->enteredEvent) + " 30\nwait 60\nquit\n";
}

enum class eShape {
    kAnotherStreamRunningOn,
    kLinksRunningOn,
    kOneLinkRunningOn,
    kEmptyPackets,
    kEmptyPacketsNoGranule
};
enum class ePlace { kMainMenu, kScene };

// The file at path (in the game folder) made the shape; its size.
int64_t MakeCostly(const std::string& file, eShape shape)
{
    const std::string real = TempDir::Read(file);
    EXPECT_FALSE(real.empty()) << file;
    std::string bytes;
    switch (shape) {
    case eShape::kAnotherStreamRunningOn:
        bytes = testsupport::WithAnotherStreamRunningOn(real, kRunningOnPages);
        break;
    case eShape::kLinksRunningOn:
    case eShape::kOneLinkRunningOn: {
        const size_t links = shape == eShape::kLinksRunningOn ? plat::OggStreamRule::kMaxLinks : 1;
        EXPECT_GT(testsupport::WriteLinksRunningOn(file, real, links, plat::OggStreamRule::kMaxStreams, kSmallPagesALink,
                                                   kLinksBytes),
                  kLinksBytes / 2)
            << file;
        return static_cast<int64_t>(std::filesystem::file_size(file));
    }
    case eShape::kEmptyPackets:
    case eShape::kEmptyPacketsNoGranule: {
        const uint32_t pages = static_cast<uint32_t>(kEmptyPacketBytes / (27 + 255));
        bytes = testsupport::WithEmptyPacketPages(real, testsupport::HeaderPages(real), pages,
                                                  shape == eShape::kEmptyPackets ? 0 : -1);
        break;
    }
    }
    EXPECT_GT(bytes.size(), real.size()) << file;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<int64_t>(bytes.size());
}

// Times the run opened the file, from the list of paths it opened.
int Opens(const std::string& opens, const std::string& path)
{
    std::istringstream opened(TempDir::Read(opens));
    int count = 0;
    for (std::string line; std::getline(opened, line);)
        count += line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    return count;
}

struct Played {
    PlaythroughResult result;
    int opens = 0;      // of the row's file
    int64_t size = 0;   // of the row's file
};

// A minute at the place with the file made the shape (none: the real files), the paths the
// game opened listed; termAt: the open of the file at which SIGTERM comes (0: none).
Played Play(ePlace place, const std::string& path, const eShape* shape, int termAt = 0)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    Played played;
    played.size = shape ? MakeCostly(game + "/" + path, *shape)
                        : static_cast<int64_t>(std::filesystem::file_size(game + "/" + path));
    const std::string script = place == ePlace::kMainMenu ? kAMinuteAtTheMainMenu : AMinuteInTheScene();
    PlaythroughRun run(dir, game, dir.Write("play.play", script));
    const std::string opens = dir / "opens.txt";
    std::vector<std::string> settings{"FENMARCH_FS_OPENS=" + opens};
    if (termAt > 0)
        settings.push_back("FENMARCH_FS_TERM_AT=" + path + "@" + std::to_string(termAt));
    run.PreloadFileSystemModel(settings);
    played.result = run.Run(kStallLimit, kRunLimit);
    played.opens = Opens(opens, path);
    played.result.log += "\n--- opened:\n" + TempDir::Read(opens);
    return played;
}

// The real files' run, once a process for each place and signal.
const Played& WithTheRealFiles(ePlace place, const std::string& path, int termAt = 0)
{
    static std::map<std::tuple<ePlace, std::string, int>, Played> played;
    const auto key = std::make_tuple(place, path, termAt);
    auto it = played.find(key);
    if (it == played.end())
        it = played.emplace(key, Play(place, path, nullptr, termAt)).first;
    return it->second;
}

// The CPU time a run may take, in ms, against the real files' run.
long long CpuBound(const PlaythroughResult& real)
{
    return (kCpuMultiple * real.cpu + kCpuConstant).count();
}

long long Mib(long long bytes)
{
    return bytes >> 20;
}

struct CostlyRow {
    const char* name;
    const char* path; // in the game folder
    eShape shape;
    ePlace place;
};

void PrintTo(const CostlyRow& row, std::ostream* os)
{
    *os << row.name;
}

GAME_IN_CHILD_PROCESS(CostlyOggPages);

class CostlyOggPages : public ::testing::TestWithParam<CostlyRow> {};

TEST_P(CostlyOggPages, PlayAMinuteAtTheRealFilesCost)
{
    const CostlyRow& row = GetParam();
    const Played& real = WithTheRealFiles(row.place, row.path);
    ASSERT_EQ(real.result.exitCode, 0) << real.result.errors;
    ASSERT_GT(real.result.bytesRead, 0) << "the game's reads are counted";

    const Played run = Play(row.place, row.path, &row.shape);
    ASSERT_EQ(run.result.exitCode, 0) << (run.result.stalled ? "held: the log stood still for two minutes\n" : "")
                                      << (run.result.overran ? "still running at the limit\n" : "") << run.result.errors;
    EXPECT_EQ(SanitizerReport(run.result.errors), "");
    std::printf("%s: %lld bytes (%lld MiB), %d opens, %lld ms of CPU in %lld ms; the real files %lld MiB, %d opens, "
                "%lld ms of CPU in %lld ms\n",
                row.name, static_cast<long long>(run.size), Mib(run.result.bytesRead), run.opens,
                static_cast<long long>(run.result.cpu.count()), static_cast<long long>(run.result.ran.count()),
                Mib(real.result.bytesRead), real.opens, static_cast<long long>(real.result.cpu.count()),
                static_cast<long long>(real.result.ran.count()));
    // The theme loops about once a second, and each play of it may open the file again: each
    // open is bounded by the file's size, a replay as much as the first.
    const long long perOpen = kOpenMultiple * run.size + kOpenConstant;
    EXPECT_LE(run.result.bytesRead, real.result.bytesRead + run.opens * perOpen + kRunConstant)
        << "read " << Mib(run.result.bytesRead) << " MiB in " << run.opens << " opens of " << run.size
        << " bytes; with the real files " << Mib(real.result.bytesRead) << " MiB";
    EXPECT_LE(run.result.cpu.count(), CpuBound(real.result))
        << "the real files' run took " << real.result.cpu.count() << " ms of CPU";
    // A track whose data ends before its sound is not opened again frame after frame.
    EXPECT_LE(run.opens, real.opens + kMoreOpens) << "opened " << run.opens << " times; the real file " << real.opens;
    // The script's minute is game time: the same frames, give or take a heartbeat.
    EXPECT_NEAR(Frames(run.result.log), Frames(real.result.log), 600);

    // A file the rule ends early is said once, naming it; the real files are not.
    const std::string stopped = "Ogg data read up to byte ";
    const std::vector<std::string> said = LinesWith(run.result.log, stopped);
    for (const std::string& line : said) {
        std::printf("%s\n", line.c_str());
        EXPECT_NE(line.find(row.path), std::string::npos) << "the line names the file: " << line;
    }
    EXPECT_LE(said.size(), 1u) << "said once";
    // Tens of thousands of pages with no sound on them before the first that has some.
    if (row.shape == eShape::kEmptyPackets || row.shape == eShape::kEmptyPacketsNoGranule) {
        EXPECT_EQ(said.size(), 1u) << "the data ends in the run of pages with no sound";
    }
    EXPECT_EQ(LinesWith(real.result.log, stopped), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CostlyOggPages,
    ::testing::Values(CostlyRow{"ThemeWithAnotherStreamRunningOn", kTheme, eShape::kAnotherStreamRunningOn, ePlace::kMainMenu},
                      CostlyRow{"EffectWithAnotherStreamRunningOn", kEffect, eShape::kAnotherStreamRunningOn, ePlace::kMainMenu},
                      CostlyRow{"AmbienceWithAnotherStreamRunningOn", kSceneAmbience, eShape::kAnotherStreamRunningOn,
                                ePlace::kScene},
                      CostlyRow{"ThemeWithLinksRunningOn", kTheme, eShape::kLinksRunningOn, ePlace::kMainMenu},
                      CostlyRow{"MenuVideoWithLinksRunningOn", kMenuVideo, eShape::kLinksRunningOn, ePlace::kMainMenu},
                      CostlyRow{"ThemeWithEmptyPacketsBeforeItsSound", kTheme, eShape::kEmptyPackets, ePlace::kMainMenu},
                      CostlyRow{"ThemeWithEmptyPacketsOfNoGranuleBeforeItsSound", kTheme, eShape::kEmptyPacketsNoGranule,
                                ePlace::kMainMenu},
                      CostlyRow{"AmbienceWithEmptyPacketsBeforeItsSound", kSceneAmbience, eShape::kEmptyPackets,
                                ePlace::kScene}),
    [](const ::testing::TestParamInfo<CostlyRow>& info) { return std::string(info.param.name); });

// The open of the theme at which the menu starts to play it: the load opens it twice (a look at
// its kind, then its stream), the menu's play once more; a loop's play comes after.
constexpr int kThemeLoadOpen = 2;
constexpr int kThemePlayOpen = 3;
constexpr int kThemeLoopOpen = kThemePlayOpen + 2;

struct QuitRow {
    const char* name;
    const char* path;
    eShape shape;
    int termAt; // the open of the file the signal comes at
};

void PrintTo(const QuitRow& row, std::ostream* os)
{
    *os << row.name;
}

// The data files a run opened from the row's signal on, besides the row's file.
std::set<std::string> DataFilesOpenedAfter(const Played& played, const QuitRow& row)
{
    std::istringstream opened(played.result.log.substr(played.result.log.rfind("--- opened:\n")));
    std::set<std::string> after;
    int opens = 0;
    for (std::string line; std::getline(opened, line);) {
        const bool isTheFile = line.find(row.path) != std::string::npos;
        opens += isTheFile;
        const size_t data = line.find("data/");
        if (opens >= row.termAt && !isTheFile && data != std::string::npos)
            after.insert(line.substr(data));
    }
    return after;
}

GAME_IN_CHILD_PROCESS(QuitAmidCostlyOggPages);

class QuitAmidCostlyOggPages : public ::testing::TestWithParam<QuitRow> {};

// The signal comes in the open of the file, and whatever reads it then asks for the quit at
// each read: the game ends reading little more than with the real file, opening no other data
// file.
TEST_P(QuitAmidCostlyOggPages, EndsReadingABoundedAmountMore)
{
    const QuitRow& row = GetParam();
    const Played& real = WithTheRealFiles(ePlace::kMainMenu, row.path, row.termAt);
    ASSERT_FALSE(real.result.stalled || real.result.overran) << real.result.errors;
    ASSERT_GE(real.opens, row.termAt) << "the real file is opened as often";

    const Played run = Play(ePlace::kMainMenu, row.path, &row.shape, row.termAt);
    EXPECT_EQ(SanitizerReport(run.result.errors), "");
    ASSERT_FALSE(run.result.stalled || run.result.overran)
        << (run.result.stalled ? "held: the log stood still for two minutes\n" : "still running at the limit\n")
        << run.result.errors;
    EXPECT_NE(run.result.exitCode, -1) << "the game ended by itself";
    ASSERT_GE(run.opens, row.termAt) << "the signal came";
    std::printf("%s: %lld MiB read, %lld ms of CPU; the real file %lld MiB, %lld ms\n", row.name, Mib(run.result.bytesRead),
                static_cast<long long>(run.result.cpu.count()), Mib(real.result.bytesRead),
                static_cast<long long>(real.result.cpu.count()));
    // Not an open's bound: the quit stops the open in flight at its next read.
    EXPECT_LE(run.result.bytesRead, real.result.bytesRead + kOpenConstant + kRunConstant)
        << "read " << Mib(run.result.bytesRead) << " MiB; with the real file " << Mib(real.result.bytesRead);
    EXPECT_LE(run.result.cpu.count(), CpuBound(real.result))
        << "the real file's run took " << real.result.cpu.count() << " ms of CPU";
    if (real.result.log.find("Main menu started") == std::string::npos) {
        EXPECT_EQ(run.result.log.find("Main menu started"), std::string::npos) << "the load went on after the signal";
    }

    // The data files opened from the signal on: none but the row's that the real file's run
    // did not open too.
    const std::set<std::string> realAfter = DataFilesOpenedAfter(real, row);
    for (const std::string& file : DataFilesOpenedAfter(run, row))
        EXPECT_TRUE(realAfter.count(file)) << "opened after the signal: " << file;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuitAmidCostlyOggPages,
    ::testing::Values(QuitRow{"ThemeWithAnotherStreamRunningOnAsTheLoadOpensIt", kTheme, eShape::kAnotherStreamRunningOn,
                              kThemeLoadOpen},
                      QuitRow{"ThemeWithAnotherStreamRunningOnAsALoopOpensIt", kTheme, eShape::kAnotherStreamRunningOn,
                              kThemeLoopOpen},
                      QuitRow{"ThemeWithLinksRunningOnAsTheLoadOpensIt", kTheme, eShape::kLinksRunningOn, kThemeLoadOpen},
                      // Its end is found from its last page, one of its own streams': the count of
                      // its frames from there reads back the rest.
                      QuitRow{"MenuVideoOfOneLinkRunningOnAsItOpens", kMenuVideo, eShape::kOneLinkRunningOn, 1},
                      // Cut before its sound it is no stream: after the load's look at its kind
                      // and its stream's open, it is opened once more and decoded whole, and no
                      // loop opens it again.
                      QuitRow{"ThemeWithEmptyPacketsAsItIsDecodedWhole", kTheme, eShape::kEmptyPackets, kThemeLoadOpen + 2}),
    [](const ::testing::TestParamInfo<QuitRow>& info) { return std::string(info.param.name); });

} // namespace
