// A picture or font one screen lends to another by name (a scene's item picture the HUD shows,
// say) lives as long as something that can still draw it shows it, however the borrower shows
// it; and what nothing can draw any more goes before the next screen loads, not a frame later.
#include "GuiManagerTestSupport.h"

#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cResourceHold.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cButton.h"
#include "Engine/dev/gui/cCheckbox.h"
#include "Engine/dev/gui/cEditbox.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cTrackbar.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitter.h"

#include <string>
#include <vector>

namespace guimgr {
namespace {

constexpr int kLenderGroup = 80;
constexpr int kBorrowerGroup = 81;
constexpr Vec2 kAt{-0.5f, 0.5f};
constexpr Vec2 kSize{0.5f, 0.5f};

// A screen in small: its pictures and a font, shown by a group of its own, let go as a scene
// container lets a scene go (handed back, the group removed, then every group hidden).
class Lender {
public:
    explicit Lender(cGUIManager& gui)
    {
        for (const wchar_t* name : {L"lent", L"own"}) {
            m_textures.AddEmpty(name);
            m_textures.Find(name)->Create(8, 8, plat::PixelFormat::A8R8G8B8);
        }
        m_font = resourceManager::Instance().CreateFont();
        m_font->Create(77778888, 20, L"Arial", false);
        gui.AddGroup(kLenderGroup);
        gui.AddWindow(kLenderGroup)->Init(1, 1, m_textures.Find(L"lent"), kAt, kSize);
        gui.AddWindow(kLenderGroup)->Init(1, 2, m_textures.Find(L"own"), kAt, kSize);
        gui.ShowGroup(kLenderGroup);
    }
    cTexture* Lent() const { return m_textures.Find(L"lent"); }
    cTexture* Own() const { return m_textures.Find(L"own"); }
    cFont* Font() const { return m_font; }
    void Release(cGUIManager& gui)
    {
        m_textures.ReleaseAll();
        cRetiredResources::Retire(m_font);
        gui.RemoveGroup(kLenderGroup);
    }

private:
    cTextureGroup m_textures;
    cFont* m_font = nullptr;
};

// The borrower's own picture, for the states that do not show the lent one.
cTexture* OwnPicture(cTextureGroup& group)
{
    if (group.Find(L"mine") == &GetNullTexture()) {
        group.AddEmpty(L"mine");
        group.Find(L"mine")->Create(4, 4, plat::PixelFormat::A8R8G8B8);
    }
    return group.Find(L"mine");
}

struct sBorrowRow {
    const char* name;
    bool font; // the font is lent, else the picture
    void (*show)(cGUIManager& gui, cTexture* lent, cFont* font, cTexture* mine);
};

const sBorrowRow kBorrowers[] = {
    {"a window", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture*) {
         gui.AddWindow(kBorrowerGroup)->Init(1, 1, lent, kAt, kSize);
     }},
    {"a window given it later", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         cWindow* w = gui.AddWindow(kBorrowerGroup);
         w->Init(1, 1, mine, kAt, kSize);
         w->SetTexture(lent);
     }},
    {"a button at rest", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         gui.AddButton(kBorrowerGroup)->Init(1, 1, lent, mine, mine, kAt, kSize);
     }},
    {"a button's hover picture", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         gui.AddButton(kBorrowerGroup)->Init(1, 1, mine, lent, mine, kAt, kSize);
     }},
    {"a button's pressed picture", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         gui.AddButton(kBorrowerGroup)->Init(1, 1, mine, mine, lent, kAt, kSize);
     }},
    {"a button's saved state", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         cButton* b = gui.AddButton(kBorrowerGroup);
         b->Init(1, 1, lent, lent, lent, kAt, kSize);
         b->SaveState();
         b->SetTextures(mine, mine, mine);
     }},
    {"a checkbox, checked", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         cCheckbox* c = gui.AddCheckbox(kBorrowerGroup);
         c->Init(1, 1, lent, mine, kAt, kSize);
         c->SetChecked(false);
     }},
    {"a checkbox, unchecked", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         cCheckbox* c = gui.AddCheckbox(kBorrowerGroup);
         c->Init(1, 1, mine, lent, kAt, kSize);
         c->SetChecked(true);
     }},
    {"an animation's later frame", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         cAnimatedWindow* a = gui.AddAnimatedWindow(kBorrowerGroup);
         a->Init(1, 1, kAt, kSize, 1.0f, 0);
         a->AddFrame(mine, 1);
         a->AddFrame(lent, 1);
     }},
    {"a mesh", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture*) {
         gui.AddMesh(kBorrowerGroup)->Init(1, 1, lent, kAt, kSize, 4);
     }},
    {"particles", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture*) {
         cEmitter* e = gui.AddEmitter(kBorrowerGroup);
         e->Init(1, 1, {0.2f, 0.2f}, {0.0f, 0.0f}, lent, {5.0f, 5.0f}, {0.1f, 0.1f}, {0.1f, 0.1f}, {0.0f, 0.0f},
                 {0.0f, 0.0f}, {0.1f, 0.1f}, 0.0f, 0, 8, 0, {255.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 255.0f},
                 32);
         e->Emit();
         e->Start();
     }},
    {"an edit box's background", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture*) {
         gui.AddEditbox(kBorrowerGroup)->Init(1, 1, lent, kAt, kSize, {1.0f, 1.0f}, nullptr, 0, L"abc");
     }},
    {"a track bar's thumb", false, [](cGUIManager& gui, cTexture* lent, cFont*, cTexture* mine) {
         gui.AddTrackbar(kBorrowerGroup)->Init(1, 1, mine, lent, kAt, kSize, {0.1f, 0.1f});
     }},
    {"a text in the font", true, [](cGUIManager& gui, cTexture*, cFont* font, cTexture*) {
         gui.AddText(kBorrowerGroup)->Init(1, 1, font, 0, kAt, kSize, L"Fenmarch");
     }},
    {"an edit box's label in the font", true, [](cGUIManager& gui, cTexture*, cFont* font, cTexture* mine) {
         gui.AddEditbox(kBorrowerGroup)->Init(1, 1, mine, kAt, kSize, {1.0f, 1.0f}, font, 0, L"abc");
     }},
};

