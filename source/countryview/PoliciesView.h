#pragma once
// The country panel's policies tab: the domestic policy sliders with their
// arrows and the government's limit markers, the twelve national idea slots
// (as many enabled as the government technology opens) with the selection of
// every idea by group, and the form of government on a button that lists
// the governments the country may change to. The arrows post the sliders'
// positions; ideas and governments go through the dialogs of IdeaChoice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "countryview/CountryTab.h"
#include "gui/Observers.h"

class CButton;
class CCountry;
class CFixedWindow;
class CGovernment;
class CScrollbar;
class CSelectNewFoG;
class CSelectNewIdea;

class CPoliciesView : public CCountryTab {
public:
    static constexpr int32_t kIdeaSlotCount = 12;

    explicit CPoliciesView(CInGameIdler& owner);
    ~CPoliciesView() override;

    void Show() override;
    void Hide() override;
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "POLICIES"; }

    // The handlers: a slot button, either selection's "back_button", either
    // arrow of a slider, "FOG_button".
    void OnIdeaSlotClicked(CButton& slot);
    void OnBack();
    void OnSliderArrow();
    void OnGovernmentButton();

    const std::vector<CButton*>& GetIdeaSlotButtons() const { return m_ideaSlotButtons; }
    const std::vector<CFixedWindow*>& GetSliderWindows() const { return m_sliderWindows; }
    CScrollbar* GetSlider(size_t index) const;
    CFixedWindow* GetIdeaSelectWindow() const { return m_ideaSelectWindow; }
    CFixedWindow* GetGovernmentSelectWindow() const { return m_governmentSelectWindow; }
    int32_t GetSelectedSlot() const { return m_selectedSlot; }
    // Every idea's choice, group by group in the database's order.
    const std::vector<std::vector<std::unique_ptr<CSelectNewIdea>>>& GetIdeaChoices() const { return m_ideaChoices; }

private:
    const CCountry* Player() const;
    void BuildIdeaSlots(CFixedWindow& window);
    void BuildSliders(CFixedWindow& window);
    void BuildIdeaChoices();
    void PlaceMarkers();
    void RefreshSliders(const CCountry& player);
    // The texts of the hovered widget of slider index (-1: none of them).
    bool SliderTooltip(STooltipData& record, const CGuiObject& widget, const CCountry& player) const;
    bool IdeaSlotTooltip(STooltipData& record, size_t slot, const CCountry& player) const;
    bool GovernmentRowTooltip(STooltipData& record, const CGuiObject& widget) const;
    // The slider window holding the widget, -1 when none does.
    int32_t SliderOf(const CGuiObject& widget) const;

    CButtonObserverGlue<CPoliciesView> m_ideaSlotGlue;
    CButtonObserverGlue<CPoliciesView> m_backGlue;
    CButtonObserverGlue<CPoliciesView> m_sliderGlue;
    CButtonObserverGlue<CPoliciesView> m_governmentGlue;
    std::vector<CButton*> m_ideaSlotButtons;
    CFixedWindow* m_ideaSelectWindow = nullptr;
    CFixedWindow* m_governmentSelectWindow = nullptr;
    int32_t m_selectedSlot = -1;
    int32_t m_shownIdeaSlotCount = 0;
    std::vector<CFixedWindow*> m_sliderWindows;
    const CGovernment* m_shownGovernment = nullptr;
    std::vector<std::vector<std::unique_ptr<CSelectNewIdea>>> m_ideaChoices;
};

// The first level of the "government_tech" table whose allowed idea count
// exceeds allowed (the table's level count when none does; 0 without the
// table).
int32_t NextIdeaSlotLevel(int32_t allowed);
