#pragma once
// The country panel's overview: who rules the player's country and how, its
// culture and religion, prestige, rank and reputation, the diplomatic
// situation as coloured lines, the relations with every known country
// (sortable by name or value), the temporary modifiers and the two title
// shields. It also opens the selection of countries the player may release
// as vassals.
#include <string>
#include <vector>

#include "countryview/CountryTab.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/RelationEntry.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCountry;
class CKT7Idler;
class CListboxWidget;
class CStaticModifier;

// A row of the temporary-modifier box: the modifier's icon, and in its
// tooltip the name, effects, description and (while it lasts) when it ends.
// Triggered modifiers have no end: their rows hold the "never set" date.
class CTempModEntry : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "overview_tempmod_entry";
    CTempModEntry(CKT7Idler& screen, const CStaticModifier& modifier, const CKT7Date& expiry);
    ~CTempModEntry() override;
    STooltipData GetTooltip() const;
    bool HasWidget(const CGuiObject* widget) const;
    const CStaticModifier& GetModifier() const { return m_modifier; }

private:
    void OnClick() {}
    CKT7Idler& m_screen;
    const CStaticModifier& m_modifier;
    CKT7Date m_expiry;
    CButtonObserverGlue<CTempModEntry> m_iconGlue;
};

class COverviewView : public CCountryTab {
public:
    explicit COverviewView(CInGameIdler& owner);
    ~COverviewView() override;

    void Show() override;
    // The vassal button and the three numbers.
    void Refresh() override;
    bool Tooltip(STooltipData& record, const CGuiObject& widget) const override;
    std::string Name() const override { return "OVERVIEW"; }

    // A release posted and not yet carried out: the vassal button stays
    // disabled until the country owns a province.
    void SetPendingVassal(const CCountryTag& country);
    const CCountryTag& GetPendingVassal() const { return m_pendingVassal; }
    bool IsRelationDescending() const { return m_relationDescending; }
    bool IsNationDescending() const { return m_nationDescending; }

    // The buttons' actions.
    void SortByNation();
    void SortByRelation();
    void OpenVassalSelection();
    void CloseVassalSelection() { Show(); }

    // The lines of a wrapped text, each coloured: a line without a colour
    // code gets the colour the lines before it left ("" at first); one
    // holding a yellow code leaves yellow, any other coded line white.
    static std::vector<std::string> ColourLines(const std::string& wrapped);

private:
    const CCountry* Player() const;
    void FillNumbers(const CCountry& country);
    void FillDiplomaticText(const CCountry& country);
    void FillRelations(const SRelationSort& sort);
    void FillTempModifiers(const CCountry& country);
    CListboxWidget* GetVassalList() const;

    CButtonObserverGlue<COverviewView> m_nationGlue;
    CButtonObserverGlue<COverviewView> m_relationGlue;
    CButtonObserverGlue<COverviewView> m_vassalGlue;
    CButtonObserverGlue<COverviewView> m_backGlue;
    bool m_relationDescending = true;
    bool m_nationDescending = false;
    CCountryTag m_pendingVassal;
    float m_shownPrestige = 0.0f;
    int32_t m_shownRank = 0;
    std::string m_shownReputation;
    std::vector<CTempModEntry*> m_triggeredModifiers;
    std::vector<CTempModEntry*> m_timedModifiers;
};
