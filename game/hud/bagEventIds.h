#pragma once

// The bag's own events: holding an object, the reward window and the flights into the bag.
// Engine-wide ones (EVT_BAG_SLOT_CLICK, EVT_HELD_ITEM_*, EVT_COLLECT_ITEM, ...) are in
// Engine/dev/core/eventIds.h, the HUD's shared ones in game/hud/hudEventIds.h.
constexpr int EVT_BAG_FLIGHT_START = 107015;         // fly the flight icon to the last inventory object's slot
constexpr int EVT_BAG_FLIGHT_LAND_RESERVED = 107016; // landed on the slot the object was lifted from
constexpr int EVT_BAG_FLIGHT_LAND_NEW = 107017;      // landed on a free slot
constexpr int EVT_BAG_SLOT_ROCK_1 = 107078;          // the rocking slot's steps: data = its tween
constexpr int EVT_BAG_SLOT_ROCK_2 = 107079;
constexpr int EVT_BAG_SLOT_ROCK_3 = 107080;
constexpr int EVT_HELD_ITEM_REFUSE = 107098;         // wobble with a "cannot use" remark
constexpr int EVT_HELD_WOBBLE_1 = 107099;            // the wobble's steps: data = the icon's tween
constexpr int EVT_HELD_WOBBLE_2 = 107100;
constexpr int EVT_HELD_WOBBLE_3 = 107101;
constexpr int EVT_HELD_WOBBLE_DONE = 107102;
constexpr int EVT_HELD_PICKUP_SOUND = 107392;        // the lift sound, the frame after the lift
constexpr int EVT_PICKUP_TO_BAG = 107455;            // data = the reward picture, whose id is the item's
constexpr int EVT_BAG_FLIGHT_DONE = 107456;          // every flight ends here
constexpr int EVT_HELD_ITEM_CONSUMED_END = 107466;   // the used object's swell and fade ended
constexpr int EVT_HELD_RETURN_FLIGHT = 107476;       // the held object flies back to its slot
constexpr int EVT_COUNTER_FLIGHT_START = 107566;     // fly onto the slot of the object whose amount rises
constexpr int EVT_COUNTER_FLIGHT_LAND = 107567;

// While an object is held, only components with this event tag take mouse input.
constexpr int kHeldItemInputTag = 107475;
