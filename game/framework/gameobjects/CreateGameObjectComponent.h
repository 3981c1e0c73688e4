#pragma once
#include <memory>

class iGameObjectComponent;

// A new component of the type named (without regard to case): "script", "vfx.swaying",
// "vfx.wave", "vfx.scroll", "vfx.hover", "vfx.glow". Null for any other type or none.
std::unique_ptr<iGameObjectComponent> CreateGameObjectComponent(const char* type);
