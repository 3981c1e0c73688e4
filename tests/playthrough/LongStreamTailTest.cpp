// The greybox game with the main menu's music, an ambience, an effect or its background video
// made a long stream: its real pages followed by gigabytes of zeros (and then, as the last bytes,
// a whole page of another stream), or zeros alone, or its header pages followed by a long run of
// broken pages on its own stream before its sound; or made valid data of tens of thousands of
// links, or of a million streams. The game builds the main menu, plays there for a minute of game
// time and quits as it does with the real files, reading a bounded amount more (no more than the
// real files, past broken pages), and its log names the file it stopped short in, once.
#include "PlaythroughRun.h"

#include "support/GameInChildProcess.h"
#include "support/OggPages.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A game held in an open logs nothing more: this ends it. The run itself logs every few hundred
// frames.
constexpr auto kStallLimit = 120s;
// A frame that runs on and on while it logs: this ends that game.
constexpr auto kRunLimit = 300s;
// A long stream's tail is a hole in the file: it costs no disk.
constexpr off_t kTailBytes = off_t(2) << 30;
// What the long streams may cost the run on top of the real files: each open looks a few
// hundred KiB back from the end and walks the page headers from the start.
constexpr long long kTailCost = 64ll << 20;

// The open of the main theme at which the menu starts to play it: the load opens it twice (a
// look at its kind, then its stream), the menu's play once more.
const char* const kThemePlayOpen = "3";

enum class eTail { kZeros, kZerosOnly, kZerosThenAnotherStreamsPage, kBrokenPagesAfterItsHeaders, kManyLinks,
                   kManyStreams };

// Links of the file chained one after another: as many as crashed libvorbisfile's open, or as
// many as fit this.
constexpr size_t kManyLinks = 30000;
constexpr int64_t kManyLinksBytes = int64_t(200) << 20;
// Pages that each begin a stream, after the file's first.
constexpr uint32_t kManyStreams = 1000000;
// What many links or streams may cost the run on top of the real files: libvorbisfile's open of
// a chain looks for each link's bounds and reads its headers, a few hundred KiB a link however
// short, up to the bound's links at each of the two opens; with all of them it crashes, or
// reads the whole file.
constexpr long long kBoundedCost = 96ll << 20;


// A run of broken pages as long as a long tail would be costs disk for its headers only.
constexpr int64_t kBrokenPagesBytes = int64_t(256) << 20;
// What broken pages after the headers may cost the run on top of the real files: the stream is
// cut short there and plays nothing, so its pages are read less than the real one's are.
constexpr long long kBrokenPagesCost = 1ll << 20;

struct TailRow {
    const char* name;
    const char* path; // in the game folder
    eTail tail;       // after the real file, or in its place
};

long long Cost(const TailRow& row)
{
    if (row.tail == eTail::kManyLinks || row.tail == eTail::kManyStreams)
        return kBoundedCost;
    return row.tail == eTail::kBrokenPagesAfterItsHeaders ? kBrokenPagesCost : kTailCost;
}

// The file's last page as a page of another stream, its checksum right.
std::string LastPageOfAnotherStream(const std::string& file)
{
    std::string page = TempDir::Read(file);
    page.erase(0, page.rfind("OggS"));
    page[14] ^= 0x5A;
    const size_t headerBytes = 27 + static_cast<unsigned char>(page[26]);
    auto* bytes = reinterpret_cast<unsigned char*>(page.data());
    ogg_page og{bytes, static_cast<long>(headerBytes), bytes + headerBytes, static_cast<long>(page.size() - headerBytes)};
    ogg_page_checksum_set(&og);
    return page;
}

// The file's pages (none for kZerosOnly), then the tail.
void MakeLongStream(const std::string& file, eTail tail)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    if (tail == eTail::kManyLinks) {
        const std::string real = TempDir::Read(file);
        const size_t links = std::min<size_t>(kManyLinks, static_cast<size_t>(kManyLinksBytes) / real.size());
        EXPECT_GT(links, 1000u);
        EXPECT_GT(testsupport::WriteChain(file, real, links), 0) << file;
        return;
    }
    if (tail == eTail::kManyStreams) {
        const std::string bytes = testsupport::WithBeginningPages(TempDir::Read(file), kManyStreams);
        EXPECT_FALSE(bytes.empty()) << file;
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    if (tail == eTail::kBrokenPagesAfterItsHeaders) {
        const std::string real = TempDir::Read(file);
        EXPECT_GT(testsupport::WriteWithBrokenChain(file, real, testsupport::HeaderPages(real), kBrokenPagesBytes), 0) << file;
        return;
    }
    const std::string atTheEnd = tail == eTail::kZerosThenAnotherStreamsPage ? LastPageOfAnotherStream(file) : "";
    const off_t pages = tail != eTail::kZerosOnly ? static_cast<off_t>(std::filesystem::file_size(file)) : 0;
    EXPECT_EQ(::truncate(file.c_str(), pages), 0);
    EXPECT_EQ(::truncate(file.c_str(), pages + kTailBytes - static_cast<off_t>(atTheEnd.size())), 0);
    std::ofstream(file, std::ios::binary | std::ios::app) << atTheEnd;
}

