#pragma once
#include "Engine/dev/core/vectors.h"

#include <span>

class cEmitter;
class iGUIComponent;

// A polygon emitter as one row of a scene's table: the points it emits from (logical pixels,
// kept by the table), its picture, and (min, max) of life, start and end size, velocity x and
// y, fade in and out and each colour channel; bursts of `burst` every `interval` seconds; its
// alpha, and whether it starts at once.
struct sPolygonEmitterRow {
    int id;
    std::span<const Vec2> points;
    const wchar_t* texture;
    float life[2], start[2], end[2], vx[2], vy[2], fade[2], interval;
    int rate, burst;
    float red[2], green[2], blue[2];
    float alpha = 1.0f;
    bool started = false;
};

// Makes the row's emitter in the group (up to 1024 particles) with the row's alpha, started
// when the row says so; the emitter, or null when the group has no emitter of that id
// afterwards.
cEmitter* MakePolygonEmitter(int groupId, const sPolygonEmitterRow& row);

// Starts or stops the component when it is an emitter.
void SwitchEmitter(iGUIComponent* component, bool on);
