/*
 * Checks how a cEmitterP takes its birth points from a marked section of a text file and births
 * particles on them. The fixture writes UTF-16 text into a temporary folder, builds an emitter,
 * and LoadPath gets the file with a start and an end marker. The tests then read back the points,
 * the log text or the particles. A load that finds nothing leaves the earlier points in place, so
 * some tests load three points first and expect a count of three after the failure.
 */
#include "VfxTestSupport.h"

#include "Engine/dev/vfx/cEmitterP.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <cmath>
#include <filesystem>
#include <string>

using namespace vfxtest;

namespace {

// The sections mix LF with CRLF line ends and <end> with <END>, and emitter3 has no points at all.
const char16_t* const kPathFile = u"emitter0\n"
                                  u"0.5;0.25\n"
                                  u"<end>\n"
                                  u"emitter1\r\n"
                                  u"-0.1;0.2\r\n"
                                  u"0.3;-0.4\r\n"
                                  u"1;2\r\n"
                                  u"<END>\r\n"
                                  u"emitter3\n"
                                  u"<end>\n";

class EmitterPTest : public VfxTest {
protected:
    // With rate 0 the burst is the only source of particles, and a lifetime of 100 seconds keeps
    // them alive through a test.
    cEmitterP* Make(int burst = 0)
    {
        cEmitterP* e = Add<cEmitterP>();
        e->Init(1, 11, nullptr, {100.0f, 100.0f}, {0.01f, 0.01f}, {0.01f, 0.01f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                {0.0f, 0.0f}, 0.75f, 0, burst, 0, {255.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f}, 64);
        return e;
    }

    std::wstring Write(const std::string& name, const char16_t* text)
    {
        return WidePath(m_dir.Write(name, Utf16LeWithBom(text)));
    }

    // The line number is part of the match, so a different number fails the test even when the
    // error is still logged.
    std::string ErrorLine(int line)
    {
        return "--->Error in file: cEmitterP, on line:" + std::to_string(line);
    }

    TempDir m_dir;
};

std::vector<Vec2> Points(const cEmitterP* e)
{
    return e->GetPoints();
}

bool Same(const std::vector<Vec2>& got, const std::vector<Vec2>& want)
{
    // Equal sizes are settled first, so the loop can index both lists.
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i].x - want[i].x) > 1e-6f || std::abs(got[i].y - want[i].y) > 1e-6f)
            return false;
    return true;
}

TEST_F(EmitterPTest, LoadsTheSectionBetweenTheMarkersWhateverTheirCase)
{
    const std::wstring file = Write("scene16/emitter.txt", kPathFile);
    cEmitterP* e = Make();
    e->LoadPath(file.c_str(), L"EMITTER1", L"<end>");
    EXPECT_TRUE(Same(Points(e), {{-0.1f, 0.2f}, {0.3f, -0.4f}, {1.0f, 2.0f}}));

    // A second load replaces the points: one is left, not four.
    e->LoadPath(file.c_str(), L"emitter0", L"<end>");
    EXPECT_TRUE(Same(Points(e), {{0.5f, 0.25f}}));
}

TEST_F(EmitterPTest, AMissingOrEmptySectionKeepsTheOldPoints)
{
    const std::wstring file = Write("emitter.txt", kPathFile);
    cEmitterP* e = Make();
    e->LoadPath(file.c_str(), L"emitter1", L"<end>");
    ASSERT_EQ(e->GetPointCount(), 3);

    const wchar_t* markers[] = {L"emitter5", L"emitter3"};
    for (const wchar_t* marker : markers) {
        e->LoadPath(file.c_str(), marker, L"<end>");
        EXPECT_EQ(e->GetPointCount(), 3);
    }
    // Looked up after both markers were tried, so a report from either one is enough.
    EXPECT_TRUE(m_log.Contains(ErrorLine(120)));

    e->LoadPath(nullptr, L"emitter1", L"<end>");
    EXPECT_TRUE(m_log.Contains(ErrorLine(73)));
    EXPECT_EQ(e->GetPointCount(), 3);
}

TEST_F(EmitterPTest, TheSameFileIsReadOnceAndAFailedOpenDoesNotSpoilIt)
{
    const std::wstring file = Write("scene86/emitter.txt", kPathFile);
    cEmitterP* e = Make();
    e->LoadPath(file.c_str(), L"emitter1", L"<end>");
    ASSERT_EQ(e->GetPointCount(), 3);

    // The file is gone from the disk, yet the same name in another case still reads.
    std::filesystem::rename(m_dir / "scene86/emitter.txt", m_dir / "scene86/moved.txt");
    cEmitterP* other = Make();
    // "emitter.txt" has 11 characters, so only the file name changes case. The point count of 1
    // comes from text that another emitter read.
    other->LoadPath((file.substr(0, file.size() - 11) + L"EMITTER.TXT").c_str(), L"emitter0", L"<end>");
    EXPECT_EQ(other->GetPointCount(), 1);

    // A file that cannot be opened is reported; the next load of a good file reads it afresh.
    std::filesystem::rename(m_dir / "scene86/moved.txt", m_dir / "scene86/emitter.txt");
    e->LoadPath(WidePath(m_dir / "missing.txt").c_str(), L"emitter0", L"<end>");
    EXPECT_TRUE(m_log.Contains(ErrorLine(86)));
    EXPECT_EQ(e->GetPointCount(), 3);
    // One point instead of the three kept above proves that this load took effect.
    e->LoadPath(file.c_str(), L"emitter0", L"<end>");
    EXPECT_EQ(e->GetPointCount(), 1);
}

TEST_F(EmitterPTest, ParticlesAreBornOnThePathPointsAndNotWithoutThem)
{
    cEmitterP* e = Make(20);
    e->Start();
    Frames(4);
    EXPECT_EQ(e->GetParticleCount(), 0) << "no points, no particles";
    // With true the offset also shifts the path points, and having none is reported.
    e->SetOffset({1.0f, 1.0f}, true);
    EXPECT_TRUE(m_log.Contains(ErrorLine(25)));

    e->LoadPath(Write("p.txt", kPathFile).c_str(), L"emitter1", L"<end>");
    e->SetOffset({1.0f, 0.0f}, true);
    // Emit puts out the whole burst at once, with no further update.
    e->Emit();
    ASSERT_EQ(e->GetParticleCount(), 20);
    // The offset (1, 0) added to emitter1's points: -0.1 becomes 0.9, 0.3 becomes 1.3 and 1
    // becomes 2.
    const std::vector<Vec2> shifted{{0.9f, 0.2f}, {1.3f, -0.4f}, {2.0f, 2.0f}};
    for (int i = 0; i < 20; ++i) {
        const cParticle& p = e->GetParticle(i);
        bool onPath = false;
        for (const Vec2& q : shifted)
            onPath |= std::abs(p.px - q.x) < 1e-6f && std::abs(p.py - q.y) < 1e-6f;
        EXPECT_TRUE(onPath) << p.px << ", " << p.py;
    }
}

} // namespace
