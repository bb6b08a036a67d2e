// A country takes another tag. The whole game names countries by their
// table index, so the change is a swap: the moving country and the one that
// bore the new tag exchange places in the table, every record that named the
// old tag is made to name the new one, and the country left under the old
// tag takes the old identity, so that the old tag stays a well-formed
// country without land.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ai/CountryAI.h"
#include "commands/SetupCommands.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/CountryProvinces.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Loan.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/CenterOfTrade.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "military/War.h"
#include "rules/Religion.h"
#include "session/Session.h"
#include "system/Log.h"

namespace {

// A real nation of the table: neither the placeholder, "XXX", nor the
// rebels, natives or pirates, whose places every province and unit of theirs
// relies on.
bool IsTagChangeNation(const CCountryTag& tag) { return tag.IsValid() && !tag.IsSpecial() && GetCountry(tag); }

// Every status of every country towards `from` is handed to `to`, and the
// loans lent by `from` are owed to `to`.
void MoveTagChangeStatuses(const CCountryTag& from, const CCountryTag& to) {
    const CCountryDatabase* table = GetCountryDatabase();
    for (int32_t index = 0; table && index < table->GetCount(); ++index) {
        CCountry* country = table->GetCountryByIndex(index);
        if (!country) continue;
        CDiplomacyStatus* towardsFrom = country->GetDiplomacyStatus(from.GetIndex());
        CDiplomacyStatus* towardsTo = country->GetDiplomacyStatus(to.GetIndex());
        if (towardsFrom && towardsTo) {
            towardsTo->TakeValuesOf(*towardsFrom);
            towardsFrom->Reset();
        }
        for (const auto& loan : country->GetLoans())
            if (loan->GetLender() == from) loan->SetLender(to);
    }
}

// The centres' merchant records: `to` gets what `from` held, `from` is
// left empty.
void MoveTagChangeMerchants(const CCountryTag& from, const CCountryTag& to) {
    const CTradeManagement* trade = GetTradeManagement();
    if (!trade) return;
    for (const auto& centre : trade->GetCentersOfTrade()) {
        CCoTMerchant* moved = centre->GetMerchantRecord(from.GetIndex());
        CCoTMerchant* kept = centre->GetMerchantRecord(to.GetIndex());
        if (!moved || !kept) continue;
        std::vector<CCoTEnroute> enroute = std::move(moved->GetEnroute());
        enroute.insert(enroute.end(), kept->GetEnroute().begin(), kept->GetEnroute().end());
        kept->GetEnroute() = std::move(enroute);
        kept->SetMerchantCount(moved->GetMerchantCount());
        kept->SetValue(moved->GetValue());
        kept->SetPriority(moved->GetPriority());
        moved->GetEnroute().clear();
        moved->SetMerchantCount(0);
        moved->SetValue(CFixedPoint());
        moved->SetPriority(0);
    }
}

// A core of the old tag stays only where the province's people are of the
// culture of the country left under it.
void DropForeignTagChangeCores(const CCountry& country, const CCountryTag& from, const CCulture* culture) {
    const std::vector<int32_t> cores = country.GetCoreProvinces();
    for (int32_t id : cores) {
        CProvince* province = GetProvince(id);
        if (province && province->GetCulture() != culture && province->HasCore(from)) province->RemoveCore(from, true);
    }
}

// Both countries take their new tags over all they own. The province lists
// stand beside the table by tag, so each switch must find only its own
// country's lists under its old tag: the left country's wait aside while
// the moved one switches, and what each leaves under a tag (the old cores)
// joins what the other brought there. The owner areas are built afresh.
void SwitchTagChangeLands(CCountry& moved, CCountry& left, const CCountryTag& from, const CCountryTag& to) {
    CCountryProvinces waiting = std::move(GetCountryProvinces(to));
    GetCountryProvinces(to) = CCountryProvinces();
    moved.ApplyNewTag(to);
    CCountryProvinces arrived = std::move(GetCountryProvinces(to));
    GetCountryProvinces(to) = std::move(waiting);
    left.ApplyNewTag(from);
    const CCountryProvinces& stayed = GetCountryProvinces(to);
    for (int32_t id : stayed.GetOwned()) arrived.AddOwned(id);
    for (int32_t id : stayed.GetControlled()) arrived.AddControlled(id);
    for (int32_t id : stayed.GetCores()) arrived.AddCore(id);
    arrived.ClearOwnerAreas();
    arrived.ClearAreaGroups();
    GetCountryProvinces(to) = std::move(arrived);
    DestroyOwnerAreas();
    BuildOwnerAreas();
    RebuildOwnerAreas();
}

}  // namespace

