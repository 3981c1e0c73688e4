// Saves of a real play on the file systems the game meets, and where a save cannot land: on a
// folder without a rename that refuses to replace or hard links (FAT, some shares), on one
// without birth times where another program touches the profile meanwhile, in a folder the
// game may not write to, and with nowhere at all to write. The progress lands, or is kept
// aside and the player is told on screen; a name held by something the game cannot read is
// refused with why.
#include "PlaythroughRun.h"

#include "game/state/cPlayerProfile.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/os/TextConv.h"
#include "support/GameInChildProcess.h"
#include "support/HeldFiles.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStallLimit = 600s;
constexpr auto kRunLimit = 300s;

// A new player into the opening room, then the hall (scene 17, entered: a save), then quit (a
// save).
const std::string kIntoTheHall = std::string(kNewPlayerInTheOpeningRoom) + R"(travel 17
wait-event 116421 10
wait 1
quit
)";

// Play resumes in the opening room; then the hall, where the save does not land.
const std::string kResumeIntoTheHall = R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 3
checkpoint before
click MAIN_PAGE_GROUP 10
wait-shown S40_ROOM 30
wait 1
travel 17
wait-event 116421 10
wait 1
checkpoint notice
wait 20
checkpoint gone
quit
)";

std::string Folder(const TempDir& dir)
{
    return dir / "home/.local/share/Quillforge/Fenmarch CE/";
}

std::string Documents(const TempDir& dir)
{
    return dir / "home/Documents/Fenmarch CE/";
}

// The scene the profile file at path resumes in; -2 when it does not load.
int LastScene(const std::string& path)
{
    cPlayerProfile profile;
    return profile.LoadFile(plat::Utf8ToWide(path)) == cPlayerProfile::eLoadResult::kLoaded ? profile.lastScene : -2;
}

// The share of dark pixels, and the count of bright ones, in a box of the 1024 x 768 screen.
struct Box {
    double dark = 0;
    int bright = 0;
};
Box Look(const std::string& picture, int x0, int y0, int x1, int y1)
{
    const plat::ImageResult shot = plat::DecodeImageFile(picture);
    Box box;
    if (!shot.Ok())
        return box;
    const plat::CpuImage& image = shot.image;
    const double sx = image.width / 1024.0, sy = image.height / 768.0;
    int pixels = 0, dark = 0;
    for (int y = static_cast<int>(y0 * sy); y < static_cast<int>(y1 * sy); ++y)
        for (int x = static_cast<int>(x0 * sx); x < static_cast<int>(x1 * sx); ++x) {
            const uint32_t argb = image.GetArgb(x, y);
            const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
            ++pixels;
            dark += r < 60 && g < 60 && b < 60;
            box.bright += r > 200 && g > 180;
        }
    box.dark = pixels ? static_cast<double>(dark) / pixels : 0;
    return box;
}

// The line at the top of the screen: a dark band with light text.
bool ShowsTheNoticeLine(const std::string& picture)
{
    const Box box = Look(picture, 60, 16, 960, 60);
    return box.dark > 0.6 && box.bright > 200;
}

// Where the band at the top ends: the first pixel row below its top whose left margin, where
// no text goes, is no longer dark.
int BandBottom(const std::string& picture)
{
    int y = 12;
    while (y < 384 && Look(picture, 0, y, 24, y + 1).dark >= 0.9)
        ++y;
    return y;
}

// The lines of text in the band: runs of pixel rows with light text.
int TextLinesInTheBand(const std::string& picture)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 12, bottom = BandBottom(picture); y < bottom; ++y) {
        const bool text = Look(picture, 0, y, 1024, y + 1).bright > 0;
        lines += text && !inLine;
        inLine = text;
    }
    return lines;
}

// The line the game logged as shown ("Save notice shown=...", its lines joined by '|').
std::string NoticeShown(const std::string& log)
{
    const std::string label = "Save notice shown=";
    const size_t at = log.find(label);
    if (at == std::string::npos)
        return "";
    const size_t end = log.find_first_of("\r\n", at);
    return log.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at - label.size());
}

