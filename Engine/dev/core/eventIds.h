#pragma once

// Event ids shared across the game's subsystems. Unless noted, data is null and the
// parameter is -1. Ids a single scene or screen keeps to itself are defined there.

// --- Scene objects, drag, dialogues, sound -------------------------------------------------
constexpr int EVT_OBJECT_EVENT_BASE = 16000;        // block upwards: a data-driven scene's object events to itself
constexpr int EVT_DRAG_BEGIN = 30000;               // cursor drag object: a drag starts (data = drag descriptor, copied)
constexpr int EVT_DRAG_END = 30001;                 // cursor drag object: drag ends, object returns
constexpr int EVT_DIALOG_STEP = 98000;              // dialogue voice entry fired: data = voice record, param 1 = untimed lines
constexpr int EVT_DIALOG_STEP_END = 98001;          // timed subtitle line due: data = voice record
constexpr int EVT_DIALOG_SOUND_STOPPED = 98002;     // hide a timed line / voice ended: data = voice record
constexpr int EVT_DIALOG_ENDED = 98003;             // dialogue ended: data = dialogue, param 1 = stopped early, -1 = by its end case
constexpr int EVT_DIALOG_EXCLUSIVE = 98004;         // exclusive dialogue started: data = dialogue; HUD lowers music, hides panels
constexpr int EVT_DIALOG_SKIP_UNLOCK = 98005;       // no-skip time over: HUD enables the dialogue skip (param 0)
constexpr int EVT_DIALOG_SKIP_LOCK = 98006;         // HUD disables the dialogue skip
constexpr int EVT_SCENE_SOUND_STOPPED = 104018;     // a scene-theme sound stopped or finished: param = sound id

