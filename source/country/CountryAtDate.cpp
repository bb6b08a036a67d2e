// What the country was on a past date, as its history tells it: the tag it
// bore and its ruler's title. The end-of-game chronicle asks both for every
// reign it tells.
#include "country/Country.h"

#include "country/CountryHistory.h"
#include "country/Monarch.h"
#include "data/Keywords.h"
#include "rules/Government.h"

namespace {

// Each change of the history, undated ones and those of the dated blocks, in
// history order.
template <class TVisit>
void VisitCountryChanges(const CCountryHistory& history, TVisit&& visit) {
    for (const auto& entry : history.GetChildren()) {
        if (entry->IsChange()) {
            visit(*entry);
            continue;
        }
        for (const auto& change : entry->GetChildren())
            if (change->IsChange()) visit(*change);
    }
}

}  // namespace

CCountryTag CCountry::GetTagAtDate(const CKT7Date& date) const {
    const CCountryTagChange* found = nullptr;
    VisitCountryChanges(*m_history, [&](const CCountryHistoryEntry& change) {
        if (found || change.GetType() != KW_CHANGED_TAG_FROM || change.GetDate() < date) return;
        found = dynamic_cast<const CCountryTagChange*>(&change);
    });
    return found ? found->GetTag() : m_tag;
}

std::string CCountry::GetRulerTitle(const CKT7Date& date) const {
    const CGovernment* government = nullptr;
    const CReligion* religion = nullptr;
    const CCulture* culture = nullptr;
    const CMonarch* ruler = nullptr;
    VisitCountryChanges(*m_history, [&](const CCountryHistoryEntry& change) {
        if (date < change.GetDate()) return;
        switch (change.GetType()) {
            case KW_GOVERNMENT:
                if (const auto* c = dynamic_cast<const CGovernmentChange*>(&change)) government = c->GetGovernment();
                return;
            case KW_RELIGION:
                if (const auto* c = dynamic_cast<const CCountryReligionChange*>(&change)) religion = c->GetReligion();
                return;
            case KW_PRIMARY_CULTURE:
                if (const auto* c = dynamic_cast<const CCountryPrimaryCultureChange*>(&change)) culture = c->GetCulture();
                return;
            case KW_MONARCH:
                if (const auto* c = dynamic_cast<const CMonarchChange*>(&change)) ruler = c->GetMonarch();
                return;
            default: return;
        }
    });
    if (!government) government = m_government;
    if (!religion) religion = m_religion;
    if (!culture) culture = m_primaryCulture;
    if (!ruler) ruler = m_monarch;
    return government->GetRulerTitle(ruler->IsFemale(), religion, culture, m_vassal);
}
