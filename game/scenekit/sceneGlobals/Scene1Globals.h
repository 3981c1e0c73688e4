/*
 * Keeps seven maps and six step tables, each a static inside an inline accessor, so all source
 * files that include it share one copy. The accessors return plain references, and what a caller
 * writes stays for later callers.
 */
#pragma once
#include "game/scenekit/sceneGlobals/sceneGlobalTypes.h"
#include <array>

// Run-long state and step tables of scene 1.

inline tSceneWideMap& cScene1Map1()
{
    // Reading a missing key with operator[] inserts three zeros; use find to tell an absent key
    // from a stored zero.
    static tSceneWideMap value;
    return value;
}

inline tSceneWideMap& cScene1Map2()
{
    static tSceneWideMap value;
    return value;
}

inline tSceneWideMap& cScene1Map3()
{
    static tSceneWideMap value;
    return value;
}

inline tSceneWideMap& cScene1Map4()
{
    static tSceneWideMap value;
    return value;
}

inline tSceneWideMap& cScene1Map5()
{
    static tSceneWideMap value;
    return value;
}

inline tSceneWideMap& cScene1Map6()
{
    static tSceneWideMap value;
    return value;
}

// Holds one int per key, unlike the six wide maps before it, so its entries cannot be handled by
// the same code.
inline tSceneMap& cScene1Map7()
{
    static tSceneMap value;
    return value;
}

inline std::array<sSceneStepRecord, 2>& cScene1StepTable1()
{
    // The initialiser runs once, on the first call. A caller that changes a row changes it for the
    // rest of the run.
    static std::array<sSceneStepRecord, 2> value{{
        {0, 0.0f, {2.2f, 0.0f, 0.0f}},
        {2, 0.8f, {2.0f, 1.0f, 1.5f}},
    }};
    return value;
}

inline std::array<sSceneStepRecord, 2>& cScene1StepTable2()
{
    static std::array<sSceneStepRecord, 2> value{{
        {2, 0.0f, {0.5f, -0.3f, 0.7f}},
        {3, 0.0f, {0.3f, -0.2f, 1.2f}},
    }};
    return value;
}

inline std::array<sSceneStepRecord, 2>& cScene1StepTable3()
{
    static std::array<sSceneStepRecord, 2> value{{
        {2, 0.0f, {0.3f, 0.3f, 0.3f}},
        {3, 0.0f, {0.3f, -0.1f, 0.7f}},
    }};
    return value;
}

inline std::array<sSceneStepRecord, 2>& cScene1StepTable4()
{
    static std::array<sSceneStepRecord, 2> value{{
        {2, 0.0f, {0.7f, 0.3f, 0.6f}},
        {3, 0.0f, {0.2f, 0.2f, 0.7f}},
    }};
    return value;
}

inline std::array<sSceneStepRecord, 2>& cScene1StepTable5()
{
    // The rows are not in order of their first number: 3 comes before 2, so a row's index cannot
    // be worked out from it.
    static std::array<sSceneStepRecord, 2> value{{
        {3, 0.0f, {1.5f, -1.0f, 0.9f}},
        {2, 0.2f, {0.9f, -0.3f, 1.0f}},
    }};
    return value;
}

inline std::array<sSceneStepRecord, 3>& cScene1StepTable6()
{
    // Has three rows where the other tables have two, so a loop shared between them must take its
    // bound from size().
    static std::array<sSceneStepRecord, 3> value{{
        {2, 0.0f, {1.0f, 0.0f, 0.0f}},
        {3, 0.0f, {1.0f, 0.0f, 0.0f}},
        {1, 1.6f, {2.0f, 0.0f, 0.0f}},
    }};
    return value;
}
