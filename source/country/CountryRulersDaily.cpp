// The country's share of the game's daily work: small state kept in order,
// expired unions, enemies stamped, historical advisors and leaders dying,
// loans falling due, the ruler's death roll and elections, the emperor's
// fitness, stale proposals, units, merchants and missions.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIStrategy.h"
#include "commands/EconomyCommands.h"
#include "country/Advisor.h"
#include "country/Country.h"
#include "country/CountryProvinces.h"
#include "country/CountryDayLog.h"
#include "country/CountryDatabase.h"
#include "country/CountryHistory.h"
#include "country/CountrySession.h"
#include "country/DiplomaticAction.h"
#include "country/Empire.h"
#include "country/GameRelations.h"
#include "country/Loan.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "diplomacyview/LoanAnswerDialogs.h"
#include "history/HistoryDatabase.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "military/Leader.h"
#include "military/Unit.h"
#include "military/War.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Settings.h"
#include "rules/Technology.h"
#include "session/Session.h"
#include "system/Log.h"
#include "text/TextFormat.h"
#include "map/RebelManager.h"

namespace {

// The random log's names for the daily draws.
constexpr int32_t kLeaderDeathCaller = 31;
constexpr int32_t kRegencyEndCaller = 33;
// A leader of weight 1 dies once in thirty years on average.
constexpr int32_t kLeaderDeathDivisor = 10950;
// A regency lasts at least this many days, then ends 1 day in 500.
constexpr int32_t kRegencyMinimumDays = 1095;
constexpr int32_t kRegencyEndDivisor = 500;
// Gameplay option of the leaders: 1 lets history decide them.
constexpr int32_t kGameplayLeaderOption = 2;

int32_t DailyDraw(int32_t caller) { return GetRandom(caller) & 0x7FFFFFFF; }

int64_t DailyDayCount(const CKT7Date& date) {
    return static_cast<int64_t>(date.GetTimeCount() / static_cast<uint64_t>(CGregorianDate::kMicrosecondsPerDay));
}

CProvince* DailyProvince(int32_t id) {
    const CMap* map = GetMap();
    if (!map || id <= 0 || id >= map->GetProvinceCount()) return nullptr;
    return GetProvince(id);
}

CKT7Date DailyDatePlusDays(const CKT7Date& date, int64_t days) {
    CKT7Date later = date;
    later.AddDays(days);
    return later;
}

// The unit the leader commands (null: none) and whether it fights, in a
// battle or a siege.
const CUnit* DailyLeaderUnit(const CLeader& leader) { return leader.GetUnit(); }
bool DailyUnitInBattle(const CUnit& unit) { return unit.IsInBattle() || unit.IsSieging(); }

// The country the revolution spreads from is no fit emperor; no revolution
// spreads until the game state keeps its target.
bool DailyIsRevolutionTarget(const CCountryTag&) { return false; }

std::vector<CUnit*> DailyUnitSnapshot(const std::vector<std::unique_ptr<CUnit>>& units) {
    std::vector<CUnit*> snapshot;
    snapshot.reserve(units.size());
    for (const auto& unit : units) snapshot.push_back(unit.get());
    return snapshot;
}

}  // namespace

