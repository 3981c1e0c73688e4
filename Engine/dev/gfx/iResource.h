#pragma once

// Anything that holds device memory. Created only through resourceManager's factories and
// deleted only by resourceManager, which tells every resource about device loss and reset
// and about pause and resume.
class iResource {
public:
    virtual ~iResource() = default;
    // The device is lost: free what does not survive a reset.
    virtual void OnLostDevice() = 0;
    // Free the device objects; the wrapper stays usable for a later load or create.
    virtual void Release() = 0;
    // The device was reset: make again what OnLostDevice freed.
    virtual void OnResetDevice() = 0;
    virtual int OnPause() { return 0; }
    virtual int OnResume() { return 0; }
};
