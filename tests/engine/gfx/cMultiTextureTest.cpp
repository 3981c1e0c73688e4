/*
 * Writes a small PNG and an XML atlas into a temporary folder, loads the pair into a texture and
 * checks which frames come out, which input is refused and how many error lines that costs. The
 * fixture makes the picture once per test, while its loader overwrites one atlas file on each
 * call, so a texture reflects the text that was on disk when it was loaded. Error counts run on
 * for the whole test, so loops compare them with a running total. The last test goes through a
 * texture group instead, where a name already held ends the load early.
 */
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "support/ErrorLogCapture.h"
#include "support/ImageTestFiles.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte becomes one wide character with no decoding, so this suits plain ASCII paths only.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Frame i starts at x = i and is 4 by 4, so neighbours overlap. The 255th frame ends at 254 + 4 =
// 258 and a 256th would end at 259, both inside the picture, which leaves the frame count as the
// only reason to refuse the longer atlas.
std::string Frames(int count)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<root>\n";
    for (int i = 0; i < count; ++i)
        xml += "  <sprite file=\"f" + std::to_string(i) + ".png\" index=\"" + std::to_string(i) + "\" rect=\"" +
               std::to_string(i) + ",0,4,4\"/>\n";
    return xml + "</root>\n";
}

// Wide enough for a row of 255 frames side by side (Frames).
constexpr int kPictureWidth = 260;
// The edge cases below depend on this height: a frame 4 high fits at y = 44 and sticks out by one
// row at y = 45.
constexpr int kPictureHeight = 48;

class MultiTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::CpuImage image = plat::CpuImage::Make(kPictureWidth, kPictureHeight);
        image.Fill(0xFF336699u);
        m_picture = Wide(m_dir.Write("anim/sheet.png", testsupport::AsString(testsupport::MakePng(image))));
    }
    // Hands the texture back even when the atlas is refused, so that a test can look at what a
    // failed load leaves behind. The outcome itself goes to `result` when one is given.
    cMultiTexture* Load(const std::string& atlas, bool* result = nullptr)
    {
        const std::wstring atlasPath = Wide(m_dir.Write("anim/sheet.xml", atlas));
        cMultiTexture* t = resourceManager::Instance().CreateMultiTexture();
        bool ok = t->LoadAtlas(m_picture.c_str(), plat::PixelFormat::A8R8G8B8, false, atlasPath.c_str());
        if (result)
            *result = ok;
        return t;
    }

    // Members are destroyed in reverse order, so the device scope, being first, outlives the log
    // and the folder.
    RecordingDeviceScope m_scope;
    ErrorLogCapture m_log;
    TempDir m_dir;
    std::wstring m_picture;
};

TEST_F(MultiTextureTest, FramesAreReadInDocumentOrderWithTheirAttributes)
{
    bool ok = false;
    // Tag names differ and the attributes come in mixed case, because neither may matter. Unknown
    // attributes such as `file` and `extra` must be passed over.
    cMultiTexture* t = Load(R"(<root>
        <a file="x.png" RECT="1,2,30,40" Index="7" origsize="64,48" Cut_Offset="3,5"/>
        <!-- a comment is no frame -->
        <b rect="5.9,6,7.2,8" extra="1"/>
        <c rect="10,20,250,28" cut_offset="-2147483647,7"/>
      </root>)", &ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(t->GetD3DTexture(), 0u) << "the picture loads as a texture";
    EXPECT_EQ(t->AsMultiTexture(), t);
    ASSERT_EQ(t->GetFrameCount(), 3);
    const sAtlasFrame* a = t->GetFrame(0);
    EXPECT_EQ((std::array{a->x, a->y, a->width, a->height}), (std::array{1, 2, 30, 40}));
    EXPECT_EQ(a->index, 7);
    EXPECT_EQ(a->originalWidth, 64);
    EXPECT_EQ(a->originalHeight, 48);
    EXPECT_EQ(a->cutX, 3);
    EXPECT_EQ(a->cutY, 5);
    // Fractions are cut off, so 5.9 gives 5 and 7.2 gives 7. Attributes that are absent keep their
    // defaults: -1 for the index and 1 for the original width.
    const sAtlasFrame* b = t->GetFrame(1);
    EXPECT_EQ((std::array{b->x, b->y, b->width, b->height}), (std::array{5, 6, 7, 8}));
    EXPECT_EQ(b->index, -1);
    EXPECT_EQ(b->originalWidth, 1);
    // 10 + 250 = 260 and 20 + 28 = 48, exactly the picture's size, so the bounds check has to
    // accept equality.
    const sAtlasFrame* c = t->GetFrame(2);
    EXPECT_EQ((std::array{c->x, c->y, c->width, c->height}), (std::array{10, 20, 250, 28}))
        << "a frame may reach the picture's edges";
    // The lowest offset that can still be negated in an int; one less is refused in a later test.
    EXPECT_EQ(c->cutX, -2147483647);
    EXPECT_EQ(t->GetFrame(3), nullptr);
    EXPECT_EQ(t->GetFrame(-1), nullptr);
    EXPECT_EQ(m_log.ErrorsFrom("cMultiTexture"), 0);
}