class BorrowedPictureTest : public GuiManagerGfxTest {
protected:
    // Handed back and still there: not a new resource made at a freed one's address.
    static bool StillWaiting(const iResource* resource)
    {
        return resourceManager::Instance().Contains(resource) && cRetiredResources::IsWaiting(resource);
    }
    // A frame as the game runs it: the update, then the draw of the shown groups.
    void Frame()
    {
        Step(1.0 / 60.0);
        Gui().Render();
        Gui().DrawSprites();
    }
    resourceManager& Resources() { return resourceManager::Instance(); }
};

TEST_F(BorrowedPictureTest, ALentPictureOrFontLivesWhileAnyBorrowerCanStillDrawIt)
{
    for (const sBorrowRow& row : kBorrowers) {
        SCOPED_TRACE(row.name);
        Clean();
        resourceManager& rm = Resources();
        cTextureGroup borrowerOwn;
        Lender lender(Gui());
        Gui().AddGroup(kBorrowerGroup);
        row.show(Gui(), lender.Lent(), lender.Font(), OwnPicture(borrowerOwn));
        Gui().ShowGroup(kBorrowerGroup);
        Frame();
        const iResource* lent = row.font ? static_cast<const iResource*>(lender.Font()) : lender.Lent();
        const iResource* own = lender.Own();

        // The lender goes as a scene does on a travel; the next screen starts loading.
        lender.Release(Gui());
        Gui().HideGroup(kLenderGroup);
        rm.Release(rm.CreateTexture());
        EXPECT_FALSE(rm.Contains(own)) << "what only the lender drew goes before the next load";
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_TRUE(StillWaiting(lent)) << "freed while the borrower shows it";

        // Hidden, the borrower may show it again.
        Gui().HideGroup(kBorrowerGroup);
        Frame();
        EXPECT_TRUE(StillWaiting(lent)) << "freed while the borrower may show it again";
        Gui().ShowGroup(kBorrowerGroup);
        Frame();

        // Once the borrower lets go, it goes at the next update.
        Gui().RemoveGroup(kBorrowerGroup);
        Frame();
        EXPECT_FALSE(rm.Contains(lent)) << "kept after its last borrower went";
        EXPECT_EQ(cRetiredResources::GetWaitingCount(), 0u);
        borrowerOwn.ReleaseAll();
    }
}

