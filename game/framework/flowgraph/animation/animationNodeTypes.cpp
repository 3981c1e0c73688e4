/*
 * Ties the type names of animation nodes to the classes behind them. Each name is registered with
 * a small function that builds a new node of its class and passes ownership to the caller.
 */
#include "game/framework/flowgraph/animation/animationNodeTypes.h"

#include "game/framework/flowgraph/CreateNode.h"
#include "game/framework/flowgraph/animation/CMove.h"
#include "game/framework/flowgraph/animation/CMoveTo.h"
#include "game/framework/flowgraph/animation/CRotate.h"
#include "game/framework/flowgraph/animation/CRotateTo.h"
#include "game/framework/flowgraph/animation/FadeIn.h"
#include "game/framework/flowgraph/animation/FadeInOut.h"
#include "game/framework/flowgraph/animation/FadeOut.h"
#include "game/framework/flowgraph/animation/FadeOutIn.h"
#include "game/framework/flowgraph/animation/Glow.h"
#include "game/framework/flowgraph/animation/ParticleEmitter.h"
#include "game/framework/flowgraph/animation/Scale.h"

namespace {

// A constructor has no address to register, so each class gets an instantiation of this function;
// they all share one signature.
template <class T>
std::unique_ptr<INode> Make()
{
    return std::make_unique<T>();
}

} // namespace

void RegisterAnimationNodeTypes()
{
    using namespace Main::Animation;
    RegisterNodeType("MoveTo", &Make<CMoveTo>);
    RegisterNodeType("Move", &Make<CMove>);
    RegisterNodeType("Rotate", &Make<CRotate>);
    RegisterNodeType("RotateTo", &Make<CRotateTo>);
    RegisterNodeType("Scale", &Make<Scale>);
    RegisterNodeType("FadeIn", &Make<FadeIn>);
    RegisterNodeType("FadeOut", &Make<FadeOut>);
    RegisterNodeType("FadeInOut", &Make<FadeInOut>);
    RegisterNodeType("FadeOutIn", &Make<FadeOutIn>);
    RegisterNodeType("Glow", &Make<Glow>);
    // The text is the registered name and need not match the class: "ParticleGenerator" builds a
    // ParticleEmitter.
    RegisterNodeType("ParticleGenerator", &Make<ParticleEmitter>);
}
