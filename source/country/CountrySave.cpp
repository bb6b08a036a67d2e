// The country's save block: the keys a country writes into saves, in their
// fixed order, and the keys it reads from saves and from its country file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "ai/AIStrategy.h"
#include "country/Advisor.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/CountryRecords.h"
#include "country/DiplomaticAction.h"
#include "country/DistributionSetting.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/Ledger.h"
#include "country/Loan.h"
#include "country/Monarch.h"
#include "country/PossibleMercenary.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/ReferenceObject.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/Flags.h"
#include "rules/GameView.h"
#include "rules/GraphicalCultureType.h"
#include "rules/Idea.h"
#include "rules/Policy.h"
#include "rules/RulesObjects.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TimedModifier.h"
#include "rules/UnitType.h"
#include "rules/Variables.h"
#include "system/Log.h"

namespace {

// The preferred unit type keys, by category.
constexpr std::array<int32_t, CCountry::kUnitCategoryCount> kUnitCategoryKeys = {
    KW_INFANTRY, KW_CAVALRY, KW_ARTILLERY, KW_BIG_SHIP, KW_LIGHT_SHIP, KW_GALLEY, KW_TRANSPORT,
};

// Maps a preferred unit key to its place in kUnitCategoryKeys, which is also its index in
// m_preferredUnitTypes: KW_INFANTRY gives 0, KW_ARTILLERY 2, KW_TRANSPORT 6. WriteMembers uses the
// same positions, so the order of the table must match the country's categories. Any other key
// gives -1, which tells ReadToken to try its next kind of key.
int32_t UnitCategoryOfKey(int32_t keyId) {
    for (size_t i = 0; i < kUnitCategoryKeys.size(); ++i)
        if (kUnitCategoryKeys[i] == keyId) return static_cast<int32_t>(i);
    return -1;
}

// A list of quoted tag texts.
void WriteTagList(CWriter& writer, int32_t keyId, const std::vector<CCountryTag>& tags) {
    writer.WriteKey(keyId);
    writer.BeginBlock();
    // One indent before the loop keeps the whole list on a single line. In the text form a space
    // follows each tag, while the binary form needs no separator.
    writer.WriteIndent();
    for (const CCountryTag& tag : tags) {
        CToken token;
        // The text form has no string value token of its own: the quotes are
        // part of the text it writes.
        token.SetString(writer.IsBinary() ? tag.GetText() : "\"" + tag.GetText() + "\"");
        writer.WriteValue(token);
        if (!writer.IsBinary()) writer.WriteToken(TOKEN_SPACE);
    }
    writer.EndBlock();
}

void ReadFixed(CReader& reader, CFixedPoint& value) { reader.ReadFixedPoint(value); }

void ReadDate(CReader& reader, CKT7Date& date) { reader.ReadDate(date); }

// Sets the flag when the value is yes; no clears nothing.
void ReadFlag(CReader& reader, bool& flag) {
    // WriteMembers writes the flags read this way only when they are set, so a missing key means
    // the flag keeps the value it had before the read.
    bool value = false;
    if (reader.ReadBool(value) && value) flag = true;
}

// A list of names of rule records: each found record is appended, each
// other name logged with the file's name.
template <class T, class Find>
void ReadRecordList(CReader& reader, std::vector<const T*>& records, const char* before, const char* after, Find find) {
    // Records are appended in the order of the file, and repeated names stay repeated. The list is
    // not cleared first, so a second block under the same key adds to the first. The caller's find
    // decides what counts as known by returning null for a record that must not be used.
    std::vector<std::string> names;
    reader.ReadStringList(names);
    for (const std::string& name : names) {
        if (const T* record = find(name))
            records.push_back(record);
        else
            LogLine(LOG_ERROR, "country", 77) << before << name << after << reader.GetFileName() << "\n";
    }
}

}  // namespace