void CCountry::UpdateDaily() {
    const CKT7Date& today = GetCurrentGameDate();
    if (m_unitType == KW_NONE) {
        m_unitType = m_technologyGroup->GetTokenId();
        NoteUnitTypesChanged();
    }
    CheckCapital();
    UpdateMercenaryPool();
    if (!m_atWar && m_warTaxes.GetYear() > 10) m_warTaxes = CKT7Date();
    if (IsDiscoveryOn()) {
        CCountryProvinces& records = GetCountryProvinces(m_tag);
        if (!records.IsOwnedDiscovered()) {
            const bool local = m_tag.GetIndex() == GetPlayerCountryIndex();
            for (int32_t id : std::vector<int32_t>(GetProvinces()))
                if (CProvince* province = DailyProvince(id); province && !province->IsDiscoveredBy(m_tag))
                    province->Discover(m_tag, today, true, local);
            records.SetOwnedDiscovered();
        }
    }
    // Only a union's end date makes a dependency expire (a vassalage never
    // does), and only while the ruler option stands at 1 (rulers from
    // history, unions with end dates): under any other setting the walk over
    // every status below could remove nothing, and is left out.
    if (GetGameplayOption(GAMEPLAY_RULER) == 1)
        for (const auto& status : m_statuses)
            if (status) status->RemoveExpiredDependency();
    for (const CCountryTag& enemy : m_enemies)
        if (CDiplomacyStatus* status = StatusTowards(enemy)) status->SetLastWar(today);
    if (GetGameplayOption(GAMEPLAY_ADVISOR) == 1) {
        for (CAdvisor* advisor : std::vector<CAdvisor*>(m_advisors)) {
            if (!advisor->CheckDeath(today)) continue;
            RemoveAdvisor(advisor);
            advisor->AnnounceDeath(m_tag);
        }
    }
    // A timed modifier ends on its day, not at the next rebuild: a save then
    // never holds one past its end, which a loaded game would drop at once.
    if (!m_timedModifiers.empty() && HasEndedTimedModifier()) RebuildModifiers();
    UpdateLoansDaily();
    UpdateLeadersDaily();
    if (GetNumOfProvinces() > 0) UpdateRulerDaily();

    CEmpire& empire = GetEmpire();
    const bool unfit = GetNumOfProvinces() == 0 || m_monarch->IsRegent() || m_government->IsRepublic() ||
                       m_subject || m_vassal || m_lesserInUnion || DailyIsRevolutionTarget(m_tag);
    if (unfit && empire.GetEmperor() == m_tag) empire.HoldElection();

    const bool computerRun = IsComputerControlled(m_tag.GetIndex());
    if (computerRun)
        std::erase_if(m_pendingActions, [&today](const auto& action) {
            return DailyDatePlusDays(action->GetDate(), 3) < today;
        });
    // Every unit's day, in list order, over the list as it stood: a unit's
    // day deletes nothing at once (it queues), so each pointer stays good.
    for (CUnit* unit : DailyUnitSnapshot(m_units)) unit->DailyUpdate();
    if (computerRun) {
        // An army that lost its last regiment goes.
        std::vector<CUnit*> empty;
        for (const auto& unit : m_units)
            if (unit->IsArmy() && unit->GetSubUnitCount() == 0) empty.push_back(unit.get());
        for (CUnit* unit : empty) DeleteUnit(*unit);
    }
    if (m_tag.GetIndex() == GetPlayerCountryIndex() && m_autoSendMerchants) AutoSendMerchant();
    // A strategy never judged yet is judged now (unless scripts fixed it).
    if (!m_aiStrategy->IsInitialized() && !m_aiStrategy->IsStatic()) m_aiStrategy->Refresh();
    if (GetNumOfProvinces() > 0 && !m_tag.IsSpecial()) UpdateMission();
    // The rebels' monthly roll, on the country's own day of the month.
    GetRebelManager().DailyRevoltCheck(*this);
}

void CCountry::CheckCapital() {
    if (m_capital == 0 && m_tag.GetIndex() != 0 && !m_tag.IsNone() && !m_tag.IsRebels() && GetNumOfProvinces() > 0)
        LogLine(LOG_ERROR, "countrydaily", 1) << m_tag.GetText() << " has NO capital defined.\n";
    if (m_capital != 0) {
        const CProvince* capital = DailyProvince(m_capital);
        if (capital && capital->GetOwnerTag() == m_tag) return;
    }
    if (GetNumOfProvinces() > 0) SetCapital(ChooseNewCapital(), true);
}

int32_t CCountry::ChooseNewCapital() const {
    const int32_t historical = GetHistoricalCapital();
    int32_t best = 0;
    int64_t bestScore = -1;
    for (int32_t id : GetProvinces()) {
        const CProvince* province = DailyProvince(id);
        if (!province) continue;
        int64_t score = province->GetBaseTax().GetRaw() / 1000 + 1;
        if (province->HasCore(m_tag)) score *= 100;
        if (id == historical) score *= 200;
        if (score > bestScore) {
            bestScore = score;
            best = id;
        }
    }
    return best;
}

