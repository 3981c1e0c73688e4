/*
 * Fills a bag with catalogue objects whose pictures are real files, then reads back what the bar
 * and the profile hold as plain ids that a test can compare. An object goes from Item to Carry,
 * which puts it in the profile. Row reads the result from the bar's windows, PanelIds from the
 * profile's list. The catalogue, the interface texts and the event hook outlive a test, so
 * TearDown empties them.
 */
#pragma once
#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cInventoryObjectManager.h"
#include "Engine/dev/core/cStringTable.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "game/hud/bagEventIds.h"
#include "game/hud/cBagFlight.h"
#include "game/hud/cRewardWindow.h"
#include "game/hud/hudEventIds.h"
#include "game/uikit/uiTexts.h"
#include "hud/HudTestSupport.h"

#include <string>

namespace hudtest {

// The HUD with a catalogue whose objects have an icon and a big picture on disk, the guard
// group the main menu makes, and the main menu's answer to EVT_MENU_GROUP_SHOW.
class BagTest : public HudTest {
protected:
    static constexpr int kFirstItem = 500001;

    void SetUp() override
    {
        // The base set-up comes first because it clears the event hook, which would drop the
        // handler installed below.
        HudTest::SetUp();
        Gui().AddGroup(cBagFlight::kGuardGroup);
        guimgr::OnEvent() = [this](int id, void*, int param) {
            if (id == EVT_MENU_GROUP_SHOW)
                Gui().ShowGroup(param, false, false);
        };
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is.
        guimgr::OnEvent() = nullptr;
        cInventoryObjectManager::Instance().Clear();
        GetUITextTable().Clear();
        HudTest::TearDown();
    }

    // A catalogue object with its own 64 x 64 icon and 256 x 256 picture.
    cInventoryObject* Item(int id, const wchar_t* name = L"item")
    {
        // The id in the file name gives each object its own icon path, which SlotItem relies on to
        // get from a texture back to one object.
        const std::string icon = "data/Inventory/icon" + std::to_string(id) + ".png";
        const std::string big = "data/Inventory/big" + std::to_string(id) + ".png";
        WritePng(icon, 64, 64);
        WritePng(big, 256, 256);
        cInventoryObject* item = cInventoryObjectManager::Instance().Register(0, id, name);
        const std::wstring wideIcon = WidePath(icon);
        const std::wstring wideBig = WidePath(big);
        item->SetImagePaths(wideIcon.c_str(), wideBig.c_str(), wideBig.c_str());
        const Vec2 iconSize = pixelSizeToWorld(64, 64);
        const Vec2 bigSize = pixelSizeToWorld(256, 256);
        item->SetImageSizes(iconSize.x, iconSize.y, bigSize.x, bigSize.y, bigSize.x, bigSize.y);
        return item;
    }

    // Objects kFirstItem.. in the bag, oldest first.
    void Carry(int n)
    {
        // Carry(3) adds 500001, 500002 and 500003 in that order.
        for (int i = 0; i < n; ++i)
            Carry(Item(kFirstItem + i));
    }
    void Carry(cInventoryObject* item)
    {
        m_profile->AddToInventory(item, true);
        m_profile->MarkItemFound(item->GetId());
    }

    // The id of the object whose icon slot k shows, -1 for an empty slot.
    int SlotItem(int k)
    {
        // Slots 0 to 5 are the bar's components 10 to 15.
        cWindow* w = BarComponent(10 + k)->AsWindow();
        const wchar_t* name = w && w->GetTexture() ? w->GetTexture()->GetName() : nullptr;
        if (!name)
            return -1;
        // The texture's name is looked up as an icon path, and a picture that belongs to no
        // catalogue object also gives -1.
        cInventoryObject* item = cInventoryObjectManager::Instance().FindByIconPath(name);
        return item ? item->GetId() : -1;
    }
    std::vector<int> Row()
    {
        // A hidden slot reads -1 whatever texture it still has, so it looks the same as an empty
        // one.
        std::vector<int> row;
        for (int k = 0; k < 6; ++k)
            row.push_back(BarComponent(10 + k)->IsVisible() ? SlotItem(k) : -1);
        return row;
    }
    std::vector<int> PanelIds()
    {
        // Null entries stay in as -1, so each id keeps its position in the list.
        std::vector<int> ids;
        for (const cInventoryObject* item : m_profile->panelList)
            ids.push_back(item ? item->GetId() : -1);
        return ids;
    }

    // The flight's group must already exist, as the result of FindGroup is used unchecked.
    iGUIComponent* Icon() { return Gui().FindGroup(cBagFlight::kGroup)->GetComponent(cBagFlight::kIcon); }
    bool Guarded() { return Gui().IsGroupShown(cBagFlight::kGuardGroup); }
    bool RewardShown() { return Gui().IsGroupShown(cRewardWindow::kGroup); }
    bool InputFree() { return Gui().IsPointInInputRects(0.0f, 0.0f); }

    void RunFor(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.26 s is 15.6 frames and runs 16, where plain
        // truncation would run 15.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        Frames(frames);
    }

    void WriteUiTexts(const std::u16string& lines)
    {
        Write("data/Text/ui.txt", Utf16LeWithBom(lines));
        GetUITextTable().Load(L"data/Text/ui.txt");
    }
};

} // namespace hudtest