void PrintTo(const TailRow& row, std::ostream* os)
{
    *os << row.name;
}

// A minute at the main menu, with the row's file made a long stream (none: the real files).
PlaythroughResult PlayAtTheMainMenu(const TailRow* row)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    if (row)
        MakeLongStream(game + "/" + row->path, row->tail);
    PlaythroughRun run(dir, game, dir.Write("menu.play", kAMinuteAtTheMainMenu));
    return run.Run(kStallLimit, kRunLimit);
}

const PlaythroughResult& WithTheRealFiles()
{
    static const PlaythroughResult result = PlayAtTheMainMenu(nullptr);
    return result;
}

GAME_IN_CHILD_PROCESS(LongStreamAtTheMainMenu);

class LongStreamAtTheMainMenu : public ::testing::TestWithParam<TailRow> {};

TEST_P(LongStreamAtTheMainMenu, PlaysAsWithTheRealFileReadingABoundedAmountMore)
{
    const TailRow& row = GetParam();
    const PlaythroughResult& real = WithTheRealFiles();
    ASSERT_EQ(real.exitCode, 0) << real.errors;
    ASSERT_GT(real.bytesRead, 0) << "the game's reads are counted";

    const PlaythroughResult run = PlayAtTheMainMenu(&row);
    ASSERT_EQ(run.exitCode, 0) << (run.stalled ? "held: the log stood still for two minutes\n" : "")
                               << (run.overran ? "still running at the limit\n" : "") << run.errors;
    EXPECT_EQ(SanitizerReport(run.errors), "");
    std::printf("Read %lld bytes, %lld with the real files\n", run.bytesRead, real.bytesRead);
    EXPECT_LE(run.bytesRead, real.bytesRead + Cost(row))
        << "read " << run.bytesRead << " bytes; with the real files " << real.bytesRead;
    // Not a bound: a spawned game's peak counts this process's own from before the exec.
    std::printf("Held %ld KiB, %ld with the real files\n", run.peakKilobytes, real.peakKilobytes);
    // The script's minute is game time: the same frames, give or take a heartbeat.
    EXPECT_NEAR(Frames(run.log), Frames(real.log), 600) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);

    const std::string stopped = "Ogg data read up to byte ";
    const std::vector<std::string> said = LinesWith(run.log, stopped);
    for (const std::string& line : said)
        std::printf("%s\n", line.c_str());
    EXPECT_EQ(said.size(), 1u) << "a line, once, says where the file's Ogg data stops\n" << run.log;
    for (const std::string& line : said)
        EXPECT_NE(line.find(row.path), std::string::npos) << "the line names the file: " << line;
    EXPECT_EQ(LinesWith(real.log, stopped), std::vector<std::string>{});
    // A seek that fails is told once per sound, naming it, not as an error line each time.
    EXPECT_EQ(run.log.find("cFMODPlayer, on line:1194"), std::string::npos);
    for (const std::string& line : LinesWith(run.log, "Sound not moved to "))
        EXPECT_NE(line.find(row.path), std::string::npos) << "the line names the file: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LongStreamAtTheMainMenu,
    ::testing::Values(TailRow{"MainThemeWithLongZeroTail", "data/Audio/Cues/Ost/12 - Main Theme.ogg", eTail::kZeros},
                      TailRow{"MenuVideoWithLongZeroTail", "data/mainmenu/back.ogv", eTail::kZeros},
                      TailRow{"MenuVideoZerosOnly", "data/mainmenu/back.ogv", eTail::kZerosOnly},
                      TailRow{"MainThemeWithAnotherStreamsPageAfterZeros", "data/Audio/Cues/Ost/12 - Main Theme.ogg",
                              eTail::kZerosThenAnotherStreamsPage},
                      TailRow{"AmbienceWithAnotherStreamsPageAfterZeros", "data/Audio/Cues/Amb/1_closed.ogg",
                              eTail::kZerosThenAnotherStreamsPage},
                      TailRow{"MenuVideoWithAnotherStreamsPageAfterZeros", "data/mainmenu/back.ogv",
                              eTail::kZerosThenAnotherStreamsPage},
                      TailRow{"MainThemeWithBrokenPagesAfterItsHeaders", "data/Audio/Cues/Ost/12 - Main Theme.ogg",
                              eTail::kBrokenPagesAfterItsHeaders},
                      TailRow{"MenuVideoWithBrokenPagesAfterItsHeaders", "data/mainmenu/back.ogv",
                              eTail::kBrokenPagesAfterItsHeaders},
                      TailRow{"MainThemeWithManyLinks", "data/Audio/Cues/Ost/12 - Main Theme.ogg", eTail::kManyLinks},
                      TailRow{"MenuVideoWithManyLinks", "data/mainmenu/back.ogv", eTail::kManyLinks},
                      TailRow{"EffectWithManyLinks", "data/Audio/SFX/0.ogg", eTail::kManyLinks},
                      TailRow{"MainThemeWithManyStreams", "data/Audio/Cues/Ost/12 - Main Theme.ogg", eTail::kManyStreams},
                      TailRow{"MenuVideoWithManyStreams", "data/mainmenu/back.ogv", eTail::kManyStreams},
                      TailRow{"EffectWithManyStreams", "data/Audio/SFX/0.ogg", eTail::kManyStreams}),
    [](const ::testing::TestParamInfo<TailRow>& info) { return std::string(info.param.name); });

