// A country takes another tag. The whole game names countries by their
// table index, so the change is a swap: the moving country and the one that
// bore the new tag exchange places in the table, and every record follows
// its country: what named the old tag names the new one and, should the new
// tag have been in play, what named it names the old one (its unions stay
// with the ruler it shares, its players with the country they held). The
// country left under the old tag takes the old identity, so that the old
// tag stays a well-formed country.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ai/CountryAI.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/CountryProvinces.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "diplomacy/OpenProposals.h"
#include "country/Loan.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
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

// The tag a record names once the two countries have changed places.
CCountryTag TagChangeFollower(const CCountryTag& tag, const CCountryTag& from, const CCountryTag& to) {
    if (tag == from) return to;
    if (tag == to) return from;
    return tag;
}

// Every country's statuses towards the two tags change places, and the
// loans lent by either are owed to the other: each record stays with the
// country it was about.
void SwapTagChangeStatuses(const CCountryTag& from, const CCountryTag& to) {
    const CCountryDatabase* table = GetCountryDatabase();
    for (int32_t index = 0; table && index < table->GetCount(); ++index) {
        CCountry* country = table->GetCountryByIndex(index);
        if (!country) continue;
        CDiplomacyStatus* towardsFrom = country->GetDiplomacyStatus(from.GetIndex());
        CDiplomacyStatus* towardsTo = country->GetDiplomacyStatus(to.GetIndex());
        if (towardsFrom && towardsTo) {
            const CDiplomacyStatus held = *towardsTo;
            towardsTo->TakeValuesOf(*towardsFrom);
            towardsFrom->TakeValuesOf(held);
        }
        for (const auto& loan : country->GetLoans()) loan->SetLender(TagChangeFollower(loan->GetLender(), from, to));
    }
}

// A war's sides and its succession follow both countries.
void SwapTagChangeWarSides(CWar& war, const CCountryTag& from, const CCountryTag& to) {
    // An index no country has holds the new tag's places while the old
    // tag's move in.
    const CCountryTag aside("", -1);
    war.ReplaceCountry(to, aside);
    war.ReplaceCountry(from, to);
    war.ReplaceCountry(aside, from);
}

// The centres' merchant records of the two tags change places.
void SwapTagChangeMerchants(const CCountryTag& from, const CCountryTag& to) {
    const CTradeManagement* trade = GetTradeManagement();
    if (!trade) return;
    for (const auto& centre : trade->GetCentersOfTrade()) {
        CCoTMerchant* moved = centre->GetMerchantRecord(from.GetIndex());
        CCoTMerchant* kept = centre->GetMerchantRecord(to.GetIndex());
        if (!moved || !kept) continue;
        moved->SwapEnroute(*kept);
        const int32_t count = kept->GetMerchantCount();
        const CFixedPoint value = kept->GetValue();
        const int32_t priority = kept->GetPriority();
        kept->SetMerchantCount(moved->GetMerchantCount());
        kept->SetValue(moved->GetValue());
        kept->SetPriority(moved->GetPriority());
        moved->SetMerchantCount(count);
        moved->SetValue(value);
        moved->SetPriority(priority);
    }
}