// FENMARCH_KEEP_SHOTS=<folder>: a run's checkpoints are copied there, to look at.
void KeepShots(const PlaythroughRun& run, const std::string& name)
{
    const char* keep = std::getenv("FENMARCH_KEEP_SHOTS");
    if (!keep || !*keep)
        return;
    const fs::path to = fs::path(keep) / name;
    fs::create_directories(to);
    fs::copy(run.Checkpoints(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// A first run: a new player, Anna, into the opening room, then quit (on a file system model
// when one is given).
void NewPlayerInTheOpeningRoom(const TempDir& dir, const std::string& game, const std::vector<std::string>& model = {})
{
    PlaythroughRun first(dir, game, dir.Write("first.play", std::string(kNewPlayerInTheOpeningRoom) + "quit\n"));
    if (!model.empty())
        first.PreloadFileSystemModel(model);
    ASSERT_EQ(first.Run(kStallLimit, kRunLimit).exitCode, 0);
}

// Root writes anywhere: in a folder the game may not write to, the game runs as the player. Why
// it cannot, else empty.
std::string AsThePlayer(PlaythroughRun& run, const TempDir& dir)
{
    if (!heldfiles::RunningAsRoot())
        return {};
    const std::string player = heldfiles::GameThePlayerMayRun(GameExecutable(), dir.Path());
    heldfiles::GiveTreeToThePlayer(dir.Path(), "");
    if (std::string why = heldfiles::WhyThePlayerCannotRun(dir.Path(), player); !why.empty())
        return why;
    run.SetGame(player);
    run.SetCommandPrefix(heldfiles::AsThePlayer());
    return {};
}

// The profile at path as it would be saved resuming in another scene: progress the profile
// does not hold.
std::string ProgressAt(const TempDir& dir, const std::string& path, int scene)
{
    cPlayerProfile profile;
    EXPECT_EQ(profile.LoadFile(plat::Utf8ToWide(path)), cPlayerProfile::eLoadResult::kLoaded);
    profile.lastScene = scene;
    const fs::path scratch = dir / ("scene" + std::to_string(scene));
    fs::create_directories(scratch);
    EXPECT_TRUE(profile.Save(plat::Utf8ToWide(scratch.string() + "/")));
    return TempDir::Read(scratch / fs::path(path).filename());
}

// A file kept at a time the rows name: 2001-09-09 01:46 UTC and minutes later.
void KeptAt(const std::string& path, int minutes)
{
    const time_t at = 1000000000 - 40 + 60 * minutes;
    const timespec times[2] = {{at, 0}, {at, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

PlaythroughResult Play(PlaythroughRun& run)
{
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
    EXPECT_EQ(SanitizerReport(result.errors), "");
    EXPECT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;
    return result;
}

// ---------------------------------------------------------------------------------------------

struct FileSystemRow {
    const char* name;
    const char* model;
    const char* meanwhile;
};

GAME_IN_CHILD_PROCESS(SavesLandOn);

class SavesLandOn : public testing::TestWithParam<FileSystemRow> {};

TEST_P(SavesLandOn, AFileSystemWithoutWhatOthersHave)
{
    const FileSystemRow row = GetParam();
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    PlaythroughRun run(dir, game, dir.Write("hall.play", kIntoTheHall));
    run.PreloadFileSystemModel({std::string("FENMARCH_FS_MODEL=") + row.model,
                                std::string("FENMARCH_FS_MEANWHILE=") + row.meanwhile});
    const PlaythroughResult result = Play(run);
    const std::string anna = Folder(dir) + "Anna.pro";
    EXPECT_EQ(LastScene(anna), 17) << "the player resumes in the hall";
    EXPECT_TRUE(fs::is_regular_file(Folder(dir) + "settings.ini"));
    EXPECT_FALSE(fs::exists(anna + ".unsaved"));
    EXPECT_EQ(result.log.find("not saved"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Not written over"), std::string::npos) << result.log;
}

INSTANTIATE_TEST_SUITE_P(Rows, SavesLandOn,
                         testing::Values(FileSystemRow{"NoRenameNoReplaceNoLink", "no-noreplace,no-link", ""},
                                         FileSystemRow{"NoBirthTimeChmodMeanwhile", "no-birth", "chmod:Anna.pro"},
                                         FileSystemRow{"NoBirthTimeTouchMeanwhile", "no-birth", "touch:Anna.pro"},
                                         FileSystemRow{"NoBirthTimeAttributeMeanwhile", "no-birth", "xattr:Anna.pro"},
                                         FileSystemRow{"NoBirthTimeLinkMeanwhile", "no-birth,no-link",
                                                       "link:Anna.pro"},
                                         // FAT, exFAT: inode numbers made up anew once the kernel
                                         // forgets a file, with or without birth times.
                                         FileSystemRow{"FatRenumbering", "no-noreplace,no-link,no-birth,renumber", ""},
                                         FileSystemRow{"RenumberingWithBirthTimes", "renumber", ""}),
                         [](const testing::TestParamInfo<FileSystemRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

struct UnwritableRow {
    const char* name;
    bool documentsWritable; // where the progress may be kept instead
};

GAME_IN_CHILD_PROCESS(UnsavedProgress);

class UnsavedProgress : public testing::TestWithParam<UnwritableRow> {};

TEST_P(UnsavedProgress, IsKeptAsideAndThePlayerTold)
{
    const UnwritableRow row = GetParam();
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    ASSERT_NO_FATAL_FAILURE(NewPlayerInTheOpeningRoom(dir, game));
    const std::string anna = Folder(dir) + "Anna.pro";
    ASSERT_EQ(LastScene(anna), 40);

    PlaythroughRun second(dir, game, dir.Write("second.play", kResumeIntoTheHall));
    if (const std::string why = AsThePlayer(second, dir); !why.empty())
        GTEST_SKIP() << why;
    const std::string before = heldfiles::Snapshot(anna);
    // The player's own folders, which the game may no longer write to.
    ASSERT_EQ(::chmod(Folder(dir).c_str(), 0555), 0);
    if (!row.documentsWritable) {
        ASSERT_EQ(::chmod(Documents(dir).c_str(), 0555), 0);
    }
    const PlaythroughResult result = Play(second);
    ::chmod(Folder(dir).c_str(), 0755);
    ::chmod(Documents(dir).c_str(), 0755);

    EXPECT_TRUE(heldfiles::Snapshot(anna) == before) << "nothing written where the game may not write";
    const std::string kept = Documents(dir) + "Anna.pro.unsaved";
    if (row.documentsWritable) {
        EXPECT_EQ(LastScene(kept), 17) << "the progress is kept where the game can write";
        EXPECT_NE(result.log.find("Progress not saved, kept aside=" + Folder(dir) + "Anna.pro -> " + kept),
                  std::string::npos)
            << result.log;
    } else {
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_NE(result.log.find("Progress not saved, nor kept anywhere=" + Folder(dir) + "Anna.pro"), std::string::npos)
            << result.log;
    }
    // Told on screen, once, and then gone.
    KeepShots(second, std::string("UnsavedProgress.") + row.name);
    const std::string notice = second.Checkpoints() + "/notice.png";
    EXPECT_FALSE(ShowsTheNoticeLine(second.Checkpoints() + "/before.png"));
    EXPECT_TRUE(ShowsTheNoticeLine(notice));
    EXPECT_FALSE(ShowsTheNoticeLine(second.Checkpoints() + "/gone.png"));
    // Read at a glance: two lines at most in a band that holds them and no more, short names
    // on screen and the full paths in the log.
    const int lines = TextLinesInTheBand(notice);
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2);
    EXPECT_LE(BandBottom(notice), 90);
    const std::string shown = NoticeShown(result.log);
    EXPECT_EQ(shown.find(dir.Path().string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("could not be saved: the game may not write there."), std::string::npos) << shown;
    EXPECT_NE(shown.find(row.documentsWritable ? "kept as Anna.pro.unsaved in ~/Documents/Fenmarch CE."
                                               : "could not be kept anywhere"),
              std::string::npos)
        << shown;
}

INSTANTIATE_TEST_SUITE_P(Rows, UnsavedProgress,
                         testing::Values(UnwritableRow{"KeptInTheDocuments", true},
                                         UnwritableRow{"NowhereToKeepIt", false}),
                         [](const testing::TestParamInfo<UnwritableRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

// Progress earlier runs kept aside (a save that failed as the game ended is told nowhere
// else): the next start tells of it, once, the newest first with when it was kept, by file name
// and folder, and logs each file whole; a file that holds the profile's very bytes holds
// nothing new and is not told.
struct KeptFileRow {
    std::string name; // from the profile folder ("Documents/": the documents')
    int minutes;      // kept that many minutes after the first
    bool theProfiles; // holds the profile's very bytes
};

struct KeptEarlierRow {
    const char* name;
    std::vector<KeptFileRow> kept;
    const char* shown; // what the line says of them
};

// The main menu of a start, for a while, then the line is gone.
const std::string kStartAndWait = R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 1
checkpoint start
wait 20
checkpoint gone
quit
)";

void PrintTo(const KeptEarlierRow& row, std::ostream* out)
{
    *out << row.name;
}

GAME_IN_CHILD_PROCESS(UnsavedProgressAtTheStart);

class UnsavedProgressAtTheStart : public testing::TestWithParam<KeptEarlierRow> {};

TEST_P(UnsavedProgressAtTheStart, IsToldNewestFirstByNameFolderAndTime)
{
    const KeptEarlierRow& row = GetParam();
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    ASSERT_NO_FATAL_FAILURE(NewPlayerInTheOpeningRoom(dir, game));
    const std::string anna = Folder(dir) + "Anna.pro";
    ASSERT_EQ(LastScene(anna), 40);
    std::vector<std::string> kept, same;
    for (const KeptFileRow& file : row.kept) {
        const bool documents = file.name.starts_with("Documents/");
        const std::string path = documents ? Documents(dir) + file.name.substr(10) : Folder(dir) + file.name;
        if (file.theProfiles) {
            fs::copy_file(anna, path);
            same.push_back(path);
        } else {
            dir.Write(fs::relative(path, dir.Path()).string(), ProgressAt(dir, anna, 17));
            kept.push_back(path);
        }
        KeptAt(path, file.minutes);
    }
    // Not progress kept aside: a save of one cut short, and a folder of the same name.
    fs::copy_file(anna, Folder(dir) + "Anna.pro.unsaved9.tmp");
    fs::create_directory(Folder(dir) + "Bob.pro.unsaved");

    PlaythroughRun run(dir, game, dir.Write("start.play", kStartAndWait));
    run.AddEnvironment("TZ=UTC");
    const PlaythroughResult result = Play(run);
    KeepShots(run, std::string("UnsavedProgressAtTheStart.") + row.name);
    EXPECT_TRUE(ShowsTheNoticeLine(run.Checkpoints() + "/start.png"));
    EXPECT_LE(TextLinesInTheBand(run.Checkpoints() + "/start.png"), 2);
    EXPECT_LE(BandBottom(run.Checkpoints() + "/start.png"), 90);
    EXPECT_FALSE(ShowsTheNoticeLine(run.Checkpoints() + "/gone.png"));
    EXPECT_EQ(NoticeShown(result.log), row.shown);
    for (const std::string& path : kept)
        EXPECT_NE(result.log.find("Progress kept aside by an earlier run=" + path + " (kept 2001-09-09 01:"),
                  std::string::npos)
            << result.log;
    EXPECT_EQ(result.log.find(".tmp", result.log.find("Progress kept aside")), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Bob.pro.unsaved"), std::string::npos) << result.log;
    for (const std::string& path : kept)
        EXPECT_TRUE(fs::is_regular_file(path)) << "left for the player to take up";
    for (const std::string& path : same) {
        EXPECT_EQ(result.log.find("Progress kept aside by an earlier run=" + path + " "), std::string::npos) << result.log;
        EXPECT_FALSE(fs::exists(path)) << "nothing new in it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnsavedProgressAtTheStart,
    testing::Values(
        KeptEarlierRow{"BesideTheProfile", {{"Anna.pro.unsaved", 0, false}},
                       "Progress of an earlier run was kept as Anna.pro.unsaved on 2001-09-09 01:46"
                       " in ~/.local/share/Quillforge/Fenmarch CE."
                       "|Close the game first, then rename it to Anna.pro."},
        KeptEarlierRow{"InTheDocuments", {{"Documents/Anna.pro.unsaved", 0, false}},
                       "Progress of an earlier run was kept as Anna.pro.unsaved on 2001-09-09 01:46"
                       " in ~/Documents/Fenmarch CE."
                       "|Close the game first, then move it into ~/.local/share/Quillforge/Fenmarch CE as Anna.pro."},
        // The newest by when it was kept, whatever the names say.
        KeptEarlierRow{"SeveralInBoth",
                       {{"Anna.pro.unsaved", 2, false}, {"Anna.pro.unsaved2", 0, false},
                        {"Documents/Anna.pro.unsaved", 1, false}},
                       "Progress of earlier runs was kept, the newest as Anna.pro.unsaved on 2001-09-09 01:48"
                       " in ~/.local/share/Quillforge/Fenmarch CE."
                       "|Close the game first, then rename it to Anna.pro. Older: Anna.pro.unsaved in"
                       " ~/Documents/Fenmarch CE (2001-09-09 01:47) and 1 more in the log."},
        // A quit that changed nothing kept the profile's own bytes after the real progress.
        KeptEarlierRow{"TheProfilesOwnBytesKeptLast", {{"Anna.pro.unsaved", 0, false}, {"Anna.pro.unsaved2", 5, true}},
                       "Progress of an earlier run was kept as Anna.pro.unsaved on 2001-09-09 01:46"
                       " in ~/.local/share/Quillforge/Fenmarch CE."
                       "|Close the game first, then rename it to Anna.pro."}),
    [](const testing::TestParamInfo<KeptEarlierRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

// The profile folder stays read-only (the game run as an ordinary user): the progress of a play
// from the opening room into the hall was kept in the documents. Each later start tells of that
// copy; a quit at the menu with nothing played is no failed save, keeps nothing and tells
// nothing. Once the player has taken the copy up (copied it to the profile's name), it is told
// no more, before or after playing on.
const std::string kResumeAndQuit = R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 1
checkpoint start
click MAIN_PAGE_GROUP 10
wait-shown S17_GUID 30
wait 1
quit
)";

GAME_IN_CHILD_PROCESS(UnsavedProgressInAReadOnlyFolder);

TEST(UnsavedProgressInAReadOnlyFolder, IsToldUntilTakenUpAndAQuitThatChangedNothingKeepsNothing)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    ASSERT_NO_FATAL_FAILURE(NewPlayerInTheOpeningRoom(dir, game));
    const std::string anna = Folder(dir) + "Anna.pro";
    const std::string kept = Documents(dir) + "Anna.pro.unsaved";
    ASSERT_EQ(LastScene(anna), 40);
    const auto readOnly = [&](const std::string& name, const std::string& script) {
        PlaythroughRun run(dir, game, dir.Write(name + ".play", script));
        run.AddEnvironment("TZ=UTC");
        if (const std::string why = AsThePlayer(run, dir); !why.empty())
            return std::optional<PlaythroughResult>();
        // The game may not move the log aside there: it appends. This run's lines only.
        std::ofstream(Folder(dir) + "FENMARCH-log.txt", std::ios::trunc);
        EXPECT_EQ(::chmod(Folder(dir).c_str(), 0555), 0);
        const PlaythroughResult result = Play(run);
        ::chmod(Folder(dir).c_str(), 0755);
        KeepShots(run, "UnsavedProgressInAReadOnlyFolder." + name);
        return std::optional<PlaythroughResult>(result);
    };
    const auto played = readOnly("hall", kResumeIntoTheHall);
    if (!played)
        GTEST_SKIP() << "the game cannot run as the player here";
    ASSERT_EQ(LastScene(kept), 17);
    ASSERT_EQ(LastScene(anna), 40);
    KeptAt(kept, 0);
    const std::string profile = heldfiles::Snapshot(anna);
    const std::string settings = heldfiles::Snapshot(Folder(dir) + "settings.ini");
    const std::string told = "Progress of an earlier run was kept as Anna.pro.unsaved on 2001-09-09 01:46 in"
                             " ~/Documents/Fenmarch CE.|Close the game first, then move it into"
                             " ~/.local/share/Quillforge/Fenmarch CE as Anna.pro.";
    for (const std::string start : {"menu1", "menu2"}) {
        SCOPED_TRACE(start);
        const auto result = readOnly(start, kStartAndWait);
        ASSERT_TRUE(result);
        EXPECT_EQ(NoticeShown(result->log), told);
        EXPECT_EQ(result->log.find("Save notice shown", result->log.find("Save notice shown") + 1), std::string::npos)
            << "nothing else told: " << result->log;
        for (const char* failed : {"Progress not saved", "Settings not saved"})
            EXPECT_EQ(result->log.find(failed), std::string::npos) << result->log;
        EXPECT_TRUE(ShowsTheNoticeLine(dir / "checkpoints/start.png"));
        EXPECT_LE(TextLinesInTheBand(dir / "checkpoints/start.png"), 2);
        EXPECT_EQ(heldfiles::Snapshot(anna), profile);
        EXPECT_EQ(heldfiles::Snapshot(Folder(dir) + "settings.ini"), settings);
        for (const std::string& folder : {Folder(dir), Documents(dir)})
            for (const char* copy : {"Anna.pro.unsaved2", "Anna.pro.unsaved3"})
                EXPECT_FALSE(fs::exists(folder + copy)) << folder << copy;
        EXPECT_EQ(LastScene(kept), 17);
    }
    // The player takes it up, and plays on from the hall.
    fs::copy_file(kept, anna, fs::copy_options::overwrite_existing);
    for (const std::string start : {"takenup1", "takenup2"}) {
        SCOPED_TRACE(start);
        PlaythroughRun run(dir, game, dir.Write(start + ".play", kResumeAndQuit));
        const PlaythroughResult result = Play(run);
        KeepShots(run, "UnsavedProgressInAReadOnlyFolder." + start);
        EXPECT_EQ(NoticeShown(result.log), "");
        EXPECT_FALSE(ShowsTheNoticeLine(run.Checkpoints() + "/start.png"));
        EXPECT_EQ(LastScene(anna), 17) << "resumed in the hall";
    }
}

// ---------------------------------------------------------------------------------------------

// Something the listing does not show holds the name (a folder, a FIFO, a link to nothing):
// Create is refused, the page says why, the thing stays; another name is made.
const std::string kRefusedName = std::string(kToTheNewPlayersPage) + R"(type Anna
wait 0.5
checkpoint typed
press Return
wait 1
expect-shown PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP
expect-disabled PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP 2
checkpoint refused
press Back
press Back
press Back
press Back
type Tess
press Return
wait-event 107411
wait 1
quit
)";

GAME_IN_CHILD_PROCESS(RefusedName);

class RefusedName : public testing::TestWithParam<heldfiles::eHeld> {};

TEST_P(RefusedName, SaysWhyOnTheNewPlayersPage)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    const std::string anna = Folder(dir) + "Anna.pro";
    ASSERT_TRUE(heldfiles::Make(anna, GetParam(), ""));
    const std::string before = heldfiles::Snapshot(anna);
    PlaythroughRun run(dir, game, dir.Write("refused.play", kRefusedName));
    const PlaythroughResult result = Play(run);
    EXPECT_TRUE(heldfiles::Snapshot(anna) == before);
    EXPECT_NE(LastScene(Folder(dir) + "Tess.pro"), -2) << "another name is made";
    KeepShots(run, "RefusedName." + heldfiles::TestName(GetParam()));
    // The line under the Create button: nothing there until the name is refused.
    const Box typed = Look(run.Checkpoints() + "/typed.png", 300, 540, 724, 592);
    const Box refused = Look(run.Checkpoints() + "/refused.png", 300, 540, 724, 592);
    EXPECT_GT(refused.bright, typed.bright + 100) << "the page says why the name is refused";
    // Within the page, under the frame that holds the name box and Create.
    for (const auto& [x0, y0, x1, y1] : {std::array{200, 505, 284, 640}, std::array{740, 505, 824, 640},
                                         std::array{256, 400, 768, 503}}) {
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " to " << x1 << "," << y1);
        EXPECT_LT(Look(run.Checkpoints() + "/refused.png", x0, y0, x1, y1).bright,
                  Look(run.Checkpoints() + "/typed.png", x0, y0, x1, y1).bright + 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedName,
                         testing::Values(heldfiles::eHeld::kFolder, heldfiles::eHeld::kFifo,
                                         heldfiles::eHeld::kDanglingLink),
                         [](const testing::TestParamInfo<heldfiles::eHeld>& info) {
                             return heldfiles::TestName(info.param);
                         });

// The same on the list of players, where a player exists already.
const std::string kRefusedOnTheList = R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 3
click MAIN_PAGE_GROUP 107426
wait-shown PLAYER_PROFILE_PAGES_LIST_GROUP 5
wait 0.5
type Tess
wait 0.5
checkpoint typed
press Return
wait 1
expect-shown PLAYER_PROFILE_PAGES_LIST_GROUP
expect-disabled PLAYER_PROFILE_PAGES_LIST_GROUP 2
checkpoint refused
quit
)";

GAME_IN_CHILD_PROCESS(RefusedNameOnTheList);

TEST(RefusedNameOnTheList, SaysWhyUnderTheNameBox)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    ASSERT_NO_FATAL_FAILURE(NewPlayerInTheOpeningRoom(dir, game));
    const std::string tess = Folder(dir) + "Tess.pro";
    ASSERT_TRUE(heldfiles::Make(tess, heldfiles::eHeld::kFolder, ""));
    PlaythroughRun run(dir, game, dir.Write("refused.play", kRefusedOnTheList));
    Play(run);
    EXPECT_TRUE(fs::is_directory(tess));
    KeepShots(run, "RefusedNameOnTheList");
    const Box typed = Look(run.Checkpoints() + "/typed.png", 292, 398, 732, 456);
    const Box refused = Look(run.Checkpoints() + "/refused.png", 292, 398, 732, 456);
    EXPECT_GT(refused.bright, typed.bright + 100) << "the list says why the name is refused";
    // Nothing of it on the frame's side bars (272 to 282, 742 to 752) or over the name box (the
    // caret may blink between the two pictures).
    for (const auto& [x0, y0, x1, y1] : {std::array{256, 398, 284, 456}, std::array{740, 398, 768, 456},
                                         std::array{256, 458, 768, 522}}) {
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " to " << x1 << "," << y1);
        EXPECT_LT(Look(run.Checkpoints() + "/refused.png", x0, y0, x1, y1).bright,
                  Look(run.Checkpoints() + "/typed.png", x0, y0, x1, y1).bright + 40);
    }
}

// ---------------------------------------------------------------------------------------------

GAME_IN_CHILD_PROCESS(OwnNamesHeld);

// The names the game writes its files in the making under, held by what a link or a FIFO put
// there: the start clears them, nothing is written through a link, nothing waits on a FIFO.
TEST(OwnNamesHeld, NeitherLeadNorHoldTheGame)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    fs::create_directories(Folder(dir));
    const std::string victim = dir.Write("victim.txt", "another program's file");
    ASSERT_TRUE(specialfiles::Make(Folder(dir) + "settings.ini.tmp", specialfiles::eKind::kFifo));
    ASSERT_TRUE(specialfiles::Make(Folder(dir) + "Anna.pro.tmp", specialfiles::eKind::kFifo));
    for (const char* name : {"Anna.pro.new", "Anna.pro.unsaved.tmp", "settings.ini.new"})
        ASSERT_EQ(::symlink(victim.c_str(), (Folder(dir) + name).c_str()), 0) << name;
    PlaythroughRun run(dir, game, dir.Write("hall.play", kIntoTheHall));
    const PlaythroughResult result = Play(run);
    EXPECT_EQ(LastScene(Folder(dir) + "Anna.pro"), 17);
    EXPECT_EQ(TempDir::Read(victim), "another program's file");
    for (const char* name : {"settings.ini.tmp", "Anna.pro.tmp", "Anna.pro.new", "Anna.pro.unsaved.tmp", "settings.ini.new"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(Folder(dir) + name))) << name;
}

GAME_IN_CHILD_PROCESS(SaveCutShortInTheFallback);

// A save cut short by a crash while the last way of placing it ran (no rename that refuses to
// replace, no link): the empty file made in its place and the whole one staged beside it. The
// next start plays the whole one; nothing is moved aside as damaged.
TEST(SaveCutShortInTheFallback, ResumesFromTheWholeSave)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    ASSERT_NO_FATAL_FAILURE(NewPlayerInTheOpeningRoom(dir, game, {"FENMARCH_FS_MODEL=no-noreplace,no-link"}));
    const std::string anna = Folder(dir) + "Anna.pro";
    ASSERT_EQ(LastScene(anna), 40);
    fs::rename(anna, anna + ".new");
    dir.Write(fs::relative(anna, dir.Path()).string(), "");
    PlaythroughRun second(dir, game, dir.Write("resume.play", R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 1
click MAIN_PAGE_GROUP 10
wait-shown S40_ROOM 30
wait 1
quit
)"));
    second.PreloadFileSystemModel({"FENMARCH_FS_MODEL=no-noreplace,no-link"});
    Play(second);
    EXPECT_EQ(LastScene(anna), 40);
    EXPECT_FALSE(fs::exists(fs::symlink_status(anna + ".new")));
    for (const auto& entry : fs::directory_iterator(Folder(dir)))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

} // namespace