// --- Engine, input, HUD, menus, cursor -----------------------------------------------------
constexpr int EVT_GAME_PAUSED = 107000;             // the game was paused (notification)
constexpr int EVT_GAME_RESUMED = 107001;            // the game resumed
constexpr int EVT_WINDOW_MOVE_BEGIN = 107002;       // window drag began: framework pauses
constexpr int EVT_WINDOW_MOVE_END = 107003;         // window drag ended: framework resumes
constexpr int EVT_INVENTORY_REFRESH = 107004;       // HUD rebuilds the visible bag slots
constexpr int EVT_BAG_SLOT_CLICK = 107011;          // click on a bag slot: the item becomes the held item
constexpr int EVT_SCENE_TRANSITION = 107021;        // capture the next rendered frame for the cross-fade
constexpr int EVT_CURSOR_SOUTH = 107022;            // cursor shape: south exit arrow
constexpr int EVT_CURSOR_NORTH = 107023;            // cursor shape: north exit arrow
constexpr int EVT_CURSOR_ZOOM_FLIP = 107024;        // cursor shape: zoom out
constexpr int EVT_CURSOR_GRAB = 107025;             // cursor shape: grabbing hand
constexpr int EVT_CURSOR_EAST = 107026;             // cursor shape: east exit arrow
constexpr int EVT_CURSOR_WEST = 107027;             // cursor shape: west exit arrow
constexpr int EVT_CURSOR_ZOOM = 107028;             // cursor shape: close-up available
constexpr int EVT_CURSOR_HAND = 107029;             // cursor shape: normal hand over interactive things
constexpr int EVT_CURSOR_GEARS = 107030;            // cursor shape: use / action
constexpr int EVT_BACK_AREA_CLICK = 107031;         // click on the HUD's invisible back hotlink
constexpr int EVT_SHOW_TEXT = 107035;               // HUD text window: data = wide text, param 0
constexpr int EVT_HO_LIST_SOURCE = 107040;          // HUD takes data (hidden-object manager) as its list source
constexpr int EVT_ITEM_RECEIVED = 107041;           // an item arrives: data = {item id, flags}
constexpr int EVT_BACK = 107045;                    // HUD close button clicked
constexpr int EVT_SKIP_ENABLE = 107051;             // puzzle mode on: data = puzzle record
constexpr int EVT_HUD_PANELS_CLOSE = 107055;        // HUD hides its panel groups
constexpr int EVT_HINT_BUTTON_CLICK = 107059;       // HUD hint button clicked (param 1500: recharge done, ignored)
constexpr int EVT_HUD_NORMAL_MODE = 107063;         // scene without a puzzle entered: HUD normal layout
constexpr int EVT_SHOW_SPARKLE = 107066;            // sparkle on a scene object: data = sparkle record
constexpr int EVT_PULSE_WINDOW = 107074;            // HUD pulses the window given as data
constexpr int EVT_MENU_GROUP_SHOW = 107081;         // main menu shows a GUI group: param = group id
constexpr int EVT_MENU_GROUP_HIDE = 107086;         // main menu fades out a GUI group: param = group id
constexpr int EVT_HELD_ITEM_CONSUMED = 107095;      // the held item is used up
constexpr int EVT_HELD_ITEM_CLEAR = 107108;         // drop the held item at once
constexpr int EVT_HELD_ITEM_RETURN = 107109;        // fly the held item back to the bag
constexpr int EVT_HUD_IGNORE_RECT_ADD = 107110;     // data = {left, top, right, bottom}: back-area clicks ignored there
constexpr int EVT_UI_SOUND_OPEN = 107111;           // main menu plays the open sound
constexpr int EVT_UI_SOUND_CLOSE = 107112;          // main menu plays the close / confirm sound
constexpr int EVT_CURSOR_RESET = 107113;            // cursor back to its idle sprite
constexpr int EVT_HO_OBJECT_DONE = 107149;          // found animation over: data = its tween
constexpr int EVT_OPEN_ZOOM = 107365;               // open a close-up: data = {group id, -1}
constexpr int EVT_ZOOM_CLOSE = 107368;              // close the open close-up or popup
constexpr int EVT_PUZZLE_SKIPPED = 107380;          // the player confirmed the skip: the puzzle solves itself
constexpr int EVT_SKIP_DISABLE = 107381;            // scene without a puzzle entered: skip unavailable
constexpr int EVT_CURSOR_CUSTOM_ON = 107393;        // use the game's own cursor
constexpr int EVT_CURSOR_SYSTEM_ON = 107394;        // use the system cursor
constexpr int EVT_RENDER_PLAIN = 107397;            // a frame was drawn without the off-screen correction target
constexpr int EVT_SKIP_CLICK = 107415;              // HUD skip button clicked
constexpr int EVT_MOUSE_LEFT_UP = 107416;           // left button released (once per frame)
constexpr int EVT_MOUSE_LEFT_DOWN = 107417;         // first frame of a left press
constexpr int EVT_KEY_CHAR = 107418;                // typed character: as param, the id is the UTF-16 unit; as id, a notification
constexpr int EVT_KEY_UP = 107419;                  // released key: as param, the id is the key code; as id, a notification
constexpr int EVT_MOUSE_RIGHT_UP = 107421;          // right button released (once per frame)
constexpr int EVT_MOUSE_RIGHT_DOWN = 107422;        // first frame of a right press
constexpr int EVT_MOUSE_LEFT_HELD = 107423;         // left button held (once per frame)
constexpr int EVT_MOUSE_RIGHT_HELD = 107424;        // right button held (once per frame)
constexpr int EVT_QUIT = 107428;                    // set the framework's quit flag
constexpr int EVT_OPEN_OPTIONS = 107437;            // open the options page
constexpr int EVT_CLOSE_OPTIONS = 107438;           // close the options page
constexpr int EVT_DISPLAY_MODE_CHANGE = 107439;     // switch full screen / window next frame
constexpr int EVT_SAVE_PROFILE = 107444;            // save the profile and settings
constexpr int EVT_PAUSE_TO_MAIN_MENU = 107445;      // in-game options: back to the main menu
constexpr int EVT_RETURN_TO_MAIN_MENU = 107447;     // leave the game for the main menu
constexpr int EVT_HUD_MENU_CLICK = 107453;          // HUD menu button clicked
constexpr int EVT_HELD_ITEM_SET = 107457;           // an item became the held item: data = the inventory object
constexpr int EVT_HELD_ITEM_DROPPED = 107459;       // the frame after a release with an item held: scenes test the drop
constexpr int EVT_USE_HELD_ITEM = 107460;           // a scene accepted the held item
constexpr int EVT_DISPLAY_MODE_CHANGED = 107465;    // the display mode was switched
constexpr int EVT_SPLASH_FINISHED = 107467;         // the splash sequence ended
constexpr int EVT_HINT_REQUEST = 107477;            // a hint is wanted from the active scene
constexpr int EVT_CURSOR_HIDE = 107479;             // hide the cursor sprite
constexpr int EVT_CURSOR_SHOW = 107480;             // show the cursor sprite again
constexpr int EVT_HO_FOUND_EFFECT = 107481;         // found effect: data = the object's window, param = object id
constexpr int EVT_TASK_BUBBLE = 107482;             // task bubble: data = TaskPopupParams
constexpr int EVT_HO_LIST_SHOW = 107485;            // hidden-object list panel: data = TaskPopupParams
constexpr int EVT_LOADING_PROGRESS = 107488;        // loading thread to the loading screen directly: param = steps done
constexpr int EVT_CURSOR_ALPHA = 107490;            // cursor fades to alpha param / 100
constexpr int EVT_CURSOR_OPAQUE = 107491;           // cursor fades to alpha 1
constexpr int EVT_MOUSE_WHEEL = 107492;             // wheel seen (once per frame, no distance)
constexpr int EVT_HO_HINT_OBJECT = 107494;          // hidden-object hint: data = the object to hint
constexpr int EVT_HO_HINT_RETRY = 107501;           // hidden-object hint chain step
constexpr int EVT_HO_OBJECT_CLICKED = 107510;       // hidden object clicked: data = its window, param = its id
constexpr int EVT_APP_DEACTIVATED = 107524;         // the application lost focus
constexpr int EVT_APP_ACTIVATED = 107525;           // the application got focus (no handler)
constexpr int EVT_MAIN_MENU_BUILT = 107542;         // the main menu's Init finished
constexpr int EVT_CURSOR_ALPHA_2 = 107545;          // as EVT_CURSOR_ALPHA
constexpr int EVT_STORE_SETTINGS = 107562;          // copy the live settings into the profile
constexpr int EVT_APPLY_SETTINGS = 107563;          // load the profile's settings into the live settings
constexpr int EVT_SHOW_POPUP = 107570;              // framed popup: data = popup record
constexpr int EVT_SET_BACK_TARGET_HO = 107572;      // as EVT_SET_BACK_TARGET, hidden-object button position
constexpr int EVT_SET_BACK_TARGET = 107573;         // HUD back target: param = the event "back" posts
constexpr int EVT_COLLECT_ITEM = 107576;            // pick up an item: data = its scene window, param = item id or -1
constexpr int EVT_CURSOR_FINGER = 107577;           // cursor shape: finger
constexpr int EVT_CURSOR_NORTHWEST = 107578;        // cursor shape: north-west exit arrow
constexpr int EVT_CURSOR_NORTHEAST = 107579;        // cursor shape: north-east exit arrow
constexpr int EVT_CURSOR_FINGER_CLOSED = 107582;    // cursor shape: closed finger
constexpr int EVT_HINT_SHOW_POS = 107586;           // hint marker: data = hint target
constexpr int EVT_HINT_SHOW_POS_KEEP = 107588;      // as EVT_HINT_SHOW_POS, objective not consumed
constexpr int EVT_FOOTSTEPS = 107591;               // footstep sound: param = surface 0..13
constexpr int EVT_OPEN_GUIDE = 107597;              // open the strategy guide
constexpr int EVT_HUD_IGNORE_RECTS_CLEAR = 107601;  // empty the HUD's ignore rectangles
constexpr int EVT_CURSOR_UPDATE = 107739;           // cursor runs its Update once more
constexpr int EVT_SCENES_UNLOADED = 107741;         // the scene container unloaded every scene
constexpr int EVT_HO_ROUND_READY = 107754;          // the round's hidden-object list is ready (param 0 or 1)
constexpr int EVT_RESET_BUTTON = 107755;            // HUD shows its reset button unless param is 0
constexpr int EVT_PUZZLE_MODE_OFF = 107756;         // location entered: HUD hides the puzzle buttons
constexpr int EVT_PUZZLE_RESET = 107757;            // HUD reset button clicked: the puzzle resets
constexpr int EVT_UI_SOUND_HOVER = 107763;          // HUD plays the hover sound
constexpr int EVT_RECIPE_PART_FOUND = 107884;       // recipe part found: data = wide image path
constexpr int EVT_BAG_WINDOW_CLOSE = 107888;        // HUD bag window closed
constexpr int EVT_OPEN_RECIPES = 107904;            // open the bag's recipe pages
constexpr int EVT_DIALOG_AVATAR = 107916;           // speaker picture or video: data = wide name, param = dialogue id
constexpr int EVT_SCENE_STATE_CHANGED = 107918;     // scene progress changed or entered: param = scene number
constexpr int EVT_HINT_NONE = 107919;               // nothing to hint in this scene: param = scene number
constexpr int EVT_HINT_ASK_SCENE = 107921;          // route a hint request to scene param
constexpr int EVT_HINT_NONE_REDIRECT = 107924;      // no objective matched: param = scene number
constexpr int EVT_CURSOR_TALK = 107929;             // cursor shape: talk
constexpr int EVT_GIVE_ITEM = 107933;               // add item param to the bag without a window
constexpr int EVT_CURSOR_TALK_2 = 107953;           // cursor shape: second talk kind
constexpr int EVT_CURSOR_TALK_3 = 107954;           // cursor shape: third talk kind
constexpr int EVT_OPEN_COLLECTIBLES = 107986;       // open the collectibles book
constexpr int EVT_CLOSE_COLLECTIBLES = 107987;      // close the collectibles book
constexpr int EVT_COLLECTIBLE_FOUND = 107996;       // collectible clicked: data = record

