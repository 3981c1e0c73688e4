#pragma once
#include <string>

class cHudTextureSource;
class cTextureGroup;
struct cRecipe;

// The bag window (group 103291): a recipe picture the player has just gained flips in,
// is recorded in the profile, sways, gives its comment on click and flies into the bag button
// when the window is closed. The second part of a two-part recipe brings the other part in
// from the bag and the finished picture grows between them, with input locked for the 2 s of
// the assembly. Also the bag button's frame lists.
class cRecipeBagWindow {
public:
    static constexpr int kGroup = 103291;
    static constexpr int kBackdrop = 100;
    static constexpr int kPicture = 0;
    static constexpr int kOtherPart = 1;
    static constexpr int kFull = 2;
    static constexpr int kClose = 52;
    static constexpr int kBagButton = 1013;
    static constexpr int kFoundSound = 92;
    static constexpr int kCompletedSound = 78;
    static constexpr int kClosedSound = 93;

    cRecipeBagWindow(cTextureGroup& recipeTextures, cHudTextureSource& hudTextures)
        : m_recipeTextures(recipeTextures)
        , m_hudTextures(hudTextures)
    {
    }

    // False for events that are not the bag window's.
    bool OnEvent(int eventId, void* data, int param);

    // The path of the picture shown last ("nothing" before the first).
    const std::wstring& GetCurrentPartPicture() const { return m_currentPartPicture; }

private:
    void OnPartFound(const wchar_t* path);
    void Record(const wchar_t* path);
    void Open(const wchar_t* path);
    void Assemble();
    void FadeParts();
    void Settle();
    void Sway();
    void Comment();
    void BeginClose();
    void Fly();
    void Swallow();
    void Closed();
    void Hover(bool entering);
    void PlayBagFrames(const int* frames, int count, float seconds);
    const cRecipe* CurrentRecipe() const;
    void ShowPicture(int id, const std::wstring& path);

    cTextureGroup& m_recipeTextures;
    cHudTextureSource& m_hudTextures;
    std::wstring m_currentPartPicture = L"nothing";
    bool m_closing = false;
};
