#pragma once

// Adds the HUD-and-inventory node types to the flowgraph's factory.
void RegisterHudNodeTypes();