// Writes the country as a flat run of keys that ReadToken and ReadOtherKey take back, so a key
// added here needs a matching branch there. Lists such as loans, units and leaders become one
// repeated key for each entry, and reading appends them in the same order. Many values are written
// only when set or valid, so an absent key leaves the country's value as it was before the read.
void CCountry::WriteMembers(CWriter& writer) const {
    // Marks countries played by a person. Rebels, natives and pirates are excluded by name, since
    // the test for computer control alone would let them through whenever it answers no for them.
    // ReadToken skips this key, so it does not decide who plays the country after loading.
    if (!IsComputerControlled(m_tag.GetIndex()) && !m_tag.IsRebels() && !m_tag.IsNatives() && !m_tag.IsPirates())
        writer.WriteBool(KW_HUMAN, true);
    // A history of blocks that write nothing would read back as none at all.
    if (!m_history->WritesNothing()) writer.WriteObject(KW_HISTORY, *m_history);
    writer.WriteObject(KW_FLAGS, *m_flags);
    writer.WriteObject(KW_VARIABLES, *m_variables);
    writer.WriteInt(KW_CAPITAL, m_capital);
    if (m_primaryCulture->IsValid()) writer.WriteKeyword(KW_PRIMARY_CULTURE, m_primaryCulture->GetTokenId());
    for (const CCulture* culture : m_acceptedCultures) writer.WriteKeyword(KW_ACCEPTED_CULTURE, culture->GetTokenId());
    if (m_religion->IsValid()) writer.WriteKeyword(KW_RELIGION, m_religion->GetTokenId());
    if (m_technologyGroup->IsValid()) writer.WriteKeyword(KW_TECHNOLOGY_GROUP, m_technologyGroup->GetTokenId());
    writer.WriteKeyword(KW_UNIT_TYPE, m_unitType);
    writer.WriteObject(KW_TECHNOLOGY, *m_technology);
    if (m_lucky) writer.WriteBool(KW_LUCK, true);
    if (m_colonial) writer.WriteBool(KW_IS_COLONIAL, true);
    if (m_parent.IsValid()) writer.WriteString(KW_PARENT, m_parent.GetTextView());
    if (m_excommunicated) writer.WriteBool(KW_EXCOMMUNICATED, true);
    if (m_forceConverted) writer.WriteBool(KW_CONVERT, true);
    writer.WriteDate(KW_LAST_ELECTION, m_lastElection);
    for (const auto& entry : m_fogOfWar) writer.WriteObject(KW_REMOVE_FOW, *entry);
    if (m_lastRebelAcceptance.GetYear() > 1) writer.WriteDate(KW_LAST_REBEL_ACCEPTANCE, m_lastRebelAcceptance);
    if (m_preferredEmperor.IsValid()) writer.WriteString(KW_PREFERRED_EMPEROR, m_preferredEmperor.GetTextView());
    // Membership belongs to the empire, not to the country, so it is asked for here and given back
    // through AddElector on reading. The date of the last vote is saved only for an elector.
    if (GetEmpire().IsElector(m_tag)) {
        writer.WriteBool(KW_ELECTOR, true);
        writer.WriteDate(KW_LAST_HRE_VOTE, m_lastVote);
    }
    // Written whether on or off, because the reader stores either value directly instead of going
    // through ReadFlag.
    writer.WriteBool(KW_AUTO_SEND_MERCHANTS, m_autoSendMerchants);
    writer.WriteFixedPoint(KW_PRESTIGE, m_prestige);
    writer.WriteFixedPoint(KW_STABILITY, m_stability);
    writer.WriteFixedPoint(KW_STABILITY_INVESTMENT, m_stabilityInvestment);
    writer.WriteFixedPoint(KW_TREASURY, m_treasury);
    writer.WriteFixedPoint(KW_CURRENT_INCOME, m_currentIncome);
    writer.WriteFixedPoint(KW_ESTIMATED_MONTHLY_INCOME, m_estimatedMonthlyIncome);
    writer.WriteFixedPoint(KW_INFLATION, m_inflation);
    writer.WriteDate(KW_LAST_BANKRUPT, m_lastBankrupt);
    writer.WriteDate(KW_WARTAX, m_warTaxes);
    writer.WriteFixedPoint(KW_WAR_EXHAUSTION, m_warExhaustion);
    writer.WriteFixedPoint(KW_LAND_MAINTENANCE, m_landMaintenance);
    writer.WriteFixedPoint(KW_NAVAL_MAINTENANCE, m_navalMaintenance);
    writer.WriteFixedPoint(KW_COLONIAL_MAINTENANCE, m_colonialMaintenance);
    writer.WriteFixedPoint(KW_MISSIONARY_MAINTENANCE, m_missionaryMaintenance);
    writer.WriteFixedPoint(KW_ARMY_TRADITION, m_armyTradition);
    writer.WriteFixedPoint(KW_NAVY_TRADITION, m_navyTradition);
    // The shares carry no names: they are written in the order of m_distribution and given back by
    // position. Reordering the sliders would hand saved shares to the wrong ones.
    std::vector<CFixedPoint> shares;
    for (const auto& slider : m_distribution) shares.push_back(slider->GetShare());
    writer.WriteFixedPointList(KW_DISTRIBUTION, shares);
    writer.WriteObject(KW_LEDGER, *m_ledger);
    writer.WriteInt(KW_CANCELLED_LOANS, m_cancelledLoans);
    writer.WriteInt(KW_LOAN_SIZE, m_loanSize);
    for (const auto& loan : m_loans) writer.WriteObject(KW_LOAN, *loan);
    writer.WriteFixedPoint(KW_BADBOY, m_badboy);
    // An idea is its own key with the value yes, and has no branch in ReadToken. ReadOtherKey
    // finds it again by name in the idea database.
    for (const CIdea* idea : m_ideas)
        if (idea->IsValid()) writer.WriteBool(idea->GetTokenId(), true);
    // Advisors, leaders and monarchs are saved as ids only. Reading looks the objects up among
    // those registered, so their contents have to come from elsewhere than this block.
    for (const CAdvisor* advisor : m_advisors) writer.WriteId(KW_ADVISOR, advisor->GetId());
    if (m_government->IsValid()) writer.WriteKeyword(KW_GOVERNMENT, m_government->GetTokenId());
    for (const auto& pool : m_envoys) writer.WriteFixedPoint(pool->GetKeyword(), pool->GetCount());
    // The value under this key is m_nextPolicyChange, and ReadToken puts it back into the same
    // member, so the two sides agree whatever the key's name suggests.
    writer.WriteDate(KW_LAST_POLICY_CHANGE, m_nextPolicyChange);
    // Each policy uses its own name as the key and its position as the value. ReadOtherKey
    // recognises the name through the policy database.
    for (const auto& policy : m_policies) writer.WriteInt(policy->GetDefinition()->GetTokenId(), policy->GetPosition());
    for (const auto& timed : m_timedModifiers) writer.WriteObject(KW_MODIFIER, *timed);
    writer.WriteFixedPoint(KW_MANPOWER, m_manpower);
    for (size_t i = 0; i < kUnitCategoryKeys.size(); ++i)
        if (m_preferredUnitTypes[i]->IsValid())
            writer.WriteString(kUnitCategoryKeys[i], m_preferredUnitTypes[i]->GetName());
    for (const auto& offer : m_mercenaries) writer.WriteObject(KW_MERCENARY, *offer);
    // An embarked army is left out here because its fleet's block carries it: on reading,
    // TakeReadArmies hands such armies over from the fleet. Writing it here as well would bring it
    // back twice.
    for (const auto& unit : m_units) {
        if (unit->IsArmy() && unit->IsEmbarked()) continue;
        writer.WriteObject(unit->IsArmy() ? KW_ARMY : KW_NAVY, *unit);
    }
    // Relations are saved under the other country's tag, and only towards countries that exist and
    // hold at least one province. Index 0 is never written. A relation left out keeps whatever
    // state the status has before the save is read.
    for (const auto& status : m_statuses) {
        const CCountry* other = ::GetCountry(status->GetOther());
        if (status->GetOther().GetIndex() != 0 && other && !other->GetProvinces().empty())
            writer.WriteNamedObject(status->GetOther().GetTextView(), *status);
    }
    // The action's type serves as the key, which is how ReadToken knows what kind of action to
    // create before reading its block.
    for (const auto& action : m_pendingActions) writer.WriteObject(action->GetActionType(), *action);
    for (const CLeader* leader : m_leaders) writer.WriteId(KW_LEADER, leader->GetId());
    if (m_monarch->IsValid()) writer.WriteId(KW_MONARCH, m_monarch->GetId());
    for (const CMonarch* previous : m_previousMonarchs)
        if (previous->IsValid()) writer.WriteId(KW_PREVIOUS_MONARCH, previous->GetId());
    if (m_activeMission->HasMission()) writer.WriteObject(KW_ACTIVE_MISSION, *m_activeMission);
    writer.WriteDate(KW_LAST_MISSION_CANCEL, m_lastMissionCancel);
    if (!m_lastMission.empty() && m_lastMission != "no_mission") writer.WriteString(KW_LAST_MISSION, m_lastMission);
    writer.WriteObject(KW_AI_HARD_STRATEGY, *m_hardAIStrategy);
    writer.WriteObject(KW_AI, *m_aiStrategy);
    // Slider locks are saved only for the country played on this machine, so saves of the same
    // game made on different machines can differ here.
    if (GetPlayerCountryIndex() == m_tag.GetIndex() && !m_sliderLocks.empty())
        writer.WriteIntList(KW_SLIDER_LOCKS, m_sliderLocks);
    if (!m_historicalFriends.empty()) WriteTagList(writer, KW_HISTORICAL_FRIENDS, m_historicalFriends);
}

