/*
 * Builds the rows of the peace window's term list and keeps them in step with the view's offer. A
 * row reads the offer once, while it is constructed, to set its name, cost and check mark. After
 * that the check box drives it: a check or uncheck reaches Toggle, which looks the term up in the
 * offer, adds or removes it, and has the view recolour its map. The offer is the only record of
 * the chosen terms, so a row can be deleted and built again without losing a choice.
 */
#include "diplomacyview/PeaceTermRows.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "core/Conversions.h"
#include "diplomacy/PeaceOffer.h"
#include "diplomacyview/PeaceView.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "map/Province.h"

namespace {

// Tags are matched by country index alone.
bool TermListHolds(const std::vector<CCountryTag>& list, const CCountryTag& tag) {
    return std::any_of(list.begin(), list.end(), [&tag](const CCountryTag& entry) { return entry.GetIndex() == tag.GetIndex(); });
}

// A province's price as a float in the stream's default format.
std::string DefaultFloat(int32_t value) {
    std::ostringstream out;
    // The classic locale keeps grouping marks and decimal commas out of the text whatever the
    // program's locale is; 12 comes out as "12". From seven digits on the stream's default
    // precision would switch to an exponent.
    out.imbue(std::locale::classic());
    out << static_cast<float>(value);
    return out.str();
}

// A country's term in or out of one of the offer's two lists of countries.
void ToggleCountryTerm(CPeaceOffer& offer, const std::vector<CCountryTag>& (CPeaceOffer::*list)() const,
                       void (CPeaceOffer::*add)(const CCountryTag&), void (CPeaceOffer::*remove)(const CCountryTag&),
                       const CCountryTag& country) {
    // The offer's list decides the direction, not the check mark, so a call flips the term
    // whatever the box shows.
    if (TermListHolds((offer.*list)(), country))
        (offer.*remove)(country);
    else
        (offer.*add)(country);
}

}  // namespace

// Checking and unchecking share one handler, because Toggle works out the direction from the
// offer. The observer is hooked up before the derived constructor calls Fill, so Fill must set the
// mark quietly.
CPeaceTermRow::CPeaceTermRow(CKT7Idler& screen, CPeaceView& view, const char* windowType)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, windowType), m_selectObserver(this), m_view(view) {
    m_selectObserver.SetOnChecked(&CPeaceTermRow::Toggle);
    m_selectObserver.SetOnUnchecked(&CPeaceTermRow::Toggle);
    if (CCheckBox* select = GetSelect()) select->AddObserver(&m_selectObserver);
}

// The observer is a member of the row, so it has to leave the check box before the row's memory
// goes.
CPeaceTermRow::~CPeaceTermRow() {
    if (CCheckBox* select = GetSelect()) select->RemoveObserver(&m_selectObserver);
}

CCheckBox* CPeaceTermRow::GetSelect() const { return GetWindow() ? GetWindow()->GetCheckBox("select") : nullptr; }

std::string CPeaceTermRow::GetCostText() const {
    const CInstantTextBox* box = GetWindow() ? GetWindow()->GetInstantTextBox(m_costWidget) : nullptr;
    return box ? box->GetText() : std::string();
}

void CPeaceTermRow::Fill(const std::string& name, const char* costWidget, const std::string& cost, bool inOffer) {
    // Only the pointer is kept, so the name must outlive the row; the callers pass string
    // literals. It is stored before the window check, and GetCostText later reads the same widget.
    m_costWidget = costWidget;
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CTextLabel* label = window->GetTextLabel("text")) label->SetText(name);
    if (CInstantTextBox* box = window->GetInstantTextBox(costWidget)) box->SetText(cost + "%");
    // The quiet setters keep the observer out of it. A notifying one would run Toggle and take a
    // term already in the offer straight out again.
    if (CCheckBox* select = GetSelect()) inOffer ? select->SetCheckedQuiet() : select->ClearQuiet();
}

// --- provinces to cede ---------------------------------------------------------------------------------------

CSecedeProvinceItem::CSecedeProvinceItem(CKT7Idler& screen, const CProvince& province, CPeaceView& view)
    : CPeaceTermRow(screen, view, "secede_province_entry"), m_province(province) {
    Fill(province.GetName(), "score", DefaultFloat(CPeaceOffer::GetProvinceCost(province)),
         view.GetOffer().HasProvince(province.GetId()));
}

