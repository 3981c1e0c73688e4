#include "GuiManagerTestSupport.h"

#include "Engine/dev/gui/cEditbox.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cTrackbar.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/vfx/cEmitterB.h"
#include "Engine/dev/vfx/cEmitterP.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

using namespace guimgr;

namespace {

// A component the drawing thread checks: it must never be drawn from a group that was let go,
// nor after it was deleted.
class DrawCheck : public iGUIComponent {
public:
    ~DrawCheck() override
    {
        if (m_inRender.load())
            DeletedWhileDrawn().store(true);
        m_alive = 0;
    }
    void Render() override
    {
        m_inRender = true;
        if (m_alive != kAlive || (GetGroup() && GetGroup()->IsRetired()))
            BadDraws().fetch_add(1);
        if (Hold())
            Hold()();
        m_inRender = false;
    }

    static std::atomic<int>& BadDraws()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<bool>& DeletedWhileDrawn()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }
    // Run inside Render (set before the drawing thread starts).
    static std::function<void()>& Hold()
    {
        static std::function<void()> hold;
        return hold;
    }

private:
    static constexpr int kAlive = 0x600D;
    int m_alive = kAlive;
    std::atomic<bool> m_inRender{false};
};

DrawCheck* AddCheck(cGUIMenu* group, int clickId = -1)
{
    auto* c = new DrawCheck();
    c->SetPosition({-0.5f, 0.5f});
    c->SetSize({1.0f, 1.0f});
    c->SetClickEvent(clickId);
    group->AddComponent(c);
    return c;
}

// Whether a thread of this process sleeps in the kernel. The deleter below does nothing that
// sleeps but wait for the lock.
bool Asleep(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // "tid (name) state ...": the name may hold spaces and brackets, the state follows the last.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

// The loading screen's side: draws through the manager in a loop until stopped, holding the
// lock from Render through DrawSprites as the records are queued by pointer.
class DrawingThread {
public:
    DrawingThread()
        : m_thread([this] { Run(); })
    {
        WaitForPasses(1);
    }
    ~DrawingThread() { Stop(); }
    DrawingThread(const DrawingThread&) = delete;
    DrawingThread& operator=(const DrawingThread&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Passes() const { return m_passes.load(); }
    // True when `more` passes were drawn after the call; false after a long wait (a deadlock
    // shows as a failure, not a hung test).
    bool WaitForPasses(int more)
    {
        std::unique_lock lock(m_mutex);
        const int target = m_passes.load() + more;
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_passes.load() >= target; });
    }

private:
    void Run()
    {
        while (!m_stop) {
            if (cGUIManager* gui = cGUIManager::Instance()) {
                const auto lock = cGUIManager::Lock();
                gui->Render();
                gui->DrawSprites();
            }
            {
                std::lock_guard lock(m_mutex);
                ++m_passes;
            }
            m_changed.notify_all();
            std::this_thread::yield();
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_passes{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};

class GuiManagerLockTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        DrawCheck::BadDraws() = 0;
        DrawCheck::DeletedWhileDrawn() = false;
        DrawCheck::Hold() = nullptr;
        Gui(); // made on this thread before the drawing one asks for it
        m_texture = m_scope->MakeTexture(4, 4, [](int, int) { return 0xFF80C0FFu; });
    }
    void TearDown() override
    {
        DrawCheck::Hold() = nullptr;
        GuiManagerGfxTest::TearDown();
    }

    cWindow* AddTexturedWindow(int groupId, int componentId)
    {
        cWindow* w = Gui().AddWindow(groupId);
        if (w)
            w->Init(1, componentId, m_texture, {-0.2f, 0.2f}, {0.4f, 0.4f});
        return w;
    }

    cTexture* m_texture = nullptr;
};

} // namespace

