/*
 * Fills tutorial step records from constant rows and checks what arrives: numbers copied, text
 * keys looked up in a string table, and file names turned into textures. A recording finder stands
 * in for the texture lookup in most tests, so the order and number of requests can be checked as
 * well as the results. The last test passes no finder and goes through the real texture groups
 * instead. Between them the tests cover a row with nearly everything set, a row of pure defaults,
 * and a record that was used before.
 */
#include "game/scenekit/sTutorialRow.h"

#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class sTutorialRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three keys are a body, a second text and the title bar; the count check stops a test
        // early if the file was not parsed as expected.
        const std::string file =
            m_dir.Write("text.txt", Utf16LeWithBom(u"tutorial7=Body\ntutorial7a=Second\ntutorialtitlebar=Title\n"));
        m_texts.Load(std::wstring(file.begin(), file.end()).c_str());
        ASSERT_EQ(m_texts.GetCount(), 3);
    }

    // The test's textures by file, in the order they were asked for.
    TutorialTextureOf Finder()
    {
        // The n-th request gets the n-th texture, so a pointer in the record tells when its file
        // was asked for. The array holds 16, which is the most a single test may ask for.
        return [this](const wchar_t* file) {
            m_asked.emplace_back(file);
            return &m_textures[m_asked.size() - 1];
        };
    }

    TempDir m_dir;
    cStringTable m_texts;
    cTexture m_textures[16];
    std::vector<std::wstring> m_asked;
};

// Values are chosen to differ from the defaults, for example titleY 150 against 158 and all three
// flags reversed, so a field that is not copied shows up. The first animation leaves out its
// duration and the second its scale, to let those defaults through.
constexpr sTutorialRow kFull{.panelX = 540,
                             .panelY = 370,
                             .bodyKey = L"tutorial7",
                             .bodyX = 3,
                             .bodyY = 57,
                             .bodyFont = 101008,
                             .secondKey = L"tutorial7a",
                             .secondX = -4,
                             .secondY = -104,
                             .anim1 = {.files = {L"a0.png", L"a1.png"}, .x = -32, .y = -40, .scale = 0.8f},
                             .anim2 = {.files = {L"b0.png"}, .x = 20, .y = -17, .duration = 1.25f},
                             .marker1 = {L"m1.png", 260, -220},
                             .marker2 = {L"m2.png", -5, 6},
                             .titleY = 150,
                             .yesEvent = 108047,
                             .yesX = -109,
                             .yesY = -47,
                             .noEvent = 108046,
                             .noX = 109,
                             .noY = -48,
                             .showSkip = 0,
                             .onTop = 1,
                             .passesInput = 0};

TEST_F(sTutorialRowTest, EveryFieldOfTheRowReachesTheRecordAndTheRestIsANewRecords)
{
    TutorialStepParams step;
    // A record used before: what the row does not name goes back to a new record's value.
    step.bodyExtraWidth = 7;
    step.secondExtraHeight = 9;
    step.titleX = 11;
    step.dimAlpha = 0.5f;
    // A stale frame beyond the two the row names. It uses the last texture, which the finder
    // cannot hand out for only five files, so a leftover cannot pass for a new one.
    step.anim1Frames[4] = &m_textures[15];
    FillTutorialParams(step, kFull, m_texts, Finder());

    EXPECT_EQ(step.panelX, 540);
    EXPECT_EQ(step.panelY, 370);
    // Texts are compared by content, since the row holds only the key and the record must hold the
    // string found under it.
    EXPECT_STREQ(step.body, L"Body");
    EXPECT_EQ(step.bodyX, 3);
    EXPECT_EQ(step.bodyY, 57);
    EXPECT_EQ(step.bodyFont, 101008);
    EXPECT_STREQ(step.second, L"Second");
    EXPECT_EQ(step.secondX, -4);
    EXPECT_EQ(step.secondY, -104);
    EXPECT_EQ(step.anim1X, -32);
    EXPECT_EQ(step.anim1Y, -40);
    // Not named by the row: 0.5 is the animation's own default, as is the scale of 1.0 for the
    // second one.
    EXPECT_FLOAT_EQ(step.anim1Duration, 0.5f);
    EXPECT_FLOAT_EQ(step.anim1Scale, 0.8f);
    EXPECT_EQ(step.anim2X, 20);
    EXPECT_EQ(step.anim2Y, -17);
    EXPECT_FLOAT_EQ(step.anim2Duration, 1.25f);
    EXPECT_FLOAT_EQ(step.anim2Scale, 1.0f);
    EXPECT_EQ(step.marker1X, 260);
    EXPECT_EQ(step.marker1Y, -220);
    EXPECT_EQ(step.marker2X, -5);
    EXPECT_EQ(step.marker2Y, 6);
    // The row has no key for the title; it is taken from the table's tutorialtitlebar entry.
    EXPECT_STREQ(step.title, L"Title");
    EXPECT_EQ(step.titleY, 150);
    EXPECT_EQ(step.yesEvent, 108047);
    EXPECT_EQ(step.yesX, -109);
    EXPECT_EQ(step.yesY, -47);
    EXPECT_EQ(step.noEvent, 108046);
    EXPECT_EQ(step.noX, 109);
    EXPECT_EQ(step.noY, -48);
    EXPECT_EQ(step.showSkip, 0);
    EXPECT_EQ(step.onTop, 1);
    EXPECT_EQ(step.passesInput, 0);

    // Comparing with a new record instead of literals keeps this right if the defaults change.
    const TutorialStepParams fresh;
    EXPECT_EQ(step.bodyExtraWidth, fresh.bodyExtraWidth);
    EXPECT_EQ(step.secondExtraHeight, fresh.secondExtraHeight);
    EXPECT_EQ(step.titleX, fresh.titleX);
    EXPECT_FLOAT_EQ(step.dimAlpha, fresh.dimAlpha);
    EXPECT_EQ(step.anim1Frames[4], nullptr);
}

