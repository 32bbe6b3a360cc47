#pragma once

#include "framework/scene/Listeners.h"
#include "framework/scene/ScreenEntity.h"

#include <string>
#include <vector>

namespace QLMFramework
{

class CMyButtonEntity;
class CSprite;
class CTwigEntity;

// One page of the help book: a full-screen picture that fades in when shown and fades out when
// the next one replaces it.
class CPageHelpBookEntity : public CScreenEntity
{
public:
    explicit CPageHelpBookEntity(const std::string& spriteName);
    // The picture at the page's place, unscaled; nothing when the picture is missing.
    void Render() override;

    const CSprite* GetSprite() const { return m_pSprite; }

private:
    CSprite* m_pSprite; // the resource manager's; may be null
};

// How to play: six picture pages leafed through with NEXT and BACK, left with SKIP (CLOSE on the
// last page) or Enter. Opened over the in-game menu, which stays below until the book is deleted.
class CHelpBookScreen : public CScreenEntity, public CButtonListener
{
public:
    // Loads the pages' resource group, builds the buttons and the twigs, shows the first page,
    // pushes itself on the screen stack and fades in. The opener sets the layer.
    CHelpBookScreen();
    // Frees the resource group and only now leaves the screen stack, after the fade-out.
    ~CHelpBookScreen() override;

    // The title and the page counter; the page, buttons and twigs draw themselves.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonOver(const std::string& name) override;

    // The page shown, from 0.
    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    CPageHelpBookEntity* GetPageEntity() const { return m_pPageEntity; }
    CMyButtonEntity* GetCloseButton() const { return m_pClose; }
    CMyButtonEntity* GetNextButton() const { return m_pNext; }
    CMyButtonEntity* GetBackButton() const { return m_pBack; }
    const std::vector<CTwigEntity*>& GetTwigs() const { return m_Twigs; }

private:
    // The buttons that would leave the book's range are hidden and dead to the mouse, so neither
    // leafs past an end.
    void NextPage();
    void PreviousPage();
    void UpdateButtons();
    // The old page fades out by itself while the new one fades in.
    void ShowPage();

    // Children: they die with the book.
    CPageHelpBookEntity* m_pPageEntity = nullptr;
    std::vector<std::string> m_Pages;
    int m_nPage = 0;
    CMyButtonEntity* m_pClose = nullptr;
    CMyButtonEntity* m_pNext = nullptr;
    CMyButtonEntity* m_pBack = nullptr;
    std::vector<CTwigEntity*> m_Twigs;
};

} // namespace QLMFramework