void CSecedeProvinceItem::Toggle() {
    CPeaceOffer& offer = View().GetOffer();
    if (offer.HasProvince(m_province.GetId()))
        offer.RemoveProvince(m_province.GetId());
    else
        offer.AddProvince(m_province.GetId());
    View().RefreshMap();
    // Taking or dropping a province can lock or free other rows of the same owner, so the rule is
    // applied again over the whole list.
    View().ApplyCapitalRule();
}

void CSecedeProvinceItem::Disable() {
    if (CCheckBox* select = GetSelect()) select->Disable();
}

void CSecedeProvinceItem::Enable() {
    CCheckBox* select = GetSelect();
    if (!select) return;
    select->Enable();
    // Disabling dropped the mark, so it is restored from the offer, quietly, or Toggle would
    // remove the term.
    if (View().GetOffer().HasProvince(m_province.GetId())) select->SetCheckedQuiet();
}

// --- cores to renounce ---------------------------------------------------------------------------------------

CRenounceCoreItem::CRenounceCoreItem(CKT7Idler& screen, const CProvince& province, CPeaceView& view)
    : CPeaceTermRow(screen, view, "renounce_core_entry"), m_province(province) {
    const std::vector<int32_t>& cores = view.GetOffer().GetCores();
    // A core costs half the province's peace value in whole numbers, so a value of 5 shows as 2%.
    Fill(province.GetName(), "score", IntToString(province.GetPeaceValue() / 2),
         std::find(cores.begin(), cores.end(), province.GetId()) != cores.end());
}

void CRenounceCoreItem::Toggle() {
    CPeaceOffer& offer = View().GetOffer();
    const std::vector<int32_t>& cores = offer.GetCores();
    if (std::find(cores.begin(), cores.end(), m_province.GetId()) != cores.end())
        offer.RemoveCore(m_province.GetId());
    else
        offer.AddCore(m_province.GetId());
    View().RefreshMap();
}

// --- vassals to free -----------------------------------------------------------------------------------------

CCancelVassalItem::CCancelVassalItem(CKT7Idler& screen, const CCountryTag& country, CPeaceView& view)
    : CPeaceTermRow(screen, view, "cancel_vassal_entry"), m_country(country) {
    Fill(country.GetName(), "desc", IntToString(CPeaceOffer::GetVassalFreeCost(country)),
         TermListHolds(view.GetOffer().GetReleasedVassals(), country));
    // The shield's value is the country's index, which picks the flag shown.
    if (CButton* shield = GetWindow() ? GetWindow()->GetIcon("shield") : nullptr) shield->SetValue(country.GetIndex());
}

void CCancelVassalItem::Toggle() {
    ToggleCountryTerm(View().GetOffer(), &CPeaceOffer::GetReleasedVassals, &CPeaceOffer::AddReleasedVassal,
                      &CPeaceOffer::RemoveReleasedVassal, m_country);
    View().RefreshMap();
}

// --- countries to release ------------------------------------------------------------------------------------

CReleaseCountryItem::CReleaseCountryItem(CKT7Idler& screen, const CCountryTag& country, CPeaceView& view)
    : CPeaceTermRow(screen, view, "release_country_entry"), m_country(country) {
    const std::vector<CCountryTag>& losers = view.GetOffer().GetLosingSide();
    // The price depends on who releases the country, taken as the first of the losing side. That
    // side must therefore be set on the offer before the row is built; with no losers an invalid
    // default tag stands in.
    const int32_t cost = CPeaceOffer::GetReleaseCost(losers.empty() ? CCountryTag() : losers.front(), country);
    Fill(country.GetName(), "desc", IntToString(cost), TermListHolds(view.GetOffer().GetReleasedCountries(), country));
    if (CButton* shield = GetWindow() ? GetWindow()->GetIcon("shield") : nullptr) shield->SetValue(country.GetIndex());
}

void CReleaseCountryItem::Toggle() {
    ToggleCountryTerm(View().GetOffer(), &CPeaceOffer::GetReleasedCountries, &CPeaceOffer::AddReleasedCountry,
                      &CPeaceOffer::RemoveReleasedCountry, m_country);
    View().RefreshMap();
}