void CCountry::SetCapital(int32_t province, bool record) {
    const CMap* map = GetMap();
    m_capital = map && province >= 0 && province < map->GetProvinceCount() ? province : 0;
    if (record) AddHistoryEntry(std::make_unique<CCountryCapitalChange>(this, m_capital), GetCurrentGameDate());
}

namespace {

const CCountryCapitalChange* FindCapitalChange(const CCountryHistoryEntry& entry) {
    for (const auto& child : entry.GetChildren()) {
        if (const auto* change = dynamic_cast<const CCountryCapitalChange*>(child.get())) return change;
        if (!child->IsChange())
            if (const CCountryCapitalChange* found = FindCapitalChange(*child)) return found;
    }
    return nullptr;
}

}  // namespace

int32_t CCountry::GetHistoricalCapital() const {
    const CCountryCapitalChange* change = FindCapitalChange(*m_history);
    return change ? change->GetProvince() : m_capital;
}

void CCountry::UpdateLoansDaily() {
    const CKT7Date& today = GetCurrentGameDate();
    const bool local = m_tag.GetIndex() == GetPlayerCountryIndex();
    if (local || !IsComputerControlled(m_tag.GetIndex())) {
        // The player's own machine asks at once, one dialog for each loan
        // due today; the answer is posted from there. Every machine that
        // plays the country asks: the orders' own test lets one answer act.
        CKT7Idler* screen = local ? GetIdler() : nullptr;
        if (!screen) return;
        for (const auto& loan : m_loans)
            if (loan->GetExpiryDate() == today) screen->AddUpdateable(MakeRepayDialog(*screen, *loan, m_tag, today));
        return;
    }
    std::vector<CLoan*> due;
    for (const auto& loan : m_loans)
        if (loan->GetExpiryDate() == today) due.push_back(loan.get());
    for (CLoan* loan : due) {
        if (loan->IsBankLoan()) {
            std::erase_if(m_loans, [loan](const auto& held) { return held.get() == loan; });
            continue;
        }
        const CDiplomacyStatus* lenderView = nullptr;
        if (const CCountry* lender = ::GetCountry(loan->GetLender()))
            lenderView = lender->GetDiplomacyStatus(m_tag.GetIndex());
        const CDiplomacyStatus* ours = StatusTowards(loan->GetLender());
        const CFixedPoint amount = FixedFromInt(loan->GetAmount());
        const bool repay =
            ((!lenderView || !lenderView->HasCasusBelli()) && ours && ours->GetValue() > CFixedPoint(0) &&
             m_treasury > amount) ||
            m_treasury >= FixedMultiply(amount, CFixedPoint(2000));
        if (repay) RequestPayLoan(*loan);
        else RequestCancelLoan(*loan);
    }
}