GAME_IN_CHILD_PROCESS(QuitWhileLoading);

// SIGTERM while the start loads its sounds, the main theme a long stream: the game ends after
// the file it was reading, opening none of the rest of the load.
TEST(QuitWhileLoading, EndsWithoutReadingTheRestOfTheLoad)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    MakeLongStream(game + "/data/Audio/Cues/Ost/12 - Main Theme.ogg", eTail::kZerosThenAnotherStreamsPage);
    PlaythroughRun run(dir, game, dir.Write("menu.play", kAMinuteAtTheMainMenu));
    const std::string opens = dir / "opens.txt";
    run.PreloadFileSystemModel({"FENMARCH_FS_TERM_AT=Amb/5.ogg", "FENMARCH_FS_OPENS=" + opens});
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
    EXPECT_EQ(SanitizerReport(result.errors), "");
    ASSERT_FALSE(result.stalled || result.overran) << result.errors;
    EXPECT_NE(result.exitCode, -1) << "the game ended by itself";

    // Every file the game opened from the one the signal came at on: that one alone.
    const std::string trigger = "data/Audio/Cues/Amb/5.ogg";
    std::istringstream opened(TempDir::Read(opens));
    bool signalled = false;
    for (std::string line; std::getline(opened, line);) {
        signalled = signalled || line == trigger;
        if (signalled && line != trigger) {
            EXPECT_EQ(line.find("data/"), std::string::npos) << "opened after the signal: " << line;
        }
    }
    EXPECT_TRUE(signalled) << "the load reached the file the signal came at";
    EXPECT_EQ(result.log.find("Main menu started"), std::string::npos) << result.log;
}

// SIGTERM as the main menu starts its theme, the theme's pages broken after its headers: the game
// ends reading no more after the signal than with the real theme, and opens no data file after
// it. The signal comes at the same open of the theme in both runs.
PlaythroughResult QuitAsTheThemeStarts(bool broken, const std::string& opens)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    if (broken)
        MakeLongStream(game + "/data/Audio/Cues/Ost/12 - Main Theme.ogg", eTail::kBrokenPagesAfterItsHeaders);
    PlaythroughRun run(dir, game, dir.Write("menu.play", kAMinuteAtTheMainMenu));
    run.PreloadFileSystemModel({std::string("FENMARCH_FS_TERM_AT=Ost/12 - Main Theme.ogg@") + kThemePlayOpen,
                                "FENMARCH_FS_OPENS=" + opens});
    PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
    result.log += "\n" + TempDir::Read(opens);
    return result;
}

GAME_IN_CHILD_PROCESS(QuitAsTheThemeStarts);

