#pragma once
// One country of the game: its identity and appearance, economy, government,
// military and its records towards every other country. One object exists
// per tag of the countries list for the whole run (made only by the country
// table); a new game or a loaded save resets and refills the same objects.
//
// The country reads itself from its country file at start-up and is written
// to and read from saves through one key set: the file gives the static keys
// (colours, name lists, graphics, historical ideas and units), which are read
// but never written; the save block holds the running state.
//
// The rules read a country through the narrow views of rules/GameView.h,
// rules/Government.h and rules/Religion.h; the province totals those views
// ask for read 0 until the provinces count them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"
#include "graphics/Color.h"
#include "rules/CountryTag.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/KT7Date.h"
#include "rules/Modifier.h"
#include "rules/Religion.h"
#include "rules/TechnologyStatus.h"
#include "rules/WeightedStringTable.h"

class CActiveMission;
class CAdvisor;
class CAIStrategy;
class CConstruction;
class CBuilding;
class CCountryDatabase;
class CCountryDate;
class CCountryHistory;
class CCountryHistoryEntry;
class CCulture;
class CCultureGroup;
class CDiplomacyStatus;
class CDiplomaticAction;
class CDistributionSetting;
class CEnvoyPool;
class CFlags;
class CGraphicalCultureType;
class CIdea;
class CKT7Idler;
class CLeader;
class CLedger;
class CLoan;
class CMessage;
class CMonarch;
class COwnerArea;
class MessageParameterList;
class CCenterOfTrade;
class CPolicy;
class CRelation;
class CPossibleMercenary;
class CRandomGenerator;
class CProvince;
class CReader;
class CSpyAction;
class CStaticModifier;
class CTriggeredModifier;
struct SCountryEconomy;
struct SCountryTotals;
class CSubUnitDefinition;
class CTechnologyGroup;
class CTimedModifier;
class CUnit;
class CVariables;
class CWriter;

// The start of a new game.
class CAdvisorManagement;
class COwnerArea;