// --- Tutorial, map, story end, scene-local blocks -----------------------------------------
constexpr int EVT_MAP_REVEAL = 108016;              // HUD reveals the travel map
constexpr int EVT_MAP_BUTTON_UPDATE = 108017;       // HUD refreshes the map button
constexpr int EVT_TUTORIAL_SHOW = 108052;           // tutorial step panel: data = tutorial record
constexpr int EVT_TUTORIAL_CHECK = 108053;          // a scene checks whether its tutorial step is due
constexpr int EVT_TUTORIAL_SKIP = 108054;           // tutorial skip button clicked
constexpr int EVT_TUTORIAL_CLICK = 108060;          // click while the tutorial panel is shown
constexpr int EVT_TUTORIAL_CLOSED = 108070;         // the tutorial panel closed
constexpr int EVT_STORY_END_1 = 108082;             // main menu end state 1
constexpr int EVT_STORY_END_2 = 108083;             // main menu end state 2
constexpr int EVT_OBJECT_EVENT_BASE_2 = 109000;     // block 109001-109009: object events of scenes 55 and 65

// --- Travel families ------------------------------------------------------------------------
constexpr int EVT_GOTO_SCENE = 110060;              // + 2N: go to scene N (the scene table lists the others)
constexpr int EVT_SWITCH_SCENE = 110061;            // + 2N: scene container switches to scene N
constexpr int EVT_SCENE_ENTERED = 116404;           // + N: scene N was entered
constexpr int GotoSceneEvent(int scene) { return EVT_GOTO_SCENE + 2 * scene; }
constexpr int SwitchSceneEvent(int scene) { return EVT_SWITCH_SCENE + 2 * scene; }
constexpr int SceneEnteredEvent(int scene) { return EVT_SCENE_ENTERED + scene; }
// A scene's private events: 120000 + 1000 N + k.
constexpr int SceneEventBase(int scene) { return 120000 + 1000 * scene; }