template <class T>
T* CCountry::ReadSavedObject(CReader& reader, int32_t idType, const char* what) {
    // Reads an id and returns the object it names, or null. An id of the wrong type is refused
    // before any lookup, and an unknown one is logged and dropped. There is no second attempt
    // later, so the object must already be registered when this block is read, unlike leaders and
    // rulers, which can wait for their resolve methods.
    CId id;
    if (!reader.ReadId(id)) return nullptr;
    T* object = id.GetType() == idType ? dynamic_cast<T*>(FindObjectById(id)) : nullptr;
    if (!object) {
        LogLine(LOG_ERROR, "country", 180) << m_tag.GetText() << ": " << what << " id (" << id.GetType() << ", "
                                           << id.GetNumber() << ") names no " << what << "; dropped.\n";
    }
    return object;
}

// Reads the current ruler or one previous ruler. An id of the wrong type is dropped at once, but a
// monarch id that names nothing yet is put aside for ResolveSavedRulers, because the monarch may
// be registered only after this block has been read.
void CCountry::ReadSavedRuler(CReader& reader, bool current) {
    CId id;
    if (!reader.ReadId(id)) return;
    if (id.GetType() != CMonarch::kIdType) {
        LogLine(LOG_ERROR, "country", 180) << m_tag.GetText() << ": monarch id (" << id.GetType() << ", "
                                           << id.GetNumber() << ") names no monarch; dropped.\n";
        return;
    }
    CMonarch* monarch = dynamic_cast<CMonarch*>(FindObjectById(id));
    if (!monarch) {
        // Slot -1 stands for the current ruler; otherwise it is the place the ruler will take in
        // m_previousMonarchs. With two previous rulers already read, an unknown third gets slot 2
        // and the null monarch holds that place, so a fourth still lands at 3. The slot has to be
        // taken before the placeholder is pushed.
        const int32_t slot = current ? -1 : static_cast<int32_t>(m_previousMonarchs.size());
        m_unresolvedRulers.emplace_back(id.GetNumber(), slot);
        if (!current) m_previousMonarchs.push_back(GetNullMonarch());
        return;
    }
    // If the key appears more than once, the last known monarch wins. The start date is reset so
    // that the new ruler does not inherit the one kept for the ruler before.
    if (current) {
        m_monarch = monarch;
        m_monarchStart = CKT7Date();
    } else {
        m_previousMonarchs.push_back(monarch);
    }
}

