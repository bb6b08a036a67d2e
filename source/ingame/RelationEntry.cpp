/*
 * Keeps relation records in sorted order and shows one country's relation to another as a list
 * row. InsertSorted places each record as it arrives, with Compare judging by value or by country
 * name, so the order holds only if each insertion uses the same sort. The row reads the relation
 * once, when built, for its number and colour, while its tooltip asks the country database again
 * at each call.
 */
#include "ingame/RelationEntry.h"

#include <cmath>
#include <cstring>

#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Relation.h"
#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "ingame/KT7Idler.h"
#include "rules/RulesObjects.h"

namespace {

// An unknown country gives an empty name, which NameLess puts before any other.
std::string CountryName(const CCountryTag& tag) {
    const CCountry* country = GetCountry(tag);
    return country ? country->GetName() : std::string();
}

// Byte by byte as unsigned characters: true when a < b.
bool NameLess(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    // When one name is the start of the other, the shorter comes first.
    return order != 0 ? order < 0 : a.size() < b.size();
}

}  // namespace

// True means the added record belongs before the listed one, so the walk in InsertSorted goes on
// towards the front.
bool CRelationList::Compare(const SRelationRecord& listed, const SRelationRecord& added, const SRelationSort& sort) {
    if (!sort.byName) return sort.descending ? added.value > listed.value : added.value < listed.value;
    const std::string a = CountryName(listed.tag), b = CountryName(added.tag);
    return sort.descending ? !NameLess(b, a) : NameLess(b, a);
}

// Walks from the back to the first record the new one does not go before, and inserts after it.
// With ascending values 10, 30, 50, a new 30 passes 50, stops at the old 30 and lands behind it.
void CRelationList::InsertSorted(const SRelationRecord& record, const SRelationSort& sort) {
    auto stop = m_records.end();
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        if (!Compare(*it, record, sort)) {
            stop = std::prev(it.base());
            break;
        }
    if (stop == m_records.end()) {
        m_records.push_front(record);
        return;
    }
    // After the first node of the stopping record's country.
    auto after = m_records.begin();
    while (after != m_records.end() && after->tag.GetIndex() != stop->tag.GetIndex()) ++after;
    // The search ends at the stopping record at the latest, so `after` is a real node and
    // std::next is valid.
    m_records.insert(std::next(after), record);
}

float GetRelationValue(const CCountryTag& owner, const CCountryTag& other) {
    const CCountry* country = GetCountry(owner);
    const CDiplomacyStatus* status = country && other.IsValid() ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status ? static_cast<float>(status->GetValue().GetRaw() / 1000.0) : 0.0f;
}

// The stored value is in thousandths and the fraction is cut towards zero: 1500 gives 1 and -1500
// gives -1.
int32_t GetRelationWhole(const CCountryTag& owner, const CCountryTag& other) {
    const CCountry* country = GetCountry(owner);
    const CDiplomacyStatus* status = country && other.IsValid() ? country->GetDiplomacyStatus(other.GetIndex()) : nullptr;
    return status ? status->GetValue().GetRaw() / 1000 : 0;
}

std::string FormatRelationChange(CFixedPoint monthly) {
    // Thousandths per month become units per year: a raw 250 gives 3.0. Zero takes the same marker
    // as a gain.
    const float change = static_cast<float>(monthly.GetRaw() / 1000.0 * 12);
    return LocaliseKeyAt("relationsort", __LINE__, "RELATION_CHANGE_VALUE") + " " +
           (change >= 0.0f ? "\xA7G" : "\xA7R") + FloatToStringFixed(change, 2) + "\xA7W";
}

CColor GetRelationColour(int32_t relation) {
    // Maps -200 to 200 onto 0 to 1: a relation of 100 gives c = 0.75 and the components 0.25,
    // 0.75, 0.25.
    const float c = static_cast<float>((relation + 200) / 400.0);
    return CColor(1.0f - c, c, std::fabs(0.5f - c), 1.0f);
}

CRelationEntry::CRelationEntry(CKT7Idler& screen, const CCountryTag& other, const CCountryTag& owner)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType), m_other(other), m_owner(owner) {
    const int32_t relation = GetRelationWhole(owner, other);
    m_colour = GetRelationColour(relation);
    CFixedWindow* window = GetWindow();
    if (!window) return;
    if (CInstantTextBox* name = window->GetInstantTextBox("name")) {
        name->SetText("@" + other.GetText() + CountryName(other));
        name->Show();
    }
    if (CInstantTextBox* value = window->GetInstantTextBox("value")) {
        value->SetTextColour(m_colour);
        value->SetText(IntToString(relation));
        value->Show();
    }
}

bool CRelationEntry::OwnsWidget(const CGuiObject* widget) const {
    CFixedWindow* window = GetWindow();
    if (!window || !widget) return false;
    const CGuiObject* name = window->GetInstantTextBox("name");
    const CGuiObject* value = window->GetInstantTextBox("value");
    return (name && widget == name) || (value && widget == value);
}

STooltipData& CRelationEntry::GetTooltip(STooltipData& tooltip) const {
    const CCountry* owner = GetCountry(m_owner);
    if (!owner) return tooltip;
    tooltip.header = FormatRelationChange(owner->GetMonthlyRelationChange(m_other));
    tooltip.text = owner->GetRelationChangeText(m_other);
    return tooltip;
}
