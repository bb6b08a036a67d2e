#include "ai/AIGarrisonMinister.h"

#include <algorithm>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "military/Unit.h"

CAIGarrisonMinister::CAIGarrisonMinister(CAIAgent& king) : CAIPlan(king) {}

CAIGarrisonMinister::~CAIGarrisonMinister() = default;

void CAIGarrisonMinister::Start() {
    CAIPlan::Start();
    SetPriority(kPriority);
}

bool CAIGarrisonMinister::AddArmy(CUnit& army) {
    TakeUnit(army);
    return true;
}

void CAIGarrisonMinister::RemoveArmy(CUnit& army) {
    m_armies.erase(std::remove(m_armies.begin(), m_armies.end(), &army), m_armies.end());
}

bool CAIGarrisonMinister::AddNavy(CUnit& navy) {
    TakeUnit(navy);
    return true;
}

void CAIGarrisonMinister::RemoveNavy(CUnit& navy) {
    m_navies.erase(std::remove(m_navies.begin(), m_navies.end(), &navy), m_navies.end());
}

bool CAIGarrisonMinister::IsPendingUnit(const CId& /*id*/) const { return false; }

void CAIGarrisonMinister::ReleaseArmies(bool outsideCapital) {
    CAIAgent* king = GetKing();
    if (!king) return;
    if (!outsideCapital) {
        HandUnitsTo(*king, m_armies);
        return;
    }
    const CCountry* country = GetTag().IsValid() ? GetCountry(GetTag()) : nullptr;
    const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
    // The king's AddArmy takes each army out of this list: walk a copy.
    const std::vector<CUnit*> armies = m_armies;
    for (CUnit* army : armies)
        if (army->GetLocation() != capital) king->AddArmy(*army);
}
