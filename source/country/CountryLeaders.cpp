// The country's leaders joining, and the names of its new regiments,
// mercenary companies and ships.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/MessageHandler.h"
#include "data/Random.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "rules/GameView.h"
#include "rules/Settings.h"
#include "rules/UnitType.h"
#include "system/Log.h"
#include "text/TextFormat.h"

namespace {

// The random log's names for the draws of unit names.
constexpr int32_t kMercenaryNameCaller = 34;
constexpr int32_t kShipNameCaller = 35;
// Random ship names tried before the lists are walked in order.
constexpr int32_t kShipNameTries = 10;
// Gameplay option of the leaders: 1 lets history decide them.
constexpr int32_t kLeaderHistoryOption = 2;

// The mask clears the sign bit, so the remainders taken from a draw below can't be a negative
// index.
int32_t LeaderNameDraw(int32_t caller) { return GetRandom(caller) & 0x7FFFFFFF; }

// Gives the text of a key in the variant the settings ask for, with no values to fill in.
std::string LeaderText(const std::string& key) {
    return FormatText(GetText(MakeSourceLocation("countryleaders", 1), key), GetSettings().GetTextVariantKey());
}

// The English ordinal suffix key of a number: 11, 12 and 13 take "TH".
const char* OrdinalSuffixKey(int32_t k) {
    if (k == 11 || k == 12 || k == 13) return "TH";
    // Beyond those three the last digit decides: 21 gives "ST", 22 "ND" and 30 "TH".
    switch (k % 10) {
        case 1: return "ST";
        case 2: return "ND";
        case 3: return "RD";
        default: return "TH";
    }
}

// The ships flag picks the side to search: true skips the armies, false skips everything that is
// not an army. A regiment and a ship may therefore bear the same name.
bool SubUnitNameUsed(const CCountry& country, const std::string& name, bool ships) {
    for (const auto& unit : country.GetUnits()) {
        if (unit->IsArmy() == ships) continue;
        for (const CSubUnit* subUnit : unit->GetSubUnits())
            if (subUnit->GetName() == name) return true;
    }
    return false;
}

}  // namespace

const char* CCountry::GetOrdinalSuffixKey(int32_t number) { return OrdinalSuffixKey(number); }

// A null leader is ignored. The activation date is set before the leader joins through the
// one-argument AddLeader. A recorded joining goes into the history and ends there, so the arrival
// message can appear only for an unrecorded one.
void CCountry::AddLeader(CLeader* leader, const CKT7Date& activation, bool record) {
    if (!leader) return;
    leader->SetActivationDate(activation);
    AddLeader(leader);
    if (record) {
        // The entry is dated by the current game date, not by the activation date passed in.
        AddHistoryEntry(std::make_unique<CLeaderChange>(this, leader), GetCurrentGameDate());
        return;
    }
    // The message is for the player's own country in a running game, and only while history
    // decides the leaders.
    if (IsGameInProgress() && m_tag.GetIndex() == GetPlayerCountryIndex() &&
        GetGameplayOption(kLeaderHistoryOption) == 1) {
        MessageParameterList parameters;
        parameters.Append({"LEADERNAME", leader->GetName()});
        ShowMessage(CMessage(FindMessageType("LEADER_ARRIVED"), parameters, m_tag, nullptr, CCountryTag()));
    }
}

bool CCountry::IsRegimentNameUsed(const std::string& name) const { return SubUnitNameUsed(*this, name, false); }

bool CCountry::IsShipNameUsed(const std::string& name) const { return SubUnitNameUsed(*this, name, true); }