TEST_F(MultiTextureTest, ParseRectReadsUpToFourNumbers)
{
    struct Case {
        const char* text;
        std::array<int, 4> values;
    };
    // Values are cut towards zero (-2.5 gives -2), and a fifth one is ignored. A field that is
    // missing stays -1, but one that is present without being a number gives 0. Numbers beyond the
    // range of int stop at its limits. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}},
        {" 1.75, -2.5 ,+3,4,5", {1, -2, 3, 4}},
        {"7", {7, -1, -1, -1}},
        {"", {-1, -1, -1, -1}},
        {"abc,2", {0, 2, -1, -1}},
        {"1e30,-1e30,nan", {2147483647, -2147483647 - 1, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cMultiTexture::ParseRect(c.text), c.values);
    }
    // A null text reads like an empty one.
    EXPECT_EQ(cMultiTexture::ParseRect(nullptr), (std::array{-1, -1, -1, -1}));
}

TEST_F(MultiTextureTest, AtlasOfMoreThan255FramesIsRefused)
{
    bool ok = false;
    cMultiTexture* t = Load(Frames(255), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(t->GetFrameCount(), 255);
    EXPECT_EQ(m_log.ErrorsFrom("cMultiTexture"), 0);

    // A second texture is loaded here, so its 255 frames come from the longer atlas and are not
    // left over from the first load.
    t = Load(Frames(256), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(t->GetFrameCount(), 255) << "the frames read up to the limit stay";
    EXPECT_EQ(t->GetFrame(254)->x, 254);
    EXPECT_EQ(m_log.ErrorsFrom("cMultiTexture"), 1);
}

TEST_F(MultiTextureTest, BadAtlasesAreRefusedWithAReport)
{
    // Nested far deeper than the parser's stack allows: plainly, behind a quote in a tag name
    // and with closing tags inside a DOCTYPE.
    std::string open;
    std::string close;
    // 100000 levels make about 700000 characters of tags, which is why the trace below shows only
    // the first 60.
    for (int i = 0; i < 100000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    const std::string frame = "<a rect=\"1,2,3,4\"/>";
    // In order: an empty file, a tag left open, a root whose name differs in case, a byte order
    // mark before a document that breaks off, text without markup, and the three deep nestings.
    // Those three begin with a good frame, so having read something usable must not save the
    // atlas.
    const std::string bad[] = {"",
                               "<root><a rect=\"1,2\"></root>",
                               "<Root><a rect=\"1,2,3,4\"/></Root>",
                               "\xEF\xBB\xBF<root><a rect=\"1,2,3,4\"",
                               "not xml at all",
                               "<root>" + frame + open + close + "</root>",
                               "<root>" + frame + "<a'>" + open,
                               "<!DOCTYPE d [" + close + "]><root>" + frame + open + close + "</root>"};
    int reports = 0;
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.substr(0, 60));
        // Starts as true so that the false expected below must have come from the load.
        bool ok = true;
        cMultiTexture* t = Load(text, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(m_log.ErrorsFrom("cMultiTexture"), ++reports);
        EXPECT_NE(t->GetD3DTexture(), 0u) << "the picture itself still loads";
    }
    // A null atlas path and a file that does not exist fail in the same way and leave no frames.
    cMultiTexture* t = resourceManager::Instance().CreateMultiTexture();
    EXPECT_FALSE(t->LoadAtlas(m_picture.c_str(), plat::PixelFormat::A8R8G8B8, false, nullptr));
    EXPECT_FALSE(t->LoadAtlas(m_picture.c_str(), plat::PixelFormat::A8R8G8B8, false,
                              Wide(m_dir / "anim/none.xml").c_str()));
    EXPECT_EQ(t->GetFrameCount(), 0);
}

// A frame that would map outside the picture, or whose cut offset cannot be turned upwards, is
// refused with the error line and stays as an empty frame, so the frame after it keeps its
// index; an animation shown on it computes nothing that overflows and draws nothing.
TEST_F(MultiTextureTest, FramesOutsideThePictureAreRefusedAndKeepTheirPlace)
{
    struct Case {
        const char* attributes;
        bool refused;
    };
    // The picture is 260 by 48. 257 + 4 = 261 and 45 + 4 = 49 are one too many, while 256 + 4 and
    // 44 + 4 just fit. In the first row 20 + 2147483647 exceeds an int, so a right edge added up
    // in int would overflow instead of comparing as too large. An empty frame inside the picture
    // is accepted, and so is one with no rect at all.
    const Case cases[] = {
        {R"(rect="20,0,2147483647,20")", true},
        {R"(rect="0,20,20,99999999999")", true},
        {R"(rect="0,0,4,4" cut_offset="0,-2147483648")", true},
        {R"(rect="0,0,4,4" cut_offset="-2147483648,0")", true},
        {R"(rect="-1,0,4,4")", true},
        {R"(rect="0,-1e12,4,4")", true},
        {R"(rect="0,0,-4,4")", true},
        {R"(rect="10,20")", true}, // the missing size reads as -1, -1
        {R"(rect="257,0,4,4")", true},
        {R"(rect="0,45,4,4")", true},
        {R"(rect="2147483647,2147483647,2147483647,2147483647")", true},
        {R"(rect="256,44,4,4" cut_offset="-2147483647,2147483647")", false},
        {R"(rect="0,0,260,48")", false},
        {R"(rect="259,47,0,0")", false},
        {R"(origsize="-5,99999999999")", false}, // the untrimmed size is only the hit area
    };
    int reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        bool ok = false;
        // The frame under test stands between two good ones, and its index of 5 shows whether a
        // refusal really resets it to -1.
        cMultiTexture* t = Load(std::string("<root><a rect=\"1,2,3,4\"/><b index=\"5\" ") + c.attributes +
                                    "/><c rect=\"9,8,7,6\"/></root>",
                                &ok);
        // A refused frame costs an error line but does not fail the atlas.
        EXPECT_TRUE(ok);
        if (c.refused)
            ++reports;
        EXPECT_EQ(m_log.ErrorsFrom("cMultiTexture"), reports);
        ASSERT_EQ(t->GetFrameCount(), 3);
        const sAtlasFrame* b = t->GetFrame(1);
        if (c.refused) {
            EXPECT_EQ((std::array{b->x, b->y, b->width, b->height, b->index, b->cutX, b->cutY}),
                      (std::array{0, 0, 0, 0, -1, 0, 0}))
                << "the refused frame is empty";
        }
        EXPECT_EQ(t->GetFrame(2)->x, 9) << "the next frame keeps its index";

        {
            // The inner block destroys the window before the texture it shows is released.
            cAnimatedWindowUV2 window;
            window.Init(1, 1, t, {0.0f, 0.0f}, 1.0f, 0);
            window.AddFrame(1, 1);
            EXPECT_EQ(window.GetCurrentFrame(), 1);
            if (c.refused) {
                EXPECT_EQ(window.GetCellSize().x, 0.0f) << "nothing of it is drawn";
                EXPECT_EQ(window.GetCellSize().y, 0.0f);
            }
            // This holds for refused frames too: even with nothing to draw, the texture
            // coordinates must stay within 0 to 1.
            for (int corner = 0; corner < 4; ++corner) {
                const Vec2 uv = window.GetState().cornerUV[corner];
                EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) << corner;
            }
        }
        resourceManager::Instance().Release(t);
    }
}

TEST_F(MultiTextureTest, GroupsLoadAtlasesAndReportTheirResult)
{
    const std::wstring atlas = Wide(m_dir.Write("anim/ok.xml", Frames(3)));
    const std::wstring tooMany = Wide(m_dir.Write("anim/many.xml", Frames(300)));
    cTextureGroup group;
    EXPECT_TRUE(group.Load(m_picture.c_str(), plat::PixelFormat::A8R8G8B8, atlas.c_str()));
    cMultiTexture* found = FindTexture(m_picture.c_str())->AsMultiTexture();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFrameCount(), 3);

    // The atlas given here has 300 frames and would be refused if it were read, so a true result
    // shows that the load stopped at the name.
    const std::wstring second = Wide(m_dir / "anim/SHEET.png");
    EXPECT_TRUE(group.Load(second.c_str(), plat::PixelFormat::A8R8G8B8, tooMany.c_str()))
        << "the same name (in other case) is not loaded again";
    EXPECT_EQ(group.GetCount(), 1);
    group.ReleaseAll();
}

} // namespace
