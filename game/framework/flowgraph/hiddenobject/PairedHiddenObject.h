#pragma once
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/hiddenobject/HiddenObject.h"

namespace vuzu::HiddenObject {

// Clicks on the object's window and on its partner's window.
constexpr int EVT_HO_PAIR_FIRST_CLICK = 160100;
constexpr int EVT_HO_PAIR_SECOND_CLICK = 160101;

// An object found by clicking it and its partner ("pairedGuid") one after the other, in
// either order: the first click selects ("onSelect"), the matching second takes the object;
// any other click, or a release away from both windows, cancels ("onCancel").
class PairedHiddenObject : public HiddenObject {
public:
    PairedHiddenObject() = default;

    void Load(const tinyxml2::XMLElement* element) override;
    // An object found already (an earlier visit) hides its partner and the node goes.
    void Activate() override;
    // "selectedGuid", "firstGuid", "secondGuid"; nothing for other names.
    Value* GetValue(std::string_view name) override;
    bool OnEvent(int eventId, void* data, int param) override;

    int GetPartnerId() const { return m_partnerId; }
    iGUIComponent* GetPartnerWindow() const { return m_partner; }
    int GetSelectedId() const { return m_selected; }

private:
    void OnWindowClick(int ownId, int otherId);
    void Cancel();

    IAnchor* m_onSelect = nullptr;
    IAnchor* m_onCancel = nullptr;
    int m_partnerId = -1;
    iGUIComponent* m_partner = nullptr;
    int m_selected = -1;
    CNumberValue m_answer;
};

} // namespace vuzu::HiddenObject