// The scene container lets a scene go, hides every group and registers the next scene, whose
// load makes its pictures: the old ones must be gone by then, unless a frame can still draw
// them.
TEST_F(BorrowedPictureTest, WhatNothingCanDrawGoesBeforeTheNextResourceIsMade)
{
    resourceManager& rm = Resources();
    Gui();
    {
        SCOPED_TRACE("a removed group still shown is drawn to the end of its frame");
        Lender lender(Gui());
        Frame();
        const cTexture* own = lender.Own();
        lender.Release(Gui());
        rm.Release(rm.CreateTexture());
        EXPECT_TRUE(StillWaiting(own));
        Gui().Render();
        Gui().DrawSprites();
        Frame();
        EXPECT_FALSE(rm.Contains(own)) << "the update after the frame releases it";
    }
    {
        SCOPED_TRACE("records queued and not yet drawn");
        Lender lender(Gui());
        Frame();
        const cTexture* own = lender.Own();
        Gui().Render();
        lender.Release(Gui());
        Gui().HideAllGroups();
        rm.Release(rm.CreateTexture());
        EXPECT_TRUE(StillWaiting(own)) << "freed between the queue and its draw";
        Gui().DrawSprites();
        rm.Release(rm.CreateTexture());
        EXPECT_FALSE(rm.Contains(own)) << "drawn and hidden: the next resource frees it";
    }
    {
        SCOPED_TRACE("hidden and removed");
        Lender lender(Gui());
        Frame();
        const cTexture* own = lender.Own();
        const cFont* font = lender.Font();
        lender.Release(Gui());
        Gui().HideAllGroups();
        EXPECT_TRUE(rm.Contains(own)) << "nothing is made yet";
        rm.Release(rm.CreateTexture());
        EXPECT_FALSE(rm.Contains(own));
        EXPECT_FALSE(rm.Contains(font));
        EXPECT_EQ(cRetiredResources::GetWaitingCount(), 0u);
    }
}

// A component of the lender's group lets the lender go from its own update and makes the next
// screen's pictures there: the group's walk is still under way, so what it shows waits.
TEST_F(BorrowedPictureTest, AGroupStillBeingWalkedKeepsWhatItShows)
{
    class Leaver : public iGUIComponent {
    public:
        void Update() override
        {
            if (!lender)
                return;
            lender->Release(*cGUIManager::Instance());
            cGUIManager::Instance()->HideAllGroups();
            resourceManager& rm = resourceManager::Instance();
            rm.Release(rm.CreateTexture());
            keptDuringWalk = rm.Contains(own) && cRetiredResources::IsWaiting(own);
            lender = nullptr;
        }
        Lender* lender = nullptr;
        const cTexture* own = nullptr;
        bool keptDuringWalk = false;
    };
    resourceManager& rm = Resources();
    Lender lender(Gui());
    auto* leaver = new Leaver();
    Gui().GetGroup(kLenderGroup)->AddComponent(leaver);
    leaver->own = lender.Own();
    Frame();
    leaver->lender = &lender;
    const cTexture* own = lender.Own();
    Frame();
    EXPECT_TRUE(leaver->keptDuringWalk);
    Frame();
    EXPECT_FALSE(rm.Contains(own));
}

// A borrower that keeps a picture aside, to show it later, holds it.
TEST_F(BorrowedPictureTest, AHoldKeepsAHandedBackPictureUntilItsLastCopyLetsGo)
{
    resourceManager& rm = Resources();
    Gui();
    Lender lender(Gui());
    const cTexture* lent = lender.Lent();
    cResourceHold hold(lent);
    auto copy = std::make_unique<cResourceHold>(hold);
    EXPECT_EQ(cRetiredResources::GetHoldCount(lent), 2);
    lender.Release(Gui());
    Gui().HideAllGroups();
    Frame();
    EXPECT_TRUE(StillWaiting(lent));
    hold.Reset(nullptr);
    Frame();
    EXPECT_TRUE(StillWaiting(lent)) << "the copy still holds it";
    cResourceHold moved(std::move(*copy));
    copy.reset();
    Frame();
    EXPECT_TRUE(StillWaiting(lent)) << "a move keeps the hold";
    moved = cResourceHold();
    Frame();
    EXPECT_FALSE(rm.Contains(lent));
    EXPECT_EQ(cRetiredResources::GetHoldCount(lent), 0);

    // A hold on a picture nobody handed back changes nothing about it.
    cTextureGroup group;
    group.AddEmpty(L"kept");
    cTexture* kept = group.Find(L"kept");
    {
        cResourceHold h(kept);
    }
    Frame();
    EXPECT_TRUE(rm.Contains(kept));
    group.ReleaseAll();
}

} // namespace
} // namespace guimgr