TEST(QuitAsTheThemeStarts, EndsReadingNoMoreThanWithTheRealTheme)
{
    TempDir dir;
    const PlaythroughResult real = QuitAsTheThemeStarts(false, dir / "real-opens.txt");
    ASSERT_FALSE(real.stalled || real.overran) << real.errors;
    const std::string opens = dir / "opens.txt";
    const PlaythroughResult run = QuitAsTheThemeStarts(true, opens);
    EXPECT_EQ(SanitizerReport(run.errors), "");
    ASSERT_FALSE(run.stalled || run.overran) << run.errors;
    EXPECT_NE(run.exitCode, -1) << "the game ended by itself";
    EXPECT_LE(run.bytesRead, real.bytesRead + kBrokenPagesCost)
        << "read " << run.bytesRead << " bytes; with the real theme " << real.bytesRead;

    const std::string theme = "data/Audio/Cues/Ost/12 - Main Theme.ogg";
    std::istringstream opened(TempDir::Read(opens));
    int themeOpens = 0;
    for (std::string line; std::getline(opened, line);) {
        themeOpens += line.size() >= theme.size() && line.compare(line.size() - theme.size(), theme.size(), theme) == 0;
        if (themeOpens >= std::atoi(kThemePlayOpen) && line.find(theme) == std::string::npos) {
            EXPECT_EQ(line.find("data/"), std::string::npos) << "opened after the signal: " << line;
        }
    }
    EXPECT_GE(themeOpens, std::atoi(kThemePlayOpen)) << "the menu reached its theme";
}

// SIGTERM as the start opens its main theme, the theme valid data that takes long to check: its
// header pages, gigabytes of valid pages, its sound, then a page of another stream, so that only
// its pages tell where it ends. The check stops for the quit, and the game ends reading a bounded
// amount more than with the real theme, opening no data file after it.
GAME_IN_CHILD_PROCESS(QuitDuringALongCheck);

TEST(QuitDuringALongCheck, EndsWithoutCheckingOn)
{
    TempDir dir;
    const std::string theme = "data/Audio/Cues/Ost/12 - Main Theme.ogg";
    auto quitAtTheFirstOpen = [&](bool longCheck, const std::string& opens) {
        TempDir runDir;
        const std::string game = Generate(runDir, ProjectManifests().entries);
        const std::string file = game + "/" + theme;
        if (longCheck) {
            const std::string real = TempDir::Read(file);
            const std::string atTheEnd = LastPageOfAnotherStream(file);
            EXPECT_GT(testsupport::WriteWithBrokenChain(file, real, testsupport::HeaderPages(real), kTailBytes, false), 0);
            std::ofstream(file, std::ios::binary | std::ios::app) << atTheEnd;
        }
        PlaythroughRun run(runDir, game, runDir.Write("menu.play", kAMinuteAtTheMainMenu));
        run.PreloadFileSystemModel({"FENMARCH_FS_TERM_AT=Ost/12 - Main Theme.ogg@1", "FENMARCH_FS_OPENS=" + opens});
        return run.Run(kStallLimit, kRunLimit);
    };
    const PlaythroughResult real = quitAtTheFirstOpen(false, dir / "real-opens.txt");
    ASSERT_FALSE(real.stalled || real.overran) << real.errors;
    const std::string opens = dir / "opens.txt";
    const PlaythroughResult run = quitAtTheFirstOpen(true, opens);
    EXPECT_EQ(SanitizerReport(run.errors), "");
    ASSERT_FALSE(run.stalled || run.overran) << run.errors;
    EXPECT_NE(run.exitCode, -1) << "the game ended by itself";
    std::printf("Read %lld bytes, %lld with the real theme\n", run.bytesRead, real.bytesRead);
    // A few tenths of a second's check at most, of the gigabytes.
    EXPECT_LE(run.bytesRead, real.bytesRead + kTailBytes / 4)
        << "read " << run.bytesRead << " bytes; with the real theme " << real.bytesRead;
    EXPECT_EQ(run.log.find("Main menu started"), std::string::npos) << run.log;

    std::istringstream opened(TempDir::Read(opens));
    bool signalled = false;
    for (std::string line; std::getline(opened, line);) {
        const bool isTheme = line.find(theme) != std::string::npos;
        if (signalled && !isTheme) {
            EXPECT_EQ(line.find("data/"), std::string::npos) << "opened after the signal: " << line;
        }
        signalled = signalled || isTheme;
    }
    EXPECT_TRUE(signalled) << "the load reached the theme";
}

} // namespace
