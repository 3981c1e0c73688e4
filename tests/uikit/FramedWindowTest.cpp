/*
 * Checks the builder that turns a popup description into frame pieces inside a GUI group. The
 * first test compares each built component with a table of expected pixels and texture
 * coordinates, once with the optional pieces and once without. The second follows a release on the
 * close button through the click handler to the events it posts. The last two cover null arguments
 * and reading a description from the scene framework's record. The fixture puts the button
 * pictures in a temp folder and adds the empty group that the builder fills.
 */
#include "engine/gui/GuiManagerTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/state/sPopupRecord.h"
#include "game/uikit/FramedWindow.h"
#include "platform/os/DataPath.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace guimgr;

namespace {

constexpr int kGroup = 103033;
constexpr int kStart = 512;
// Passed through only: it must come back unchanged as the click's parameter and then as the id of
// the last event posted.
constexpr int kOnClose = 107580;

// One expected frame piece: id less start_id, top-left and size in logical pixels, and the
// texture coordinates of its bottom-left (corner 0) and top-right (corner 3) corners.
struct sPiece {
    int piece;
    // The frame spans x 272 to 752 and y 114 to 654. With 64-pixel corners, the top edge starts at
    // 272 + 64 = 336 and is 480 - 128 = 352 wide, and the side edges are 540 - 128 = 412 high.
    float x, y, w, h;
    // An upright, untiled picture has (0, 1) and (1, 0). Edges repeat every 32 pixels along their
    // length, so 352 / 32 = 11 and 412 / 32 = 12.875. The right edge runs from 0 to -1 in u, which
    // mirrors it.
    Vec2 uv0, uv3;
    bool wrap;
};

// A 480 x 540 frame centred on (512, 384), as the difficulty page has.
const sPiece kFullFrame[] = {
    {kFrameCurtainLeft, 212, 130, 64, 512, {0, 1}, {1, 0}, false},
    {kFrameCurtainRight, 744, 130, 64, 512, {0, 1}, {1, 0}, false},
    {kFrameTopLeft, 272, 114, 64, 64, {0, 1}, {1, 0}, false},
    {kFrameTopEdge, 336, 114, 352, 32, {0, 1}, {11, 0}, true},
    {kFrameLeftEdge, 272, 178, 16, 412, {0, 12.875f}, {1, 0}, true},
    {kFrameBottomEdge, 336, 622, 352, 32, {0, 0}, {11, 1}, true},
    {kFrameRightEdge, 736, 178, 16, 412, {0, 12.875f}, {-1, 0}, true},
    {kFrameTopRight, 688, 114, 64, 64, {1, 1}, {0, 0}, false},
    {kFrameBottomRight, 688, 590, 64, 64, {1, 0}, {0, 1}, false},
    {kFrameBottomLeft, 272, 590, 64, 64, {0, 0}, {1, 1}, false},
    {kFrameTitle, 256, 62, 512, 64, {0, 1}, {1, 0}, false},
    {kFrameCloseButton, 678, 60, 64, 32, {0, 1}, {1, 0}, false},
    {kFrameDecorTopLeft, 186, 52, 256, 256, {0, 1}, {1, 0}, false},
    {kFrameDecorBottomRight, 572, 446, 256, 256, {0, 1}, {1, 0}, false},
};

// The flag switches the six optional pieces together; the close event is set either way.
PopupWindowDesc Desc(bool extras)
{
    PopupWindowDesc d;
    d.w = 480;
    d.h = 540;
    d.group = kGroup;
    d.start_id = kStart;
    d.centreX = 512;
    d.centreY = 384;
    d.closeButton = extras;
    d.on_close = kOnClose;
    d.curtainLeft = extras;
    d.curtainRight = extras ? 7 : 0; // any non-zero byte counts
    d.decorTopLeft = extras;
    d.decorBottomRight = extras;
    d.titleBar = extras;
    return d;
}

// The tolerance is a tenth of the close button's smallest nudge (0.001), so a missing nudge still
// fails.
void ExpectNear(const Vec2& got, const Vec2& want, const char* what, int piece)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what << " x of piece " << piece;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what << " y of piece " << piece;
}

