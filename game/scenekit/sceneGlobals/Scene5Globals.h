#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include <array>

// Run-long state of scene 5.

// The start points of the moving pieces, by record id of the module's piece table.
struct sScene5StartPoint {
    int id = 0;
    sScenePoint point;
};

inline std::array<sScene5StartPoint, 15>& cScene5StartPoints()
{
    static std::array<sScene5StartPoint, 15> value{{
        {3066, {786.0f, 324.0f}},
        {3067, {784.0f, 324.0f}},
        {3071, {176.0f, 361.0f}},
        {3072, {196.0f, 352.0f}},
        {3073, {198.0f, 351.0f}},
        {3074, {202.0f, 349.0f}},
        {3075, {193.0f, 347.0f}},
        {3076, {182.0f, 361.0f}},
        {3077, {194.0f, 352.0f}},
        {3078, {193.0f, 351.0f}},
        {3079, {189.0f, 349.0f}},
        {3080, {198.0f, 347.0f}},
        {3081, {311.0f, 315.0f}},
        {3082, {342.0f, 288.0f}},
        {3083, {247.0f, 270.0f}},
    }};
    return value;
}

inline tSceneMap& cScene5Map()
{
    static tSceneMap value;
    return value;
}