// Ships and regiments are named in separate ways. A ship takes a free name from the country's
// list, then from its provinces, then the type's own name. A regiment's name is built from a text
// and a rising number until one is free. The name is only returned; nothing here reserves it.
std::string CCountry::GenerateRegimentName(const CSubUnitDefinition& definition, const CProvince* home,
                                           bool mercenary) const {
    const bool logging = IsRandomLogEnabled();
    if (definition.IsNaval()) {
        const std::vector<std::string>& ships = GetShipNames();
        // An empty list gives no tries at all, which also keeps the remainder in the loop from
        // dividing by zero.
        const int32_t tries = std::min<int32_t>(kShipNameTries, static_cast<int32_t>(ships.size()));
        for (int32_t i = 0; i < tries; ++i) {
            // The same entry can be drawn more than once, so ten failed tries do not prove that
            // the list is used up. The ordered walk below settles that.
            const std::string& pick = ships[static_cast<size_t>(LeaderNameDraw(kShipNameCaller)) % ships.size()];
            if (!IsShipNameUsed(pick)) return pick;
        }
        for (const std::string& name : ships)
            if (!IsShipNameUsed(name)) return name;
        if (const CMap* map = GetMap())
            for (int32_t id : GetProvinces()) {
                // An id outside the map's range is skipped before it is used to fetch a province.
                if (id <= 0 || id >= map->GetProvinceCount()) continue;
                const std::string name = GetProvince(id)->GetName();
                if (!IsShipNameUsed(name)) return name;
            }
        // The last resort is returned without a check, so several ships can share it.
        return definition.GetName();
    }
    int32_t pick = 0;
    // Only mercenaries take a draw here; naming a regular regiment leaves the random stream as it
    // was.
    if (mercenary) {
        if (logging) KT7_LOG(LOG_RANDOM) << "generate merc name for " << (home ? home->GetId() : 0) << "\n";
        pick = LeaderNameDraw(kMercenaryNameCaller);
    }
    // A company takes its leader from the names of the country that owns its home. Without a home
    // or an owner, this country's own names serve.
    const CCountry* homeOwner = home ? home->GetOwnerCountry() : nullptr;
    const std::vector<std::string>& leaderNames = (homeOwner ? *homeOwner : *this).GetLeaderNames();
    // A text that leaves the number out names every regiment alike: after
    // one try per regiment and one more the name is taken as it is.
    int32_t regiments = 0;
    for (const auto& unit : m_units)
        if (unit->IsArmy()) regiments += unit->GetSubUnitCount();
    std::string name;
    // Number and pick rise together, so each new try changes the leader as well. With 5 leader
    // names and a pick of 13, the tries use entries 3, 4, 0 and so on.
    for (int32_t k = 1;; ++k, ++pick) {
        TextSubstitutionList text = GetText(MakeSourceLocation("countryleaders", 2),
                                            mercenary ? "MERCENARY_NAME" : "REGIMENT_NAME");
        text.AddInt("NUM", k);
        text.AddString("ORDER", LeaderText(OrdinalSuffixKey(k)));
        if (mercenary) {
            if (logging) KT7_LOG(LOG_RANDOM) << "leadername size " << leaderNames.size() << "\n";
            if (!leaderNames.empty()) {
                const std::string& leader = leaderNames[static_cast<size_t>(pick & 0x7FFFFFFF) % leaderNames.size()];
                if (logging) KT7_LOG(LOG_RANDOM) << "Random name " << leader << "\n";
                text.AddString("LEADER", leader);
            }
            const int32_t category = definition.GetCategory();
            text.AddString("TYPE", LeaderText(category == UNIT_ARTILLERY ? "MERC_GUNS"
                                              : category == UNIT_CAVALRY ? "MERC_CAV"
                                                                                         : "MERC_INF"));
        } else {
            text.AddString("HOME", home ? home->GetName() : std::string());
        }
        name = FormatText(text, GetSettings().GetTextVariantKey());
        if (logging) KT7_LOG(LOG_RANDOM) << "unit name " << name << "\n";
        // These results end the search at once, without asking whether the name is in use. One of
        // them is the text's own key.
        if (name.empty() || name == "aa" || name == "REGIMENT_NAME") return name;
        if (logging) KT7_LOG(LOG_RANDOM) << "no failed localisation\n";
        // With three regiments the numbers 1 to 3 must give a free name, while number 4 is
        // accepted even if used. This bound is what makes the loop end.
        if (!IsRegimentNameUsed(name) || k > regiments) return name;
        if (logging) KT7_LOG(LOG_RANDOM) << "Used " << name << "\n";
    }
}