// The border pictures on disk, found without regard to case as the game's data needs.
class FramedWindowTest : public GuiManagerGfxTest {
protected:
    // The pictures are written under data/UI but loaded as data/ui, which exercises the case-blind
    // lookup. The path cache is cleared after the folder changes because the data paths are
    // relative to the working folder.
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        WritePicture("data/UI/border_close0.png", 64, 32);
        WritePicture("data/UI/border_close1.png", 64, 32);
        WritePicture("data/UI/border_close2.png", 64, 32);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        plat::ClearDataPathCache();
        for (const wchar_t* path :
             {L"data/ui/border_close0.png", L"data/ui/border_close1.png", L"data/ui/border_close2.png"})
            m_textures.Load(path);
        Gui().AddGroup(kGroup);
    }
    // The working folder is restored here, before m_dir is destroyed along with the fixture's
    // members.
    void TearDown() override
    {
        m_textures.ReleaseAll();
        std::filesystem::current_path(m_previous);
        plat::ClearDataPathCache();
        GuiManagerGfxTest::TearDown();
    }

    // One colour fills the whole picture, so the button's pixel hit test gives the same answer at
    // every point of it.
    void WritePicture(const std::string& path, int w, int h)
    {
        plat::CpuImage image = plat::CpuImage::Make(w, h);
        image.Fill(0xFF406080u);
        const std::vector<uint8_t> png = testsupport::MakePng(image);
        m_dir.Write(path, std::string(png.begin(), png.end()));
    }

    // Dereferences the lookup unchecked, so the group must exist; a test that deletes it has to
    // add it again before calling this.
    cGUIMenu& Group() { return *Gui().FindGroup(kGroup); }

    TempDir m_dir;
    std::filesystem::path m_previous;
    cTextureGroup m_textures;
};

TEST_F(FramedWindowTest, PiecesSitWhereTheFrameTablePutsThem)
{
    for (bool extras : {true, false}) {
        SCOPED_TRACE(extras ? "with close button, title, curtains and decorations" : "bare frame");
        // A fresh group for each pass keeps the first pass's pieces out of the second's component
        // count.
        Gui().DeleteGroupNow(kGroup);
        Gui().AddGroup(kGroup);
        const PopupWindowDesc desc = Desc(extras);
        BuildFramedWindow(&desc);

        const Vec2 centre = pixelToWorld(512, 384);
        int expected = 0;
        for (const sPiece& p : kFullFrame) {
            // Relies on the piece numbering: the four corners and four edges lie below
            // kFrameTitle, the title, close button, curtains and decorations at or above it. That
            // gives 14 pieces with extras and 8 without.
            const bool optional = p.piece >= kFrameTitle;
            if (optional && !extras) {
                EXPECT_FALSE(Group().HasComponent(kStart + p.piece)) << "piece " << p.piece;
                continue;
            }
            ++expected;
            ASSERT_TRUE(Group().HasComponent(kStart + p.piece)) << "piece " << p.piece;
            iGUIComponent* c = Group().GetComponent(kStart + p.piece);
            EXPECT_EQ(c->GetLayer(), 0);
            ExpectNear(*c->GetOffset(), centre, "offset", p.piece);
            Vec2 topLeft = pixelToWorldF(p.x, p.y);
            // The close button sits slightly off its pixel position, by a fixed amount in world
            // units rather than pixels.
            if (p.piece == kFrameCloseButton)
                topLeft = {topLeft.x + 0.001f, topLeft.y + 0.002f};
            // Positions are relative to the offset, which is the frame's centre for every piece,
            // so the drawn corner is the sum of both.
            const Vec2 drawn{c->GetPosition()->x + c->GetOffset()->x, c->GetPosition()->y + c->GetOffset()->y};
            ExpectNear(drawn, topLeft, "top-left", p.piece);
            ExpectNear(*c->GetSize(), pixelSizeToWorldF(p.w, p.h), "size", p.piece);
            ExpectNear(*c->GetCornerUV(0), p.uv0, "corner 0", p.piece);
            ExpectNear(*c->GetCornerUV(3), p.uv3, "corner 3", p.piece);
            // The close button is a cButton, so the window record is read only for the other
            // pieces. Tiled edges need a repeating address mode because their coordinates go
            // beyond 0 to 1.
            if (p.piece != kFrameCloseButton) {
                EXPECT_EQ(c->AsWindow()->GetRecord().addressMode, p.wrap ? 1 : 3) << "piece " << p.piece;
            }
        }
        EXPECT_EQ(Group().GetComponentCount(), expected);
        // Curtains first and decorations last, so the decorations draw over the border.
        if (extras) {
            EXPECT_EQ(Group().GetComponentAt(0)->GetId(), kStart + kFrameCurtainLeft);
            EXPECT_EQ(Group().GetComponentAt(expected - 1)->GetId(), kStart + kFrameDecorBottomRight);
        } else {
            EXPECT_EQ(Group().GetComponentAt(0)->GetId(), kStart + kFrameTopLeft);
        }
    }
    EXPECT_EQ(m_log.ErrorsFrom("cMainMenuCartridge"), 0);
}

