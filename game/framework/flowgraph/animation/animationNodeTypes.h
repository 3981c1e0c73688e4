#pragma once

// Adds the animation node types to the flowgraph's factory.
void RegisterAnimationNodeTypes();
