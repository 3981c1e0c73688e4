#pragma once
#include "game/framework/actions/IAction.h"
#include "game/state/cEvalConditionList.h"

#include <memory>
#include <string>

class cDVideo;

namespace Actions {

// "dialog": plays an NPC dialogue with its voice when its conditions hold; lasts as long as
// the voice.
class CDialog : public IAction {
public:
    CDialog();
    // Unloads the voice it loaded itself; releases its talking video.
    ~CDialog() override;
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    bool OnEvent(int eventId, void* data, int param) override;
    void Cancel() override;

    float GetTime() const { return m_time; }
    int GetDialogId() const { return m_dialogId; }
    // The talking video; null without "video".
    const cDVideo* GetVideo() const { return m_video.get(); }
    // The video's name: the "video" text without its extension.
    const std::wstring& GetVideoName() const { return m_name; }

private:
    cEvalConditionList m_conditions;
    float m_time = 0.0f;
    int m_sceneGuid = 0;
    int m_dialogId = 0;
    int m_audioId = -1;
    bool m_loadedAudio = false;
    std::unique_ptr<cDVideo> m_video;
    std::wstring m_name;
    bool m_ui = false;
};

} // namespace Actions
