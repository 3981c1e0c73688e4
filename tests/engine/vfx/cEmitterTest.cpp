/*
 * Runs cEmitter through emission, aging, drawing, spawn shapes and error reports, and cEmitterB
 * through its curves. A test fills an sSetup, InitEmitter passes it on, and the emitter is then
 * either started and stepped by the fixture's clock or told to Emit at once. After Start the first
 * two updates emit nothing, so a burst is expected on the third, which is why so many tests step
 * three frames. Particle state is read from GetParticle, and what reaches the screen from Drawn,
 * which empties the list it reads.
 */
#include "VfxTestSupport.h"

#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace vfxtest;

namespace {

// Rate and burst count are both 0 here, so an emitter stays empty unless a test sets one of them.
// The lifetime of 100 seconds outlasts the tests that don't shorten it.
struct sSetup {
    Vec2 area{0.2f, 0.2f};
    Vec2 centre{0.0f, 0.0f};
    cTexture* texture = nullptr;
    Vec2 lifetime{100.0f, 100.0f};
    Vec2 startSize{0.01f, 0.01f};
    Vec2 endSize{0.01f, 0.01f};
    Vec2 velocityMin;
    Vec2 velocityMax;
    Vec2 fade;
    float burstInterval = 0.75f;
    int rate = 0;
    int burstCount = 0;
    int extraDraws = 0;
    // Limits how many particles are drawn, not how many live: with 4 here and a burst of 6, six
    // exist and four are drawn.
    int maxParticles = 64;
};

// The leading 1 is the layer that the drawn quads are later compared with.
void InitEmitter(cEmitter* e, const sSetup& s)
{
    e->Init(1, 7, s.area, s.centre, s.texture, s.lifetime, s.startSize, s.endSize, s.velocityMin, s.velocityMax,
            s.fade, s.burstInterval, s.rate, s.burstCount, s.extraDraws, {255.0f, 255.0f}, {255.0f, 255.0f},
            {255.0f, 255.0f}, s.maxParticles);
}

// The alpha sits in the top eight bits of the colour.
int AlphaByte(const cParticle& p)
{
    return static_cast<int>(p.draw.colour >> 24);
}

class EmitterTest : public VfxTest {
protected:
    // Returns a running emitter that has no particles yet. Tests that call Emit themselves skip
    // this and only initialise.
    cEmitter* Started(const sSetup& s)
    {
        cEmitter* e = Add<cEmitter>();
        InitEmitter(e, s);
        e->Start();
        return e;
    }

    std::string Error(const char* source, int line)
    {
        return std::string("--->Error in file: ") + source + ", on line:" + std::to_string(line);
    }
};

TEST_F(EmitterTest, BurstThenRateThroughTheRemainderAndALongFrameIsClamped)
{
    sSetup s;
    s.burstCount = 10;
    s.burstInterval = 0.75f;
    s.rate = 20;
    cEmitter* e = Started(s);

    // Two updates of start delay, the burst, then 20 a second at 60 frames a second.
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i) {
        Step(kFrame);
        counts.push_back(e->GetParticleCount());
    }
    // The burst of 10 comes on the third update. After it each frame adds 20 / 60, a third of a
    // particle, and the fraction is carried over, so every third update brings one more: 11 on the
    // sixth, 12 on the ninth, 13 on the twelfth.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13}));

    // 0.6 s is below the burst interval: the rate alone, over at most half a second.
    Step(0.6);
    // Half a second at 20 a second gives 10. Without the clamp 0.6 s would give 12.
    EXPECT_EQ(e->GetParticleCount(), 13 + 10);
    EXPECT_FLOAT_EQ(e->GetClampedStep(), 0.5f);
}

TEST_F(EmitterTest, ABurstComesBackOnlyAfterAPauseAsLongAsTheInterval)
{
    sSetup s;
    s.burstCount = 5;
    s.burstInterval = 0.5f;
    cEmitter* e = Started(s);
    Frames(3);
    ASSERT_EQ(e->GetParticleCount(), 5);
    // A whole second is twice the interval, yet no burst follows: while the emitter runs with
    // short frames, the interval never passes without an update.
    Frames(60);
    EXPECT_EQ(e->GetParticleCount(), 5) << "rate 0 emits nothing between bursts";

    // Stopped for less than the interval: no puff when it starts again.
    e->Stop();
    // Twelve frames are 0.2 s, and the restart adds only a few frames more, so the gap stays under
    // 0.5 s.
    Frames(12);
    e->Start();
    Frames(3);
    EXPECT_EQ(e->GetParticleCount(), 5);

    // Stopped for longer: one puff, on the third update after the restart.
    e->Stop();
    // Forty frames are about 0.67 s, above the interval of 0.5 s.
    Frames(40);
    e->Start();
    Frames(2);
    EXPECT_EQ(e->GetParticleCount(), 5);
    Frames(1);
    EXPECT_EQ(e->GetParticleCount(), 10);

    // A single frame that long bursts as well.
    Step(0.6);
    EXPECT_EQ(e->GetParticleCount(), 15);
}