// Second pass for the rulers ReadSavedRuler could not find. It must run once the monarchs are
// registered and before anything reorders or shortens m_previousMonarchs, since the noted slots
// are plain positions in that list.
void CCountry::ResolveSavedRulers() {
    std::vector<int32_t> unknownSlots;
    for (const auto& [number, slot] : m_unresolvedRulers) {
        // Only the number was kept: ReadSavedRuler lets no id but a monarch's reach this list, so
        // the type is known.
        CMonarch* monarch = dynamic_cast<CMonarch*>(FindObjectById(CMonarch::kIdType, number));
        // The test for a negative slot comes first, because -1 cast to an unsigned size would
        // become a huge number and never count as placed.
        const bool placed = slot < 0 || static_cast<size_t>(slot) < m_previousMonarchs.size();
        if (!monarch || !placed) {
            LogLine(LOG_ERROR, "country", 180) << m_tag.GetText() << ": monarch id (" << CMonarch::kIdType << ", "
                                               << number << ") names no monarch; dropped.\n";
            // Only a previous ruler leaves a placeholder to remove. When the current ruler stays
            // unknown, m_monarch simply keeps the value it had.
            if (placed && slot >= 0) unknownSlots.push_back(slot);
            continue;
        }
        if (slot < 0) {
            m_monarch = monarch;
            m_monarchStart = CKT7Date();
        } else {
            m_previousMonarchs[static_cast<size_t>(slot)] = monarch;
        }
    }
    // Emptied before the erasures below, which work from unknownSlots alone. Slots were handed out
    // in rising order, so unknownSlots is sorted. With places 1 and 3 unknown out of five, 3 goes
    // first and then 1; erasing 1 first would have moved the other placeholder to place 2 and
    // removed the wrong ruler.
    m_unresolvedRulers.clear();
    // From the last place back, so that the earlier places stay where they are.
    for (auto slot = unknownSlots.rbegin(); slot != unknownSlots.rend(); ++slot)
        m_previousMonarchs.erase(m_previousMonarchs.begin() + *slot);
}

// Adds the leader at once if it is registered. Otherwise its number is kept for
// ResolveSavedLeaders, together with the length of the list at that moment, which is the place it
// would have had among the leaders already found.
void CCountry::ReadSavedLeader(CReader& reader) {
    CId id;
    if (!reader.ReadId(id)) return;
    if (id.GetType() != CLeader::kIdType) {
        LogLine(LOG_ERROR, "country", 180) << m_tag.GetText() << ": leader id (" << id.GetType() << ", "
                                           << id.GetNumber() << ") names no leader; dropped.\n";
        return;
    }
    if (const auto* leader = dynamic_cast<const CLeader*>(FindObjectById(id))) {
        // AddLeader ignores a leader the list already holds, so a repeated id does no harm.
        AddLeader(leader);
        return;
    }
    // Unlike a previous ruler, a missing leader leaves no placeholder in the list. The recorded
    // place therefore counts only leaders that were found, and ResolveSavedLeaders has to correct
    // for those it inserts.
    m_unresolvedLeaders.emplace_back(id.GetNumber(), m_leaders.size());
}

