#pragma once

struct lua_State;
class INode;
class IAnchor;

// The Lua binding owns its link to the flowgraph: this file is the only one of the binding
// that knows nodes, and the flowgraph's script nodes reach the binding through it and
// cLuaHost; the flowgraph core never includes the binding.

// Registers the nineteen scene host functions as globals of the state, in this order:
// SHOW, HIDE, ACTIVATE, DEACTIVATE, SEND_EVENT, DEBUG, MOVE, ROTATE, ROTATE_CENTERED, SCALE,
// GET_ANGLE, GET_ALPHA, GET_SCENE_GUID, GET_SCENE_ID, SET_ON_MOUSEOVER_EVENT,
// SET_ON_MOUSE_LEFTCLICK_EVENT, SET_ON_MOUSE_LEFTCLICK_HOLD_EVENT, START_TRANSLATION, SYNC.
//
// A component is named by [group,] id; the group defaults to the current scene's. A call with
// a number of arguments the function does not take, or with a non-number where a number is
// due, does nothing (and returns nothing); so does one with NaN or an infinite number, which
// also writes an error line, once per function in the state. SEND_EVENT and SYNC with a delay
// post through cLuaPostedEvents: the delay is cut to an hour, and a state keeps only so many
// waiting. DEBUG writes through cLuaDebugOutput: a long text is cut, and a frame's texts are
// bounded in bytes.
void RegisterLuaHostFunctions(lua_State* L);

// SYNC with a delay posts EVT_NODE_SYNC with the node as data and this parameter: the
// output port's 1-based index among the node's outputs. The Script node turns it back.
int SyncParamOfPort(const INode& node, const IAnchor* port);
IAnchor* PortOfSyncParam(const INode& node, int param);
