#pragma once

// Adds the effect node types to the flowgraph's factory.
void RegisterEffectNodeTypes();