TEST_F(FramedWindowTest, CloseButtonPostsTheCloseSoundThenTheDescsEvent)
{
    // Hands the click to the frame's handler, which then posts the sound and the description's
    // event. Without this the list would end at the click.
    OnEvent() = [](int id, void* data, int) {
        if (id == EVT_FRAME_CLOSE_CLICK)
            OnFrameCloseClick(static_cast<iGUIComponent*>(data));
    };
    const PopupWindowDesc desc = Desc(true);
    BuildFramedWindow(&desc);
    Gui().ShowGroup(kGroup);
    iGUIComponent* button = Group().GetComponent(kStart + kFrameCloseButton);
    ASSERT_NE(button->AsButton(), nullptr);
    EXPECT_TRUE(button->IsPixelHitTest());

    // The middle of the 64 x 32 button, pixel (710, 76).
    const Vec2 inside = pixelToWorld(678 + 32, 60 + 16);
    Gui().OnLeftUp(inside.x, inside.y);

    // No GUI update runs after the release, so all three events must already have been recorded,
    // in this order.
    ASSERT_EQ(EventIds(), (std::vector<int>{EVT_FRAME_CLOSE_CLICK, EVT_UI_SOUND_CLOSE, kOnClose}));
    EXPECT_EQ(Events()[0].data, button);
    EXPECT_EQ(Events()[0].param, kOnClose);
    EXPECT_EQ(Events()[2].data, nullptr);
    EXPECT_EQ(Events()[2].param, -1);

    Events().clear();
    // A null component must post nothing, not even the sound.
    OnFrameCloseClick(nullptr);
    EXPECT_TRUE(Events().empty());
}

TEST_F(FramedWindowTest, NullDescAndNullComponentAreReportedAndChangeNothing)
{
    BuildFramedWindow(nullptr);
    SetTiledUV(nullptr, 2.0f, 1.0f);
    EXPECT_EQ(Group().GetComponentCount(), 0);
    // The log is matched literally, including the number in each message; the order of the two
    // messages is not checked.
    EXPECT_NE(m_log.Text().find("--->Error in file: cMainMenuCartridge, on line:2164"), std::string::npos);
    EXPECT_NE(m_log.Text().find("--->Error in file: cMainMenuCartridge, on line:2151"), std::string::npos);
}

// Flags are copied as they are, so a title bar of 2 stays 2 and is not reduced to 1, and fields
// the record leaves unset read as 0.
TEST(PopupWindowDescTest, SceneFrameworkRecordReadsAsADesc)
{
    sPopupRecord record;
    record.width = 550;
    record.height = 530;
    record.groupId = 299;
    record.firstId = 120000;
    record.centreX = 510;
    record.centreY = 310;
    record.closeButton = 1;
    record.closeEvent = EVT_ZOOM_CLOSE;
    record.decorTopLeft = 1;
    record.titleBar = 2;
    const PopupWindowDesc d = ReadPopupWindowDesc(&record);
    EXPECT_EQ(d.w, 550);
    EXPECT_EQ(d.h, 530);
    EXPECT_EQ(d.group, 299);
    EXPECT_EQ(d.start_id, 120000);
    EXPECT_EQ(d.centreX, 510);
    EXPECT_EQ(d.centreY, 310);
    EXPECT_EQ(d.closeButton, 1);
    EXPECT_EQ(d.on_close, EVT_ZOOM_CLOSE);
    EXPECT_EQ(d.curtainLeft, 0);
    EXPECT_EQ(d.decorTopLeft, 1);
    EXPECT_EQ(d.decorBottomRight, 0);
    EXPECT_EQ(d.titleBar, 2);
}

} // namespace