// --- Collectibles, scene objects, flowgraph, callbacks --------------------------------------
constexpr int EVT_COLLECTIBLE_PIECE_1 = 172300;     // first collectible piece clicked
constexpr int EVT_COLLECTIBLE_PIECE_2 = 172301;     // second collectible piece clicked
constexpr int EVT_COLLECTIBLE_PIECE_3 = 172302;     // third collectible piece clicked
constexpr int EVT_REMOVE_SCENE_OBJECT = 174563;     // remove the scene object given as data
constexpr int EVT_EARTHQUAKE = 189736;              // screen shake: data = optional parameters
constexpr int EVT_NODE_SYNC = 192837;               // flowgraph script node timer: data = the node
constexpr int EVT_NODE_DELAY = 196754;              // flowgraph delay node timer: data = the node
constexpr int EVT_FG_SPRITE_PRESS = 200002;         // flowgraph sprite: press began
constexpr int EVT_FG_SPRITE_CLICK = 200003;         // flowgraph sprite: click
constexpr int EVT_FG_SPRITE_HOLD = 200004;          // flowgraph sprite: button held
constexpr int EVT_FG_SPRITE_LEAVE = 200005;         // flowgraph sprite: pointer left
constexpr int EVT_FG_SPRITE_ENTER = 200006;         // flowgraph sprite: pointer entered
constexpr int EVT_CALLBACK = 200100;                // callback: data = the CallbackTarget, param = its parameter
constexpr int EVT_FG_HOTLINK_PRESS = 210002;        // flowgraph hotlink: press began
constexpr int EVT_FG_HOTLINK_CLICK = 210003;        // flowgraph hotlink: click
constexpr int EVT_FG_HOTLINK_HOLD = 210004;         // flowgraph hotlink: button held
constexpr int EVT_FG_HOTLINK_LEAVE = 210005;        // flowgraph hotlink: pointer left
constexpr int EVT_FG_HOTLINK_ENTER = 210006;        // flowgraph hotlink: pointer entered
constexpr int EVT_FG_TAKE_CLICK = 219911;           // flowgraph take-object: pick-up window clicked