TEST_F(EmitterTest, TheFrameLoopsStepDrivesEmissionAndAging)
{
    sSetup s;
    s.rate = 20;
    s.lifetime = {1.0f, 1.0f};
    cEmitter* e = Started(s);
    iParticleEmitter::SetFrameStep(0.1f);
    Frames(3);
    // Each update emits 20 x 0.1 = 2 particles, starting with the third. The clock's frame of a
    // sixtieth would give only a third of a particle.
    ASSERT_EQ(e->GetParticleCount(), 2);
    // A particle is aged in the same update that births it, so its age is already one step.
    EXPECT_FLOAT_EQ(e->GetParticle(0).age, 0.1f) << "aged by the frame loop's step, not the clock's";
    Frames(1);
    EXPECT_EQ(e->GetParticleCount(), 4);
}

TEST_F(EmitterTest, LiveEmittersTimingThemselvesLeaveAPausedGameInactive)
{
    // A table as the game holds one while a scene runs: three running emitters timing
    // themselves, the scene's own timers (group 0) and one running group-1 timer (the frame
    // loop's) to fifteen of them; the pause leaves group 1 running.
    sSetup s;
    s.rate = 30;
    for (int i = 0; i < 3; ++i)
        Started(s);
    // Taken once, before timers are added, because each new timer changes the registered count.
    const int groupZero = std::max(cTimer::GetRegisteredCount(), 30);
    std::vector<std::unique_ptr<cTimer>> timers;
    // The loop ends only because constructing a timer raises the registered count. The vector
    // keeps the timers alive until the test is over.
    while (cTimer::GetRegisteredCount() < groupZero)
        timers.push_back(std::make_unique<cTimer>());
    // With 30 timers registered this adds two in group 1.
    for (int i = 0; i < groupZero / 15; ++i)
        timers.push_back(std::make_unique<cTimer>(1));
    Frames(3);
    EXPECT_TRUE(Gui().IsGroupActive(kGroup));

    // Freezes group 0 alone. The emitters' own timers must not make the paused group count as
    // active.
    cTimer::SetChannelFrozen(true, 0, 0, 0);
    EXPECT_FALSE(Gui().IsGroupActive(kGroup)) << "paused";
    Frames(5);
    EXPECT_FALSE(Gui().IsGroupActive(kGroup)) << "still paused while the emitters step";

    cTimer::SetChannelFrozen(false, 0, 1, 0);
    EXPECT_TRUE(Gui().IsGroupActive(kGroup));
}

TEST_F(EmitterTest, AgingFadesMovesAndSizesEachParticleAndRemovesItAfterItsLifetime)
{
    sSetup s;
    // A birth lies at most 0.00005 from the centre, which is within the 1e-4 allowed for positions
    // below.
    s.area = {0.0001f, 0.0001f};
    s.centre = {0.2f, 0.1f};
    s.lifetime = {1.0f, 1.0f};
    s.startSize = {0.1f, 0.1f};
    s.endSize = {0.3f, 0.3f};
    // Equal ends leave no room for a random choice, so the motion can be predicted exactly.
    s.velocityMin = s.velocityMax = {1.0f, -0.5f};
    s.fade = {0.25f, 0.25f};
    s.burstCount = 1;
    cEmitter* e = Started(s);
    iParticleEmitter::SetFrameStep(0.1f);
    Frames(3);
    ASSERT_EQ(e->GetParticleCount(), 1);

    // The alpha byte is cut off, not rounded, and compared exactly, so the small excess over 0.25
    // matters. At t = 0.1 this gives 0.1 / 0.2501 x 255 = 101.96, hence 101, where 0.25 would give
    // 102.
    const float fade = 0.2501f;
    int steps = 0;
    // The limit of 20 ends the loop if the particle is never removed.
    while (e->GetParticleCount() == 1 && steps < 20) {
        // Valid only up to the Step below, which may remove the particle.
        const cParticle& p = e->GetParticle(0);
        const float t = p.age / p.lifetime;
        float alpha = 1.0f;
        if (t < fade)
            alpha = t / fade;
        else if (t > 1.0f - fade)
            alpha = (1.0f - t) / fade;
        EXPECT_EQ(AlphaByte(p), static_cast<int>(alpha * 255.0f)) << "age " << p.age;
        EXPECT_NEAR(p.draw.width, 0.1f + 0.2f * t, 1e-5f);
        EXPECT_EQ(p.draw.width, p.draw.height);
        EXPECT_NEAR(p.draw.x, 0.2f + p.age, 1e-4f);
        EXPECT_NEAR(p.draw.y, 0.1f - 0.5f * p.age, 1e-4f);
        Step(kFrame);
        ++steps;
    }
    EXPECT_EQ(e->GetParticleCount(), 0);
    // Born with 0.1 s of age; gone once a tenth step takes it past one second.
    EXPECT_GE(steps, 9);
    // Ten float steps of 0.1 can land on either side of 1, so nine and ten are both accepted.
    EXPECT_LE(steps, 10);
}

