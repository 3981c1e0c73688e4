#pragma once
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"

#include <memory>
#include <vector>

namespace Main::Data {

// A fixed-size list of values loaded from the file. Other nodes reach it through its
// "tableRef" value, the table's node handle.
class CTable : public INode {
public:
    CTable();
    void Load(const tinyxml2::XMLElement* element) override;
    // Fires "Sync".
    void Activate() override;
    // "tableRef" and "count"; none for other names.
    Value* GetValue(std::string_view name) override;

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // The table's own entry (may be null); null out of range.
    Value* GetEntry(int index) const;
    // Replaces the entry in range (its kind follows the new value); the size never changes.
    void SetEntry(int index, std::unique_ptr<Value> value);

    // The table behind the asker's "tableRef" value; null when that is not a table's handle.
    // With report set, a missing table writes "Wrong table reference in flowgraph!".
    static CTable* Resolve(INode& asker, bool report);

private:
    std::vector<std::unique_ptr<Value>> m_entries;
    CNumberValue m_count;
    CNumberValue m_ref;
    IAnchor* m_sync = nullptr;
};

} // namespace Main::Data