class CCountry : public CPersistent,
                 public CCountryView,
                 public CPolicyPositionView,
                 public CReligionCountryView,
                 private CTechnologyLevelRecorder {
public:
    // The number of preferred unit types: one per unit category.
    static constexpr int32_t kUnitCategoryCount = 7;
    // The most advisors a country hires.
    static constexpr int32_t kMaxAdvisors = 3;
    // A loan brings this many months of estimated income at most, 1 at least.
    static constexpr int32_t kMinLoanSize = 1;
    static constexpr int32_t kMaxLoanSize = 100;
    static constexpr int32_t kDefaultLoanSize = 6;

    // Every member at its default, the three colours white, one policy per
    // policy definition, the technology status, the budget sliders
    // (treasury, stability, one per technology table), the five envoy pools,
    // the idea slots; then Reset. Only the country table makes countries,
    // after the databases they point to.
    explicit CCountry(const CCountryTag& tag);
    ~CCountry() override;
    CCountry(const CCountry&) = delete;
    CCountry& operator=(const CCountry&) = delete;

    // Back to the empty state before a new game or a load. The tag, the name
    // lists, the colours, the graphical culture and the historical ideas and
    // units (all from the country file) stay.
    void Reset();
    // One diplomacy status, border flag 0 and border value 0.000 per country
    // of the table, by index (the country itself and the placeholder too).
    void CreateDiplomacyStatuses(int32_t countryCount);

    // --- the save block ---------------------------------------------------
    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // The "latingfx" graphics when none was given (logged), the technology
    // bonuses of the levels reached, the ruler's own leader in the leaders.
    void OnReadDone() override;

    // --- identity and appearance ------------------------------------------
    const CCountryTag& GetTag() const { return m_tag; }
    // The localised name of the tag.
    std::string GetName() const;
    const CColor& GetColor() const { return m_color; }
    void SetColor(const CColor& color) { m_color = color; }
    bool HasColor() const { return m_colorGiven; }
    // Colours 0 .. 2; others give colour 0 and set nothing.
    const CColor& GetCountryColor(int32_t index) const;
    void SetCountryColor(int32_t index, const CColor& color);
    const CGraphicalCultureType* GetGraphicalCulture() const { return m_graphicalCulture; }
    const CCountryTag& GetParent() const { return m_parent; }
    void SetParent(const CCountryTag& parent) { m_parent = parent; }
    // The name lists of the root of the parent chain (Part of the rules for
    // leaders, ships and rulers): the walk follows parents while they are
    // valid tags and stops at a country met twice, logging the cycle.
    const CCountry& GetNameSource() const;
    const std::vector<std::string>& GetLeaderNames() const { return GetNameSource().m_leaderNames; }
    const std::vector<std::string>& GetShipNames() const { return GetNameSource().m_shipNames; }
    const std::vector<std::string>& GetArmyNames() const { return GetNameSource().m_armyNames; }
    const std::vector<std::string>& GetFleetNames() const { return GetNameSource().m_fleetNames; }
    const CWeightedStringTable& GetMonarchNames() const { return GetNameSource().m_monarchNames; }
    // A leader's name: the words of a monarch name drawn uniformly (one draw
    // each, again while a female name is drawn and not allowed), each
    // followed by a blank, then a surname drawn from the leader names. The
    // first name is empty, without draws, when no entry is acceptable. Draws
    // from the generator, or the game's stream (caller 14) without one.
    std::string GenerateLeaderName(bool allowFemale, CRandomGenerator* generator = nullptr) const;

    // --- economy ------------------------------------------------------------
    CLedger& GetLedger() { return *m_ledger; }
    const CLedger& GetLedger() const { return *m_ledger; }
    CFixedPoint GetTreasury() const { return m_treasury; }
    void SetTreasury(CFixedPoint value) { m_treasury = value; }
    CFixedPoint GetCurrentIncome() const { return m_currentIncome; }
    CFixedPoint GetEstimatedMonthlyIncome() const { return m_estimatedMonthlyIncome; }
    void SetEstimatedMonthlyIncome(CFixedPoint value) { m_estimatedMonthlyIncome = value; }
    const std::vector<std::unique_ptr<CDistributionSetting>>& GetDistribution() const { return m_distribution; }
    int32_t GetLoanSize() const { return m_loanSize; }
    void SetLoanSize(int32_t size) { m_loanSize = size; }
    const std::vector<std::unique_ptr<CLoan>>& GetLoans() const { return m_loans; }
    // Appends a loan the country now owes.
    void AddLoan(std::unique_ptr<CLoan> loan);
    // Takes the loan out of the list and hands it over (null when the
    // country does not list it).
    std::unique_ptr<CLoan> TakeLoan(const CLoan* loan);
    int32_t GetCancelledLoans() const { return m_cancelledLoans; }
    // Loan size times the estimated monthly income, at least 1.000, in whole
    // units.
    int32_t GetLoanAmount() const;
    CFixedPoint GetStabilityInvestment() const { return m_stabilityInvestment; }
    // stability_cost x (1000 + stability_cost_modifier) / 1000 of the total
    // modifier.
    CFixedPoint GetStabilityCost() const;
    // Adds to the stability investment; when it reaches the stability cost,
    // the cost is paid and stability rises by 1.000 (one step per call, even
    // at +3.000, where the clamp keeps it).
    void AddStabilityInvestment(CFixedPoint amount);
    // Stability plus the amount, kept to -3.000 .. 3.000, then the modifiers
    // rebuilt. The local player hears and reads of a change only when the
    // amount is not 0, the value moved and the unclamped sum stays within
    // the range.
    void ChangeStability(CFixedPoint amount);
    void LoseStability(CFixedPoint amount) { ChangeStability(-amount); }
    // The go-bankrupt order: loans, treasury, advisors and mercenaries go;
    // stability, prestige, technology progress and inflation pay for it.
    void GoBankrupt();
    // The war-tax order's raise: dated today, +1.000 war exhaustion.
    void RaiseWarTaxes();
    CFixedPoint GetPrestige() const { return m_prestige; }
    bool IsLucky() const { return m_lucky; }
    void SetLucky(bool lucky) { m_lucky = lucky; }
    bool IsColonial() const { return m_colonial; }
    // The constant 5 the economy view shows.
    int32_t GetSupportValue() const { return 5; }
    CFixedPoint GetLandMaintenance() const { return m_landMaintenance; }
    CFixedPoint GetNavalMaintenance() const { return m_navalMaintenance; }
    CFixedPoint GetColonialMaintenance() const { return m_colonialMaintenance; }
    CFixedPoint GetMissionaryMaintenance() const { return m_missionaryMaintenance; }
    CFixedPoint GetManpower() const { return m_manpower; }
    CFixedPoint GetMaxManpower() const { return m_maxManpower; }
    CFixedPoint GetArmyTradition() const { return m_armyTradition; }
    CFixedPoint GetNavyTradition() const { return m_navyTradition; }
    CFixedPoint GetWarExhaustion() const { return m_warExhaustion; }
    CFixedPoint GetBlockade() const { return m_blockade; }
    bool IsForceConverted() const { return m_forceConverted; }
    void SetForceConverted(bool converted) { m_forceConverted = converted; }
    bool IsExcommunicated() const { return m_excommunicated; }
    void SetExcommunicated(bool excommunicated) { m_excommunicated = excommunicated; }
    bool GetAutoSendMerchants() const { return m_autoSendMerchants; }
    void SetAutoSendMerchants(bool on) { m_autoSendMerchants = on; }
    // 0 without overseas provinces; else big and light ships per overseas
    // province, at most 1.000.
    CFixedPoint GetTariffEfficiency() const;
    // The big and light ships of the country's fleets: the ships that keep
    // its tariffs.
    int32_t CountTariffShips() const;
    // The technology group's modifier is 0.400 or more.
    bool HasHighTechnologyCost() const;
    // Yearly inflation from gold: 0 while inflation is off; else, of this
    // year's tax, gold, tariff, production and trade income, the share of
    // gold above economy define 6, times economy define 7.
    CFixedPoint GetGoldInflation() const;
    // inflation_reduction plus inflation_reduction_local per owned province.
    CFixedPoint GetInflationReduction() const;
    // The government's title for the ruler's sex, the state religion, the
    // primary culture and whether the country is a vassal.
    std::string GetRulerTitle() const;
    // The same title as the history tells it on the date: the government,
    // state religion, primary culture and ruler of the last changes dated on
    // or before it (undated ones count as 1.1.1), the present ones where
    // the history names none.
    std::string GetRulerTitle(const CKT7Date& date) const;
    // The tag the country bore on the date: the tag of the first
    // "changed_tag_from" of its history dated on or after it, else its own.
    CCountryTag GetTagAtDate(const CKT7Date& date) const;

    // --- government, culture, religion ------------------------------------
    CCountryHistory& GetHistory() { return *m_history; }
    const CCountryHistory& GetHistory() const { return *m_history; }
    const std::vector<const CCulture*>& GetAcceptedCultures() const { return m_acceptedCultures; }
    const CReligion* GetReligion() const { return m_religion; }
    // Stores the state religion; nothing else happens here.
    void SetReligion(const CReligion* religion);
    // The state religion with its consequences: a country leaving the papal
    // faith gives up its cardinals; with relation changes, countries of the
    // new faith gain +200.000 with it, those of the old lose 200.000 and
    // every alliance with it ends; with history, the change is recorded.
    void SetReligion(const CReligion* religion, bool recordHistory, bool changeRelations);
    const CGovernment* GetGovernment() const { return m_government; }
    const CMonarch* GetMonarch() const { return m_monarch; }
    CMonarch* GetMonarch() { return m_monarch; }
    const std::vector<CMonarch*>& GetPreviousMonarchs() const { return m_previousMonarchs; }
    const CKT7Date& GetMonarchStartDate() const { return m_monarchStart; }
    // Links the rulers a save named before their definitions were read (a
    // union's junior shares the ruler its senior's history defines, and the
    // senior may come later in the save); a ruler id still unknown is
    // dropped with a line. Called once the whole save has been read.
    void ResolveSavedRulers();
    // Links the leaders the save's list named before the history that makes
    // them was read (another country's block may come later), each in its
    // place in the list; a leader id still unknown is dropped with a line.
    // Called once the whole save has been read.
    void ResolveSavedLeaders();
    const std::vector<const CLeader*>& GetLeaders() const { return m_leaders; }
    // An advisor may be hired while fewer than three are.
    bool CanHireAdvisor() const { return m_advisors.size() < static_cast<size_t>(kMaxAdvisors); }
    // The hired advisors, in the order hired (the country does not own them).
    const std::vector<CAdvisor*>& GetAdvisors() const { return m_advisors; }
    const std::vector<std::unique_ptr<CPolicy>>& GetPolicies() const { return m_policies; }
    // The policy of a definition index; null outside.
    CPolicy* GetPolicy(int32_t index) const;
    CTechnologyStatus& GetTechnologyStatus() { return *m_technology; }
    const std::vector<const CIdea*>& GetIdeas() const { return m_ideas; }
    const std::vector<const CIdea*>& GetHistoricalIdeas() const { return m_historicalIdeas; }
    const std::vector<const CSubUnitDefinition*>& GetHistoricalUnits() const { return m_historicalUnits; }
    // The envoy pool of a kind (ENVOY_COLONISTS ...); null outside.
    CEnvoyPool* GetEnvoyPool(int32_t kind) const;
    int32_t GetCapital() const { return m_capital; }
    void SetCapitalId(int32_t id) { m_capital = id; }
    // The live province of the capital id; null without a map.
    CProvince* GetCapitalProvince() const;
    const CCountryTag& GetPreferredEmperor() const { return m_preferredEmperor; }
    const CKT7Date& GetNextPolicyChangeDate() const { return m_nextPolicyChange; }
    void SetNextPolicyChangeDate(const CKT7Date& date) { m_nextPolicyChange = date; }
    // The ids the provinces keep in the country's province record, in the
    // order added.
    const std::vector<int32_t>& GetProvinces() const;
    const std::vector<int32_t>& GetControlledProvinces() const;
    const std::vector<int32_t>& GetCoreProvinces() const;
    const std::vector<std::unique_ptr<CTimedModifier>>& GetTimedModifiers() const { return m_timedModifiers; }
    const std::vector<std::unique_ptr<CPossibleMercenary>>& GetMercenaryOffers() const { return m_mercenaries; }
    // Removes and deletes the first offer of the type from the province;
    // false when none matches.
    bool TakeMercenaryOffer(const CSubUnitDefinition* type, int32_t province);
    CFlags& GetFlags() { return *m_flags; }
    CVariables& GetVariables() { return *m_variables; }
    CAIStrategy& GetAIStrategy() { return *m_aiStrategy; }
    const CAIStrategy& GetAIStrategy() const { return *m_aiStrategy; }
    const CAIStrategy& GetHardAIStrategy() const { return *m_hardAIStrategy; }
    CAIStrategy& GetHardAIStrategy() { return *m_hardAIStrategy; }
    CActiveMission& GetActiveMission() { return *m_activeMission; }
    const std::string& GetLastMission() const { return m_lastMission; }
    const CKT7Date& GetLastMissionCancelDate() const { return m_lastMissionCancel; }
    // The screen that shows the country's popups and whose session carries
    // its commands: this machine's one screen, the game state's current one
    // (null without a game or a screen).
    CKT7Idler* GetIdler() const;
    // The answers of the country's messages (bound through
    // BindGotoMessageCountry and BindGotoMessageUnit). Neither reads the
    // answer or the parameters: a popup's button and a log entry act alike.
    // The map goes to the capital of the message's first country (nothing
    // for an empty or "XXX" tag); true, so a popup stays open.
    bool GotoMessageCountry(const CMessage& message) const;
    // The country's first unit standing in the message's province, when it
    // is the player's, becomes the one selection and the map goes there:
    // false, so the popup closes. True, and nothing done, otherwise.
    bool GotoMessageUnit(const CMessage& message) const;
    // What the player hears of a new ruler, a regency, and the country's
    // coming into a union under the senior partner: the player's own
    // message, or the onlookers' to a player who knows the capital.
    void AnnounceNewRuler(const std::string& oldName, bool oldRegent) const;
    void AnnounceRegency() const;
    void AnnounceUnionUnder(const CCountry& senior) const;

    // --- military -----------------------------------------------------------
    const std::vector<std::unique_ptr<CUnit>>& GetUnits() const { return m_units; }
    // Colonists on their way to settle for the country (not owned: their
    // provinces own them), in the order they set out.
    const std::vector<const CConstruction*>& GetColoniesUnderWay() const { return m_coloniesUnderWay; }
    void AddColonyUnderWay(const CConstruction* colony) {
        for (const CConstruction* listed : m_coloniesUnderWay)
            if (listed == colony) return;
        m_coloniesUnderWay.push_back(colony);
    }
    void RemoveColonyUnderWay(const CConstruction* colony) {
        for (auto it = m_coloniesUnderWay.begin(); it != m_coloniesUnderWay.end(); ++it)
            if (*it == colony) {
                m_coloniesUnderWay.erase(it);
                return;
            }
    }
    // The preferred definition of a category 0 .. 6; the null one outside.
    const CSubUnitDefinition* GetPreferredUnitType(int32_t category) const;
    void SetPreferredUnitType(int32_t category, const CSubUnitDefinition* definition);

    // --- relations ----------------------------------------------------------
    // Null for no index; each record lives in its owner's block.
    const std::vector<CDiplomacyStatus*>& GetDiplomacyStatuses() const { return m_statuses; }
    // The status towards the country of an index; null outside. Asked for
    // every pair of countries and every province against every centre of
    // trade: kept inline.
    CDiplomacyStatus* GetDiplomacyStatus(int32_t index) const {
        return static_cast<size_t>(index) < m_statuses.size() ? m_statuses[static_cast<size_t>(index)] : nullptr;
    }
    const std::vector<std::unique_ptr<CDiplomaticAction>>& GetPendingDiplomaticActions() const {
        return m_pendingActions;
    }
    bool IsAtWar() const { return m_atWar; }
    bool IsVassal() const { return m_vassal; }
    bool IsSubject() const { return m_subject; }
    bool IsLesserInUnion() const { return m_lesserInUnion; }
    const CCountryTag& GetOverlord() const { return m_overlord; }
    // Clears the three flags and the overlord; then every status in index
    // order whose other country holds this one as a vassal makes this one a
    // vassal and subject, and one whose other country leads a union over this
    // one makes it a subject and junior partner. Returns true.
    bool UpdateDependencyFlags();
    bool BordersCountry(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_borderFlags.size() &&
               m_borderFlags[static_cast<size_t>(index)] != 0;
    }
    CFixedPoint GetBorderValue(int32_t index) const;
    // The pairs (own province, neighbouring province the other country
    // owns) of the last recount, in thousandths; 0 for no common border.
    CFixedPoint GetBorderLength(const CCountryTag& tag) const;
    const std::vector<CCountryTag>& GetHistoricalFriends() const { return m_historicalFriends; }
    bool IsHistoricalFriend(const CCountryTag& tag) const;
    // Appended; removal takes the first entry with the tag.
    void AddHistoricalFriend(const CCountryTag& tag);
    void RemoveHistoricalFriend(const CCountryTag& tag);

    // --- changes (value limits, list removals, history records) -----------
    // Prestige plus the amount, kept to -1.000 .. 1.000.
    void ChangePrestige(CFixedPoint amount);
    // Nothing while the inflation option is 2; else inflation plus the
    // amount, at least 0.
    void ChangeInflation(CFixedPoint amount);
    void SetManpower(CFixedPoint value);
    void ChangeManpower(CFixedPoint amount);
    void SetArmyTradition(CFixedPoint value);
    void SetNavyTradition(CFixedPoint value);
    void ChangeArmyTradition(CFixedPoint amount);
    void ChangeNavyTradition(CFixedPoint amount);
    void ChangeBadboy(CFixedPoint amount);
    void ChangeWarExhaustion(CFixedPoint amount);
    void SetLandAndNavalMaintenance(CFixedPoint land, CFixedPoint naval);
    void SetColonialMaintenance(CFixedPoint value) { m_colonialMaintenance = value; }
    void SetMissionaryMaintenance(CFixedPoint value) { m_missionaryMaintenance = value; }
    void IncrementCancelledLoans() { ++m_cancelledLoans; }

    void RemoveProvince(int32_t id);
    void RemoveControlledProvince(int32_t id);
    void RemoveCoreProvince(int32_t id);
    void RemoveLeader(const CLeader* leader);
    // Appends unless listed already (the country does not own it).
    void AddLeader(const CLeader* leader);
    // The leader becomes active on the date and joins; with record the
    // history gets it, else the player hears of a historical leader.
    void AddLeader(CLeader* leader, const CKT7Date& activation, bool record);
    // A regiment, mercenary company or ship bears the name.
    bool IsRegimentNameUsed(const std::string& name) const;
    bool IsShipNameUsed(const std::string& name) const;
    // A name for a new regiment, mercenary company (one draw first) or ship
    // (random picks, the list, the provinces, the definition's name). A
    // numbered name that never differs is taken after one try per regiment
    // and one more.
    std::string GenerateRegimentName(const CSubUnitDefinition& definition, const CProvince* home,
                                     bool mercenary) const;
    // "ST", "ND", "RD" or "TH"; 11, 12 and 13 take "TH".
    static const char* GetOrdinalSuffixKey(int32_t number);
    // Every timed modifier naming the static modifier.
    void RemoveTimedModifier(const CStaticModifier* modifier);
    // Every loan whose lender has the tag's index; the loans are deleted.
    void RemoveLoansFrom(const CCountryTag& lender);
    void ClearPendingDiplomaticActions();
    // Keeps the action at the end of the pending list.
    void AddPendingDiplomaticAction(std::unique_ptr<CDiplomaticAction> action);

    bool HasIdea(const CIdea* idea) const;
    // Into the first slot that holds no real idea; nothing when every slot
    // holds one or the idea is held already.
    void AddIdea(const CIdea* idea, bool record);
    // Nothing when the idea is held in any slot. With record, the removal of
    // the slot's real idea and then the addition are entered in the history
    // at today's date.
    void SetIdeaSlot(const CIdea* idea, int32_t slot, bool record);

    // Setters that can enter the change in the history at today's date.
    void SetTechnologyGroup(const CTechnologyGroup* group, bool record);
    void SetUnitType(int32_t keyword, bool record);
    void SetGovernment(const CGovernment* government, bool record);
    // A culture accepted already is not listed twice; the history records
    // the change all the same.
    void AddAcceptedCulture(const CCulture* culture, bool record);
    void RemoveAcceptedCulture(const CCulture* culture, bool record);
    void SetPrimaryCulture(const CCulture* culture) { m_primaryCulture = culture; }
    // With history, the change is recorded at today's date.
    void SetPrimaryCulture(const CCulture* culture, bool recordHistory);

    // Enters a change at a date: under the history's last dated entry when
    // it has exactly this date, else under a new dated entry.
    void AddHistoryEntry(std::unique_ptr<CCountryHistoryEntry> change, const CKT7Date& date);

    // Dated permissions (today is the game's current date).
    void ClearWarTaxes() { m_warTaxes = CKT7Date(); }
    bool HasWarTaxes() const;
    CKT7Date GetWarTaxesEndDate() const;
    bool HaveWarTaxesRunOut() const;
    bool CanChangePolicy() const;
    void SetLastRebelAcceptance();
    CKT7Date GetNextRebelAcceptanceDate() const;
    bool CanAcceptRebelsAgain() const;
    void SetPreferredEmperor(const CCountryTag& tag);
    // An elector's candidate for the empire's crown (cleared for others).
    void ChoosePreferredEmperor();
    CKT7Date GetNextVoteDate() const;
    bool CanVoteAgain() const;
    // The fog of war towards the tag lifts until today + months.
    void RemoveFogOfWar(const CCountryTag& tag, int32_t months);
    void SetDiplomatEnRoute(int32_t index, const CKT7Date& date);

    // --- small queries --------------------------------------------------------
    bool HasAcceptedCulture(const CCulture* culture) const;
    bool HasTimedModifier(const CStaticModifier* modifier) const;
    CFixedPoint GetTolerance(const CReligion* religion) const;
    CFixedPoint GetDefenderOfFaithCost() const;
    int32_t GetNumOfIdeas() const;
    // The idea slots the technology grants minus the ideas held (may be
    // negative).
    int32_t GetFreeIdeaSlots() const;
    void RemoveIdea(const CIdea* idea);
    int32_t CountLeadersOfKind(int32_t kind) const;
    void RemoveLastPreviousMonarch();
    CKT7Date GetLastSendDiplomatDate(int32_t index) const;
    bool IsDiplomatEnRoute(int32_t index) const;
    bool IsSliderLocked(int32_t slider) const;
    void SetSliderLocked(int32_t slider, bool locked);
    bool IsFogOfWarRemoved(int32_t index) const;
    void CancelMission();

    // --- the economy: monthly and yearly work, money, modifier cache, ------
    // --- province totals, cores, military capacity, figures and ratings ----
    // The month's work of the game state's monthly pass.
    void UpdateMonthly();
    // The year's work: direct tax, the ledger's year close, traditions.
    void UpdateYearly();
    // Income of categories 7 .. 11 and 14 and above goes to the treasury at
    // once, the rest waits in the current income for the payout; both are
    // booked in the ledger. Expenses leave the treasury at once. The local
    // player's country hears "moneyin" / "moneyout".
    void AddIncome(int32_t category, CFixedPoint amount);
    void AddExpense(int32_t category, CFixedPoint amount);
    // The month's production, tariff and manufactory income of the
    // controlled provinces.
    void CollectProvinceIncome();
    // The month's tax and the tribute a vassal pays and an overlord receives.
    void CollectTaxes();
    // The month's inflation by the inflation option.
    void UpdateInflation();
    // The month's interest on every loan (the lender of a country's loan
    // receives it).
    void PayLoanInterest();
    // Tax income of the controlled provinces the country also owns (yearly).
    CFixedPoint GetYearlyTaxIncome() const;
    CFixedPoint GetLandMaintenanceCost(CFixedPoint slider) const;
    CFixedPoint GetNavalMaintenanceCost(CFixedPoint slider) const;
    CFixedPoint GetLandUpkeep() const;
    CFixedPoint GetNavalUpkeep() const;
    CFixedPoint GetLandForceLimitExcess() const;
    CFixedPoint GetNavalForceLimitExcess() const;
    // The treasury slider's share under normal inflation, else 0 (yearly).
    CFixedPoint GetTreasuryInflation() const;
    CFixedPoint GetMonthlyManpowerGrowth() const;
    // Inflation at the start of a game: country define 6 per year since the
    // defines' start date, never below 0 (0 without inflation).
    void ApplyStartingInflation();
    // Four bank loans or fewer.
    bool CanTakeBankLoan() const;
    // Posts the bank loan order through the session.
    void RequestBankLoan();
    // Both statuses between the two countries take this side's value plus
    // the amount.
    void ChangeRelation(const CCountryTag& tag, CFixedPoint amount);
    // This country gains a casus belli on the other, dated today (none on
    // itself or on no country).
    void AddCasusBelli(const CCountryTag& tag);
    // The month's drift of this country's relation towards the other: the
    // reasons' sum, 0 above +100.000 when positive, and at least +2.000
    // between a computer-run overlord and subject.
    CFixedPoint GetMonthlyRelationChange(const CCountryTag& tag) const;
    // The drift's terms that come from this country alone (its infamy and its
    // diplomatic skill), the same towards every other: the monthly pass
    // works them out once for all its pairs.
    struct SRelationDriftOwnTerms {
        CFixedPoint badboy;
        CFixedPoint skill;
    };
    SRelationDriftOwnTerms GetRelationDriftOwnTerms() const;
    CFixedPoint GetMonthlyRelationChange(const CCountryTag& tag, const SRelationDriftOwnTerms& own) const;
    // The same towards the country the tag finds, with this country's record
    // towards it (null for none): the monthly pass has both at hand.
    CFixedPoint GetMonthlyRelationChange(const CCountryTag& tag, const CCountry& other, const CDiplomacyStatus* status,
                                         const SRelationDriftOwnTerms& own) const;
    // The drift's reasons, one line each in the order they are summed, or
    // "RELATION_CAPPED" alone above +100.000 without a negative drift.
    std::string GetRelationChangeText(const CCountryTag& tag) const;
    // Lets a hired advisor go (the country does not own him), then rebuilds
    // the modifiers and the maximum manpower.
    void RemoveAdvisor(CAdvisor* advisor);
    // Removes the fog-of-war exceptions dated today or earlier.
    void ExpireFogOfWarExceptions();
    // The share of the home ports that are blockaded or occupied.
    void UpdateBlockade();

    // Recomputes the total modifier from every source.
    void RebuildModifiers();
    // A timed modifier has passed its last day: the next rebuild drops it.
    bool HasEndedTimedModifier() const;
    // The static modifier for `days` days (negative: for ever), then a rebuild.
    void AddTimedModifier(const std::string& name, int32_t days);
    // Moves a policy slider; with recordHistory a clamped position is entered
    // in the history and the modifiers rebuilt.
    void SetPolicy(int32_t index, int32_t position, bool recordHistory);
    bool IsRecentlyBankrupt() const;
    // The percentage (0 .. 100.000) of owned provinces held by others.
    CFixedPoint GetOccupationShare(bool countSieges, bool capitalContinentOnly) const;
    const CStaticModifier& GetBuiltInModifier(int32_t which) const;
    CStaticModifier GetPrestigeModifier() const;
    // The military tab's: the war_exhaustion static modifier as it now
    // applies (scaled by the war exhaustion at the last rebuild), and the
    // ships of every navy, in thousandths.
    CStaticModifier GetWarExhaustionModifier() const;
    CFixedPoint GetNavySize() const;
    CStaticModifier GetStabilityModifier() const;
    CStaticModifier GetPositiveStabilityModifier() const;
    CStaticModifier GetNegativeStabilityModifier() const;
    int32_t GetPrestigeRank() const;
    std::string GetLandMaintenanceModifierText(CFixedPoint slider) const;
    std::string GetNavalMaintenanceModifierText(CFixedPoint slider) const;

    // Re-tests every triggered modifier: additions first, then removals.
    void UpdateTriggeredModifiers();
    const std::vector<const CTriggeredModifier*>& GetTriggeredModifiers() const;

    // Core gain and loss by the years of ownership; always true.
    bool UpdateCores(bool checkHistory);
    void UpdateAcceptedCultures(bool checkHistory);
    // The base-tax share of the core provinces that have the culture.
    CFixedPoint GetCultureCoreShare(const CCulture* culture) const;

    // Recounts the province totals.
    void UpdateProvinceTotals();
    const SCountryTotals& GetTotals() const;
    int32_t GetNumOfRevolts() const;
    int32_t GetNumOfControlledCities() const;
    int32_t GetNumOfColonies() const;
    int32_t GetTotalNumOfPorts() const;
    int32_t GetNumOfMonopolies() const;
    int32_t GetTotalMerchants() const;
    const std::vector<CCountryTag>& GetNeighbors() const;
    const std::vector<CCountryTag>& GetAllies() const;
    // The countries that guarantee this one, and those that warn it.
    const std::vector<CCountryTag>& GetGuarantors() const;
    const std::vector<CCountryTag>& GetWarnings() const;
    // Countries this one embargoes, and its trade agreements.
    int32_t GetNumOfTradeRefusals() const;
    int32_t GetNumOfTradeAgreements() const;
    const CReligion* GetDominantReligion() const;
    const CCulture* GetDominantCulture() const;
    // Of the owned ports of the capital's owner area, the share on an inland sea.
    CFixedPoint GetInlandSeaPortShare() const;

    CFixedPoint GetTotalBaseTax() const;
    CFixedPoint GetLandForceLimitBase() const;
    CFixedPoint GetLandForceLimit() const;
    CFixedPoint GetNavalForceLimit() const;
    CFixedPoint GetDiscipline() const;
    void UpdateMaxManpower();
    // A whole number.
    int32_t GetMilitaryStrength() const;
    // The score two countries' armies are compared by (a call to arms'
    // takeover of a side's lead): the land strength.
    CFixedPoint GetMilitaryPower() const { return GetLandStrength(); }
    // Appends the unit and makes the country its owner.
    void AddUnit(std::unique_ptr<CUnit> unit);
    // Hands the unit over and forgets it (null when it is not the
    // country's); defined with the units.
    std::unique_ptr<CUnit> TakeUnit(const CUnit* unit);
    // Every unit copies its subunit list for the computer opponents' day, or
    // forgets that copy (defined with the units).
    void SnapshotSubUnits();
    void ClearSubUnitSnapshots();
    int32_t CountLandRegiments() const;
    int32_t CountWarships() const;
    int32_t CountTransports() const;

    CFixedPoint GetColonyUpkeep() const;
    CFixedPoint GetMissionaryUpkeep() const;
    // Whole percent.
    int32_t GetLoanInterest() const;
    int32_t GetNumOfBankLoans() const;
    bool CanRaiseWarTaxes() const;
    CFixedPoint GetTreasuryShare() const;
    CFixedPoint GetCultureShare(const CCulture* culture) const;
    CFixedPoint GetOverseasTradeFactor() const;
    CFixedPoint GetTradeFocusWeight() const;
    CFixedPoint GetProductionFocusWeight() const;
    CFixedPoint GetMissionaryFocusWeight() const;
    CFixedPoint GetColonialFocusWeight() const;

    // 1 .. 6 (6 the best) among the countries that own provinces.
    int32_t GetEconomicRating() const;
    int32_t GetDiplomaticRating() const;
    int32_t GetMilitaryRating() const;
    int32_t GetEconomicRatingBase() const;
    int32_t GetDiplomaticRatingBase() const;
    // The previous rulers, then the current one.
    std::vector<CMonarch*> GetAllMonarchs() const;
    CFixedPoint GetCapitalDistance(const CCountryTag& tag) const;
    void AddHistoricalDecision(const std::string& name);
    void RemoveHistoricalDecision(const std::string& name);
    const std::vector<std::string>& GetHistoricalDecisions() const;

    // --- rebels overrunning the country -------------------------------------
    // Rebels have overrun the country: more of its provinces in their hands
    // than cities it controls, or its capital theirs for country define 14
    // years; never for the rebels, natives and pirates, a landless country
    // or one at war.
    bool IsOverrunByRebels() const;
    // The rebels' demands are met, occupations become losses, every war is
    // left, and the country starts again at +3 stability.
    void BreakCountry();

    // --- strength, war resolve, difficulty ----------------------------------
    CFixedPoint GetLandStrength() const;
    CFixedPoint GetNavalStrength() const;
    // 0 .. 100: how willing the country is to go on with its wars.
    int32_t GetWarResolve() const;
    bool HasNavalSuperiority() const;
    // Whether the area can be taken from the sea with the regiments (-1:
    // every regiment of the country's armies outside the area).
    bool CanAttackOwnerArea(const COwnerArea* area, int32_t regiments) const;
    // 1 (easy) .. 6 by the number of countries scoring better.
    int32_t GetDifficultyRating() const;

    // --- the day: rulers, succession and regency ---------------------------
    // The country's share of the game's daily work, in its fixed order.
    void UpdateDaily();
    // Logs a missing capital; moves a capital the country no longer owns.
    void CheckCapital();
    // The owned province with the best score (base tax + 1, x100 with a
    // core, x200 more as the historical capital), the first on ties; 0
    // without provinces.
    int32_t ChooseNewCapital() const;
    // An id outside the map stores 0. With record, the history gets it.
    void SetCapital(int32_t province, bool record);
    // The first capital change of the history, else the capital.
    int32_t GetHistoricalCapital() const;
    // The date of the first history change that put the ruler on the throne;
    // the default date when none does (or it lies in year 1 or before).
    CKT7Date FindMonarchStartDate(const CMonarch* monarch) const;
    // Whether the ruler dies today and an ordinary successor follows.
    bool RollRulerDeath();
    // Installs the ruler (a new one when null) with every consequence.
    void SetMonarch(CMonarch* monarch, bool breakUnions, bool battle);
    // The outgoing ruler joins the former ones and stops commanding.
    void RemoveRuler(bool battle);
    void InstallRuler(CMonarch* monarch, bool record, bool clear);
    void StartRegency();
    // Appends unless listed already.
    void AddPreviousMonarch(CMonarch* monarch);
    // A regnal name drawn from the monarch names (or of the given entry);
    // marks the ruler female for a female entry. Empty, without a draw,
    // when no entry is applicable.
    std::string GenerateMonarchName(CMonarch* monarch, const SWeightedString* entry,
                                    CRandomGenerator* generator = nullptr);
    std::string GetRegnalName(const std::string& name);
    // MONARCHNAME, COUNTRY, MONARCHTITLE and ACTUALMONARCHTITLE.
    MessageParameterList UpdateTextParameters() const;
    bool HasFallenRuler() const { return m_fallenRuler; }
    void SetFallenRuler(bool fallen) { m_fallenRuler = fallen; }
    // Personal unions on either side.
    int32_t GetNumOfUnions() const;
    // True when the country is the junior partner of a union.
    bool IsJuniorInUnion() const;
    // Every royal marriage of the country ends.
    void EndRoyalMarriages();
    int32_t GetNumOfRoyalMarriages() const;
    const CKT7Date& GetLastElection() const { return m_lastElection; }
    void SetLastElection(const CKT7Date& date) { m_lastElection = date; }
    void SetMonarchStartDate(const CKT7Date& date) { m_monarchStart = date; }
    // The computer's answer to a loan from a country that falls due: the
    // pay_loan or cancel_loan order, posted by the authority only. The
    // answers are also kept here, in the order taken (lender, repay).
    void RequestPayLoan(const CLoan& loan);
    void RequestCancelLoan(const CLoan& loan);
    const std::vector<std::pair<CCountryTag, bool>>& GetLoanDecisions() const { return m_loanDecisions; }
    bool IsInSuccessionWar() const;
    // The daily ruler step: the death roll, elections, the regency's end.
    void UpdateRulerDaily();
    // The daily leader step: deaths by service or by history.
    void UpdateLeadersDaily();
    // The day's mercenary offers, the automatic merchant, the mission.
    void UpdateMercenaryPool();
    void AutoSendMerchant();
    // Last month's recurring income less recurring expenses and the share of
    // the current income the treasury slider gives away.
    CFixedPoint GetExpectedMonthlyBalance() const;
    // Losing money faster than -0.050 a month, the treasury less the amount
    // runs out within this calendar year.
    bool IsShortOfMoneyThisYear(CFixedPoint amount) const;
    // Posts the send order for the automatic merchant; the centres chosen so
    // far are kept too.
    void PostSendMerchant(const CCenterOfTrade& center);
    const std::vector<const CCenterOfTrade*>& GetAutoMerchantTargets() const { return m_autoMerchantTargets; }
    void UpdateMission();
    // The last cancellation plus 1,825 days.
    CKT7Date GetMissionCancelLockEnd() const;
    // This country leads a personal union over the other.
    bool LeadsUnionOver(const CCountry& junior) const;
    // The country passes to the heir: messages, electors, discovery, cores,
    // then the heir annexes it without badboy.
    void BeInheritedBy(const CCountryTag& heir);
    // This country annexes the other.
    void Annex(const CCountryTag& annexed);

    // --- the start of a new game (never after a load) ---------------------
    // Years since the defines' start: whole years plus (month index - 1) / 12
    // (a January start of the first year gives -1/12).
    CFixedPoint GetStartingYears() const;
    // Makes the country playable from what the history placed: ownership
    // dates, values, advisors (from the pools, when given), technology,
    // relations, ideas, buildings, traditions, default sub-units, envoys,
    // armies and navies, manpower and merchants. Values are stored through
    // their limits: inflation and manpower at least 0, prestige -1 .. +1.
    void ApplyStartingHistory(CAdvisorManagement* advisorPools);
    // Every table from the group's start level, walked to the level whose
    // year the years ahead reach, the progress towards the next one set.
    void ApplyStartingTechnology(CFixedPoint years);
    // The open market towards the other and this side's relation value,
    // trust and distrust (the other sets its own side in its turn).
    void ApplyStartingRelation(CCountry& other);
    // The starting regiments and armies; the manpower they take (0.400 a
    // regiment made from the mix) comes back in manpowerUsed.
    void CreateStartingArmies(CFixedPoint& manpowerUsed);
    // The next garrison of the area: its best province (not the capital, not
    // picked yet) with its weight; false when none is left.
    bool PickGarrisonProvince(const COwnerArea& area, const std::vector<CProvince*>& picked,
                              std::pair<CProvince*, int32_t>& result) const;
    // Appends port cities for a fleet of the ships (a tenth of them, 1 .. 10).
    void ChooseNavalBases(std::vector<CProvince*>& list, int32_t ships) const;
    void CreateStartingNavies();
    // Hires the advisor, then rebuilds the modifiers and the maximum manpower.
    void AddAdvisor(CAdvisor* advisor);
    // A junior partner of a new game rules through the senior's ruler.
    void TakeMonarch(const CCountry& senior) { m_monarch = senior.m_monarch; }
    // The technology's morale plus the modifier, at least 0.100.
    CFixedPoint GetLandMorale() const;
    CFixedPoint GetNavalMorale() const;

    // --- queries before an order (read-only; refusal texts are empty when
    // --- the order is allowed, else the first failing test's reason) ------
    // Envoy travel distance: the map distance within one owner area or over
    // a border into the other's area; else the shortest way over ports and
    // the sea (land leg + naval distance + land leg); 2000.000 without one.
    CFixedPoint GetDistance(int32_t from, int32_t to) const;
    CFixedPoint GetDistanceFromCapital(int32_t province) const;
    bool IsInColonialRange(int32_t province, CFixedPoint factor) const;
    bool IsValidColonyTarget(int32_t province) const;
    CFixedPoint GetColonizationCost(int32_t province) const;
    int32_t GetColonistTravelTime(int32_t province) const;
    bool CanSendColonist(int32_t province) const;
    bool CanSendMissionary(int32_t province) const;
    CFixedPoint GetMissionaryChance(int32_t province) const;
    // 14 .. 90 days.
    int32_t GetMerchantTravelTime(int32_t province) const;
    bool CanDestroyCoT(int32_t province) const;
    bool CanCreateCoT(int32_t province) const;
    bool CanMoveCapitalTo(int32_t province) const;
    // Ships may be built: the technology group's modifier is at least 0.400.
    bool CanBuildNavy() const;
    static constexpr int32_t kNavyTechModifier = 400;
    bool CanClaimDefender() const;
    bool CanBuildUnit(int32_t province, const CSubUnitDefinition& definition) const;
    // Checks on the country's units (fighting, movement and province).
    bool CanDisbandUnit(const CUnit& unit) const;
    // b may be null (a new unit).
    bool CanTransferSubUnits(const CUnit& a, const CUnit* b) const;
    bool CanDetachForBlockade(const CUnit& navy) const;
    bool CanAttackNatives(const CUnit& army) const;
    bool CanScorchEarth(const CUnit& army) const;
    // The unit holds an enemy colony its country controls, in no battle.
    bool CanBurnColony(const CUnit& unit) const;
    // As for burning, but a city too when its owner's religion may be
    // annexed, and never the owner's capital.
    bool CanSeizeColony(const CUnit& unit) const;
    bool CanDetachMercenaries(const CUnit& army) const;
    // Enough infantry, counted in list order, to match the location's
    // garrison stays behind as a siege force, and something is left over.
    bool CanDetachSiege(const CUnit& army) const;
    bool CanConvertKing() const;
    // Leader kinds: 0 general, 1 admiral, 2 conquistador, 3 explorer.
    bool CanRecruitLeader(int32_t kind) const;
    // The direct tax in whole units within 5 .. 50, raised by the inflation
    // percentage and by a tenth per leader of the kind already counted.
    CFixedPoint GetLeaderRecruitCost(int32_t kind) const;
    // The government's name for the state religion, culture and vassal flag.
    std::string GetGovernmentTitle() const;
    // What the colonies, the active missionaries cost a month at a
    // maintenance setting (thousandths of the full upkeep).
    CFixedPoint GetColonialMaintenanceCost(CFixedPoint setting) const;
    CFixedPoint GetMissionaryMaintenanceCost(CFixedPoint setting) const;
    // Owned provinces with a missionary under way.
    int32_t GetNumOfActiveMissionaries() const;
    // The effects of the static modifier inflation at the country's inflation.
    std::string GetInflationEffectsText() const;
    CFixedPoint GetManpowerModifierValue() const;
    CFixedPoint GetNavalModifierValue() const;
    // The summary lines, alternately white and yellow, each ended by "\n".
    std::string GetDiplomaticSummaryText() const;

    // Costs, build times and refusals.
    CFixedPoint GetUnitCost(int32_t category, bool mercenary) const;
    int32_t GetUnitBuildTime(int32_t category, int32_t province, bool mercenary) const;
    std::string GetUnitBuildText(const CSubUnitDefinition& definition, int32_t province, bool mercenary) const;
    CFixedPoint GetBuildingCost(const CBuilding& building) const;
    bool CanBuildBuilding(const CBuilding& building, int32_t province) const;
    // False when CanBuildBuilding is false for every building in the province.
    bool TakesBuildingsIn(int32_t province) const;
    // How many of `buildings` CanBuildBuilding allows in the province, the
    // province's own checks made once for them all.
    int32_t CountBuildableBuildings(const std::vector<const CBuilding*>& buildings, int32_t province) const;
    CFixedPoint GetColonialRange() const;
    CFixedPoint GetColonistChance(int32_t province) const;
    std::string GetColonizeRefusal(int32_t province) const;
    CFixedPoint GetMissionaryCost(int32_t province) const;
    CFixedPoint GetMissionaryPlacementChance(int32_t province) const;
    std::string GetMissionaryRefusal(int32_t province) const;
    // The spy view's text: the refusal, else the offer with the trigger's
    // conditions (never empty).
    std::string GetSpyRefusal(const CSpyAction& action, int32_t province) const;
    // Whether the country may send a spy on the action against the province:
    // a whole spy; a human country under the paid-spy option able to pay
    // the cost (a computer country never fails for money); the capital or
    // port the action needs; the action's trigger.
    bool CanSendSpy(const CSpyAction& action, const CProvince& province) const;
    CFixedPoint GetEnvoys(int32_t kind) const;
    void UseEnvoy(int32_t kind);
    void AddEnvoys(int32_t kind, CFixedPoint amount);

    // Merchants and centres of trade.
    CFixedPoint GetMerchantCost(const CCenterOfTrade& center) const;
    bool IsCenterOfTradeContested(const CCenterOfTrade& center) const;
    bool CanTradeInProvince(int32_t province) const;
    bool CanSendMerchant(const CCenterOfTrade* center) const;
    std::string GetMerchantText(const CCenterOfTrade& center) const;

    // Texts about the country.
    std::string GetBadboyText() const;
    std::string GetTrustText(int32_t index) const;
    std::string GetPrestigeText() const;
    static void AppendRelationChangeLine(std::string& text, CFixedPoint amount, const std::string& key);
    // The first army or fleet name of the lists not in use, else "ARMY_NAME"
    // / "NAVY_NAME" with the first free number (the number's own name after
    // units + 1 tries when the text ignores the number).
    std::string GenerateUnitName(bool navy, int32_t province) const;
    bool IsUnitNameUsed(const std::string& name) const;
    std::string GetLandMoraleTooltip() const;
    std::string GetNavalMoraleTooltip() const;
    std::string GetLandForceLimitTooltip() const;
    std::string GetNavalForceLimitTooltip() const;
    std::vector<std::string> GetDiplomaticSummary() const;

    // Diplomatic actions offered towards the target, in the view's order.
    std::vector<std::unique_ptr<CDiplomaticAction>> GetDiplomaticActions(const CCountryTag& target) const;
    std::unique_ptr<CDiplomaticAction> CreateDiplomaticAction(int32_t type, const CCountryTag& target,
                                                              bool establish) const;

    // Dependency, access and war status.
    void UpdateWarStatus();
    // After the country's wars or enemies changed (and when it is broken
    // up): its combats are looked at again, the provinces it controls
    // recompute their blockades and its units without access are stranded.
    void OnWarsChanged();
    const std::vector<CCountryTag>& GetEnemies() const { return m_enemies; }
    // At war with the country of the tag: their pair holds a war, or either
    // side is the rebels, pirates or natives; never with itself.
    bool IsAtWarWith(const CCountryTag& tag) const;
    void GetReleasableCountries(std::vector<CCountryTag>& list) const;
    bool CanReleaseVassals() const;
    bool CanAnnexEnemy(const CCountryTag& tag) const;
    bool HasAccessToCountry(const CCountryTag& tag) const;
    bool HasAccessToProvince(const CProvince& province) const;
    // The asking country's own elector is passed over, so the answer is the
    // same on every machine.
    bool CanDismantleEmpire() const;
    bool IsNeighbour(int32_t index) const { return BordersCountry(index); }

    // Territory, occupation and the tag switch.
    bool CanReachOverLand(int32_t a, int32_t b) const;
    CFixedPoint GetCoreOccupation() const;
    void ReturnControlTo(const CCountryTag& tag);
    // Units, discoveries, owned, controlled and core provinces, then the tag.
    void SwitchToTag(const CCountryTag& tag);
    // A tag change (CountryTagChange.cpp): this country, left under the old
    // tag, takes the moved country's primary culture, religion, government,
    // technology group, capital and policy positions, all without history;
    // and the two exchange their leader and ruler names and their colours.
    void TakeIdentityOf(const CCountry& moved);
    void ExchangeNamesAndColours(CCountry& other);
    void ApplyNewTag(const CCountryTag& tag) { SwitchToTag(tag); }
    // A battle begins in the province: the first of the country's units
    // standing there is shown on the screen when it is the local player's
    // (false then: the search stops); true otherwise.
    bool SelectUnitAt(int32_t province);

    // Orders posted to the running session for this country.
    void PostCreateLeaderCommand(int32_t kind) const;
    void PostConvertKingCommand() const;
    void PostWarTaxesCommand(bool raise) const;
    void PostExtendLoanCommand(const CLoan& loan) const;
    // The player's answers to a due loan: repaid, or refused.
    void PostPayLoanCommand(const CLoan& loan) const;
    void PostCancelLoanCommand(const CLoan& loan) const;
    void PostChangeMaintenanceCommand(CFixedPoint land, CFixedPoint naval) const;
    void PostCreateCoTCommand(int32_t province) const;

    // --- CCountryView -----------------------------------------------------------
    const CModifier& GetTotalModifier() const override { return m_totalModifier; }
    CModifier& GetTotalModifier() { return m_totalModifier; }
    CFixedPoint GetLandInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetNavalInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetTradeInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetEconomicInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetColonialInterest() const override { return CFixedPoint(0); }
    CFixedPoint GetStability() const override { return m_stability; }
    CFixedPoint GetInflation() const override { return m_inflation; }
    CFixedPoint GetBadboy() const override { return m_badboy; }
    // Country define 5 plus badboy_limit.
    CFixedPoint GetBadboyLimit() const override;
    // Over the controlled provinces the country owns: yearly tax income x the
    // province's direct_tax_percentage.
    CFixedPoint GetDirectTaxIncome() const override;
    // The technology's trade efficiency plus trade_efficiency, at least 0.010.
    CFixedPoint GetTradeEfficiency() const override;

    // --- merchants in centres of trade ---
    // Percent (1.000 .. 99.000) that a merchant of this country wins a
    // place from the rival's.
    CFixedPoint GetCompeteChance(const CCenterOfTrade& center, const CCountry& rival) const;
    // The country whose merchant an arriving one competes against: the first
    // of the highest score above 0, or null. Without the fixed base each
    // rival costs one draw.
    CCountry* ChooseMerchantRival(const CCenterOfTrade& center, bool fixedBase) const;
    // A rival exists and the centre is full, or holds more than the
    // monopoly count with a monopoly in it.
    bool ShouldCompeteAt(const CCenterOfTrade& center) const;
    // Percent (0, or 1.000 .. 99.000) that a merchant gets a free place.
    CFixedPoint GetMerchantPlacementChance(const CCenterOfTrade& center) const;
    // The technology's production efficiency plus production_efficiency, at
    // least 0.010.
    CFixedPoint GetProductionEfficiency() const;
    int32_t GetNumOfProvinces() const override { return static_cast<int32_t>(GetProvinces().size()); }
    // The province totals of the last recount.
    int32_t GetNumOfProvincesOfStateReligion() const override;
    int32_t GetNumOfHereticProvinces() const override;
    int32_t GetNumOfHeathenProvinces() const override;
    int32_t GetNumOfCities() const override;
    int32_t GetNumOfPorts() const override;
    int32_t GetNumOfOverseasProvinces() const override;
    int32_t GetNumOfCentersOfTrade() const override;
    int32_t GetNumOfOwnerAreas() const override;
    int32_t GetNumOfLoans() const override { return static_cast<int32_t>(m_loans.size()); }
    bool HasReligiousGovernment() const override;
    // The land fire value and the blockade flag of the levels reached.
    CFixedPoint GetTechnologyFireValue() const override;
    bool HasTechnologyBlockadeFlag() const override;
    const CCulture* GetPrimaryCulture() const override { return m_primaryCulture; }
    const CCultureGroup* GetPrimaryCultureGroup() const override;
    const CTechnologyGroup& GetTechnologyGroup() const override { return *m_technologyGroup; }
    int32_t GetUnitType() const override { return m_unitType; }
    const CTechnologyStatus& GetTechnology() const override { return *m_technology; }

    // --- CPolicyPositionView ------------------------------------------------------
    int32_t GetPolicyPosition(int32_t policyIndex) const override;

    // --- CReligionCountryView ------------------------------------------------------
    const CCountryView& GetCountry() const override { return *this; }
    int32_t GetNumOfProvincesOfReligion(const CReligion& religion) const override;
    int32_t GetNumOfCardinals() const override;
    const CReligion* GetCapitalReligion() const override { return nullptr; }

    // --- what the strategy asks before the ministers spend ----------------------------------
    // How much of the homeland others hold, in thousandths (1000: all of it;
    // 0 at peace): the military value of the owned provinces of the primary
    // culture's group on the capital's continent that the country does not
    // control (without any, those of the capital's area group), plus 100
    // when another country holds the capital.
    CFixedPoint GetOccupationRatio() const;
    // The big and light ships of its fleets.
    int32_t GetNumOfBigAndLightShips() const;
    // Owned and controlled, not under siege, no civil construction under
    // way, of another religion than the state religion, and a city.
    bool IsMissionaryTarget(int32_t province) const;
    // What the opponents' state choices weigh. The regiments of all its
    // armies, in thousandths.
    CFixedPoint GetArmySize() const;
    // The owner area of the capital province; null without one.
    COwnerArea* GetCapitalArea() const;
    // How much the country is made for colonies, 400 .. 1000, or 0 when it
    // has neither colonists nor land overseas.
    int32_t GetColonialRating() const;
    // How much of its border faces other faiths, 0 .. 1000.
    int32_t GetReligiousWarRating() const;
    // The owned provinces that hold the building.
    int32_t GetBuildingCount(const CBuilding& building) const;

private:
    // The table's record of the unit types fielded is out of date: called
    // after every change of the unit type, the preferred units or the tag.
    static void NoteUnitTypesChanged();
    // Whether any country of the table fields units of the unit type (its
    // own, with a preferred infantry of it, under a valid tag).
    static bool IsUnitTypeFielded(const CCountryDatabase& countries, int32_t unitType);
    // Start-of-game steps: the buildings a province would long have had (the
    // traditions they give added), the default sub-units, the merchants.
    void ApplyStartingBuildings(CFixedPoint& army, CFixedPoint& navy);
    void ApplyStartingSubUnits();
    void PlaceStartingMerchants();
    // The crisis after a ruler's death: true when the attempt found a partner.
    bool TryInheritanceByMarriage();
    bool TrySuccessionWar();
    bool TryPersonalUnion();
    // The senior's ruler changes: juniors are inherited, kept or let go;
    // true when any junior stays in its union. With breakUnions, the unions
    // this country is the junior of end.
    bool SettleUnionsForNewRuler(bool breakUnions);
    // Ends the union (its relation and both links) with the messages.
    void EndUnion(CRelation* relation, const CCountry& senior, const CCountry& junior, const std::string& king,
                  bool toJunior);
    // Fires the on-action in a new event scope of this country.
    void FireOnAction(const char* name);
    // The daily steps of the leaders and the loans.
    void UpdateLoansDaily();
    // A level the technology status set with a record: entered in the history.
    void RecordTechnologyLevel(int32_t table, int32_t level) override;
    // Fills the distribution with each slider's equal share and zero locks.
    void ResetDistribution();
    // The status of the tag's country when the tag is valid and inside the
    // vector; null otherwise.
    CDiplomacyStatus* StatusTowards(const CCountryTag& tag) const {
        return tag.IsValid() ? GetDiplomacyStatus(tag.GetIndex()) : nullptr;
    }
    // The id of an object of the given type, or null with a log line.
    template <class T>
    T* ReadSavedObject(CReader& reader, int32_t idType, const char* what);
    // A ruler id of the save: the ruler when known, else kept for
    // ResolveSavedRulers (slot -1: the ruler; else the place among the
    // former rulers, held meanwhile by the null monarch).
    void ReadSavedRuler(CReader& reader, bool current);
    // A leader id of the save's list: the leader when known (once), else
    // kept for ResolveSavedLeaders with its place in the list.
    void ReadSavedLeader(CReader& reader);
    // A key that is no fixed keyword: a policy, an idea or another country.
    void ReadOtherKey(CReader& reader, int32_t keyId);

    CCountryTag m_tag;

    bool m_autoSendMerchants = true;
    std::vector<std::unique_ptr<CPossibleMercenary>> m_mercenaries;
    std::unique_ptr<CFlags> m_flags;
    std::unique_ptr<CVariables> m_variables;
    std::unique_ptr<CAIStrategy> m_hardAIStrategy;
    std::unique_ptr<CAIStrategy> m_aiStrategy;

    std::unique_ptr<CLedger> m_ledger;
    CFixedPoint m_treasury;
    CFixedPoint m_currentIncome;
    std::vector<std::unique_ptr<CDistributionSetting>> m_distribution;
    int32_t m_loanSize = kDefaultLoanSize;
    std::vector<std::unique_ptr<CTimedModifier>> m_timedModifiers;
    bool m_lucky = false;
    bool m_colonial = false;
    CCountryTag m_parent;
    CFixedPoint m_inflation;
    CFixedPoint m_stability;
    CFixedPoint m_stabilityInvestment;
    CFixedPoint m_prestige;
    bool m_forceConverted = false;
    CKT7Date m_lastElection;
    CKT7Date m_lastRebelAcceptance;
    CKT7Date m_lastVote;
    std::vector<std::unique_ptr<CCountryDate>> m_fogOfWar;
    CKT7Date m_warTaxes;
    bool m_atWar = false;
    CFixedPoint m_warExhaustion;

    std::vector<std::unique_ptr<CUnit>> m_units;
    std::vector<const CConstruction*> m_coloniesUnderWay;
    std::array<const CSubUnitDefinition*, kUnitCategoryCount> m_preferredUnitTypes{};
    std::vector<const CSubUnitDefinition*> m_historicalUnits;
    CFixedPoint m_manpower;
    CFixedPoint m_maxManpower;
    CFixedPoint m_blockade;
    int32_t m_cancelledLoans = 0;
    std::vector<std::unique_ptr<CLoan>> m_loans;
    CKT7Date m_lastBankrupt;
    CFixedPoint m_landMaintenance{1000};
    CFixedPoint m_navalMaintenance{1000};
    CFixedPoint m_colonialMaintenance{1000};
    CFixedPoint m_missionaryMaintenance{1000};
    CFixedPoint m_estimatedMonthlyIncome;
    CFixedPoint m_armyTradition;
    CFixedPoint m_navyTradition;
    CFixedPoint m_badboy;

    CColor m_color;
    bool m_colorGiven = false;
    std::array<CColor, 3> m_countryColors;
    std::vector<std::string> m_leaderNames;
    std::vector<std::string> m_shipNames;
    std::vector<std::string> m_armyNames;
    std::vector<std::string> m_fleetNames;
    CWeightedStringTable m_monarchNames;

    std::unique_ptr<CCountryHistory> m_history;
    const CCulture* m_primaryCulture;
    std::vector<const CCulture*> m_acceptedCultures;
    const CReligion* m_religion;
    CKT7Date m_monarchStart;
    CMonarch* m_monarch;
    std::vector<CMonarch*> m_previousMonarchs;
    // Ruler ids read before their rulers: (monarch number, slot).
    std::vector<std::pair<int32_t, int32_t>> m_unresolvedRulers;
    // Leader ids read before their leaders: (leader number, the length of
    // the list when it was read).
    std::vector<std::pair<int32_t, size_t>> m_unresolvedLeaders;
    std::vector<int32_t> m_provinces;
    std::vector<int32_t> m_controlledProvinces;
    std::vector<int32_t> m_coreProvinces;
    CModifier m_totalModifier;
    std::vector<std::unique_ptr<CPolicy>> m_policies;
    CKT7Date m_nextPolicyChange;
    std::unique_ptr<CTechnologyStatus> m_technology;
    const CTechnologyGroup* m_technologyGroup;
    int32_t m_unitType;
    const CGovernment* m_government;
    std::vector<const CIdea*> m_historicalIdeas;
    std::vector<const CIdea*> m_ideas;
    std::vector<const CLeader*> m_leaders;
    std::vector<std::unique_ptr<CEnvoyPool>> m_envoys;
    int32_t m_capital = 0;
    std::vector<CAdvisor*> m_advisors;
    std::vector<CDiplomacyStatus*> m_statuses;
    CCountryTag m_preferredEmperor;

    std::unique_ptr<CActiveMission> m_activeMission;
    CKT7Date m_lastMissionCancel;
    std::string m_missionText;
    std::string m_lastMission;
    // The mission cancelled last (not saved): not chosen again while the
    // cancellation lock lasts.
    std::string m_cancelledMission;
    const CGraphicalCultureType* m_graphicalCulture = nullptr;
    std::vector<std::unique_ptr<CDiplomaticAction>> m_pendingActions;
    bool m_vassal = false;
    bool m_subject = false;
    bool m_lesserInUnion = false;
    CCountryTag m_overlord;
    std::vector<CCountryTag> m_enemies;
    bool m_excommunicated = false;
    bool m_fallenRuler = false;
    std::vector<std::pair<CCountryTag, bool>> m_loanDecisions;
    std::vector<const CCenterOfTrade*> m_autoMerchantTargets;

    std::vector<uint8_t> m_borderFlags;
    std::vector<CFixedPoint> m_borderValues;
    std::vector<int32_t> m_borderCounts;  // the pairs behind the shares; not saved
    std::vector<int32_t> m_sliderLocks;
    std::vector<CCountryTag> m_historicalFriends;

    // The economy's recounts and built-in modifiers.
    std::unique_ptr<SCountryEconomy> m_economy;

    // The ruler whose start date the history was last searched for in vain,
    // and the history edit count then: while both stand the search would
    // find nothing again (a junior partner's ruler is in its senior's
    // history, and was searched for daily). Last, so that the members read
    // every day keep their places.
    const CMonarch* m_undatedRuler = nullptr;
    uint64_t m_undatedRulerEdits = 0;
    // The records of m_statuses, side by side in blocks of one creation
    // each: the monthly and daily walks over a country's records read them
    // in order, and apart they were a cache miss each. A block never grows
    // (its records' addresses stay); placed last, the layout above stays.
    std::vector<std::vector<CDiplomacyStatus>> m_statusBlocks;
};

// Seeds the machine's own generator of the automatic merchant (its first
// seed is 1); the game's stream is never touched.
void SeedAutoMerchantGenerator(int32_t seed);

// Unit organisation checks over a list of units (null entries are units that
// no longer exist). Merging wants two units or more, one owner, one kind
// (armies or fleets), no unit twice, none fighting, retreating or moving,
// all where the first stands. Reinforcing wants one unit or more, none in a
// battle.
bool CanMergeUnits(const std::vector<const CUnit*>& units);
bool CanReinforceUnits(const std::vector<const CUnit*>& units);
