#pragma once
#include <string_view>

// Type names, guids and port names of flowgraph files are compared without regard to case.
bool FlowEqualsNoCase(std::string_view a, std::string_view b);
