#pragma once

class cPanelSlide;
struct sHudState;

// The gears of the bottom bar turn as it slides and settle with a short turn once it stops.
class cGearTrain {
public:
    cGearTrain(sHudState& state, cPanelSlide& slide);
    // Once per frame, after the slide.
    void Update();

private:
    sHudState& m_state;
    cPanelSlide& m_slide;
    int m_gearState = 0; // 0 idle, 1 moving, 2 settling
};
