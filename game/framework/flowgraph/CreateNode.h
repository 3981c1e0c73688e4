#pragma once
#include <memory>
#include <string_view>

class INode;

using NodeMaker = std::unique_ptr<INode> (*)();

// A new node of the class registered for the type name (compared without regard to case).
// Any other name gives a plain INode bearing that name, which passes signals to all its
// outputs and relays value requests; such names are reported in the log.
std::unique_ptr<INode> CreateNode(std::string_view typeName);

// Node families built later add their type names here (a name already known is replaced).
void RegisterNodeType(std::string_view typeName, NodeMaker maker);
