#pragma once
// The country panel's court tab: the ruler (titles, name, the day of the
// accession, three skills) and the three advisor seats. A click on a seat
// opens the seat's selection inside the tab: the advisor in it, with the
// dismissal, and the advisors the country may hire for it, the most
// skilled first (rows and dialogs: AdvisorDialogs.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "countryview/CountryTab.h"
#include "gui/Observers.h"

class CAdvisor;
class CButton;
class CCountry;
class CCourtView;
class CFixedWindow;
class CListboxWidget;

// One seat: its window, added to the tab's window as "0", "1" or "2".
class CCourtAdvisorSlot {
public:
    CCourtAdvisorSlot(CInGameIdler& screen, int32_t index, CCourtView& view);
    ~CCourtAdvisorSlot();
    CCourtAdvisorSlot(const CCourtAdvisorSlot&) = delete;
    CCourtAdvisorSlot& operator=(const CCourtAdvisorSlot&) = delete;

    // Fills the seat from the advisor (the null advisor: an empty seat).
    void SetAdvisor(const CAdvisor& advisor);
    const CAdvisor& GetAdvisor() const { return *m_advisor; }
    // Null once the GUI let the window go.
    CFixedWindow* GetWindow() const;
    CButton* GetButton() const;
    void OnClick();

private:
    CButtonObserverGlue<CCourtAdvisorSlot> m_glue;
    CInGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    int32_t m_index;
    CCourtView& m_view;
    const CAdvisor* m_advisor;
};

class CCourtView : public CCountryTab {
public:
    static constexpr int32_t kSeats = 3;
    explicit CCourtView(CInGameIdler& owner);
    ~CCourtView() override;

    void Show() override;
    void Hide() override;
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "COURT"; }

    // Opens seat n's selection: its advisor and the candidates.
    void OpenSelection(int32_t n);
    // Places the seats and fills them from the country's advisors.
    void LayoutSlots();

    CCourtAdvisorSlot& GetSlot(int32_t i) const { return *m_slots[static_cast<size_t>(i)]; }
    CFixedWindow* GetSelectionWindow() const;
    CListboxWidget* GetCandidateList() const;
    int32_t GetSelectedSlot() const { return m_selectedSlot; }
    const CAdvisor* GetSelectedAdvisor() const { return m_selectedAdvisor; }
    // How often the candidates were listed, for tests.
    int32_t GetSelectionCount() const { return m_selections; }

private:
    void OnBack();
    void OnDismiss();
    const CCountry* GetPlayer() const;
    void FillAdvisor(CFixedWindow* window, const CAdvisor& advisor, const char* picture) const;

    std::vector<std::unique_ptr<CCourtAdvisorSlot>> m_slots;
    const CAdvisor* m_selectedAdvisor = nullptr;
    int32_t m_selectedSlot = -1;
    CButtonObserverGlue<CCourtView> m_backGlue;
    CButtonObserverGlue<CCourtView> m_dismissGlue;
    int32_t m_selections = 0;
};
