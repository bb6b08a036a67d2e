/*
 * Reads one tutorial chapter and steps through its pages. ReadToken fills in the chapter's fields
 * and hands the defaults read so far to each new page. Start then shows page 0, and each call of
 * Advance polls the current page, closes it when it is done and shows the next. The progress is
 * kept in m_current, which begins at -1 and reaches the page count when the last page is over.
 */
#include "ingame/TutorialChapter.h"

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "ingame/KT7Idler.h"
#include "ingame/TutorialPage.h"

CTutorialChapter::CTutorialChapter() = default;

// Defined here, where CTutorialPage is a complete type: the header only declares it, and the
// unique_ptrs in m_pages need the full class to delete their pages.
CTutorialChapter::~CTutorialChapter() = default;

void CTutorialChapter::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TITLE: reader.ReadString(m_title); return;
        case KW_DESC: reader.ReadString(m_description); return;
        case KW_TUTORIAL_WINDOW: reader.ReadString(m_windowType); return;
        case KW_SAVE_GAME: reader.ReadString(m_saveGame); return;
        case KW_EXCLUSIVE:
        case KW_INTERACTIVE: {
            std::string value;
            reader.ReadString(value);
            (keyId == KW_EXCLUSIVE ? m_exclusive : m_interactive) = value == "yes";
            return;
        }
        case KW_COUNTRY: {
            std::string text;
            if (!reader.ReadString(text)) return;
            // A tag the country table does not hold is the empty tag.
            m_country = GetCountryDatabase()->FindTag(text);
            if (!m_country.IsValid()) m_country = CCountryTag();
            // The pages play the chapter's country wherever the key stands.
            for (const auto& page : m_pages) page->SetCountry(m_country);
            return;
        }
        case KW_PAGE: {
            auto page = std::make_unique<CTutorialPage>(m_windowType, m_exclusive, m_interactive, m_country);
            reader.ReadObject(*page);
            m_pages.push_back(std::move(page));
            return;
        }
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

CTutorialPage* CTutorialChapter::GetPage(int32_t index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

void CTutorialChapter::Start(CKT7Idler& screen) {
    m_current = 0;
    if (CTutorialPage* page = GetPage(0)) page->Show(screen);
}

bool CTutorialChapter::Advance(CKT7Idler& screen) {
    if (m_current < 0) return false;
    // Equality means the end, so a chapter without pages is over on the first call after Start (0
    // == 0) and later calls still give true. An index set beyond the count gives false.
    if (m_current >= GetPageCount()) return m_current == GetPageCount();
    CTutorialPage& page = *m_pages[static_cast<size_t>(m_current)];
    if (page.Poll(screen)) return false;
    page.CloseWindows(screen);
    ++m_current;
    if (CTutorialPage* next = GetPage(m_current)) {
        next->Show(screen);
        return false;
    }
    return true;
}

void CTutorialChapter::ClosePage(CKT7Idler& screen) {
    if (CTutorialPage* page = GetPage(m_current)) page->CloseWindows(screen);
    screen.ExecuteTextCommand("close_all", "", "", 0);
}
