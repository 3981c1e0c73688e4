#pragma once

struct lua_State;

// Registers the nineteen scene host functions as globals of the state, in this order:
// SHOW, HIDE, ACTIVATE, DEACTIVATE, SEND_EVENT, DEBUG, MOVE, ROTATE, ROTATE_CENTERED, SCALE,
// GET_ANGLE, GET_ALPHA, GET_SCENE_GUID, GET_SCENE_ID, SET_ON_MOUSEOVER_EVENT,
// SET_ON_MOUSE_LEFTCLICK_EVENT, SET_ON_MOUSE_LEFTCLICK_HOLD_EVENT, START_TRANSLATION, SYNC.
//
// A component is named by [group,] id; the group defaults to the current scene's. A call with
// a number of arguments the function does not take, or with a non-number where a number is
// due, does nothing (and returns nothing).
void RegisterLuaHostFunctions(lua_State* L);
