#pragma once
#include "Engine/dev/core/vectors.h"

#include <span>

class iGUIComponent;

// A swing's pivot: world units, or logical pixels where inPixels says so (PixelPivot).
struct sSwingPivot {
    float x, y;
    bool inPixels = false;
};

constexpr sSwingPivot PixelPivot(float x, float y)
{
    return {x, y, true};
}

// A component's transform rocking between two angles about a pivot for as long as the scene
// runs (its rotation timer may start part-way in, or run at a speed of its own).
struct sSwingRow {
    int view;
    int id;
    sSwingPivot pivot;
    float fromRadians, toRadians;
    int easing;
    float startSeconds = 0.0f; // > 0: where the rotation timer starts
    float timerSpeed = 0.0f;   // > 0: the rotation timer's own speed
};

// How long a swing lasts: longer than any visit.
constexpr float kSwingSeconds = 100000.0f;

Vec2 SwingPivotWorld(const sSwingPivot& pivot);

// Starts the row's swing on the component's transform (no component or transform: nothing).
void StartSwing(iGUIComponent* component, const sSwingRow& row);

// Starts every row; componentOf(view, id) finds each row's component (null: skipped).
template <class ComponentOf>
void StartSwings(std::span<const sSwingRow> rows, ComponentOf&& componentOf)
{
    for (const sSwingRow& row : rows)
        StartSwing(componentOf(row.view, row.id), row);
}