// The main thread adds, shows, reorders, hides, removes and deletes groups and components while
// another thread draws: no draw may see a group that was let go or a deleted component.
TEST_F(GuiManagerLockTest, GroupsChangeWhileAnotherThreadDraws)
{
    cGUIMenu* base = Gui().AddGroup(1);
    AddCheck(base);
    AddTexturedWindow(1, 5);
    Gui().ShowGroup(1);

    DrawingThread drawing;
    for (int round = 0; round < 300; ++round) {
        const int id = 100 + round % 7;
        cGUIMenu* group = Gui().AddGroup(id);
        {
            // A group not shown yet is built without the lock; one still shown from an earlier
            // round is drawn meanwhile, so its new components are made and set up as one step.
            std::unique_lock<std::recursive_mutex> lock;
            if (Gui().IsGroupShown(id))
                lock = cGUIManager::Lock();
            AddCheck(group);
            AddTexturedWindow(id, 6);
        }
        Gui().ShowGroup(id, round % 2 == 0, round % 3 == 0);
        Gui().HideGroup(1);
        Gui().ShowGroupBelow(1, id, true, false);
        {
            // Into a shown group: factory and Init as one step.
            const auto lock = cGUIManager::Lock();
            AddTexturedWindow(id, 7);
        }
        AddCheck(group);
        group->MoveComponentToFront(6);
        group->RaiseComponent(7);
        group->ReorderComponent(7, 6, round % 2 == 0);
        Gui().SaveLayout(round % 3);
        Gui().BringGroupToTop(1);
        Gui().MoveGroupDown(id);
        switch (round % 5) {
        case 0: Gui().HideGroup(id); break;
        case 1: Gui().RemoveGroup(id); break;
        case 2: Gui().DeleteGroupNow(id); break;
        case 3: Gui().RestoreLayout((round + 1) % 3, round % 2 == 0); break;
        default: group->SetVisible(round % 2 == 0); break;
        }
        if (round % 4 == 0)
            Gui().HideTopGroup();
        if (round % 11 == 0)
            Gui().HideAllGroups();
        Step(0.01);
    }
    ASSERT_TRUE(drawing.WaitForPasses(2));
    drawing.Stop();

    EXPECT_GT(drawing.Passes(), 2);
    EXPECT_EQ(DrawCheck::BadDraws().load(), 0);
    EXPECT_FALSE(DrawCheck::DeletedWhileDrawn().load());
}