void CCountry::ResolveSavedLeaders() {
    // Each goes where the list had it: after the leaders known when it was
    // read, and after those resolved here before it.
    size_t inserted = 0;
    // Suppose the save lists A, X, B, Y, and X and Y are unknown at first. The list is then A, B,
    // with X noted at place 1 and Y at place 2. X goes in at 1 + 0, giving A, X, B; Y goes in at 2
    // + 1 = 3, giving A, X, B, Y.
    for (const auto& [number, place] : m_unresolvedLeaders) {
        const auto* leader = dynamic_cast<const CLeader*>(FindObjectById(CLeader::kIdType, number));
        if (!leader) {
            LogLine(LOG_ERROR, "country", 180) << m_tag.GetText() << ": leader id (" << CLeader::kIdType << ", "
                                               << number << ") names no leader; dropped.\n";
            continue;
        }
        // A leader may have joined the list by another way since the read, such as OnReadDone
        // adding the ruler's own. It is skipped without raising the count, since nothing was
        // moved.
        if (std::find(m_leaders.begin(), m_leaders.end(), leader) != m_leaders.end()) continue;
        // The cap keeps the insertion within the list if it has become shorter since the place was
        // noted; the leader then goes to the end.
        const size_t at = std::min(place + inserted, m_leaders.size());
        m_leaders.insert(m_leaders.begin() + static_cast<std::ptrdiff_t>(at), leader);
        ++inserted;
    }
    m_unresolvedLeaders.clear();
}

