// Stability, bankruptcy and war taxes: the country's internal order moves by
// steps (bought with the budget's stability share or given by events and
// orders), bankruptcy wipes the debts at a heavy price, and war taxes leave a
// dated mark the modifier cache reads. Only the local player hears of them;
// every machine changes the same values.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "country/Advisor.h"
#include "country/AdvisorManagement.h"
#include "country/Country.h"
#include "country/CountryNotices.h"
#include "country/Loan.h"
#include "country/MessageHandler.h"
#include "game/GameRunCounts.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/TechnologyStatus.h"
#include "system/Sound.h"
#include "map/RebelManager.h"

namespace {

constexpr int32_t kStabilityLimit = 3000;

void PlayStabilitySound(const char* name) {
    const int32_t sound = FindSound(name, true);
    if (!GetSound()->IsPlaying(sound)) GetSound()->PlaySound(sound);
}

// Mercenaries leave the units that are not fighting; a unit emptied here
// goes after the day's work. The sub-units' morale ceiling needs no
// recomputing: a sub-unit keeps none of its own and reads its owner's land
// or naval morale each time it is asked.
void DismissBankruptMercenaries(const std::vector<std::unique_ptr<CUnit>>& units) {
    std::vector<CUnit*> emptied;
    for (const auto& unit : units) {
        bool lost = false;
        if (!unit->IsInBattle()) {
            std::vector<CSubUnit*> mercenaries;
            for (CSubUnit* subUnit : unit->GetSubUnits())
                if (subUnit->IsMercenary()) mercenaries.push_back(subUnit);
            for (CSubUnit* subUnit : mercenaries) {
                unit->RemoveSubUnit(subUnit);
                lost = true;
            }
        }
        if (lost && unit->GetSubUnitCount() == 0) emptied.push_back(unit.get());
    }
    if (CGameState* state = GetGameState()) {
        for (CUnit* unit : emptied) state->QueueUnitDeletion(*unit);
        return;
    }
    // Without a running game nothing walks the units any more: they go now.
    for (CUnit* unit : emptied) DeleteUnit(*unit);
}

// The advisor goes back to the game's pool of his home's technology group.
void ReturnBankruptAdvisor(CAdvisor* advisor) {
    if (CGameState* state = GetGameState()) state->GetAdvisors().AddToPool(advisor);
}

// The rebels' roll over the country's provinces with no extra risk.
void RollBankruptcyRevolts(CCountry& country) { GetRebelManager().RollRevolts(country, 0); }

}  // namespace

// --- messages the country rules send ------------------------------------------------

bool IsLocalPlayerCountry(const CCountry& country) {
    const int32_t player = GetPlayerCountryIndex();
    return player >= 0 && country.GetTag().GetIndex() == player;
}

bool LocalPlayerKnowsCapitalOf(const CCountry& country) {
    const int32_t player = GetPlayerCountryIndex();
    if (player < 0) return false;
    const CProvince* capital = country.GetCapitalProvince();
    return capital && capital->IsDiscoveredBy(player);
}

void SendCountryNotice(const CCountry& country, const char* ownType, const char* otherType) {
    const char* type = nullptr;
    if (IsLocalPlayerCountry(country))
        type = ownType;
    else if (otherType && LocalPlayerKnowsCapitalOf(country))
        type = otherType;
    if (!type) return;
    ShowMessage(CMessage(FindMessageType(type), country.UpdateTextParameters(), country.GetTag(), nullptr,
                         CCountryTag()));
}

// --- stability ---------------------------------------------------------------------------

void CCountry::ChangeStability(CFixedPoint amount) {
    const CFixedPoint old = m_stability;
    m_stability += amount;
    const int32_t raw = m_stability.GetRaw();
    const bool heard = amount.GetRaw() != 0 && m_stability != old && raw <= kStabilityLimit && raw >= -kStabilityLimit;
    if (heard && IsLocalPlayerCountry(*this)) {
        const bool drop = amount.GetRaw() < 0;
        PlayStabilitySound(drop ? "stabilitydown" : "stabilityup");
        SendCountryNotice(*this, drop ? "STABDROP" : "STABINCREASE", nullptr);
    }
    m_stability = CFixedPoint(std::clamp(raw, -kStabilityLimit, kStabilityLimit));
    RebuildModifiers();
}

void CCountry::AddStabilityInvestment(CFixedPoint amount) {
    m_stabilityInvestment += amount;
    const CFixedPoint cost = GetStabilityCost();
    if (m_stabilityInvestment >= cost) {
        m_stabilityInvestment -= cost;
        ChangeStability(CFixedPoint(1000));
    }
}

// --- bankruptcy ---------------------------------------------------------------------------

void CCountry::GoBankrupt() {
    CountGameRun(EGameRunCount::Bankruptcies);
    m_lastBankrupt = GetCurrentGameDate();
    ChangeStability(CFixedPoint(-3000));
    m_technology->ScaleInvestments(CFixedPoint(500));
    ChangePrestige(CFixedPoint(-1500));
    m_inflation += FixedFromInt(GetNumOfLoans());
    if (GetGameplayOption(GAMEPLAY_INFLATION) == 2) m_inflation = CFixedPoint(0);
    m_loans.clear();

    while (!m_advisors.empty()) {
        CAdvisor* advisor = m_advisors.front();
        m_advisors.erase(m_advisors.begin());
        ReturnBankruptAdvisor(advisor);
    }
    RebuildModifiers();

    DismissBankruptMercenaries(m_units);

    if (GetProvinces().size() == 1) {
        if (const CProvince* capital = GetCapitalProvince()) {
            if (capital->GetCulture() != m_primaryCulture) SetPrimaryCulture(capital->GetCulture(), true);
            if (capital->GetReligion() != m_religion) SetReligion(capital->GetReligion(), true, false);
        }
    }
    m_treasury = CFixedPoint(0);
    RollBankruptcyRevolts(*this);
    SendCountryNotice(*this, "BANKRUPT", "BANKRUPT_OTHER");
    UpdateMaxManpower();
}

// --- war taxes -----------------------------------------------------------------------------

void CCountry::RaiseWarTaxes() {
    m_warTaxes = GetCurrentGameDate();
    m_warExhaustion += CFixedPoint(1000);
    SendCountryNotice(*this, "WARTAX", "WARTAX_OTHER");
}