// The blocks of private events of the later scenes run into the shared numbers above; a scene
// clearing its block spares these.
constexpr bool IsSharedEventInSceneBlocks(int id)
{
    return (id >= EVT_COLLECTIBLE_PIECE_1 && id <= EVT_COLLECTIBLE_PIECE_3) || id == EVT_REMOVE_SCENE_OBJECT
        || id == EVT_EARTHQUAKE || id == EVT_NODE_SYNC || id == EVT_NODE_DELAY || id == EVT_CALLBACK
        || (id >= EVT_FG_SPRITE_PRESS && id <= EVT_FG_SPRITE_ENTER)
        || (id >= EVT_FG_HOTLINK_PRESS && id <= EVT_FG_HOTLINK_ENTER) || id == EVT_FG_TAKE_CLICK;
}

// --- Nodes, sequencers, scene-object video, game objects, actions ---------------------------
constexpr int EVT_NODE_DISPOSE = 1276336;           // flowgraph: delete the child node given as data
constexpr int EVT_SEQUENCE_STEP = 1530000;          // step sequencer timer: data = the player
constexpr int EVT_SOVIDEO_PLAY = 234881023;         // scene video object param: play (data = {first, last, loop} or whole clip)
constexpr int EVT_SOVIDEO_STOP = 234881024;         // scene video object param: stop
constexpr int EVT_SOVIDEO_PAUSE = 234881025;        // scene video object param: pause
constexpr int EVT_SOVIDEO_RESTART = 234881027;      // scene video object param: restart from frame 0, auto-restart
constexpr int EVT_SOVIDEO_QUERY = 234881029;        // scene video object param: answer with EVT_SOVIDEO_ANSWER
constexpr int EVT_SOVIDEO_ANSWER = 234881030;       // answer to EVT_SOVIDEO_QUERY: data = the object
constexpr int EVT_GO_MOUSE_DOWN = 251658239;        // game object: press over its sprite (Lua OnMouseDown)
constexpr int EVT_GO_MOUSE_UP = 251658240;          // game object: click (Lua OnMouseUp)
constexpr int EVT_GO_MOUSE_OVER = 251658241;        // game object: pointer over (Lua OnMouseOver)
constexpr int EVT_GO_MOUSE_HOLD = 251658242;        // game object: Lua OnMouseHold
constexpr int EVT_GO_MOUSE_ENTER = 251658243;       // game object: pointer entered (Lua OnMouseEnter)
constexpr int EVT_GO_MOUSE_EXIT = 251658244;        // game object: pointer left (Lua OnMouseExit)
constexpr int EVT_GO_ENABLE = 251658245;            // component enabled (sent directly; Lua OnEnable)
constexpr int EVT_GO_DISABLE = 251658246;           // component disabled (Lua OnDisable)
constexpr int EVT_GO_START = 251658247;             // game object started (sent directly; Lua OnStart)
constexpr int EVT_GO_END = 251658248;               // game object stopped (sent directly; Lua OnEnd)
constexpr int EVT_GO_UPDATE = 251658249;            // per-frame tick to components (sent directly)
constexpr int EVT_ACTION_FINISHED = 268435456;      // action list: data = the action that finished
constexpr int EVT_ACTION_STARTED = 268435457;       // action list: data = the action that started

// Reserved ranges.
constexpr int EVT_GO_RANGE_FIRST = 251658239;       // game-object component events ...
constexpr int EVT_GO_RANGE_LAST = 251658252;        // ... up to here
constexpr int EVT_ACTION_RANGE_FIRST = 268435455;   // action system events ...
constexpr int EVT_ACTION_RANGE_LAST = 268435481;    // ... up to here
