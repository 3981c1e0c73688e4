#pragma once
#include "Engine/dev/core/iFrameworkCartridge.h"

// The opening cut-scene of a new game, in its least form: no video yet, so it ends as soon as
// it starts, the way a skip ends the real one (scene 40 marked as introduced, then the request
// for scene 40). The scene container travels to it like a scene (cartridge 107981).
class cIntroMovie : public iFrameworkCartridge {
public:
    static constexpr int kEndEvent = 107733; // the skip button's click, also the end of the video

    cIntroMovie() = default;
    ~cIntroMovie() override = default;
    void Init() override { m_ended = false; }
    void Start() override;
    void Stop() override {}
    void Update() override {}
    void Release() override {}
    void OnEvent(int eventId, void* data, int param) override;

    bool HasEnded() const { return m_ended; }

private:
    bool m_ended = false;
};
