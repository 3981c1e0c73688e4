// The greybox game with a voice for scene 28's dialogue line 2004: the main theme with extreme
// values in its heads, every checksum right (a skeleton head whose presentation time is 2^60 over
// -1, or a Vorbis rate of 2^32 - 1 with a last granule position of 2^60). The line's length is
// read from the file as the scene loads: the scene loads, the line plays to its end and the game
// goes on to its quit. (A play-through mixes without a device always: the engine's own tests
// measure such a voice without one.)
#include "PlaythroughRun.h"

#include "support/GameInChildProcess.h"
#include "support/OggPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kStallLimit = 120s;
constexpr auto kRunLimit = 300s;

const char* const kTheme = "data/Audio/Cues/Ost/12 - Main Theme.ogg";
const char* const kVoice = "data/Scene28/voice.ogg";

// Into scene 28 on the first visit: its opening plays dialogue 2004, whose end gives the mouse
// back.
const std::string kThroughTheLine = std::string(kNewPlayerInTheOpeningRoom) + R"(travel 28
# scene 28 entered
wait-event 116432 10
wait-event S28_EVT_THEME_START 5
wait-event EVT_DIALOG_ENDED 15
wait-event S28_EVT_INPUT_ON 5
wait 1
quit
)";

std::string SkeletonOf2e60OverMinus1(const std::string& theme)
{
    return testsupport::WithSkeletonHead(theme, int64_t(1) << 60, -1);
}

// The Vorbis head's rate made 2^32 - 1, the last page's granule position 2^60: liboggz's own time
// of it divides 2^60 * 1000, as 64 bits, by -1.
std::string RateMinus1WithGranule2e60(const std::string& theme)
{
    return testsupport::WithLastGranule(testsupport::WithFirstPageLE32(theme, 12, UINT32_MAX), int64_t(1) << 60);
}

struct VoiceRow {
    const char* name;
    std::function<std::string(const std::string& theme)> voice;
    bool decoded; // the game plays the voice; else it says it loaded none
};

void PrintTo(const VoiceRow& row, std::ostream* os)
{
    *os << row.name;
}

GAME_IN_CHILD_PROCESS(VoiceHeadValues);

class VoiceHeadValues : public ::testing::TestWithParam<VoiceRow> {};

TEST_P(VoiceHeadValues, Scene28LoadsAndPlaysTheLine)
{
    const VoiceRow& row = GetParam();
    std::vector<datagen::ManifestEntry> entries = ProjectManifests().entries;
    const auto actions = std::find_if(entries.begin(), entries.end(),
                                      [](const datagen::ManifestEntry& e) { return e.path == "data/Scene28/animations.anim"; });
    ASSERT_NE(actions, entries.end());
    bool given = false;
    for (std::string& line : actions->block)
        if (const size_t at = line.find("dialogId=\"2004\""); at != std::string::npos) {
            line.insert(at, "audio=\"voice.ogg\" ");
            given = true;
        }
    ASSERT_TRUE(given) << "dialogue 2004's action is given the voice";
    TempDir dir;
    const std::string game = Generate(dir, entries);
    const std::string voice = row.voice(TempDir::Read(game + "/" + kTheme));
    ASSERT_FALSE(voice.empty());
    std::ofstream(game + "/" + kVoice, std::ios::binary).write(voice.data(), static_cast<std::streamsize>(voice.size()));

    PlaythroughRun run(dir, game, dir.Write("voice.play", kThroughTheLine));
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
    EXPECT_EQ(SanitizerReport(result.errors), "");
    ASSERT_EQ(result.exitCode, 0) << (result.stalled ? "held: the log stood still\n" : "")
                                  << (result.overran ? "still running at the limit\n" : "") << result.errors
                                  << result.log.substr(result.log.size() > 4000 ? result.log.size() - 4000 : 0);
    EXPECT_NE(result.log.find("Playthrough: entered scene 28"), std::string::npos);
    const bool refused = result.log.find("Sound not loaded, neither streamed nor decoded: ") != std::string::npos;
    EXPECT_EQ(refused, !row.decoded) << result.log;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VoiceHeadValues,
    ::testing::Values(VoiceRow{"SkeletonOf2e60OverMinus1", SkeletonOf2e60OverMinus1, true},
                      VoiceRow{"RateMinus1WithGranule2e60", RateMinus1WithGranule2e60, false}),
    [](const ::testing::TestParamInfo<VoiceRow>& info) { return std::string(info.param.name); });

} // namespace
