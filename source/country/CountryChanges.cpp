// The small operations through which commands, actions, the diplomacy and
// the periodic passes change a country (limits, removals, idea slots, setters
// that record history, dated permissions), and the small questions they ask.
#include <algorithm>

#include "ai/AIStrategy.h"
#include "country/ActiveMission.h"
#include "country/CountryDayLog.h"
#include "country/Country.h"
#include "country/CountryHistory.h"
#include "country/CountryRecords.h"
#include "country/DiplomaticAction.h"
#include "country/Loan.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "rules/Culture.h"
#include "rules/Defines.h"
#include "rules/GameView.h"
#include "rules/Idea.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Technology.h"
#include "rules/TechnologyStatus.h"
#include "rules/TimedModifier.h"

namespace {

// The bounds are raw thousandths: -1000 to 1000 means -1.000 to 1.000, and a raw 1200 held to 0
// and 1000 becomes 1000.
CFixedPoint Clamp(CFixedPoint value, int32_t low, int32_t high) {
    return CFixedPoint(std::clamp(value.GetRaw(), low, high));
}

CFixedPoint AtLeastZero(CFixedPoint value) { return std::max(value, CFixedPoint(0)); }

// Takes out the first match only and keeps the order of the rest; a value that is not in the list
// changes nothing.
template <class T, class V>
void RemoveFirst(std::vector<T>& list, const V& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

const CKT7Date& Today() { return GetCurrentGameDate(); }

// The date is taken by value, so the caller's own date stays as it was.
CKT7Date AddMonths(CKT7Date date, int32_t months) {
    date.AddMonths(months);
    return date;
}

}  // namespace

// --- value changes ----------------------------------------------------------------

void CCountry::ChangePrestige(CFixedPoint amount) { m_prestige = Clamp(m_prestige + amount, -1000, 1000); }

void CCountry::ChangeInflation(CFixedPoint amount) {
    // The "no inflation" option keeps inflation where it is.
    if (GetGameplayOption(GAMEPLAY_INFLATION) == 2) return;
    // What would go below zero is lost: a raw 300 changed by -500 ends at 0, and a later +100
    // gives 100.
    m_inflation = AtLeastZero(m_inflation + amount);
}

void CCountry::SetManpower(CFixedPoint value) { m_manpower = AtLeastZero(value); }

// Goes through the setter for its floor, so spending more than is left ends at zero.
void CCountry::ChangeManpower(CFixedPoint amount) { SetManpower(m_manpower + amount); }

// Keeps the tradition between 0.000 and 1.000. ChangeArmyTradition passes through here and so
// obeys the same range.
void CCountry::SetArmyTradition(CFixedPoint value) { m_armyTradition = Clamp(value, 0, 1000); }

void CCountry::SetNavyTradition(CFixedPoint value) { m_navyTradition = Clamp(value, 0, 1000); }

void CCountry::ChangeArmyTradition(CFixedPoint amount) { SetArmyTradition(m_armyTradition + amount); }

void CCountry::ChangeNavyTradition(CFixedPoint amount) { SetNavyTradition(m_navyTradition + amount); }

// Has a floor but no ceiling, as with war exhaustion below.
void CCountry::ChangeBadboy(CFixedPoint amount) { m_badboy = AtLeastZero(m_badboy + amount); }

void CCountry::ChangeWarExhaustion(CFixedPoint amount) { m_warExhaustion = AtLeastZero(m_warExhaustion + amount); }

// Both values are stored as given; no range is applied here.
void CCountry::SetLandAndNavalMaintenance(CFixedPoint land, CFixedPoint naval) {
    m_landMaintenance = land;
    m_navalMaintenance = naval;
}

// --- removals -----------------------------------------------------------------------

void CCountry::RemoveProvince(int32_t id) { RemoveFirst(m_provinces, id); }

// Changes the country's list alone; the province's own record of its controller is not touched
// here.
void CCountry::RemoveControlledProvince(int32_t id) { RemoveFirst(m_controlledProvinces, id); }

void CCountry::RemoveCoreProvince(int32_t id) { RemoveFirst(m_coreProvinces, id); }

void CCountry::RemoveLeader(const CLeader* leader) {
    // A leader gone from the country (dead, or a history step undone) leaves
    // the unit it commands.
    if (leader && leader->GetUnit()) leader->GetUnit()->SetLeader(nullptr);
    // The list holds plain pointers, so this forgets the leader without destroying it.
    RemoveFirst(m_leaders, leader);
}

// Drops every timed entry that carries this modifier, not just the first, whatever time it has
// left.
void CCountry::RemoveTimedModifier(const CStaticModifier* modifier) {
    std::erase_if(m_timedModifiers, [modifier](const auto& timed) { return timed->GetModifier() == modifier; });
}

// Lenders are compared by tag index. The loans simply disappear: no money is paid back here.
void CCountry::RemoveLoansFrom(const CCountryTag& lender) {
    std::erase_if(m_loans, [&lender](const auto& loan) { return loan->GetLender().GetIndex() == lender.GetIndex(); });
}

void CCountry::ClearPendingDiplomaticActions() { m_pendingActions.clear(); }

// Takes ownership of the action; a null one is ignored, so the list never gains an empty pointer
// here.
void CCountry::AddPendingDiplomaticAction(std::unique_ptr<CDiplomaticAction> action) {
    if (action) m_pendingActions.push_back(std::move(action));
}

// --- ideas ------------------------------------------------------------------------------

bool CCountry::HasIdea(const CIdea* idea) const {
    return std::find(m_ideas.begin(), m_ideas.end(), idea) != m_ideas.end();
}

// Fills the first slot whose idea is not valid: with slots valid, empty, empty the idea goes to
// slot 1. When every slot is filled nothing happens, and the caller is not told.
void CCountry::AddIdea(const CIdea* idea, bool record) {
    for (size_t slot = 0; slot < m_ideas.size(); ++slot) {
        if (m_ideas[slot]->IsValid()) continue;
        SetIdeaSlot(idea, static_cast<int32_t>(slot), record);
        return;
    }
}

// An idea is held at most once, so one already held, or a slot outside the list, leaves both the
// slots and the history unchanged.
void CCountry::SetIdeaSlot(const CIdea* idea, int32_t slot, bool record) {
    if (HasIdea(idea) || slot < 0 || static_cast<size_t>(slot) >= m_ideas.size()) return;
    const CIdea* previous = m_ideas[static_cast<size_t>(slot)];
    // The loss of the old idea is recorded before the gain of the new one, so the history tells
    // them in the order they happened. An empty slot has no loss to record.
    if (previous->IsValid() && record)
        AddHistoryEntry(std::make_unique<CIdeaChange>(this, previous, false), Today());
    m_ideas[static_cast<size_t>(slot)] = idea;
    if (record) AddHistoryEntry(std::make_unique<CIdeaChange>(this, idea, true), Today());
}

// --- setters that record --------------------------------------------------------------

void CCountry::SetTechnologyGroup(const CTechnologyGroup* group, bool record) {
    // Null is replaced by the null group before recording, so the field and the history entry name
    // the same group.
    m_technologyGroup = group ? group : GetNullTechnologyGroup();
    if (record) AddHistoryEntry(std::make_unique<CTechGroupChange>(this, m_technologyGroup), Today());
}

void CCountry::SetUnitType(int32_t keyword, bool record) {
    m_unitType = keyword;
    // Runs whether or not the change is recorded, because the unit type has been set either way.
    NoteUnitTypesChanged();
    if (record) AddHistoryEntry(std::make_unique<CUnitTypeChange>(this, keyword), Today());
}

void CCountry::SetGovernment(const CGovernment* government, bool record) {
    // The null government stands in for a null pointer, and the history entry below receives that
    // same object.
    m_government = government ? government : GetNullGovernment();
    if (record) AddHistoryEntry(std::make_unique<CGovernmentChange>(this, m_government), Today());
    // A new government weighs the world anew; history walked while a game is
    // set up changes nothing the game's start does not recount.
    if (IsGameInProgress()) m_aiStrategy->Refresh();
}

void CCountry::AddAcceptedCulture(const CCulture* culture, bool record) {
    // A culture already accepted is not listed twice, which lets RemoveAcceptedCulture clear it by
    // taking out one match.
    if (!HasAcceptedCulture(culture)) m_acceptedCultures.push_back(culture);
    if (record) AddHistoryEntry(std::make_unique<CCountryAddCultureChange>(this, culture), Today());
}

void CCountry::RemoveAcceptedCulture(const CCulture* culture, bool record) {
    RemoveFirst(m_acceptedCultures, culture);
    if (record) AddHistoryEntry(std::make_unique<CCountryRemCultureChange>(this, culture), Today());
}

// Only writes to the history; the country's level is not changed here. A table number without a
// table records nothing.
void CCountry::RecordTechnologyLevel(int32_t table, int32_t level) {
    if (const CTechnologyTable* t = GetTechnologyDatabase().GetTable(table))
        AddHistoryEntry(std::make_unique<CTechnologyChange>(this, t, level), Today());
}

// Groups changes by day: if the last dated block has the same date the change joins it, otherwise
// it gets a new block. Two ideas recorded on one day thus share a block. Only that last block is
// compared, and the history takes ownership of the change.
void CCountry::AddHistoryEntry(std::unique_ptr<CCountryHistoryEntry> change, const CKT7Date& date) {
    CCountryHistoryEntry* last = m_history->GetLastDatedEntry();
    // The history receives the date before anything is added to it; the new block further down is
    // built without one of its own.
    m_history->SetDate(date);
    if (last && last->GetDate() == date) {
        last->AddChild(std::move(change));
        return;
    }
    auto block = std::make_unique<CCountryHistoryEntry>(this);
    block->AddChild(std::move(change));
    m_history->AddChild(std::move(block));
}

// Does not look for an equal tag, and RemoveHistoricalFriend takes out one match per call, so a
// tag added twice must be removed twice.
void CCountry::AddHistoricalFriend(const CCountryTag& tag) { m_historicalFriends.push_back(tag); }

bool CCountry::IsHistoricalFriend(const CCountryTag& tag) const {
    for (const CCountryTag& friendTag : m_historicalFriends)
        if (friendTag.GetIndex() == tag.GetIndex()) return true;
    return false;
}

void CCountry::RemoveHistoricalFriend(const CCountryTag& tag) {
    const auto it = std::find_if(m_historicalFriends.begin(), m_historicalFriends.end(),
                                 [&tag](const CCountryTag& friendTag) { return friendTag.GetIndex() == tag.GetIndex(); });
    if (it != m_historicalFriends.end()) m_historicalFriends.erase(it);
}

// --- dated permissions -------------------------------------------------------------------

bool CCountry::HasWarTaxes() const { return m_atWar && m_warTaxes.GetYear() > 10; }

// The stored date is the start of the taxes, which run for twelve months from it.
CKT7Date CCountry::GetWarTaxesEndDate() const { return AddMonths(m_warTaxes, 12); }

// The end date itself counts as run out: taxes begun on 1 March 1500 have run out from 1 March
// 1501. Without a war the answer is false, since HasWarTaxes requires one.
bool CCountry::HaveWarTaxesRunOut() const { return HasWarTaxes() && GetWarTaxesEndDate() <= Today(); }

bool CCountry::CanChangePolicy() const { return m_nextPolicyChange <= Today(); }

void CCountry::SetLastRebelAcceptance() { m_lastRebelAcceptance = Today(); }

// The define is in thousandths, so a raw 24000 adds 24 months; a fraction of a month is dropped.
CKT7Date CCountry::GetNextRebelAcceptanceDate() const {
    return AddMonths(m_lastRebelAcceptance, GetDefines()->GetCountryValue(15).GetRaw() / 1000);
}

// The comparison is strict: on the computed date itself the answer is still no, unlike
// CanVoteAgain, which allows it that day.
bool CCountry::CanAcceptRebelsAgain() const { return GetNextRebelAcceptanceDate() < Today(); }

// Each call restarts the wait that GetNextVoteDate counts, even when the tag stays the same.
// Whether the wait is over is not checked here; CanVoteAgain answers that.
void CCountry::SetPreferredEmperor(const CCountryTag& tag) {
    m_preferredEmperor = tag;
    m_lastVote = Today();
}

CKT7Date CCountry::GetNextVoteDate() const {
    CKT7Date date = m_lastVote;
    // This wait is counted in days, while the one for rebel acceptance is in months.
    date.AddDays(GetDefines()->GetDiplomacyValue(13).GetRaw() / 1000);
    return date;
}

bool CCountry::CanVoteAgain() const { return GetNextVoteDate() <= Today(); }

// The new date replaces an existing entry's date instead of extending it: with sight until
// December, a call on 1 January for six months leaves it ending on 1 July.
void CCountry::RemoveFogOfWar(const CCountryTag& tag, int32_t months) {
    const CKT7Date until = AddMonths(Today(), months);
    for (const auto& entry : m_fogOfWar) {
        if (entry->GetId() == tag) {
            entry->SetDate(until);
            return;
        }
    }
    m_fogOfWar.push_back(std::make_unique<CCountryDate>(tag, until));
}

// Stores the date one month after the given one, which IsDiplomatEnRoute compares with today: a
// diplomat sent on 5 May counts as under way up to and including 5 June. Without a status nothing
// is stored.
void CCountry::SetDiplomatEnRoute(int32_t index, const CKT7Date& date) {
    if (CDiplomacyStatus* status = GetDiplomacyStatus(index)) status->SetLastSendDiplomat(AddMonths(date, 1));
}

// --- small queries ------------------------------------------------------------------------

bool CCountry::HasAcceptedCulture(const CCulture* culture) const {
    return std::find(m_acceptedCultures.begin(), m_acceptedCultures.end(), culture) != m_acceptedCultures.end();
}

bool CCountry::HasTimedModifier(const CStaticModifier* modifier) const {
    return std::any_of(m_timedModifiers.begin(), m_timedModifiers.end(),
                       [modifier](const auto& timed) { return timed->GetModifier() == modifier; });
}

CFixedPoint CCountry::GetTolerance(const CReligion* religion) const {
    // Must come first, because the country's own religion would also pass the group test below and
    // be treated as heretic.
    if (religion == m_religion) return m_totalModifier.GetValue(MODIFIER_TOLERANCE_OWN);
    if (religion && religion->GetGroup() == m_religion->GetGroup())
        return m_totalModifier.GetValue(MODIFIER_TOLERANCE_HERETIC);
    return m_totalModifier.GetValue(MODIFIER_TOLERANCE_HEATHEN);
}

// Multiplies the base by one plus the modifier: a base of 200.000 with a modifier of -0.250 gives
// 200.000 times 0.750, which is 150.000.
CFixedPoint CCountry::GetDefenderOfFaithCost() const {
    return FixedMultiply(GetDefines()->GetDiplomacyValue(0),
                         CFixedPoint(1000) + m_totalModifier.GetValue(MODIFIER_MISSIONARY_COST));
}

int32_t CCountry::GetNumOfIdeas() const {
    return static_cast<int32_t>(std::count_if(m_ideas.begin(), m_ideas.end(), [](const CIdea* i) { return i->IsValid(); }));
}

// Counts against what technology allows, not against the size of the slot list. The result can be
// negative: three allowed and four held give -1.
int32_t CCountry::GetFreeIdeaSlots() const { return m_technology->GetAllowedIdeas() - GetNumOfIdeas(); }

void CCountry::RemoveIdea(const CIdea* idea) {
    const auto it = std::find(m_ideas.begin(), m_ideas.end(), idea);
    // The slot is emptied in place, not erased, so the other ideas keep their slot numbers. No
    // history entry is written.
    if (it != m_ideas.end()) *it = GetNullIdea();
}

int32_t CCountry::CountLeadersOfKind(int32_t kind) const {
    return static_cast<int32_t>(
        std::count_if(m_leaders.begin(), m_leaders.end(), [kind](const CLeader* l) { return l->GetType() == kind; }));
}

void CCountry::RemoveLastPreviousMonarch() {
    if (!m_previousMonarchs.empty()) m_previousMonarchs.pop_back();
}

// Without a status towards that country the result is a default date, so callers need no null
// check.
CKT7Date CCountry::GetLastSendDiplomatDate(int32_t index) const {
    const CDiplomacyStatus* status = GetDiplomacyStatus(index);
    return status ? status->GetLastSendDiplomat() : CKT7Date();
}

bool CCountry::IsDiplomatEnRoute(int32_t index) const { return GetLastSendDiplomatDate(index) >= Today(); }

// A slider number outside the list counts as unlocked, and SetSliderLocked ignores such a number.
bool CCountry::IsSliderLocked(int32_t slider) const {
    return slider >= 0 && static_cast<size_t>(slider) < m_sliderLocks.size() &&
           m_sliderLocks[static_cast<size_t>(slider)] > 0;
}

void CCountry::SetSliderLocked(int32_t slider, bool locked) {
    if (slider >= 0 && static_cast<size_t>(slider) < m_sliderLocks.size())
        m_sliderLocks[static_cast<size_t>(slider)] = locked ? 1 : 0;
}

bool CCountry::IsFogOfWarRemoved(int32_t index) const {
    // The first entry for the index decides. The comparison is strict, so on the stored date
    // itself the fog is already back.
    for (const auto& entry : m_fogOfWar)
        if (entry->GetId().GetIndex() == index) return entry->GetDate() > Today();
    return false;
}

void CCountry::CancelMission() {
    // The log entry and the name must be taken before the mission is replaced, as both read the
    // mission being cancelled.
    GetCountryDayLog().MissionChanged(*this, "cancelled", *m_activeMission);
    m_lastMission = m_cancelledMission = m_activeMission->GetName();
    m_lastMissionCancel = Today();
    // An empty mission takes the place of the old one, not a null pointer, so the field can still
    // be dereferenced, as the lines above do.
    m_activeMission = std::make_unique<CActiveMission>();
    // The define is added with its own sign, so it lowers prestige only if it is negative;
    // ChangePrestige keeps the result within its limits.
    ChangePrestige(GetDefines()->GetDiplomacyValue(12));
}
