#pragma once
#include "Engine/dev/core/cTimer.h"

class cTextureGroup;

// The recipe book (group 103292): the open recipes as a stack of cards, the page shown in
// front at full size and the next three behind it to the right, each a quarter smaller and
// darker. The arrows turn the pages, at most one turn per 0.3 s. With no open recipe the bag
// button shows the bag-empty notice (103293) instead.
class cRecipeBook {
public:
    static constexpr int kGroup = 103292;
    static constexpr int kEmptyNotice = 103293;
    static constexpr int kBackdrop = 100;
    static constexpr int kCardCount = 16;
    static constexpr int kPrevious = 50;
    static constexpr int kNext = 51;
    static constexpr int kClose = 52;
    static constexpr int kTitle = 53;
    static constexpr int kOpenSound = 94;
    static constexpr int kPageSound = 50;
    static constexpr float kPageTurnPause = 0.3f;

    explicit cRecipeBook(cTextureGroup& recipeTextures) : m_recipeTextures(recipeTextures) {}

    // False for events that are not the book's.
    bool OnEvent(int eventId, void* data, int param);

    int GetPreviousPage() const { return m_previousRecipePage; }

private:
    void Open(int recipeIndex);
    void Draw();
    void Turn(int step);
    void BeginClose();
    void ShowEmptyNotice();

    cTextureGroup& m_recipeTextures;
    int m_previousRecipePage = 0;
    cTimer m_pageTurnTimer;
};
