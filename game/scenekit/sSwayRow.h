#pragma once
#include "Engine/dev/core/vectors.h"

#include <span>

class iGUIComponent;

// A component rocked about a pivot every frame: amplitude * sin(2 pi t / period + 2 pi phase).
struct sSwayRow {
    int view;
    int id;
    float pivotXPixels, pivotYPixels;
    float periodSeconds;
    float phaseTurns;
    float amplitudeDegrees;
};

// How the degrees become radians. The forms round differently, so each table keeps its own.
enum class eSwayAngle {
    kRadiansTimesSine,   // degToRad(amplitude) * sine
    kRadiansOfProduct,   // degToRad(amplitude * sine)
    kPiOver180TimesSine, // amplitude * pi / 180 * sine
};

// Pivots in logical pixels, or in the pixels of a 1280-wide scene picture (128 further right).
enum class eSwayPivot { kLogicalPixels, kScenePixels };

struct sSwayForm {
    eSwayAngle angle = eSwayAngle::kRadiansTimesSine;
    eSwayPivot pivot = eSwayPivot::kLogicalPixels;
};

// sin(2 pi t / period + 2 pi phase).
float SwaySine(float t, float periodSeconds, float phaseTurns);
float SwayRadians(const sSwayRow& row, float t, eSwayAngle angle = eSwayAngle::kRadiansTimesSine);
Vec2 SwayPivotWorld(const sSwayRow& row, eSwayPivot pivot = eSwayPivot::kLogicalPixels);

// Turns the component (null: nothing) to the row's angle at time t about the row's pivot.
void SwayComponent(iGUIComponent* component, const sSwayRow& row, float t, sSwayForm form = {});

// The table at time t; components[i] belongs to rows[i] (null ones are skipped).
void SwayComponents(std::span<const sSwayRow> rows, std::span<iGUIComponent* const> components, float t,
                    sSwayForm form = {});

// The table at time t; componentOf(view, id) finds each row's component (null: skipped).
template <class ComponentOf>
void SwayComponents(std::span<const sSwayRow> rows, float t, ComponentOf&& componentOf, sSwayForm form = {})
{
    for (const sSwayRow& row : rows)
        SwayComponent(componentOf(row.view, row.id), row, t, form);
}
