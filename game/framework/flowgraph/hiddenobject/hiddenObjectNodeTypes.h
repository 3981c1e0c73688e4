#pragma once

// Adds the hidden-object node types to the flowgraph's factory.
void RegisterHiddenObjectNodeTypes();
