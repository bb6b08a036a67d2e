#include "country/Papacy.h"

#include <algorithm>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryQueryHooks.h"

namespace {

void RecomputePapacyCountry(const CCountryTag& tag) {
    if (!tag.IsValid()) return;
    if (CCountry* country = GetCountry(tag)) {
        country->RebuildModifiers();
        country->UpdateMaxManpower();
    }
}

}  // namespace

void CPapacy::AddCardinal(const CCountryTag& controller) { m_cardinals.push_back({controller, 0}); }

int32_t CPapacy::CountCardinalsOf(const CCountryTag& tag) const {
    int32_t count = 0;
    for (const SCardinal& cardinal : m_cardinals) count += cardinal.controller == tag ? 1 : 0;
    return count;
}

void CPapacy::GiveUpCardinals(const CCountryTag& tag) {
    const CCountryTag papacy = GetCountryDatabase()->FindTag("PAP");
    for (SCardinal& cardinal : m_cardinals) {
        if (cardinal.controller != tag) continue;
        if (cardinal.controller.IsValid()) ++cardinal.changes;
        cardinal.controller = papacy;
    }
    if (GetPapalController() == tag) UpdateController();
}

CCountryTag CPapacy::DetermineController() const {
    const CCountryTag current = GetPapalController();
    const CCountryDatabase& countries = *GetCountryDatabase();
    std::vector<int64_t> scores(static_cast<size_t>(std::max(countries.GetCount(), 0)), 0);
    auto score = [&scores](const CCountryTag& tag) -> int64_t* {
        const int32_t index = tag.GetIndex();
        return index >= 0 && static_cast<size_t>(index) < scores.size() ? &scores[static_cast<size_t>(index)] : nullptr;
    };
    if (int64_t* s = score(current)) *s += 250;
    for (const SCardinal& cardinal : m_cardinals)
        if (int64_t* s = score(cardinal.controller)) *s += 1000;
    int64_t best = 0;
    CCountryTag result = current;
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        if (scores[static_cast<size_t>(index)] <= best) continue;
        best = scores[static_cast<size_t>(index)];
        const CCountry* country = countries.GetCountryByIndex(index);
        if (country && !country->IsExcommunicated()) result = country->GetTag();
    }
    return result;
}

void CPapacy::UpdateController() {
    const CCountryTag old = GetPapalController();
    const CCountryTag chosen = DetermineController();
    if (chosen.GetIndex() == old.GetIndex()) return;
    SetPapalController(chosen);
    RecomputePapacyCountry(old);
    RecomputePapacyCountry(chosen);
}

void CPapacy::Clear() {
    m_cardinals.clear();
    SetPapalController(CCountryTag());
}

CPapacy& GetPapacy() {
    static CPapacy papacy;
    return papacy;
}
