/*
 * Loads small pictures into texture groups and checks how names are matched, which group answers a
 * lookup and what happens to the textures on release. A lookup compares names without regard to
 * case and falls back to the shared null texture instead of a null pointer. Groups hold textures
 * that belong to the resource manager, so the tests hand them back with ReleaseAll before a group
 * goes out of scope.
 */
#include "Engine/dev/gfx/cMultiTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "support/ErrorLogCapture.h"
#include "support/ImageTestFiles.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// Counts recorded calls that begin with the prefix. Nothing clears the record in these tests, so
// the count covers everything since the device scope was set up.
int CountCalls(const plat::RecordingGfxDevice& device, const std::string& prefix)
{
    return static_cast<int>(std::count_if(device.Calls().begin(), device.Calls().end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

class TextureGroupTest : public ::testing::Test {
protected:
    // The name may contain folders. The full path is returned, since that is what groups load and
    // look up.
    std::wstring Picture(const std::string& name, uint32_t argb)
    {
        plat::CpuImage image = plat::CpuImage::Make(4, 4);
        image.Fill(argb);
        return Wide(m_dir.Write(name, testsupport::AsString(testsupport::MakePng(image))));
    }

    RecordingDeviceScope m_scope;
    ErrorLogCapture m_log;
    TempDir m_dir;
};

TEST_F(TextureGroupTest, MissingPictureStillLoadsAndFindsTheNullTexture)
{
    cTextureGroup group;
    const std::wstring missing = Wide(m_dir / "data/Inventory/nothing.png");
    EXPECT_TRUE(group.Load(missing.c_str()));
    EXPECT_EQ(group.GetCount(), 1) << "the empty texture stays in the group";
    cTexture* found = FindTexture(missing.c_str());
    // The group does hold an entry for this name, but as it has no picture the lookup answers with
    // the null texture, which has a usable size.
    EXPECT_EQ(found, &GetNullTexture());
    const Vec2 size = found->GetWorldSize();
    EXPECT_FLOAT_EQ(size.x, 0.1f);
    EXPECT_FLOAT_EQ(size.y, 0.1f);
    EXPECT_EQ(m_log.ErrorsFrom("cTexture"), 1);
    group.ReleaseAll();
}

TEST_F(TextureGroupTest, APathIsLoadedOnceAndFoundInAnyCase)
{
    cTextureGroup group;
    const std::wstring path = Picture("Scene1/Door.png", 0xFF102030u);
    EXPECT_TRUE(group.Load(path.c_str()));
    // The temporary folder's part of the path changes case as well, so the whole path is compared
    // without case and not just the file name.
    std::wstring upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    EXPECT_TRUE(group.Load(upper.c_str()));
    EXPECT_EQ(group.GetCount(), 1);
    EXPECT_EQ(CountCalls(m_scope.Device(), "CreateTexture"), 1);
    EXPECT_EQ(group.Find(upper.c_str()), group.GetAt(0));
    EXPECT_EQ(FindTexture(upper.c_str()), group.GetAt(0));
    EXPECT_EQ(group.Find(nullptr), &GetNullTexture());
    EXPECT_FALSE(group.Load(nullptr));
    group.ReleaseAll();
}

TEST_F(TextureGroupTest, LookupsGoThroughGroupsInConstructionOrder)
{
    const std::wstring a = Picture("a.png", 0xFF0000FFu);
    // Kept on the heap so that the older group can be destroyed while the newer one lives on.
    auto first = std::make_unique<cTextureGroup>();
    cTextureGroup second;
    // The newer group loads first, so the result below can only follow from the order of
    // construction.
    second.Load(a.c_str());
    first->Load(a.c_str());
    EXPECT_EQ(FindTexture(a.c_str()), first->GetAt(0)) << "the older group answers first";

    // Gone groups are no longer searched; their textures are handed back by ReleaseAll.
    cTexture* older = first->GetAt(0);
    first->ReleaseAll();
    EXPECT_FALSE(resourceManager::Instance().Contains(older));
    EXPECT_EQ(first->GetCount(), 0);
    first.reset();
    EXPECT_EQ(FindTexture(a.c_str()), second.GetAt(0));
    EXPECT_EQ(FindTexture(L"nothing"), &GetNullTexture());
    EXPECT_EQ(FindTexture(nullptr), &GetNullTexture());
    second.ReleaseAll();
}

TEST_F(TextureGroupTest, EmptyNamedTexturesServeAsFrameTargets)
{
    cTextureGroup group;
    // Registers a name without a device texture, so its handle is 0 until Create is called. Unlike
    // a missing picture, it is found as itself.
    EXPECT_TRUE(group.AddEmpty(L"av_025"));
    EXPECT_FALSE(group.AddEmpty(nullptr));
    cTexture* target = FindTexture(L"AV_025");
    ASSERT_NE(target, &GetNullTexture());
    EXPECT_EQ(target->GetD3DTexture(), 0u);
    EXPECT_TRUE(target->Create(1024, 512, plat::PixelFormat::A8R8G8B8));
    target->Fill(0, 0, 0, 0);
    EXPECT_EQ(FindTexture(L"av_025")->GetSize().x, 1024.0f);
    group.ReleaseAll();
    EXPECT_EQ(m_scope.Device().Calls().back().rfind("DestroyTexture", 0), 0u);
}

TEST_F(TextureGroupTest, ReleaseAllAfterTheManagerIsGoneTouchesNothing)
{
    cTextureGroup group;
    group.Load(Picture("a.png", 0xFFFFFFFFu).c_str());
    // The textures go with the manager, so the group is left with stale pointers and may only
    // forget them.
    resourceManager::DestroyInstance();
    group.ReleaseAll();
    EXPECT_EQ(group.GetCount(), 0);
    // Shows that ReleaseAll did not bring the manager back by asking for its instance.
    EXPECT_FALSE(resourceManager::Exists());
}

} // namespace