void CGameState::ChangeTag(const CCountryTag& from, const CCountryTag& to) {
    // One guard for every caller: swapping a country with itself would clear
    // every status towards it, and a swap with the placeholder or the
    // rebels, natives or pirates would move what the game keeps in place.
    if (from == to || !IsTagChangeNation(from) || !IsTagChangeNation(to)) {
        LogLine(LOG_ERROR, "gamestate", 2400) << "change_tag from '" << from.GetText() << "' to '" << to.GetText()
                                              << "' is no tag change; nothing done.\n";
        return;
    }
    CCountryDatabase& table = *GetCountryDatabase();
    CSession* session = m_screen ? m_screen->GetSession() : nullptr;
    const bool playerMoves = m_playerTag.IsValid() && m_playerTag == from;
    // The local player follows its country to the new tag on every machine.
    if (playerMoves && session)
        session->PostCommand(std::make_unique<CSetCountryControllerCommand>(to, from, GetLocalMachineId()));

    table.SwapCountries(from, to);
    CCountry& moved = *table.GetCountry(to);
    CCountry& left = *table.GetCountry(from);

    MoveTagChangeStatuses(from, to);
    for (const auto& relation : GetGameRelations()) {
        const bool first = relation->GetFirst() == from;
        const bool second = relation->GetSecond() == from;
        if (first || second)
            relation->Init(first ? to : relation->GetFirst(), second ? to : relation->GetSecond(),
                           relation->GetStartDate());
    }
    // The cardinals and the curia come with the papacy; nothing to move yet.

    left.TakeIdentityOf(moved);
    moved.ExchangeNamesAndColours(left);
    for (const auto& war : GetGameWars()) war->ReplaceCountry(from, to);
    MoveTagChangeMerchants(from, to);

    CEmpire& empire = GetEmpire();
    if (empire.IsElector(from)) {
        empire.RemoveElector(from, true);
        empire.AddElector(to, true);
    }
    if (empire.GetEmperor() == from) empire.SetEmperor(to, true);
    if (const CReligion* faith = moved.GetReligion())
        if (CReligion* religion = GetReligionDatabase().Find(faith->GetName()); religion && religion->GetDefender() == from)
            religion->SetDefender(to);

    SwitchTagChangeLands(moved, left, from, to);
    DropForeignTagChangeCores(moved, from, left.GetPrimaryCulture());
    DropForeignTagChangeCores(left, from, left.GetPrimaryCulture());
    moved.GetActiveMission().ReplaceTag(from, to);
    moved.AddHistoryEntry(std::make_unique<CCountryTagChange>(&moved, from), m_date);

    // A human played the old tag: its opponents change places with it.
    if (GetCountryController(from) == CONTROLLER_COMPUTER) return;
    if (playerMoves) m_playerTag = to;
    if (session && !session->IsAuthority()) return;
    std::vector<std::unique_ptr<CCountryAI>> kept;
    for (std::unique_ptr<CCountryAI>& opponent : m_opponents) {
        if (opponent->GetTag() == to) {
            m_opponentQueue.erase(std::remove(m_opponentQueue.begin(), m_opponentQueue.end(), opponent.get()),
                                  m_opponentQueue.end());
            opponent->Shutdown();
            continue;
        }
        kept.push_back(std::move(opponent));
    }
    m_opponents = std::move(kept);
    m_opponents.push_back(std::make_unique<CCountryAI>(from));
}