TEST_F(EmitterTest, WithWorldSpaceOffParticlesFollowTheCentreAndTheOffset)
{
    sSetup s;
    s.area = {0.0001f, 0.0001f};
    s.burstCount = 1;
    cEmitter* e = Started(s);
    // Set before the birth. The draw position is then worked out again on each update, so the
    // later centre and offset move a particle that already exists.
    e->SetWorldSpace(false);
    Frames(3);
    ASSERT_EQ(e->GetParticleCount(), 1);
    e->SetCentre({0.5f, -0.25f});
    e->SetOffset({0.1f, 0.1f}, false);
    Frames(1);
    // The centre plus the offset: 0.5 + 0.1 across and -0.25 + 0.1 up.
    EXPECT_NEAR(e->GetParticle(0).draw.x, 0.6f, 1e-4f);
    EXPECT_NEAR(e->GetParticle(0).draw.y, -0.15f, 1e-4f);
}

TEST_F(EmitterTest, OnlyAsManyParticlesAsRecordsAreDrawnInListOrder)
{
    sSetup s;
    s.area = {1.0f, 1.0f};
    s.burstCount = 6;
    s.maxParticles = 4;
    cEmitter* e = Started(s);
    Frames(3);
    ASSERT_EQ(e->GetParticleCount(), 6);

    std::vector<const cSpriteQuad*> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const sParticleDraw& d = e->GetParticle(i).draw;
        EXPECT_FLOAT_EQ(drawn[static_cast<size_t>(i)]->left, d.x - d.width / 2.0f) << i;
        // The top edge is the centre plus half the height, as y grows upwards.
        EXPECT_FLOAT_EQ(drawn[static_cast<size_t>(i)]->top, d.y + d.height / 2.0f) << i;
        EXPECT_EQ(drawn[static_cast<size_t>(i)]->colour, d.colour) << i;
        EXPECT_EQ(drawn[static_cast<size_t>(i)]->layer, 1);
    }
    EXPECT_TRUE(Drawn().empty()) << "a draw empties the render list until the next update";
}

TEST_F(EmitterTest, ExtraDrawsQueueEachParticleAgainWithTheEmittersStates)
{
    sSetup s;
    s.area = {1.0f, 1.0f};
    s.burstCount = 3;
    s.extraDraws = 2;
    cEmitter* e = Started(s);
    Frames(3);
    std::vector<const cSpriteQuad*> drawn = Drawn();
    // Three particles, each drawn once and twice more, make 9 quads.
    ASSERT_EQ(drawn.size(), 9u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        // The copies of a particle follow one another, so quads 0 to 2 belong to particle 0 and 3
        // to 5 to particle 1.
        const sParticleDraw& d = e->GetParticle(static_cast<int>(i / 3)).draw;
        EXPECT_FLOAT_EQ(drawn[i]->left, d.x - d.width / 2.0f) << i;
        EXPECT_EQ(drawn[i]->srcBlend, 5);
        EXPECT_EQ(drawn[i]->destBlend, 2) << "additive unless told otherwise";
        EXPECT_EQ(drawn[i]->filter, 1);
        EXPECT_EQ(drawn[i]->colourOp, 3) << "no picture: the colour alone";
    }

    e->SetBlendMode(false, false, false, false);
    e->SetFilter(2);
    // The earlier Drawn emptied the list, so one more update is needed to queue quads with the new
    // states.
    Frames(1);
    drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0]->destBlend, 6);
    EXPECT_EQ(drawn[0]->filter, 2);
}

