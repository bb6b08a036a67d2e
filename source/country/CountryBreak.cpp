// A country breaks when rebels have overrun it: the rebels' demands are
// met, every foreign occupation of its land becomes a loss of that land, it
// leaves all its wars and starts again at full stability.
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "country/CountryMessageAnswers.h"
#include "country/CountryNotices.h"
#include "country/CountryRebels.h"
#include "country/GameRelations.h"
#include "country/MessageHandler.h"
#include "country/Relation.h"
#include "data/Random.h"
#include "game/GameState.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceHistory.h"
#include "map/RebelFaction.h"
#include "script/EventScope.h"
#include "military/CombatManager.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/Defines.h"
#include "rules/Religion.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"

namespace {

// The draw that seeds the breaking country's event scope.
constexpr int32_t kBreakScopeCaller = 46;
// What an occupier that takes a province without a core on it pays.
constexpr int32_t kBreakOccupierBadboy = 2000;

std::string BreakText(const char* key) {
    return FormatText(GetText(MakeSourceLocation("countrybreak", 1), key), GetSettings().GetTextVariantKey());
}

void AnnounceBreak(const CCountry& country) {
    const char* type = nullptr;
    if (IsLocalPlayerCountry(country))
        type = "BREAKCOUNTRY";
    else if (LocalPlayerKnowsCapitalOf(country))
        type = "BREAKCOUNTRYOTHER";
    if (!type) return;
    const CCountry* player = GetCountryDatabase()->GetCountryByIndex(GetPlayerCountryIndex());
    MessageParameterList parameters = player ? player->UpdateTextParameters() : MessageParameterList();
    parameters.Append({"OTHER", country.GetName()});
    parameters.Append({"MESSENGER", BreakText("MESSAGE_HEAD_CHAN")});
    // Answered, the message shows the broken country's capital.
    GetMessageHandler()->ShowMessage(
        CMessage(FindMessageType(type), parameters, country.GetTag(), nullptr, CCountryTag()),
        BindGotoMessageCountry(country.GetTag()));
}

// Ends the agreement as a relation, so that neither side's record nor the
// game's list keeps it (a load would link a listed one again).
void EndBrokenTradeAgreements(const CCountry& country) {
    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CDiplomacyStatus* status = country.GetDiplomacyStatus(index);
        if (!status) continue;
        if (CRelation* agreement = status->GetTradeAgreement()) RemoveGameRelation(agreement);
        status->SetTradeAgreement(nullptr);
        status->SetChanged(true);
    }
}

// The country is broken up: the same re-examination as after a change of
// its wars.
void RefreshAfterBreak(CCountry& country) { country.OnWarsChanged(); }

}  // namespace

// The combat manager ends the country's battles no longer between enemies
// and looks at its idle units again; every province it controls recomputes
// its blockade; its units standing where it may not go are marked to leave.
void CCountry::OnWarsChanged() {
    if (CCombatManager* combats = GetGameCombatManager()) combats->OnCountryChanged(*this);
    for (int32_t id : GetControlledProvinces())
        if (CProvince* province = GetProvince(id)) province->UpdateBlockade();
    // Rebels, natives and pirates are never stranded (SetStranded refuses).
    for (const auto& unit : GetUnits()) {
        const CProvince* location = unit->GetLocation();
        if (location && !HasAccessToProvince(*location)) unit->SetStranded(true);
    }
}

// --- the rebels' side ------------------------------------------------------------------

bool RebelFactionAppliesTo(const CRebelFaction* faction, const CCountryTag& tag) {
    return faction && faction->IsRebellingAgainst(tag);
}

void EnforceRebelDemands(CRebelFaction& faction, const CCountryTag& tag, int32_t scopeSeed) {
    CEventScope scope(scopeSeed);
    scope.SetCountry(tag);
    scope.SetRebelFactionId(faction.GetId());
    faction.OnDemandsEnforced(scope);
}

// --- the break -------------------------------------------------------------------------

bool CCountry::IsOverrunByRebels() const {
    if (m_tag.IsSpecial() || GetProvinces().empty() || m_atWar) return false;
    if (GetNumOfRevolts() > GetNumOfControlledCities() && GetNumOfCities() >= 1) return true;
    const CProvince* capital = GetMap() ? GetCapitalProvince() : nullptr;
    if (!capital || !capital->GetControllerTag().IsRebels()) return false;
    // The day the rebels took the capital, as its history recorded it; a
    // capital whose taking nobody recorded is not counted.
    CKT7Date since = CProvince::GetControllerChangeDate(capital->GetHistory(), capital->GetControllerTag());
    if (since.GetYear() <= 1) return false;
    since.AddDays(static_cast<int64_t>(GetDefines()->GetCountryValue(14).GetRaw() / 1000) * 365);
    return since < GetCurrentGameDate();
}

void CCountry::BreakCountry() {
    const CKT7Date today = GetCurrentGameDate();
    const int32_t scopeSeed = GetRandom(kBreakScopeCaller);
    // The factions whose cause applies, taken before anything changes.
    std::vector<CRebelFaction*> factions;
    if (CGameState* state = GetGameState())
        for (const auto& faction : state->GetRebelFactions())
            if (RebelFactionAppliesTo(faction.get(), m_tag)) factions.push_back(faction.get());

    AnnounceBreak(*this);
    EndBrokenTradeAgreements(*this);

    for (const auto& war : GetGameWars())
        if (war->IsMember(m_tag)) war->RemoveMember(m_tag);

    m_stability = CFixedPoint(3000);
    m_warExhaustion = CFixedPoint(0);

    for (CRebelFaction* faction : factions) EnforceRebelDemands(*faction, m_tag, scopeSeed);

    // A province may leave the list while it is handled: walk a copy.
    const std::vector<int32_t> owned = GetProvinces();
    for (int32_t id : owned) {
        CProvince* province = GetProvince(id);
        if (!province) continue;
        const CCountryTag controller = province->GetControllerTag();
        const bool capital = id == m_capital;
        if (controller == m_tag) {
            if (capital) province->SetController(m_tag, today, true);
        } else if (!controller.IsValid() || controller.IsSpecial() || capital) {
            province->SetController(m_tag, today, true);
        } else {
            province->ChangeOwner(controller, today, true);
            if (!province->HasCore(controller))
                if (CCountry* occupier = ::GetCountry(controller)) occupier->ChangeBadboy(CFixedPoint(kBreakOccupierBadboy));
        }
        std::vector<CUnit*> rebels;
        for (CUnit* unit : province->GetUnits().GetUnits())
            if (unit->GetOwner().IsRebels()) rebels.push_back(unit);
        for (CUnit* unit : rebels) DeleteUnit(*unit);
    }

    const std::vector<int32_t> controlled = GetControlledProvinces();
    for (int32_t id : controlled) {
        CProvince* province = GetProvince(id);
        if (province && province->GetOwnerTag().IsValid() && province->GetOwnerTag() != m_tag)
            province->SetController(province->GetOwnerTag(), today, true);
    }

    if (m_religion->GetDefender() == m_tag)
        if (CReligion* faith = GetReligionDatabase().Find(m_religion->GetName())) faith->SetDefender(CCountryTag());

    const CCountryDatabase& countries = *GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountryByIndex(index)) RefreshAfterBreak(*country);

    m_lastMission = m_activeMission->GetName();
    m_activeMission = std::make_unique<CActiveMission>();
    m_aiStrategy->Refresh();
}