// Dispatches one key, for country files and saves alike. Fixed keys are handled in the switch; the
// rest are tried as a preferred unit category, an envoy pool, a diplomatic action, and finally by
// name in ReadOtherKey. Every branch has to consume its value, or the reader would take the
// leftover for the next key.
void CCountry::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COLOR:
            // The main colour is also the first of the country's colours, so both are set
            // together; KW_COLOR2 fills only the second.
            m_color.Read(reader);
            m_countryColors[0] = m_color;
            m_colorGiven = true;
            return;
        case KW_COLOR2: m_countryColors[1].Read(reader); return;
        case KW_PARENT: m_parent = ReadCountryTag(reader); return;
        case KW_PREFERRED_EMPEROR: m_preferredEmperor = ReadCountryTag(reader); return;
        case KW_HISTORY: m_history->Read(reader); return;
        case KW_PRIMARY_CULTURE:
            // The name is read before the lookup, so an unknown one is still consumed and the
            // present culture stays. Religion, government and the other named rules below work the
            // same way.
            if (const CCulture* culture = GetCultureDatabase().Find(ReadStringValue(reader))) m_primaryCulture = culture;
            return;
        case KW_ACCEPTED_CULTURE:
            if (const CCulture* culture = GetCultureDatabase().Find(ReadStringValue(reader))) AddAcceptedCulture(culture, false);
            return;
        case KW_RELIGION:
            if (const CReligion* religion = GetReligionDatabase().Find(ReadStringValue(reader))) SetReligion(religion);
            return;
        // The number is not checked here. CheckCapital tests it daily against the map and the
        // province's owner, and chooses another capital when it does not fit and the country has
        // provinces.
        case KW_CAPITAL: reader.ReadInt(m_capital); return;
        case KW_CANCELLED_LOANS: reader.ReadInt(m_cancelledLoans); return;
        case KW_LOAN_SIZE: {
            int32_t size = m_loanSize;
            reader.ReadInt(size);
            // Any size outside the limits becomes the minimum, including one above the maximum.
            // The local starts from the present size and is tested too, so the member always ends
            // up within the limits.
            m_loanSize = size < kMinLoanSize || size > kMaxLoanSize ? kMinLoanSize : size;
            return;
        }
        case KW_TREASURY: ReadFixed(reader, m_treasury); return;
        case KW_CURRENT_INCOME: ReadFixed(reader, m_currentIncome); return;
        case KW_ESTIMATED_MONTHLY_INCOME: ReadFixed(reader, m_estimatedMonthlyIncome); return;
        case KW_STABILITY: ReadFixed(reader, m_stability); return;
        case KW_STABILITY_INVESTMENT: ReadFixed(reader, m_stabilityInvestment); return;
        case KW_INFLATION: ReadFixed(reader, m_inflation); return;
        case KW_PRESTIGE: ReadFixed(reader, m_prestige); return;
        case KW_BADBOY: ReadFixed(reader, m_badboy); return;
        case KW_WAR_EXHAUSTION: ReadFixed(reader, m_warExhaustion); return;
        case KW_MANPOWER: ReadFixed(reader, m_manpower); return;
        case KW_LAND_MAINTENANCE: ReadFixed(reader, m_landMaintenance); return;
        case KW_NAVAL_MAINTENANCE: ReadFixed(reader, m_navalMaintenance); return;
        case KW_COLONIAL_MAINTENANCE: ReadFixed(reader, m_colonialMaintenance); return;
        case KW_MISSIONARY_MAINTENANCE: ReadFixed(reader, m_missionaryMaintenance); return;
        case KW_ARMY_TRADITION: ReadFixed(reader, m_armyTradition); return;
        case KW_NAVY_TRADITION: ReadFixed(reader, m_navyTradition); return;
        case KW_AUTO_SEND_MERCHANTS: reader.ReadBool(m_autoSendMerchants); return;
        case KW_LUCK: ReadFlag(reader, m_lucky); return;
        case KW_IS_COLONIAL: ReadFlag(reader, m_colonial); return;
        case KW_EXCOMMUNICATED: ReadFlag(reader, m_excommunicated); return;
        case KW_CONVERT: ReadFlag(reader, m_forceConverted); return;
        case KW_ELECTOR: {
            bool elector = false;
            // Only a yes has an effect; a no does not take the country out of the electors.
            if (reader.ReadBool(elector) && elector) GetEmpire().AddElector(m_tag);
            return;
        }
        case KW_HUMAN: reader.SkipBlock(); return;
        case KW_LAST_ELECTION: ReadDate(reader, m_lastElection); return;
        case KW_LAST_REBEL_ACCEPTANCE: ReadDate(reader, m_lastRebelAcceptance); return;
        case KW_LAST_HRE_VOTE: ReadDate(reader, m_lastVote); return;
        case KW_LAST_BANKRUPT: ReadDate(reader, m_lastBankrupt); return;
        case KW_LAST_POLICY_CHANGE: ReadDate(reader, m_nextPolicyChange); return;
        case KW_LAST_MISSION_CANCEL: ReadDate(reader, m_lastMissionCancel); return;
        case KW_WARTAX:
            // Only a date block: an older form wrote a flag here.
            if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE)) ReadDate(reader, m_warTaxes);
            return;
        case KW_REMOVE_FOW: {
            auto entry = std::make_unique<CCountryDate>();
            reader.ReadObject(*entry);
            m_fogOfWar.push_back(std::move(entry));
            return;
        }
        case KW_DISTRIBUTION: {
            // Starts from the present shares and then hands them back to the sliders by position,
            // in the order WriteMembers used.
            std::vector<CFixedPoint> shares;
            for (const auto& slider : m_distribution) shares.push_back(slider->GetShare());
            reader.ReadFixedPointList(shares);
            for (size_t i = 0; i < m_distribution.size(); ++i) m_distribution[i]->SetShare(shares[i]);
            return;
        }
        case KW_LEDGER: reader.ReadObject(*m_ledger); return;
        case KW_TECHNOLOGY: reader.ReadObject(*m_technology); return;
        case KW_ACTIVE_MISSION: reader.ReadObject(*m_activeMission); return;
        case KW_AI: reader.ReadObject(*m_aiStrategy); return;
        case KW_AI_HARD_STRATEGY: reader.ReadObject(*m_hardAIStrategy); return;
        case KW_FLAGS: reader.ReadObject(*m_flags); return;
        case KW_VARIABLES: reader.ReadObject(*m_variables); return;
        case KW_TECHNOLOGY_GROUP:
            if (const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(ReadStringValue(reader))) {
                // The group supplies a unit type only while none is set, so an explicit
                // KW_UNIT_TYPE holds whether it comes before or after this key.
                m_technologyGroup = group;
                if (m_unitType == KW_NONE) m_unitType = group->GetTokenId();
                NoteUnitTypesChanged();
            }
            return;
        case KW_UNIT_TYPE: {
            NoteUnitTypesChanged();
            // Unit types are named after technology groups, so the name is looked up there. When
            // it reads as none, UpdateDaily fills the type from the country's group on its next
            // day; an unknown name is logged and the present type stays.
            const std::string name = ReadStringValue(reader);
            if (const CTechnologyGroup* group = GetTechnologyDatabase().FindGroup(name)) {
                m_unitType = group->GetTokenId();
            } else if (name == GetTokenText(KW_NONE)) {
                // What a country without a group writes.
                m_unitType = KW_NONE;
            } else {
                LogLine(LOG_ERROR, "country", 290)
                    << "unknown unit type '" << name << "' in file " << reader.GetFileName() << "\n";
            }
            return;
        }
        case KW_GOVERNMENT:
            if (const CGovernment* government = GetGovernmentDatabase().Find(ReadStringValue(reader))) m_government = government;
            return;
        case KW_GRAPHICAL_CULTURE:
            if (const CGraphicalCultureType* type = GetGraphicalCultureDatabase().Find(ReadStringValue(reader)))
                m_graphicalCulture = type;
            return;
        case KW_LEADER_NAMES: reader.ReadStringList(m_leaderNames); return;
        case KW_SHIP_NAMES: reader.ReadStringList(m_shipNames); return;
        case KW_ARMY_NAMES: reader.ReadStringList(m_armyNames); return;
        case KW_FLEET_NAMES: reader.ReadStringList(m_fleetNames); return;
        case KW_MONARCH_NAMES: reader.ReadObject(m_monarchNames); return;
        case KW_HISTORICAL_IDEAS:
            // The search function treats a record that exists but is not valid as missing, so it
            // is logged instead of kept. The historical units below follow the same rule.
            ReadRecordList(reader, m_historicalIdeas, "Unknown idea-type ==>'", "'<== for historical ideas in country file ",
                           [](const std::string& name) -> const CIdea* {
                               const CIdea* idea = GetIdeaDatabase().Find(name);
                               return idea && idea->IsValid() ? idea : nullptr;
                           });
            return;
        case KW_HISTORICAL_UNITS:
            ReadRecordList(reader, m_historicalUnits, "Unknown unit-type ==>'", "'<== for historical units in country file ",
                           [](const std::string& name) -> const CSubUnitDefinition* {
                               const CSubUnitDefinition* unit = GetSubUnitDefinitionDatabase().Find(name);
                               return unit && unit->IsValid() ? unit : nullptr;
                           });
            return;
        case KW_ARMY:
        case KW_NAVY: {
            std::unique_ptr<CUnit> unit;
            if (keyId == KW_ARMY)
                unit = std::make_unique<CArmy>();
            else
                unit = std::make_unique<CNavy>();
            // The owner is set before the block is read, so it is already known while the unit
            // reads its own keys.
            unit->SetOwner(m_tag);
            // Errors are compared with the count before this unit, so faults found earlier in the
            // same file do not cause it to be refused.
            const size_t firstError = reader.GetErrorCount();
            reader.ReadObject(*unit);
            // A unit registers its id only after a whole read: one kept from
            // a faulty block would write an id no id row counts, and come
            // back registered from its own save. The armies a refused fleet
            // carried go with it.
            if (reader.GetErrorCount() != firstError) {
                LogLine(LOG_ERROR, "country", 181) << m_tag.GetText() << ": " << (keyId == KW_ARMY ? "army" : "navy")
                                                   << " refused: unreadable block\n";
                return;
            }
            // Declared after the unit, so armies left in it are destroyed before the fleet that
            // carried them. Armies with a place move into m_units ahead of their fleet.
            std::vector<std::unique_ptr<CArmy>> carried;
            if (CNavy* navy = unit->AsNavy()) carried = navy->TakeReadArmies();
            // A unit standing nowhere on the map is left out, with the
            // armies it carries.
            for (auto& army : carried) {
                // Both places count: an army with a location is still dropped when its fleet has
                // none, since the fleet itself is refused just below.
                if (army->GetLocation() && unit->GetLocation()) {
                    m_units.push_back(std::move(army));
                    continue;
                }
                LogLine(LOG_ERROR, "country", 2) << "Unit '" << army->GetName() << "' of " << m_tag.GetText()
                                                 << " in savegame stands in no province and is dropped";
            }
            if (!unit->GetLocation()) {
                LogLine(LOG_ERROR, "country", 1) << "Unit '" << unit->GetName() << "' of " << m_tag.GetText()
                                                 << " in savegame stands in no province and is dropped";
                return;
            }
            m_units.push_back(std::move(unit));
            return;
        }
        case KW_LOAN: {
            auto loan = std::make_unique<CLoan>();
            reader.ReadObject(*loan);
            m_loans.push_back(std::move(loan));
            return;
        }
        case KW_MODIFIER:
            // A null result adds nothing, so m_timedModifiers never receives an empty pointer
            // here. The mercenary offers below are guarded alike.
            if (auto timed = ReadTimedModifier(reader)) m_timedModifiers.push_back(std::move(timed));
            return;
        case KW_MERCENARY:
            if (auto offer = CPossibleMercenary::ReadOffer(reader)) m_mercenaries.push_back(std::move(offer));
            return;
        case KW_LEADER: ReadSavedLeader(reader); return;
        case KW_ADVISOR:
            if (CAdvisor* advisor = ReadSavedObject<CAdvisor>(reader, CAdvisor::kIdType, "advisor"))
                m_advisors.push_back(advisor);
            return;
        case KW_MONARCH: ReadSavedRuler(reader, true); return;
        case KW_PREVIOUS_MONARCH: ReadSavedRuler(reader, false); return;
        case KW_SLIDER_LOCKS:
            // This list is replaced and not extended, so a repeated key leaves only the last one.
            // The historical friends below behave the same way.
            m_sliderLocks.clear();
            reader.ReadIntList(m_sliderLocks);
            return;
        case KW_HISTORICAL_FRIENDS: {
            m_historicalFriends.clear();
            std::vector<std::string> texts;
            reader.ReadStringList(texts);
            for (const std::string& text : texts) m_historicalFriends.push_back(GetCountryDatabase()->FindTag(text));
            return;
        }
        case KW_LAST_MISSION: reader.ReadString(m_lastMission); return;
        default: break;
    }
    const int32_t category = UnitCategoryOfKey(keyId);
    if (category >= 0) {
        // An unknown name leaves the former preference in place. The change is noted in either
        // case.
        if (const CSubUnitDefinition* unit = GetSubUnitDefinitionDatabase().Find(ReadStringValue(reader)))
            m_preferredUnitTypes[static_cast<size_t>(category)] = unit;
        NoteUnitTypesChanged();
        return;
    }
    for (const auto& pool : m_envoys) {
        if (pool->GetKeyword() != keyId) continue;
        // Starts from the pool's present count, so the pool keeps it if the reader leaves the
        // value untouched. A pool's keyword is the one WriteMembers used as the key.
        CFixedPoint count = pool->GetCount();
        reader.ReadFixedPoint(count);
        pool->SetCount(count);
        return;
    }
    if (IsDiplomaticActionKeyword(keyId)) {
        // The key alone decides which kind of action is made; the empty object then reads its own
        // block and joins the pending ones in file order.
        std::unique_ptr<CDiplomaticAction> action = CreateEmptyDiplomaticAction(keyId);
        reader.ReadObject(*action);
        m_pendingActions.push_back(std::move(action));
        return;
    }
    ReadOtherKey(reader, keyId);
}