TEST_F(EmitterTest, BirthsStayInsideTheSpawnPolygon)
{
    sSetup s;
    s.area = {1.0f, 1.0f};
    s.centre = {0.5f, 0.5f};
    s.burstCount = 300;
    s.maxParticles = 300;
    cEmitter* e = Add<cEmitter>();
    InitEmitter(e, s);
    // The area spans 0 to 1 both ways and the triangle covers half of it. If the polygon were
    // ignored, about 150 of the 300 births would fall outside.
    const std::vector<Vec2> triangle{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    for (const Vec2& p : triangle)
        e->AddSpawnPolygonPoint(p);
    e->Emit();
    ASSERT_EQ(e->GetParticleCount(), 300);
    for (int i = 0; i < 300; ++i) {
        const cParticle& p = e->GetParticle(i);
        EXPECT_TRUE(pointInPolygon({p.px, p.py}, triangle)) << p.px << ", " << p.py;
    }
}

TEST_F(EmitterTest, MouseOverCoversTheAreaAroundTheCentrePlusTheOffset)
{
    sSetup s;
    s.area = {0.5f, 0.25f};
    s.centre = {1.0f, 1.0f};
    cEmitter* e = Add<cEmitter>();
    InitEmitter(e, s);
    // Moves the centre from 1 to 1.25, and half the width, 0.25, reaches to either side. These
    // values are exact in binary, so the borders themselves can be tested.
    e->SetOffset({0.25f, 0.0f}, false);
    // Covers x 1 .. 1.5 and y 0.875 .. 1.125, borders included.
    struct {
        float x, y;
        bool over;
    } cases[] = {
        {1.0f, 1.0f, true},   {1.5f, 0.875f, true}, {1.25f, 1.125f, true},
        {0.99f, 1.0f, false}, {1.51f, 1.0f, false}, {1.25f, 1.13f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(e->IsMouseOver(c.x, c.y), c.over) << c.x << ", " << c.y;
}

TEST_F(EmitterTest, BadSizesAreReportedAndKept)
{
    sSetup s;
    s.area = {0.0f, 1.0f};
    cEmitter* e = Add<cEmitter>();
    InitEmitter(e, s);
    EXPECT_TRUE(m_log.Contains(Error("cEmitter", 517)));
    e->SetSize({1.0f, -1.0f});
    EXPECT_TRUE(m_log.Contains(Error("cEmitter", 588)));
    // The bad size is stored as given, neither clamped nor replaced by the old one.
    EXPECT_FLOAT_EQ(e->GetAreaSize().y, -1.0f);
}

TEST_F(EmitterTest, AnAlphaAboveOneIsClampedAndReported)
{
    sSetup s;
    s.burstCount = 1;
    s.lifetime = {1.0f, 1.0f};
    cEmitter* e = Started(s);
    e->SetAlpha(3.0f);
    // The particle is born with an age of 0.5 of its 1 second, so it is still alive when it is
    // checked.
    iParticleEmitter::SetFrameStep(0.5f);
    Frames(3);
    ASSERT_EQ(e->GetParticleCount(), 1);
    // Unclamped, 3 x 255 = 765 would not fit into the byte.
    EXPECT_EQ(AlphaByte(e->GetParticle(0)), 255);
    EXPECT_TRUE(m_log.Contains(Error("cEmitter", 206)));
}

// --- Emission masks ---

struct sMaskFile {
    const char* name;
    // Writes the picture into the folder and returns its path.
    std::string (*write)(const TempDir& dir);
    int maskWidth; // the texture's width
    float blend;   // how far left of the middle the scaling blends the two halves
};

// 8 x 8: the left half transparent, the right half opaque.
std::string WritePngMask(const TempDir& dir)
{
    plat::CpuImage image = plat::CpuImage::Make(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.SetArgb(x, y, x < 4 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    return dir.Write("mask.png", testsupport::AsString(testsupport::MakePng(image)));
}

// 12 x 6, the left half transparent: scaled to fill its 16 x 8 texture, as the mask is read.
std::string WriteOddPngMask(const TempDir& dir)
{
    plat::CpuImage image = plat::CpuImage::Make(12, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            image.SetArgb(x, y, x < 6 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    return dir.Write("mask.png", testsupport::AsString(testsupport::MakePng(image)));
}

std::string WriteDdsMask(const TempDir& dir)
{
    using namespace testsupport;
    // Index 0 for all 16 texels picks the first end value of a block, so each block has one alpha
    // and one colour.
    const int zero[16] = {};
    const std::vector<uint8_t> colour = DxtColourBlock(0xFFFF, 0xFFFF, zero);
    // The alpha half of a DXT5 block comes before its colour half.
    const std::vector<uint8_t> clear = Concat({Dxt5AlphaBlock(0, 0, zero), colour});
    const std::vector<uint8_t> solid = Concat({Dxt5AlphaBlock(255, 255, zero), colour});
    // Blocks row by row: two rows of (clear, solid).
    const std::vector<uint8_t> data = Concat({clear, solid, clear, solid});
    return dir.Write("mask.dds", AsString(DdsHeader::Compressed("DXT5", 8, 8).Bytes(data)));
}

TEST_F(EmitterTest, AMaskWithATransparentLeftHalfBirthsOnlyOnTheRightWhateverTheFileFormat)
{
    // The odd picture's mask has 16 columns over an area 1 wide, so one column of blending reaches
    // 1/16 left of the middle.
    const sMaskFile files[] = {
        {"png", &WritePngMask, 8, 0.0f}, {"dds", &WriteDdsMask, 8, 0.0f}, {"odd png", &WriteOddPngMask, 16, 1.0f / 16.0f}};
    for (const sMaskFile& f : files) {
        // A folder for each case, since both PNG writers use the same file name.
        TempDir dir;
        const std::string path = f.write(dir);
        cTexture* texture = resourceManager::Instance().CreateTexture();
        ASSERT_TRUE(texture->Load(WidePath(path).c_str(), plat::PixelFormat::A8R8G8B8, false)) << f.name;
        ASSERT_NE(texture->GetD3DTexture(), 0u) << f.name;

        sSetup s;
        s.area = {1.0f, 1.0f};
        s.burstCount = 400;
        s.maxParticles = 400;
        cEmitter* e = Add<cEmitter>();
        InitEmitter(e, s);
        e->SetEmissionMask(texture);
        ASSERT_EQ(e->GetMaskWidth(), f.maskWidth) << f.name;
        e->Emit();
        ASSERT_EQ(e->GetParticleCount(), 400) << f.name;
        int farRight = 0;
        for (int i = 0; i < e->GetParticleCount(); ++i) {
            const float x = e->GetParticle(i).px;
            EXPECT_GT(x, -f.blend) << f.name;
            // Births range from 0 to 0.5, so about two fifths of the 400, some 160, should pass
            // 0.3. The limit of 50 leaves ample room for chance.
            farRight += x > 0.3f;
        }
        EXPECT_GT(farRight, 50) << f.name << ": the right half is used, not a single column";
    }
}

TEST_F(EmitterTest, AMaskFromATextureWithoutPictureIsRefused)
{
    sSetup s;
    cEmitter* e = Add<cEmitter>();
    InitEmitter(e, s);
    e->SetEmissionMask(&GetNullTexture());
    EXPECT_TRUE(m_log.Contains(Error("cEmitter", 42)));
    EXPECT_FALSE(e->HasEmissionMask());
}

// --- Bezier emitter ---

TEST_F(EmitterTest, BezierParticlesRideTheirCurveAndAParticleWithoutOneIsReported)
{
    cEmitterB* e = Add<cEmitterB>();
    e->Init(1, 8, nullptr, 0, {1.0f, 1.0f}, {0.1f, 0.1f}, {0.1f, 0.1f}, {0.0f, 0.0f}, 0.75f, 0, 2, 0,
            {255.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 8);
    // Evenly spaced control points on a line make the cubic run at constant speed, so x is 3 x t.
    // With a lifetime of 1 second t equals the age: at age 0.5, x is 1.5.
    e->AddCurve({0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {3.0f, 0.0f});
    e->SetOffset({0.0f, 0.5f}, false);
    e->Start();
    iParticleEmitter::SetFrameStep(0.25f);
    Frames(4);
    ASSERT_EQ(e->GetParticleCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const cParticle& p = e->GetParticle(i);
        EXPECT_NEAR(p.draw.x, 3.0f * p.age, 1e-5f);
        EXPECT_NEAR(p.draw.y, 0.5f, 1e-5f);
    }

    cEmitterB* bare = Add<cEmitterB>();
    bare->Init(1, 9, nullptr, 0, {1.0f, 1.0f}, {0.1f, 0.1f}, {0.1f, 0.1f}, {0.0f, 0.0f}, 0.75f, 0, 1, 0,
               {255.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 8);
    bare->Start();
    Frames(3);
    // The particle is born and counted even though there is no curve for it to follow.
    EXPECT_EQ(bare->GetParticleCount(), 1);
    EXPECT_TRUE(m_log.Contains(Error("cEmitterB", 205)));
}

} // namespace