// The empire's seats and the defenders of the faith follow both countries.
void SwapTagChangeSeats(CEmpire& empire, const CCountryTag& from, const CCountryTag& to) {
    const bool fromElects = empire.IsElector(from);
    const bool toElects = empire.IsElector(to);
    if (fromElects != toElects) {
        empire.RemoveElector(fromElects ? from : to, true);
        empire.AddElector(fromElects ? to : from, true);
    }
    const CCountryTag emperor = empire.GetEmperor();
    if (emperor == from || emperor == to) empire.SetEmperor(TagChangeFollower(emperor, from, to), true);
    for (CReligion* religion : GetReligionDatabase().GetReligions())
        if (religion && (religion->GetDefender() == from || religion->GetDefender() == to))
            religion->SetDefender(TagChangeFollower(religion->GetDefender(), from, to));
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
    // The areas are built afresh at the end. Meanwhile the moved country's
    // provinces join the areas of the land under its new tag, which may
    // merge away: a list set aside would keep a destroyed one.
    waiting.ClearOwnerAreas();
    waiting.ClearAreaGroups();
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
    // Whether a human played either side, before the controllers follow.
    const bool humanInvolved =
        GetCountryController(from) != CONTROLLER_COMPUTER || GetCountryController(to) != CONTROLLER_COMPUTER;

    // The authority's opponents of both sides end before the countries
    // change places: their agents hold the units and provinces each side
    // holds now, and a tree left standing would name the other country's
    // units afterwards. Each keeps its place in the list for its successor.
    std::vector<size_t> endedOpponents;
    for (size_t i = 0; i < m_opponents.size(); ++i) {
        CCountryAI* opponent = m_opponents[i].get();
        if (!(opponent->GetTag() == from) && !(opponent->GetTag() == to)) continue;
        m_opponentQueue.erase(std::remove(m_opponentQueue.begin(), m_opponentQueue.end(), opponent),
                              m_opponentQueue.end());
        opponent->Shutdown();
        endedOpponents.push_back(i);
    }

    table.SwapCountries(from, to);
    CCountry& moved = *table.GetCountry(to);
    CCountry& left = *table.GetCountry(from);

    SwapTagChangeStatuses(from, to);
    for (const auto& relation : GetGameRelations()) {
        const CCountryTag first = TagChangeFollower(relation->GetFirst(), from, to);
        const CCountryTag second = TagChangeFollower(relation->GetSecond(), from, to);
        if (!(first == relation->GetFirst()) || !(second == relation->GetSecond()))
            relation->Init(first, second, relation->GetStartDate());
    }
    // A proposal to or from either side was made to the country that held
    // the tag then: nobody may answer it now.
    m_diplomacy->GetOpenProposals().DropNaming(from);
    m_diplomacy->GetOpenProposals().DropNaming(to);
    m_papacy->FollowTagChange(from, to);

    left.TakeIdentityOf(moved);
    moved.ExchangeNamesAndColours(left);
    for (const auto& war : GetGameWars()) SwapTagChangeWarSides(*war, from, to);
    SwapTagChangeMerchants(from, to);
    SwapTagChangeSeats(GetEmpire(), from, to);

    SwitchTagChangeLands(moved, left, from, to);
    DropForeignTagChangeCores(moved, from, left.GetPrimaryCulture());
    DropForeignTagChangeCores(left, from, left.GetPrimaryCulture());
    moved.GetActiveMission().ReplaceTag(from, to);
    moved.AddHistoryEntry(std::make_unique<CCountryTagChange>(&moved, from), m_date);

    // The players follow their countries on every machine alike, at this
    // point of the command stream: the old tag's player to the new tag and
    // the new tag's player, should it have one, to the old. The controllers
    // (each machine's own local or remote mark) and this machine's player
    // tag change places with them.
    if (humanInvolved) {
        for (SPlayerInfo& player : m_players) player.tag = TagChangeFollower(player.tag, from, to);
        m_playersChanged = true;
        const size_t last = static_cast<size_t>(std::max(from.GetIndex(), to.GetIndex()));
        if (m_controllers.size() <= last) m_controllers.resize(last + 1, CONTROLLER_COMPUTER);
        std::swap(m_controllers[static_cast<size_t>(from.GetIndex())], m_controllers[static_cast<size_t>(to.GetIndex())]);
        if (m_playerTag.IsValid()) m_playerTag = TagChangeFollower(m_playerTag, from, to);
    }

    // Each side the computer now runs gets a fresh opponent, in an ended
    // one's place where there is one (a side a human now holds gets none).
    CSession* session = m_screen ? m_screen->GetSession() : nullptr;
    if (session && !session->IsAuthority()) return;
    std::vector<CCountryTag> wanted;
    for (const CCountryTag& tag : {from, to})
        if (GetCountryController(tag) == CONTROLLER_COMPUTER) wanted.push_back(tag);
    for (size_t i = endedOpponents.size(); i-- > 0;) {
        const size_t place = endedOpponents[i];
        const CCountryTag tag = m_opponents[place]->GetTag();
        const auto it = std::find(wanted.begin(), wanted.end(), tag);
        if (it == wanted.end()) {
            m_opponents.erase(m_opponents.begin() + static_cast<std::ptrdiff_t>(place));
            continue;
        }
        m_opponents[place] = std::make_unique<CCountryAI>(tag);
        wanted.erase(it);
    }
    for (const CCountryTag& tag : wanted)
        if (!HasAI(tag)) m_opponents.push_back(std::make_unique<CCountryAI>(tag));
}
