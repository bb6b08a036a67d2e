#pragma once
// A tutorial chapter: one file of the folder "tutorial", its title and
// description, the player's country, an optional saved game to start from,
// and its pages in file order. "tutorial_window", "exclusive" and
// "interactive" are the defaults of the pages read after them.
//
//   title = "TUT_CH1_TITLE"  desc = "TUT_CH1_DESC"  country = "KEL"
//   tutorial_window = "tutorial_page"  exclusive = "yes"
//   page = { text1 = "TUT_CH1_P1" }
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CKT7Idler;
class CTutorialPage;

class CTutorialChapter : public CPersistent {
public:
    CTutorialChapter();
    ~CTutorialChapter() override;
    CTutorialChapter(const CTutorialChapter&) = delete;
    CTutorialChapter& operator=(const CTutorialChapter&) = delete;

    void ReadToken(CReader& reader, int32_t keyId) override;

    // Page 0 becomes current and is shown (nothing for a chapter without
    // pages).
    void Start(CKT7Idler& screen);
    // Once a frame: true when the chapter has ended.
    bool Advance(CKT7Idler& screen);
    // Closes the current page's windows and closes every panel.
    void ClosePage(CKT7Idler& screen);

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDescription() const { return m_description; }
    bool IsExclusiveDefault() const { return m_exclusive; }
    bool IsInteractiveDefault() const { return m_interactive; }
    const std::string& GetWindowType() const { return m_windowType; }
    const std::string& GetSaveGame() const { return m_saveGame; }
    const CCountryTag& GetCountry() const { return m_country; }
    int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
    CTutorialPage* GetPage(int32_t index) const;
    int32_t GetCurrentPageIndex() const { return m_current; }
    void SetCurrentPageIndex(int32_t index) { m_current = index; }
    CTutorialPage* GetCurrentPage() const { return GetPage(m_current); }

private:
    std::string m_title;
    std::string m_description;
    bool m_exclusive = false;
    bool m_interactive = false;
    std::string m_windowType;
    std::string m_saveGame;
    CCountryTag m_country;
    std::deque<std::unique_ptr<CTutorialPage>> m_pages;
    int32_t m_current = -1;
};