TEST_F(sTutorialRowTest, TexturesAreAskedForInTheRowsOrderAndOnlyForTheFilesItNames)
{
    TutorialStepParams step;
    FillTutorialParams(step, kFull, m_texts, Finder());
    const std::vector<std::wstring> order = {L"a0.png", L"a1.png", L"b0.png", L"m1.png", L"m2.png"};
    EXPECT_EQ(m_asked, order) << "the first animation's frames, the second's, then the markers";
    EXPECT_EQ(step.anim1Frames[0], &m_textures[0]);
    EXPECT_EQ(step.anim1Frames[1], &m_textures[1]);
    EXPECT_EQ(step.anim2Frames[0], &m_textures[2]);
    EXPECT_EQ(step.marker1, &m_textures[3]);
    EXPECT_EQ(step.marker2, &m_textures[4]);
    // Slots past the named files must be null, so the unused frames cannot be mistaken for
    // pictures.
    for (int i = 2; i < TutorialStepParams::kFrames; ++i)
        EXPECT_EQ(step.anim1Frames[i], nullptr) << "frame " << i;
    for (int i = 1; i < TutorialStepParams::kFrames; ++i)
        EXPECT_EQ(step.anim2Frames[i], nullptr) << "frame " << i;
}

TEST_F(sTutorialRowTest, ARowOfDefaultsIsAPanelWithTheTitleBarThatPassesClicksOn)
{
    TutorialStepParams step;
    FillTutorialParams(step, sTutorialRow{}, m_texts, Finder());
    EXPECT_TRUE(m_asked.empty()) << "no file, no texture";
    EXPECT_EQ(step.body, nullptr) << "a null key asks the table nothing";
    EXPECT_EQ(step.second, nullptr);
    // The title is set even when the row names no text at all.
    EXPECT_STREQ(step.title, L"Title");
    EXPECT_EQ(step.titleY, 158);
    EXPECT_EQ(step.passesInput, 1);
    EXPECT_EQ(step.showSkip, 1);
    EXPECT_EQ(step.onTop, 0);
    EXPECT_EQ(step.anim1Frames[0], nullptr);
    EXPECT_EQ(step.marker1, nullptr);
    // With no event named, both buttons carry -1.
    EXPECT_EQ(step.yesEvent, -1);
    EXPECT_EQ(step.noEvent, -1);
    EXPECT_EQ(step.panelX, 512);
    EXPECT_EQ(step.panelY, 384);
}

TEST_F(sTutorialRowTest, WithoutAFinderTheTexturesComeFromTheTextureGroups)
{
    cTextureGroup group;
    ASSERT_TRUE(group.AddEmpty(L"data/scene9/arrow0.png"));
    sTutorialRow row;
    // The case differs from the name the group was given, and the lookup must still find it.
    row.marker1 = {L"DATA/Scene9/arrow0.png", 1, 2};
    row.anim2.files[0] = L"data/scene9/missing.png";
    TutorialStepParams step;
    FillTutorialParams(step, row, m_texts);
    EXPECT_EQ(step.marker1, group.Find(L"data/scene9/arrow0.png"));
    // A named file that is not found gives the shared null texture, whereas a slot with no file
    // stays nullptr; code reading the record can meet either.
    EXPECT_EQ(step.anim2Frames[0], &GetNullTexture()) << "as FindTexture answers a name no group has";
    group.ReleaseAll();
}

} // namespace