// Last stop for keys known only by name, tried as a policy, then an idea, then a country tag. The
// order matters if a name exists in more than one database: the first match takes the value.
// Whatever matches none is logged and its value skipped, so reading goes on with the next key.
void CCountry::ReadOtherKey(CReader& reader, int32_t) {
    const std::string key = reader.GetKeyToken().GetString();
    if (const CPolicyDefinition* definition = GetPolicyDatabase().Find(key)) {
        int32_t position = 0;
        // The position is set only when a number was read; otherwise the policy stays where it is.
        if (reader.ReadInt(position)) GetPolicy(definition->GetIndex())->SetPosition(position);
        return;
    }
    if (const CIdea* idea = GetIdeaDatabase().Find(key); idea && idea->IsValid()) {
        // The value is skipped unread, as the name alone says the country has the idea.
        // WriteMembers writes a key only for ideas it holds.
        reader.SkipBlock();
        AddIdea(idea, false);
        return;
    }
    const CCountryTag tag = GetCountryDatabase()->FindTag(key);
    // The length test rejects a longer or shorter key even if FindTag gives a valid tag for it;
    // relations are stored under exactly three characters.
    if (tag.IsValid() && key.size() == 3) {
        if (CDiplomacyStatus* status = StatusTowards(tag)) {
            reader.ReadObject(*status);
        } else {
            // The statuses are made once every country is read: a country
            // file has none to fill.
            LogLine(LOG_ERROR, "country", 420) << "Relations towards " << key << " in country file "
                                               << reader.GetFileName() << " # " << reader.GetLine()
                                               << " ignored: they belong in saves.\n";
            reader.SkipBlock();
        }
        return;
    }
    LogLine(LOG_ERROR, "country", 427) << "Unknown tag ==>'" << key << "'<==  in country file "
                                       << reader.GetFileName() << " # " << reader.GetLine() << "\n";
    reader.SkipBlock();
}

// Fills in what depends on the whole block having been read, so it has to run after the last key.
void CCountry::OnReadDone() {
    if (!m_graphicalCulture) {
        m_graphicalCulture = GetGraphicalCultureDatabase().Find("latingfx");
        LogLine(LOG_ERROR, "country", 436) << "No gfxculturetype set for " << m_tag.GetText() << "\n";
    }
    m_technology->RebuildBonuses();
    // UpdateLeadersDaily finds a dying ruler by walking m_leaders, and only there sets
    // m_fallenRuler. A ruler's own leader missing from the list would never be rolled for, so it
    // is added here unless the save already listed it.
    if (m_monarch->IsValid() && m_monarch->HasLeader()) {
        const CLeader* leader = m_monarch->GetLeader();
        if (std::find(m_leaders.begin(), m_leaders.end(), leader) == m_leaders.end()) m_leaders.push_back(leader);
    }
}
