/*
 * Makes flowgraph nodes from type names through one table of names and maker functions. CreateNode
 * searches the table from the top and calls the maker of the matching row, while RegisterNodeType
 * swaps the maker in a row or adds a new row. Both work on the same static table, so a
 * registration affects only nodes created after it.
 */
#include "game/framework/flowgraph/CreateNode.h"

#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/common/CDelay.h"
#include "game/framework/flowgraph/common/CEnd.h"
#include "game/framework/flowgraph/common/CFor.h"
#include "game/framework/flowgraph/common/CPrint.h"
#include "game/framework/flowgraph/common/CStart.h"
#include "game/framework/flowgraph/common/CStop.h"
#include "game/framework/flowgraph/common/Group.h"
#include "game/framework/flowgraph/data/CForEach.h"
#include "game/framework/flowgraph/data/CGetIndexOf.h"
#include "game/framework/flowgraph/data/CGetTableWithIndex.h"
#include "game/framework/flowgraph/data/CSetTableWithIndex.h"
#include "game/framework/flowgraph/data/CTable.h"
#include "game/framework/flowgraph/data/IData.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/logic/CIsValid.h"
#include "game/framework/flowgraph/logic/ICompare.h"
#include "game/framework/flowgraph/math/IOp.h"

#include <string>
#include <vector>

namespace {

struct NodeType {
    std::string name;
    NodeMaker maker;
};

// Gives each node class a plain function of the NodeMaker signature, so that a table row can hold
// its address.
template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

std::vector<NodeType>& NodeTypes()
{
    // Built on the first call, so a registration made during static initialisation already finds
    // the built-in rows. It is returned by reference because RegisterNodeType changes it.
    static std::vector<NodeType> types = {
        { "Start", &Make<Main::Common::CStart> },
        { "End", &Make<Main::Common::CEnd> },
        { "Group", &Make<Main::Common::Group> },
        { "Stop", &Make<Main::Common::CStop> },
        { "Print", &Make<Main::Common::CPrint> },
        { "For", &Make<Main::Common::CFor> },
        { "Delay", &Make<Main::Common::CDelay> },
        { "Text", &Make<Main::Data::CText> },
        { "Number", &Make<Main::Data::CNumber> },
        { "Float", &Make<Main::Data::CFloat> },
        { "Logic", &Make<Main::Data::CLogic> },
        { "Table", &Make<Main::Data::CTable> },
        { "GetIndexOf", &Make<Main::Data::CGetIndexOf> },
        { "GetValueWithIndex", &Make<Main::Data::CGetTableWithIndex> },
        { "SetValueWithIndex", &Make<Main::Data::CSetTableWithIndex> },
        { "ForEach", &Make<Main::Data::CForEach> },
        { "Add", &Make<Main::Math::CAdd> },
        { "Sub", &Make<Main::Math::CSub> },
        { "Mul", &Make<Main::Math::CMul> },
        { "Div", &Make<Main::Math::CDiv> },
        { "Floor", &Make<Main::Math::CFloor> },
        { "IsEqual", &Make<Main::Logic::CIsEqual> },
        { "IsGreater", &Make<Main::Logic::CIsGreater> },
        { "IsLess", &Make<Main::Logic::CIsLess> },
        { "IsValid", &Make<Main::Logic::CIsValid> },
    };
    return types;
}

} // namespace

std::unique_ptr<INode> CreateNode(std::string_view typeName)
{
    for (const NodeType& type : NodeTypes()) {
        if (FlowEqualsNoCase(type.name, typeName)) {
            // A null from the maker is handed on as it is; the plain INode below is only for names
            // without a row.
            std::unique_ptr<INode> node = type.maker();
            // Error lines and lookups by type name read it.
            if (node && node->GetTypeName().empty())
                node->SetTypeName(type.name);
            return node;
        }
    }
    // A type this build does not know (or not yet): it still relays signals and values.
    ReportErrorLine("CreateNode", __LINE__);
    // Here the name keeps the caller's spelling, since no row supplies another.
    return std::make_unique<INode>(std::string(typeName));
}

void RegisterNodeType(std::string_view typeName, NodeMaker maker)
{
    // A null maker is ignored, so it cannot be used to remove a type.
    if (!maker)
        return;
    for (NodeType& type : NodeTypes()) {
        if (FlowEqualsNoCase(type.name, typeName)) {
            // The row keeps its place and its first spelling; only the maker changes.
            type.maker = maker;
            return;
        }
    }
    // Growing the vector may move its rows, so a reference to one must not be kept across a
    // registration.
    NodeTypes().push_back({ std::string(typeName), maker });
}
