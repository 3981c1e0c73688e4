#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

namespace vuzu::Components {

// A window of the owner scene whose presses, clicks, holds and pointer moves become signals,
// and whose place, angle and state can be asked for. Sprite and Hotlink differ only in the
// event ids they give the window and in whether a running tween mutes the window.
class ClickableWindow : public INode {
public:
    // Event ids given to the window, in the order press, click, hold, leave, enter.
    struct EventIds {
        int press;
        int click;
        int hold;
        int leave;
        int enter;
    };

    ClickableWindow(std::string typeName, const EventIds& ids, bool mutedWhileTweening);

    void Load(const tinyxml2::XMLElement* element) override;
    void Activate() override;
    bool OnEvent(int eventId, void* data, int param) override;
    Value* GetValue(std::string_view name) override;

    iGUIComponent* GetComponent() const { return m_component; }

private:
    IAnchor* PortFor(int eventId) const;

    EventIds m_ids;
    bool m_mutedWhileTweening;
    int m_componentId = 0;
    iGUIComponent* m_component = nullptr;
    IAnchor* m_sync = nullptr;
    IAnchor* m_onClick = nullptr;
    IAnchor* m_onClickRelease = nullptr;
    IAnchor* m_onClickHold = nullptr;
    IAnchor* m_onLeft = nullptr;    // "onMouseOver_Enter": the files pair it with leaving
    IAnchor* m_onEntered = nullptr; // "onMouseOver_Leave": the files pair it with entering
    CNumberValue m_number;
    CFloatValue m_float;
    CLogicValue m_logic;
};

// The hover event (cursor shape) named by a text, compared without regard to case; -1 for a
// text that names no shape.
int CursorShapeEvent(std::string_view name);

} // namespace vuzu::Components
