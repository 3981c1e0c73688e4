// The inventory catalogue with its icon pictures in a texture group.
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "support/ErrorLogCapture.h"
#include "support/ImageTestFiles.h"
#include "support/RecordingDeviceScope.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(InventoryIconTextures, IconSizesComeFromTheLoadedPictures)
{
    RecordingDeviceScope scope;
    ErrorLogCapture log;
    TempDir dir;
    // Neither side is a power of two: 60 and 40 both become 64 in the loaded texture, and the icon
    // size check below expects that.
    plat::CpuImage knife = plat::CpuImage::Make(60, 40);
    knife.Fill(0xFF808080u);
    // Folder and file name differ in case from the path looked up later, so the picture is found
    // only if the file lookup ignores case.
    dir.Write("data/inventory/KNIFE.png", testsupport::AsString(testsupport::MakePng(knife)));
    dir.Write("data/Inventory/text.txt", Utf16LeWithBom(u"knife=Knife\n"));
    cInventoryObjectManager::Instance().Clear();

    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The loaders use paths relative to the working directory, so it points at the temporary
    // folder while they run.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    cTextureGroup textures;
    cStringTable table;
    LoadInventoryTexts(textures, table);
    RegisterInventoryItems(textures, table);
    ASSERT_EQ(chdir(previous), 0);

    EXPECT_EQ(textures.GetCount(), 207) << "one texture per item, missing pictures included";
    EXPECT_NE(FindTexture(L"data/Inventory/knife.png")->GetD3DTexture(), 0u);
    const cInventoryObject* knifeItem = cInventoryObjectManager::Instance().FindById(500008);
    ASSERT_NE(knifeItem, nullptr);
    EXPECT_EQ(std::wstring(knifeItem->GetDisplayName()), L"Knife");
    const Vec2 icon = pixelSizeToWorld(64, 64);
    EXPECT_FLOAT_EQ(knifeItem->GetIconSize().x, icon.x);
    EXPECT_FLOAT_EQ(knifeItem->GetIconSize().y, icon.y);
    // An item whose picture is missing has the null texture's size.
    const cInventoryObject* spear = cInventoryObjectManager::Instance().FindById(500015);
    ASSERT_NE(spear, nullptr);
    EXPECT_FLOAT_EQ(spear->GetIconSize().x, 0.1f);
    // One report for each missing picture: 207 items less the knife gives 206.
    EXPECT_EQ(log.ErrorsFrom("cTexture"), 206);

    textures.ReleaseAll();
    // The catalogue is a single instance shared by the whole process, so it is emptied for the
    // tests that follow.
    cInventoryObjectManager::Instance().Clear();
}

} // namespace