// A group deleted while the other thread is inside a draw of it waits for the draw to end.
TEST_F(GuiManagerLockTest, DeletionWaitsForTheDrawUnderWay)
{
    std::atomic<bool> drawing{false};
    std::atomic<bool> release{false};
    DrawCheck::Hold() = [&] {
        drawing = true;
        while (!release)
            std::this_thread::yield();
    };
    AddCheck(Gui().AddGroup(3));
    Gui().ShowGroup(3);

    std::thread drawer([] {
        cGUIManager* gui = cGUIManager::Instance();
        const auto lock = cGUIManager::Lock();
        gui->Render();
        gui->DrawSprites();
    });
    while (!drawing)
        std::this_thread::yield();
    std::atomic<bool> deleted{false};
    std::atomic<pid_t> deleterId{0};
    std::thread deleter([&] {
        deleterId = gettid();
        cGUIManager::Instance()->DeleteGroupNow(3);
        deleted = true;
    });
    // Until the deleter waits for the lock, or has deleted without waiting; the cap only ends a
    // test that went wrong.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool waiting = false;
    while (!deleted && !(waiting = deleterId != 0 && Asleep(deleterId)) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_FALSE(deleted.load());
    EXPECT_TRUE(waiting) << "the deleter reached the lock";
    release = true;
    drawer.join();
    deleter.join();

    EXPECT_TRUE(deleted.load());
    EXPECT_FALSE(DrawCheck::DeletedWhileDrawn().load());
    EXPECT_EQ(Gui().FindGroup(3), nullptr);
}

// Handlers run without the lock: a handler that waits for the drawing thread (as the menu's
// set-up waits for the loading screen) finishes, whether it runs from input or from Update.
TEST_F(GuiManagerLockTest, HandlersThatWaitForTheDrawingThreadDoNotDeadlock)
{
    cGUIMenu* group = Gui().AddGroup(4);
    AddCheck(group, 1001);
    AddTexturedWindow(4, 8);
    Gui().ShowGroup(4);

    DrawingThread drawing;
    std::vector<bool> waited;
    OnEvent() = [&](int id, void*, int) {
        if (id == 1001 || id == 1002) {
            waited.push_back(drawing.WaitForPasses(2));
            // Structural changes from inside a handler take the lock again on this thread.
            Gui().AddGroup(50 + id);
            Gui().ShowGroup(50 + id);
            Gui().HideGroup(50 + id);
            Gui().RemoveGroup(50 + id);
        }
    };

    Gui().OnLeftUp(0.0f, 0.0f);
    cEventQueue::Instance().Post(1002, nullptr, -1, 0.05f);
    Step(0.1);
    Step(0.1);
    drawing.Stop();

    EXPECT_EQ(waited, (std::vector<bool>{true, true}));
    EXPECT_EQ(CountEvents(1001), 1);
    EXPECT_EQ(CountEvents(1002), 1);
    EXPECT_EQ(Gui().FindGroup(1051), nullptr);
    EXPECT_EQ(DrawCheck::BadDraws().load(), 0);
}

// --- Factories of the later component kinds ---

TEST_F(GuiManagerTest, MeshTrackbarEditboxAndEmitterFactoriesAppendToTheGroup)
{
    struct Case {
        const char* name;
        iGUIComponent* (*make)(cGUIManager&, int);
        bool (*isKind)(iGUIComponent*);
    };
    const Case cases[] = {
        {"mesh", [](cGUIManager& g, int id) -> iGUIComponent* { return g.AddMesh(id); },
         [](iGUIComponent* c) { return dynamic_cast<cMesh*>(c) != nullptr; }},
        {"trackbar", [](cGUIManager& g, int id) -> iGUIComponent* { return g.AddTrackbar(id); },
         [](iGUIComponent* c) { return dynamic_cast<cTrackbar*>(c) != nullptr; }},
        {"editbox", [](cGUIManager& g, int id) -> iGUIComponent* { return g.AddEditbox(id); },
         [](iGUIComponent* c) { return dynamic_cast<cEditbox*>(c) != nullptr; }},
        {"emitter", [](cGUIManager& g, int id) -> iGUIComponent* { return g.AddEmitter(id); },
         [](iGUIComponent* c) { return dynamic_cast<cEmitter*>(c) != nullptr; }},
        {"path emitter", [](cGUIManager& g, int id) -> iGUIComponent* { return g.AddEmitterP(id); },
         [](iGUIComponent* c) { return dynamic_cast<cEmitterP*>(c) != nullptr; }},
        {"curve emitter", [](cGUIManager& g, int id) -> iGUIComponent* { return g.AddEmitterB(id); },
         [](iGUIComponent* c) { return dynamic_cast<cEmitterB*>(c) != nullptr; }},
    };
    cGUIMenu* group = Gui().AddGroup(20);
    AddProbe(group, "first");
    Gui().AddGroup(21);
    Gui().RemoveGroup(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = group->GetComponentCount();
        iGUIComponent* made = c.make(Gui(), 20);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.isKind(made));
        EXPECT_EQ(group->GetComponentCount(), before + 1);
        EXPECT_EQ(group->GetComponentAt(before), made);
        EXPECT_EQ(made->GetGroup(), group);
        EXPECT_EQ(Gui().GetLastCreated(), made);

        // No group, or one marked for removal: nothing is made and lastCreated stays.
        EXPECT_EQ(c.make(Gui(), 99), nullptr);
        EXPECT_EQ(c.make(Gui(), 21), nullptr);
        EXPECT_EQ(Gui().GetLastCreated(), made);
    }
    // Deleting the group lets go of the last one made.
    Gui().DeleteGroupNow(20);
    EXPECT_EQ(Gui().GetLastCreated(), nullptr);
}
