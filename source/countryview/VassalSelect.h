#pragma once
// Releasing a vassal from the overview: a row per country the player may
// release (its name, its shield as the button, the provinces it would get)
// and the confirmation that posts the release. The release counts only the
// country's cores the player both owns and controls.
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "gui/TooltipData.h"
#include "ingame/KT7Dialog.h"
#include "rules/CountryTag.h"

class CKT7Idler;
class COverviewView;

// The cores of the country that the player owns and controls, in the
// country's core order.
std::vector<int32_t> GetReleasedProvinces(const CCountryTag& country, const CCountryTag& player);

class CVassalEntry : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "domesticpanel_vassal_selection_entry";
    CVassalEntry(CKT7Idler& screen, const CCountryTag& country, COverviewView& tab);
    ~CVassalEntry() override;

    // "VASSALSELECT" with every province named.
    STooltipData GetTooltip() const;
    // Opens the confirmation and closes the selection.
    void OnClick();
    const CCountryTag& GetCountry() const { return m_releasableCountry; }
    const std::vector<int32_t>& GetReleasedProvinces() const { return m_releasedProvinces; }

private:
    CButtonObserverGlue<CVassalEntry> m_glue;
    CCountryTag m_releasableCountry;
    CKT7Idler& m_screen;
    std::vector<int32_t> m_releasedProvinces;
    COverviewView& m_tab;
};

// The confirmation: the released country's shield on both sides, how many
// provinces it gets. It ends by itself once that country exists.
class CVassalCreateionDialogDialogue : public CKT7Dialog {
public:
    CVassalCreateionDialogDialogue(CKT7Idler& screen, const CCountryTag& player, const CCountryTag& country);

    // Marks the release pending on the overview and posts it.
    void OnAgree() override;
    // While the country owns nothing.
    bool IsValid() const override;
    const CCountryTag& GetCountry() const { return m_country; }

private:
    CCountryTag m_player;
    CCountryTag m_country;
};