void CCountry::UpdateLeadersDaily() {
    const CKT7Date& today = GetCurrentGameDate();
    const bool historical = GetGameplayOption(kGameplayLeaderOption) == 1;
    const int64_t todayYears = DailyDayCount(today) / 365;
    // The walk is over the list as it stood: it is copied before the first
    // death changes anything (most days none dies, and nothing is copied).
    std::vector<const CLeader*> stood;
    const std::vector<const CLeader*>* walked = &m_leaders;
    for (size_t i = 0; i < walked->size(); ++i) {
        const CLeader* leader = (*walked)[i];
        bool dies = false;
        if (historical) {
            dies = !(today < leader->GetDeathDate());
        } else {
            const int64_t years = todayYears - DailyDayCount(leader->GetActivationDate()) / 365;
            if (years < 2) continue;
            int64_t weight = std::max<int64_t>(0, years - 20) + 1;
            const CUnit* unit = DailyLeaderUnit(*leader);
            if (unit) weight += 1 + (DailyUnitInBattle(*unit) ? 2 : 0);
            dies = DailyDraw(kLeaderDeathCaller) % kLeaderDeathDivisor < weight;
        }
        if (!dies) continue;
        if (walked == &m_leaders) {
            stood = m_leaders;
            walked = &stood;
        }
        if (m_monarch->IsValid() && m_monarch->GetLeader() == leader) {
            m_fallenRuler = true;
            continue;
        }
        if (m_tag.GetIndex() == GetPlayerCountryIndex()) {
            MessageParameterList parameters = UpdateTextParameters();
            parameters.Append({"NAME", leader->GetName()});
            parameters.Append({"TYPE", leader->GetTypeText()});
            parameters.Append({"MESSENGER", FormatText(GetText(MakeSourceLocation("countrydaily", 2),
                                                               "MESSAGE_HEAD_MARS"),
                                                       GetSettings().GetTextVariantKey())});
            const CUnit* unit = DailyLeaderUnit(*leader);
            ShowMessage(CMessage(FindMessageType("LEADERDIED"), parameters, m_tag, nullptr, CCountryTag(),
                                 std::string(), unit ? unit->GetId() : CId()));
        }
        GetCountryDayLog().LeaderDied(*this, *leader);
        RemoveLeader(leader);
    }
    // Only a day that cost the country a leader changes what it can do.
}

void CCountry::UpdateRulerDaily() {
    const CKT7Date& today = GetCurrentGameDate();
    const int32_t term = m_government->GetDuration();
    if (RollRulerDeath()) {
        if (term != 0) {
            FireOnAction("on_death_election");
            m_lastElection = today;
        } else {
            SetMonarch(nullptr, false, false);
            GetCountryDayLog().NewRuler(*this, "death");
        }
    } else if (term != 0 && !(today < DailyDatePlusDays(m_lastElection, static_cast<int64_t>(term) * 365))) {
        FireOnAction("on_new_term_election");
        m_lastElection = today;
    }
    // Rulers and leaders that follow history arrive on their own dates.
    const bool historicalRulers = GetGameplayOption(GAMEPLAY_RULER) == 1;
    const bool historicalLeaders = GetGameplayOption(GAMEPLAY_ADVISOR + 1) == 1;
    if (historicalRulers || historicalLeaders)
        if (CCountryHistory* history = GetHistoryDatabase().GetCountryHistory(m_tag.GetIndex())) {
            if (historicalRulers) history->ApplyOnDate(today, KW_COUNTRY, KW_MONARCH);
            if (historicalLeaders) history->ApplyOnDate(today, KW_COUNTRY, KW_LEADER);
        }
    if (m_monarch->IsRegent() && m_monarchStart.GetYear() > 100 &&
        DailyDatePlusDays(m_monarchStart, kRegencyMinimumDays) < today && !IsInSuccessionWar() &&
        DailyDraw(kRegencyEndCaller) % kRegencyEndDivisor < 1) {
        SetMonarch(nullptr, false, false);
        GetCountryDayLog().NewRuler(*this, "regency_end");
    }
}

bool CCountry::IsInSuccessionWar() const {
    for (const auto& war : GetGameWars())
        if (war->IsSuccession() && war->IsMember(m_tag)) return true;
    return false;
}

namespace {

bool DailyIsAuthority() {
    const CSession* session = GetSession();
    return session && session->IsAuthority();
}

}  // namespace

void CCountry::RequestPayLoan(const CLoan& loan) {
    if (!DailyIsAuthority()) return;
    m_loanDecisions.push_back({loan.GetLender(), true});
    PostCountryWorkCommand(std::make_unique<CPayLoanCommand>(m_tag, loan.GetId()));
}

void CCountry::RequestCancelLoan(const CLoan& loan) {
    if (!DailyIsAuthority()) return;
    m_loanDecisions.push_back({loan.GetLender(), false});
    PostCountryWorkCommand(std::make_unique<CCancelLoanCommand>(m_tag, loan.GetId()));
}

void CCountry::AddLeader(const CLeader* leader) {
    if (leader && std::find(m_leaders.begin(), m_leaders.end(), leader) == m_leaders.end()) m_leaders.push_back(leader);
}
