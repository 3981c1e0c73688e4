#pragma once

// Something that needs one step per logic frame from whoever drives the frame (the GUI
// manager's update). The event queue is one: its step is what fires delayed events.
class iFrameUpdatable {
public:
    virtual ~iFrameUpdatable() = default;
    virtual void Update() = 0;
};
