#pragma once

// Makes CreateNode build the Lua nodes for "Script", "Call" and "Ref". Called once at start-up
// (before any graph loads); calling again changes nothing.
void RegisterScriptNodeTypes();
