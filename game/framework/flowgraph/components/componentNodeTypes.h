#pragma once

// Adds the scene-and-component node types to the flowgraph's factory.
void RegisterComponentNodeTypes();
