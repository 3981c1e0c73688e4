// How the queue, the cartridges and the per-frame list work together in one logic update.
#include "EventTestSupport.h"

#include "Engine/dev/core/iFrameworkCartridge.h"

#include <functional>

namespace {

using Strings = std::vector<std::string>;

// Test cartridge whose behaviour is set per test through two hooks. An empty hook is skipped,
// because calling an empty std::function throws.
class FlowCartridge : public iFrameworkCartridge {
public:
    void Init() override {}
    void Start() override {}
    void Stop() override {}
    void Release() override {}
    void Update() override
    {
        if (onUpdate)
            onUpdate();
    }
    void OnEvent(int eventId, void* data, int param) override
    {
        if (onEvent)
            onEvent(eventId, data, param);
    }
    std::function<void()> onUpdate;
    std::function<void(int, void*, int)> onEvent;
};

class EventFlowTest : public EventFixture {
protected:
    void SetUp() override
    {
        EventFixture::SetUp();
        // The base SetUp has to run first: its Clean() shuts the cartridge manager down, which
        // would take out a cartridge registered earlier.
        Queue().AddListener(&BroadcastToCartridges);
        Manager().Register(&cart, 110015);
        Manager().Start(110015);
        cart.onEvent = [this](int id, void*, int) {
            // Logs the event with the logic update it arrived in: "602@2" is event 602 in the
            // second update since Clean().
            if (id >= 600 && id < 700)
                See(std::to_string(id) + "@" + std::to_string(m_frame));
        };
    }
    FlowCartridge cart;
};

TEST_F(EventFlowTest, FramePostFromACartridgeUpdateFiresLaterInThatSameLogicUpdate)
{
    int updates = 0;
    cart.onUpdate = [&] {
        if (++updates == 1) {
            // Cartridges update before the list that steps the queue, so a count of 1 is used up
            // later in this same logic update, while a count of 2 needs one more.
            Queue().PostAfterFrames(600, nullptr, -1, 1);
            Queue().PostDeferred(601);
            Queue().PostAfterFrames(602, nullptr, -1, 2);
        }
    };
    Frame();
    Frame();
    EXPECT_EQ(Seen(), (Strings{"600@1", "601@1", "602@2"}));
}

TEST_F(EventFlowTest, FramePostFromADelayedHandlerFiresOneUpdateLater)
{
    // Replaces the hook from SetUp, so the logging is repeated here.
    cart.onEvent = [this](int id, void*, int) {
        if (id >= 600 && id < 700)
            See(std::to_string(id) + "@" + std::to_string(m_frame));
        // The queue is already in the middle of its update here, so 611 is first counted in the
        // next one and arrives at 2, not at 1.
        if (id == 610)
            Queue().PostAfterFrames(611, nullptr, -1, 1);
    };
    Queue().PostAfterFrames(610, nullptr, -1, 1);
    Frame();
    Frame();
    EXPECT_EQ(Seen(), (Strings{"610@1", "611@2"}));
}

// A scene-like reader of a payload event: a typed character whose code is 30000 arrives as
// (30000, null, EVT_KEY_CHAR) and must not be taken for a drag descriptor.
struct DragDescriptor {
    int objectId;
};

TEST_F(EventFlowTest, TypedCharacterWithAPayloadIdReachesNoPayloadReader)
{
    int payloadReads = 0;
    int keyHandled = 0;
    cart.onEvent = [&](int id, void* data, int param) {
        if (id == EVT_DRAG_BEGIN) {
            if (auto* drag = EventPayload<DragDescriptor>(data, param)) {
                ++payloadReads;
                EXPECT_EQ(drag->objectId, 12);
            }
        }
        // A handler of raw keys still sees them (Esc as character and as key release).
        if (id == 27 && IsKeyboardEvent(param))
            ++keyHandled;
    };

    // 99 differs from the 12 expected above, so a stray descriptor that was read would fail both
    // the id check and the count.
    DragDescriptor stray{99};
    Queue().Post(EVT_DRAG_BEGIN, nullptr, EVT_KEY_CHAR);
    Queue().Post(EVT_DRAG_BEGIN, &stray, EVT_KEY_CHAR);
    Queue().Post(EVT_DRAG_BEGIN, &stray, EVT_KEY_UP);
    Queue().Post(27, nullptr, EVT_KEY_CHAR);
    Queue().Post(27, nullptr, EVT_KEY_UP);
    EXPECT_EQ(payloadReads, 0);
    EXPECT_EQ(keyHandled, 2);

    DragDescriptor real{12};
    // Of these two posts only the first yields a payload: the parameter must not mark a keyboard
    // event and the data must not be null.
    Queue().Post(EVT_DRAG_BEGIN, &real, -1);
    Queue().Post(EVT_DRAG_BEGIN, nullptr, -1);
    EXPECT_EQ(payloadReads, 1);
}

TEST(EventPayload, ReturnsDataOnlyForNonKeyboardEvents)
{
    int value = 0;
    struct Case {
        void* data;
        int param;
        bool readable;
    };
    const Case cases[] = {
        {&value, -1, true},
        {&value, 0, true},
        {&value, 107417, true},
        {&value, EVT_KEY_CHAR, false},
        {&value, EVT_KEY_UP, false},
        {nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(EventPayload<int>(c.data, c.param) != nullptr, c.readable);
    }
}

// --- The per-frame list ---------------------------------------------------------------------

struct Stepper : iFrameUpdatable {
    explicit Stepper(std::string n)
        : name(std::move(n))
    {
    }
    void Update() override
    {
        See(name);
        if (onUpdate)
            onUpdate();
    }
    std::string name;
    std::function<void()> onUpdate;
};

TEST(FrameUpdateList, StepsThoseListedAtTheStartSkippingRemovedOnes)
{
    // There is no fixture here to empty the shared log.
    Seen().clear();
    auto& list = cFrameUpdateList::Instance();
    Stepper a("a");
    Stepper b("b");
    Stepper c("c");
    Stepper late("late");
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // Adding a listed object again has no effect: a steps once in each pass.
    list.Add(&a);
    // Runs during the first pass. b is removed before its turn and is skipped, while late joins
    // too late for this pass and first steps in the second.
    a.onUpdate = [&] {
        list.Remove(&b);
        list.Add(&late);
    };
    list.UpdateAll();
    a.onUpdate = nullptr;
    list.UpdateAll();
    // The list outlives these local objects, so each one still listed must leave before the test
    // returns. b has already gone through a's hook.
    list.Remove(&a);
    list.Remove(&c);
    list.Remove(&late);

    EXPECT_EQ(Seen(), (Strings{"a", "c", "a", "c", "late"}));
}

} // namespace
