// Who hears of what, and what the answer does: every raiser of a message in
// each situation (the player's own country, a country whose capital the
// player has seen, one unseen while discovery is on, discovery off) is a
// row of one table: the type sent or none, its parameter keys in order, its
// two countries and its place, the answer bound and its owner. A raiser
// added to the game adds its rows here.
//
// VEL owns A and B (capital B, 2), ORM C and D (4), TAM E and F (6), KAL G
// and H (8); the sea is 9. The sample world's message types are read.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/ControlCommands.h"
#include "commands/DecisionCommand.h"
#include "commands/GovernanceCommands.h"
#include "commands/SelectEventOptionCommand.h"
#include "country/ActiveMission.h"
#include "country/Advisor.h"
#include "country/CountryMessageAnswers.h"
#include "country/CountrySession.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "ingame/ChatSender.h"
#include "ingame/KT7Idler.h"
#include "map/ConstructionKinds.h"
#include "map/GraphicalMap.h"
#include "map/ProvinceMessageAnswers.h"
#include "map/RebelFaction.h"
#include "map/RebelManager.h"
#include "map/RebelType.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "military/War.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "ostrevainelib/text/TextTestSupport.h"
#include "rules/Building.h"
#include "rules/Government.h"
#include "rules/Idea.h"
#include "script/Decision.h"
#include "script/Effect.h"
#include "script/Event.h"
#include "script/EventScope.h"
#include "script/Mission.h"
#include "source/commands/CommandWorld.h"
#include "source/map/RecordingGraphicalMap.h"
#include "system/Sound.h"
#include "text/Localisation.h"

namespace {

enum class ESight { SEEN, UNSEEN, DISCOVERY_OFF };
enum class EAnswer { NONE, COUNTRY, UNIT, COMBAT, SIEGE };

struct SPopupOwnerRow {
    const char* name;
    // Runs the raiser once.
    void (*raise)();
    // The played country.
    const char* player;
    ESight sight;
    // The types the raiser may send; the row's own is the only one of them
    // that may be presented.
    std::vector<std::string> family;
    // The type sent; null: nothing of the family.
    const char* key;
    std::vector<std::string> parameters;
    // False: the keys stand in this order among the message's others.
    bool wholeList;
    const char* first;
    const char* second;
    // The message's place (a message without one stands at its first
    // valid country's capital).
    int32_t province;
    EAnswer answer;
    // Whose answer it is (none without one; a province's answer belongs to
    // the message's province).
    const char* owner;
    // When given, the end of the message's log line.
    const char* logEnd = nullptr;
};

void PrintTo(const SPopupOwnerRow& row, std::ostream* out) { *out << row.name; }

// What each message saw of the world when it was presented.
class CMomentPresenter : public CRecordingMessagePresenter {
public:
    void Present(const CMessage& message) override {
        seen.push_back(snapshot ? snapshot() : std::string());
        CRecordingMessagePresenter::Present(message);
    }
    std::function<std::string()> snapshot;
    std::vector<std::string> seen;
};

// The messages presented when an action ran ("stability = N" in the moment
// tests' files); its tooltip line names it.
std::vector<size_t>& EffectMoments() {
    static std::vector<size_t> moments;
    return moments;
}
class CMomentEffect : public CIntEffect {
public:
    void ExecuteEffect(CEventScope&, int32_t) override {
        const auto* presenter = static_cast<const CRecordingMessagePresenter*>(GetMessageHandler()->GetPresenter());
        EffectMoments().push_back(presenter->GetMessages().size());
    }
    std::string EffectText(CEventScope&, const std::string&, int32_t) override { return "Noted"; }
};

std::vector<std::string> CountryText(std::vector<std::string> more = {}) {
    std::vector<std::string> keys = {"MONARCHNAME", "COUNTRY", "MONARCHTITLE", "ACTUALMONARCHTITLE"};
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// The message types of the sample world.
std::string SampleMessageTypes() {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/data/interface/messagetypes.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Nothing is ever playing already.
class CSilentSoundRecorder : public CSound {
public:
    void PlaySound(int32_t) override {}
    bool IsPlaying(int32_t) override { return false; }
};

// A battle placed without a draw.
template <class TCombat>
class CPlacedCombat : public TCombat {
public:
    CPlacedCombat(CProvince& at, const char* attacker, const char* defender) {
        this->m_location = &at;
        this->Setup();
        this->GetAttacker().AddCountry(CProvinceWorld::Tag(attacker));
        this->GetDefender().AddCountry(CProvinceWorld::Tag(defender));
    }
};

// A war of the sides begun three years ago, quiet since: it ends today.
void StaleWar(std::vector<const char*> attackers, std::vector<const char*> defenders) {
    auto war = std::make_unique<CWar>();
    for (const char* tag : attackers) war->AddAttacker(CProvinceWorld::Tag(tag));
    for (const char* tag : defenders) war->AddDefender(CProvinceWorld::Tag(tag));
    CKT7Date start = GetGameState()->GetCurrentDate();
    start.AddDays(-1095);
    war->SetActionDate(start);
    AddGameWar(std::move(war));
    GetGameState()->UpdateSuccessionWars();
}

void NewRulerOf(const char* tag) { CProvinceWorld::Country(tag).AnnounceNewRuler("Old", false); }
void RegencyOf(const char* tag) { CProvinceWorld::Country(tag).AnnounceRegency(); }
void OrmUnderVel() { CProvinceWorld::Country("ORM").AnnounceUnionUnder(CProvinceWorld::Country("VEL")); }
void VelInheritsOrm() { CProvinceWorld::Country("ORM").BeInheritedBy(CProvinceWorld::Tag("VEL")); }
void VelBreaks() { CProvinceWorld::Country("VEL").BreakCountry(); }
void LandBattleVelOrm() {
    CPlacedCombat<CLandCombat>(CProvinceWorld::P(3), "VEL", "ORM").PostLandEndMessage(false);
}
void NavalBattleOrmVel() {
    CPlacedCombat<CNavalCombat>(CProvinceWorld::P(9), "ORM", "VEL").PostNavalEndMessage(true, {});
}
void BankLoanOf(const char* tag) { CTakeBankLoanCommand(CProvinceWorld::Tag(tag)).Execute(); }
// A temple finished in the province (by its owner).
void TempleFinishedIn(int32_t province) {
    CBuildingConstruction temple;
    temple.SetBuiltType(GetBuildingDatabase()->Find("temple"));
    temple.SetProvince(&CProvinceWorld::P(province));
    temple.OnComplete();
}
void IdeaTakenBy(const char* tag) {
    CChangeIdea(CProvinceWorld::Tag(tag), GetIdeaDatabase().Find("tolerant_faith"), 0).Execute();
}
void AdvisorOfDies(const char* tag) {
    CAdvisor advisor;
    advisor.SetName("Piet");
    advisor.AnnounceDeath(CProvinceWorld::Tag(tag));
}

// --- the owners that tell of their own execution ------------------------------------------

void GovernmentTakenBy(const char* tag) {
    CChangeFoG(CProvinceWorld::Tag(tag), GetGovernmentDatabase().Find("league")).Execute();
}

// The events the option rows choose from: major with two options and with
// one, minor with two and with one.
std::vector<std::unique_ptr<CEvent>>& TestEvents() {
    static std::vector<std::unique_ptr<CEvent>> events;
    return events;
}
constexpr int32_t kMajorTwo = 0, kMajorOne = 1, kMinorTwo = 2, kMinorOne = 3;

CEventScope ScopeOf(const char* tag, int32_t province = 0) {
    CEventScope scope(77);
    if (tag) scope.SetCountry(CProvinceWorld::Tag(tag));
    scope.SetProvince(province);
    return scope;
}

// The option chosen as a session runs it, sent by the authority: only when
// it is valid.
void OptionChosen(int32_t event, const CEventScope& scope, int32_t option = 0) {
    CSelectEventOptionCommand command(*TestEvents()[static_cast<size_t>(event)], scope, option);
    CCommandWorld::Run(command, 1);
}

void DecisionTaken(const char* decision, const CEventScope& scope) {
    CExecuteDecisionCommand(decision, scope).Execute();
}

// The rebels of the type rising in the country; the faction named.
std::unique_ptr<CRebelType>& AcceptingTypeSlot() {
    static std::unique_ptr<CRebelType> type;
    return type;
}
CRebelType& AcceptingType() {
    if (!AcceptingTypeSlot()) AcceptingTypeSlot() = std::make_unique<CRebelType>("accepting");
    return *AcceptingTypeSlot();
}
void RebelsAcceptedBy(const char* tag, bool vanished = false) {
    AcceptingType().SetArea(ERebelArea::Nation);
    auto faction = std::make_unique<CRebelFaction>();
    faction->SetType(&AcceptingType());
    faction->SetCountry(CProvinceWorld::Tag(tag));
    faction->SetName("Grain Rioters");
    const CId id = GetGameState()->AddRebelFaction(std::move(faction)).GetId();
    CEventScope scope = ScopeOf(tag);
    scope.SetRebelFactionId(vanished ? CId(id.GetType(), id.GetNumber() + 1) : id);
    CExecuteRebelAcceptanceCommand(scope).Execute();
    GetGameState()->ClearRebelFactions();
}

// The holder's mission chosen afresh, then given up.
void MissionCancelledBy(const char* tag) {
    CCountry& country = CProvinceWorld::Country(tag);
    country.GetActiveMission().Choose(country.GetTag(), "");
    CCancelMissionCommand(country.GetTag()).Execute();
}

// A subsidy of 12.5 a month for 18 months, granted or withdrawn; a
// withdrawal finds the subsidy only when it was granted.
std::unique_ptr<CWarSubsidy> Subsidy(const char* actor, const char* recipient, bool establish, int32_t amount = 12500) {
    auto action = std::make_unique<CWarSubsidy>();
    action->SetActor(CProvinceWorld::Tag(actor));
    action->SetRecipient(CProvinceWorld::Tag(recipient));
    action->SetDate(GetGameState()->GetCurrentDate());
    action->SetEstablish(establish);
    action->SetAmount(CFixedPoint::FromRaw(amount));
    action->SetDuration(18);
    return action;
}
void SubsidyGranted(const char* actor, const char* recipient) { Subsidy(actor, recipient, true)->Resolve(); }
void SubsidyWithdrawn(const char* actor, const char* recipient) {
    Subsidy(actor, recipient, true)->Resolve();
    // Only the withdrawal's message is looked at.
    static_cast<CRecordingMessagePresenter*>(GetMessageHandler()->GetPresenter())->Clear();
    Subsidy(actor, recipient, false)->Resolve();
}
void StaleSubsidyWithdrawn(const char* actor, const char* recipient) { Subsidy(actor, recipient, false)->Resolve(); }

// A war of the sides, the joiner taking over the lead of its side when it
// may. VEL is KAL's vassal when asked; VEL is the only human.
void JoinsWar(std::vector<const char*> attackers, std::vector<const char*> defenders, const char* joiner,
              bool asAttacker, bool succession = false, bool velVassal = false) {
    if (velVassal) {
        auto vassal = std::make_unique<CVassal>();
        vassal->Init(CProvinceWorld::Tag("KAL"), CProvinceWorld::Tag("VEL"), GetGameState()->GetCurrentDate());
        AddGameRelation(std::move(vassal));
        CProvinceWorld::Country("VEL").UpdateDependencyFlags();
    }
    auto made = std::make_unique<CWar>();
    for (const char* tag : attackers) made->AddAttacker(CProvinceWorld::Tag(tag));
    for (const char* tag : defenders) made->AddDefender(CProvinceWorld::Tag(tag));
    if (succession) made->SetSuccessionTag(CProvinceWorld::Tag("KAL"));
    CWar* war = AddGameWar(std::move(made));
    if (asAttacker)
        war->AddAttacker(CProvinceWorld::Tag(joiner), true, true);
    else
        war->AddDefender(CProvinceWorld::Tag(joiner), true, true);
}

// The combat's start as the combat manager makes it: held by a shared
// pointer, its province pointing back at it while it lives.
template <class TCombat>
void CombatStarts(int32_t province, std::vector<const char*> attackers, std::vector<const char*> defenders) {
    auto combat =
        std::make_shared<CPlacedCombat<TCombat>>(CProvinceWorld::P(province), attackers.front(), defenders.front());
    for (size_t i = 1; i < attackers.size(); ++i) combat->GetAttacker().AddCountry(CProvinceWorld::Tag(attackers[i]));
    for (size_t i = 1; i < defenders.size(); ++i) combat->GetDefender().AddCountry(CProvinceWorld::Tag(defenders[i]));
    combat->SendStartMessages();
    if constexpr (std::is_same_v<TCombat, CSiegeCombat>) CProvinceWorld::P(province).OnSiegeEnded();
}

const std::vector<std::string> kRulerTypes = {"NEWMON", "NEWMONOTHER"};
const std::vector<std::string> kRulerParameters = CountryText({"TITLE", "RISE", "ACTION", "MOURN"});
const std::vector<std::string> kRegencyTypes = {"REGENT", "REGENTOTHER"};
const std::vector<std::string> kUnionTypes = {"UNIONWEMASTER", "UNIONWELESSER", "UNIONOTHER"};
const std::vector<std::string> kUnionParameters = {"MONARCHTITLE", "ACTUALMONARCHTITLE", "TITLE",
                                                   "MESSENGER",   "INHERITED",          "COUNTRY"};
const std::vector<std::string> kInheritTypes = {"INHERITWE", "INHERITOTHER"};
const std::vector<std::string> kInheritParameters = {"MONARCHTITLE", "MESSENGER", "INHERITED", "COUNTRY"};
const std::vector<std::string> kBreakTypes = {"BREAKCOUNTRY", "BREAKCOUNTRYOTHER"};
const std::vector<std::string> kWhitePeaceTypes = {"WHITEPEACEWE", "WHITEPEACEOTHER"};
const std::vector<std::string> kBattleTypes = {"LANDBATTLEOVER", "NAVALBATTLEOVER"};
const std::vector<std::string> kAdvisorTypes = {"ADVISOR_DEATH", "ADVISOR_DEATH_OTHER"};

const std::vector<std::string> kFoGTypes = {"NEWFOGWE", "NEWFOGOTHER"};
const std::vector<std::string> kAcceptanceTypes = {"REBELACCEPTANCEUS", "REBELACCEPTANCEOTHER"};
const std::vector<std::string> kTakeoverTypes = {"ALLYTAKEOVER", "ALLYTAKEOVERWE"};
const std::vector<std::string> kCombatStartTypes = {"ATTACKTHEM", "NAVALATTACKTHEM", "ATTACKUS",
                                                    "NAVALATTACKUS", "SIEGETHEM", "SIEGEUS"};
const std::vector<std::string> kDecisionTypes = {"PROVDECISIONUS", "DECISIONUS", "PROVDECISIONOTHER",
                                                 "DECISIONOTHER"};
const std::vector<std::string> kOptionTypes = {"EVENTHAPPENUS", "MAJOREVENTHAPPENOTHEROPTION",
                                               "EVENTHAPPENOTHEROPTION", "MAJOREVENTHAPPENOTHER", "EVENTHAPPENOTHER"};

const SPopupOwnerRow kRows[] = {
    // The new ruler: the player's own with the skills and their verdict.
    {"NewRulerOwn", [] { NewRulerOf("VEL"); }, "VEL", ESight::SEEN, kRulerTypes, "NEWMON",
     CountryText({"TITLE", "RISE", "ACTION", "MOURN", "ADM", "MIL", "DIP", "STAT"}), true, "VEL", "---", 2,
     EAnswer::COUNTRY, "VEL"},
    {"NewRulerSeen", [] { NewRulerOf("ORM"); }, "VEL", ESight::SEEN, kRulerTypes, "NEWMONOTHER", kRulerParameters,
     true, "ORM", "---", 4, EAnswer::COUNTRY, "ORM"},
    {"NewRulerUnseen", [] { NewRulerOf("ORM"); }, "VEL", ESight::UNSEEN, kRulerTypes, nullptr, {}, true, "", "", 0,
     EAnswer::NONE, ""},
    {"NewRulerDiscoveryOff", [] { NewRulerOf("ORM"); }, "VEL", ESight::DISCOVERY_OFF, kRulerTypes, "NEWMONOTHER",
     kRulerParameters, true, "ORM", "---", 4, EAnswer::COUNTRY, "ORM"},
    // The regency.
    {"RegencyOwn", [] { RegencyOf("VEL"); }, "VEL", ESight::SEEN, kRegencyTypes, "REGENT", CountryText({"ACTOR"}),
     true, "VEL", "---", 2, EAnswer::COUNTRY, "VEL"},
    {"RegencySeen", [] { RegencyOf("TAM"); }, "VEL", ESight::SEEN, kRegencyTypes, "REGENTOTHER",
     CountryText({"ACTOR"}), true, "TAM", "---", 6, EAnswer::COUNTRY, "TAM"},
    {"RegencyUnseen", [] { RegencyOf("TAM"); }, "VEL", ESight::UNSEEN, kRegencyTypes, nullptr, {}, true, "", "", 0,
     EAnswer::NONE, ""},
    // A union: the senior partner first, the country that came into it
    // second; the lesser partner's player is answered by the senior.
    {"UnionWeLead", OrmUnderVel, "VEL", ESight::SEEN, kUnionTypes, "UNIONWEMASTER", kUnionParameters, true, "VEL",
     "ORM", 2, EAnswer::COUNTRY, "ORM"},
    {"UnionWeJoin", OrmUnderVel, "ORM", ESight::SEEN, kUnionTypes, "UNIONWELESSER", kUnionParameters, true, "VEL",
     "ORM", 2, EAnswer::COUNTRY, "VEL"},
    {"UnionSeen", OrmUnderVel, "KAL", ESight::SEEN, kUnionTypes, "UNIONOTHER", kUnionParameters, true, "VEL", "ORM",
     2, EAnswer::COUNTRY, "ORM"},
    {"UnionUnseen", OrmUnderVel, "KAL", ESight::UNSEEN, kUnionTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE,
     ""},
    {"UnionDiscoveryOff", OrmUnderVel, "KAL", ESight::DISCOVERY_OFF, kUnionTypes, "UNIONOTHER", kUnionParameters,
     true, "VEL", "ORM", 2, EAnswer::COUNTRY, "ORM"},
    // An inheritance: the heir first, the inherited country second; only
    // the onlookers may go to the heir.
    {"InheritWe", VelInheritsOrm, "VEL", ESight::SEEN, kInheritTypes, "INHERITWE", kInheritParameters, true, "VEL",
     "ORM", 2, EAnswer::NONE, ""},
    {"InheritSeen", VelInheritsOrm, "KAL", ESight::SEEN, kInheritTypes, "INHERITOTHER", kInheritParameters, true,
     "VEL", "ORM", 2, EAnswer::COUNTRY, "VEL"},
    {"InheritUnseen", VelInheritsOrm, "KAL", ESight::UNSEEN, kInheritTypes, nullptr, {}, true, "", "", 0,
     EAnswer::NONE, ""},
    // A country broken by rebels: the player's own country's texts.
    {"BreakOwn", VelBreaks, "VEL", ESight::SEEN, kBreakTypes, "BREAKCOUNTRY", CountryText({"OTHER", "MESSENGER"}),
     true, "VEL", "---", 2, EAnswer::COUNTRY, "VEL"},
    {"BreakSeen", VelBreaks, "KAL", ESight::SEEN, kBreakTypes, "BREAKCOUNTRYOTHER",
     CountryText({"OTHER", "MESSENGER"}), true, "VEL", "---", 2, EAnswer::COUNTRY, "VEL"},
    {"BreakUnseen", VelBreaks, "KAL", ESight::UNSEEN, kBreakTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // A white peace: the player's side hears of the other side's first
    // country; an onlooker of both sides, answered by the first defender.
    {"WhitePeaceAttacker", [] { StaleWar({"VEL"}, {"ORM", "TAM"}); }, "VEL", ESight::SEEN, kWhitePeaceTypes,
     "WHITEPEACEWE", CountryText({"MESSENGER", "COUNTRYSIDE"}), true, "ORM", "VEL", 4, EAnswer::COUNTRY, "ORM"},
    {"WhitePeaceDefender", [] { StaleWar({"TAM", "ORM"}, {"VEL"}); }, "VEL", ESight::SEEN, kWhitePeaceTypes,
     "WHITEPEACEWE", CountryText({"MESSENGER", "COUNTRYSIDE"}), true, "TAM", "VEL", 6, EAnswer::COUNTRY, "TAM"},
    {"WhitePeaceSeen", [] { StaleWar({"ORM"}, {"TAM", "KAL"}); }, "VEL", ESight::SEEN, kWhitePeaceTypes,
     "WHITEPEACEOTHER", CountryText({"MESSENGER", "COUNTRYSIDE", "OTHER", "COUNTRY"}), true, "ORM", "TAM", 4,
     EAnswer::COUNTRY, "TAM"},
    {"WhitePeaceUnseen", [] { StaleWar({"ORM"}, {"TAM"}); }, "VEL", ESight::UNSEEN, kWhitePeaceTypes, nullptr, {},
     true, "", "", 0, EAnswer::NONE, ""},
    // A country set free: both tags the new country, its capital the place.
    {"IndependenceSeen", [] { GetRebelManager().GrantIndependence(CProvinceWorld::Tag("KAL"), {5}); }, "VEL",
     ESight::SEEN, {"INDEPENDANCE"}, "INDEPENDANCE", {"MESSENGER", "ACTOR", "OPRESSOR"}, true, "KAL", "KAL", 8,
     EAnswer::COUNTRY, "KAL"},
    {"IndependenceUnseen", [] { GetRebelManager().GrantIndependence(CProvinceWorld::Tag("KAL"), {5}); }, "VEL",
     ESight::UNSEEN, {"INDEPENDANCE"}, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"IndependenceDiscoveryOff", [] { GetRebelManager().GrantIndependence(CProvinceWorld::Tag("KAL"), {5}); },
     "VEL", ESight::DISCOVERY_OFF, {"INDEPENDANCE"}, "INDEPENDANCE", {"MESSENGER", "ACTOR", "OPRESSOR"}, true, "KAL",
     "KAL", 8, EAnswer::COUNTRY, "KAL"},
    // The battles: the player's country answers with its unit there.
    {"LandBattleAttacking", LandBattleVelOrm, "VEL", ESight::UNSEEN, kBattleTypes, "LANDBATTLEOVER",
     CountryText({"MESSENGER", "NAME"}), false, "VEL", "ORM", 3, EAnswer::UNIT, "VEL"},
    {"NavalBattleDefending", NavalBattleOrmVel, "VEL", ESight::UNSEEN, kBattleTypes, "NAVALBATTLEOVER",
     CountryText({"MESSENGER", "NAME", "CAPTURE"}), false, "ORM", "VEL", 9, EAnswer::UNIT, "VEL"},
    {"BattleOfOthers", LandBattleVelOrm, "KAL", ESight::SEEN, kBattleTypes, nullptr, {}, true, "", "", 0,
     EAnswer::NONE, ""},
    // The bank loan: the player's own, told after it is paid out.
    {"BankLoanOwn", [] { BankLoanOf("VEL"); }, "VEL", ESight::SEEN, {"BANKLOAN"}, "BANKLOAN", {"VALUE"}, true, "VEL",
     "---", 2, EAnswer::NONE, ""},
    {"BankLoanOther", [] { BankLoanOf("ORM"); }, "VEL", ESight::SEEN, {"BANKLOAN"}, nullptr, {}, true, "", "", 0,
     EAnswer::NONE, ""},
    // An advisor's death.
    {"AdvisorOwn", [] { AdvisorOfDies("VEL"); }, "VEL", ESight::SEEN, kAdvisorTypes, "ADVISOR_DEATH",
     {"ADVISORNAME", "COUNTRY"}, true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"AdvisorSeen", [] { AdvisorOfDies("ORM"); }, "VEL", ESight::SEEN, kAdvisorTypes, "ADVISOR_DEATH_OTHER",
     {"ADVISORNAME", "COUNTRY"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"AdvisorUnseen", [] { AdvisorOfDies("ORM"); }, "VEL", ESight::UNSEEN, kAdvisorTypes, nullptr, {}, true, "", "",
     0, EAnswer::NONE, ""},
    {"AdvisorOfNoCountry", [] { AdvisorOfDies("XXX"); }, "VEL", ESight::DISCOVERY_OFF, kAdvisorTypes, nullptr, {},
     true, "", "", 0, EAnswer::NONE, ""},
    // Stability and war taxes: the player's own only for stability.
    {"StabilityOwn", [] { CProvinceWorld::Country("VEL").ChangeStability(CFixedPoint(-1000)); }, "VEL",
     ESight::SEEN, {"STABDROP", "STABINCREASE"}, "STABDROP", CountryText(), true, "VEL", "---", 2, EAnswer::NONE,
     ""},
    {"StabilityOther", [] { CProvinceWorld::Country("ORM").ChangeStability(CFixedPoint(1000)); }, "VEL",
     ESight::SEEN, {"STABDROP", "STABINCREASE"}, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"WarTaxSeen", [] { CProvinceWorld::Country("ORM").RaiseWarTaxes(); }, "VEL", ESight::SEEN,
     {"WARTAX", "WARTAX_OTHER"}, "WARTAX_OTHER", CountryText(), true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"BankruptOwn", [] { CProvinceWorld::Country("VEL").GoBankrupt(); }, "VEL", ESight::SEEN,
     {"BANKRUPT", "BANKRUPT_OTHER"}, "BANKRUPT", CountryText(), true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"BankruptSeen", [] { CProvinceWorld::Country("ORM").GoBankrupt(); }, "VEL", ESight::SEEN,
     {"BANKRUPT", "BANKRUPT_OTHER"}, "BANKRUPT_OTHER", CountryText(), true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"BankruptUnseen", [] { CProvinceWorld::Country("ORM").GoBankrupt(); }, "VEL", ESight::UNSEEN,
     {"BANKRUPT", "BANKRUPT_OTHER"}, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // A national idea taken, told by the command that is carried out.
    {"IdeaOwn", [] { IdeaTakenBy("VEL"); }, "VEL", ESight::SEEN, {"NEWIDEAWE", "NEWIDEAOTHER"}, "NEWIDEAWE",
     CountryText({"MESSENGER", "IDEA", "COUNTRY"}), true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"IdeaSeen", [] { IdeaTakenBy("ORM"); }, "VEL", ESight::SEEN, {"NEWIDEAWE", "NEWIDEAOTHER"}, "NEWIDEAOTHER",
     CountryText({"MESSENGER", "IDEA", "COUNTRY"}), true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"IdeaUnseen", [] { IdeaTakenBy("ORM"); }, "VEL", ESight::UNSEEN, {"NEWIDEAWE", "NEWIDEAOTHER"}, nullptr, {},
     true, "", "", 0, EAnswer::NONE, ""},
    // A finished building, told to its owner's player; the screen's own
    // answer is the dispatcher's, not the raiser's.
    {"BuildingOwn", [] { TempleFinishedIn(1); }, "VEL", ESight::SEEN, {"BUILDING_DONE"}, "BUILDING_DONE",
     {"NAME", "PROV"}, true, "VEL", "VEL", 1, EAnswer::NONE, ""},
    {"BuildingOther", [] { TempleFinishedIn(3); }, "VEL", ESight::SEEN, {"BUILDING_DONE"}, nullptr, {}, true, "", "",
     0, EAnswer::NONE, ""},
    // A form of government taken, told as the idea is.
    {"GovernmentOwn", [] { GovernmentTakenBy("VEL"); }, "VEL", ESight::SEEN, kFoGTypes, "NEWFOGWE",
     CountryText({"MESSENGER", "FOG", "COUNTRY"}), true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"GovernmentSeen", [] { GovernmentTakenBy("ORM"); }, "VEL", ESight::SEEN, kFoGTypes, "NEWFOGOTHER",
     CountryText({"MESSENGER", "FOG", "COUNTRY"}), true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"GovernmentUnseen", [] { GovernmentTakenBy("ORM"); }, "VEL", ESight::UNSEEN, kFoGTypes, nullptr, {}, true, "",
     "", 0, EAnswer::NONE, ""},
    {"GovernmentDiscoveryOff", [] { GovernmentTakenBy("ORM"); }, "VEL", ESight::DISCOVERY_OFF, kFoGTypes,
     "NEWFOGOTHER", CountryText({"MESSENGER", "FOG", "COUNTRY"}), true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"IdeaDiscoveryOff", [] { IdeaTakenBy("ORM"); }, "VEL", ESight::DISCOVERY_OFF, {"NEWIDEAWE", "NEWIDEAOTHER"},
     "NEWIDEAOTHER", CountryText({"MESSENGER", "IDEA", "COUNTRY"}), true, "ORM", "---", 4, EAnswer::NONE, ""},
    // Rebels' demands accepted: told before they are met; a faction gone
    // tells nothing.
    {"RebelAcceptanceOwn", [] { RebelsAcceptedBy("VEL"); }, "VEL", ESight::UNSEEN, kAcceptanceTypes,
     "REBELACCEPTANCEUS", {"COUNTRY", "REBELS", "DESC"}, true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"RebelAcceptanceSeen", [] { RebelsAcceptedBy("ORM"); }, "VEL", ESight::SEEN, kAcceptanceTypes,
     "REBELACCEPTANCEOTHER", {"COUNTRY", "REBELS", "DESC"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"RebelAcceptanceUnseen", [] { RebelsAcceptedBy("ORM"); }, "VEL", ESight::UNSEEN, kAcceptanceTypes, nullptr, {},
     true, "", "", 0, EAnswer::NONE, ""},
    {"RebelAcceptanceDiscoveryOff", [] { RebelsAcceptedBy("ORM"); }, "VEL", ESight::DISCOVERY_OFF, kAcceptanceTypes,
     "REBELACCEPTANCEOTHER", {"COUNTRY", "REBELS", "DESC"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"RebelAcceptanceFactionGone", [] { RebelsAcceptedBy("VEL", true); }, "VEL", ESight::SEEN, kAcceptanceTypes,
     nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // War subsidies: to the recipient's player only, granted or withdrawn
    // alike; a withdrawal that finds no subsidy tells nothing.
    {"SubsidyGranted", [] { SubsidyGranted("ORM", "VEL"); }, "VEL", ESight::UNSEEN, {"WARSUBSIDIES"},
     "WARSUBSIDIES", CountryText({"RECIPIENT", "MESSENGER", "VALUE", "ACTOR", "DURATION"}), true, "ORM", "VEL", 4,
     EAnswer::NONE, ""},
    {"SubsidyWithdrawn", [] { SubsidyWithdrawn("ORM", "VEL"); }, "VEL", ESight::UNSEEN, {"WARSUBSIDIES"},
     "WARSUBSIDIES", CountryText({"RECIPIENT", "MESSENGER", "VALUE", "ACTOR", "DURATION"}), true, "ORM", "VEL", 4,
     EAnswer::NONE, ""},
    {"SubsidyToAnother", [] { SubsidyGranted("VEL", "ORM"); }, "VEL", ESight::SEEN, {"WARSUBSIDIES"}, nullptr, {},
     true, "", "", 0, EAnswer::NONE, ""},
    {"SubsidyStaleWithdrawal", [] { StaleSubsidyWithdrawn("ORM", "VEL"); }, "VEL", ESight::SEEN, {"WARSUBSIDIES"},
     nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // An ally taking over the lead of a side: the old leader's player hears
    // first, else the joiner's; a succession war and an attacking side led
    // by a computer keep their leader.
    {"TakeoverOfOurLead", [] { JoinsWar({"VEL"}, {"TAM", "KAL"}, "ORM", true, false, true); }, "VEL",
     ESight::UNSEEN, kTakeoverTypes, "ALLYTAKEOVER", {"MESSENGER", "TARGETLIST", "ACTOR"}, true, "ORM", "VEL", 4,
     EAnswer::NONE, ""},
    {"TakeoverByUs", [] { JoinsWar({"TAM"}, {"ORM"}, "VEL", false); }, "VEL", ESight::UNSEEN, kTakeoverTypes,
     "ALLYTAKEOVERWE", {"MESSENGER", "TARGETLIST", "ACTOR"}, true, "VEL", "VEL", 2, EAnswer::NONE, ""},
    {"TakeoverOfEmptySide", [] { JoinsWar({"TAM"}, {}, "VEL", false); }, "VEL", ESight::UNSEEN, kTakeoverTypes,
     "ALLYTAKEOVERWE", {"MESSENGER", "TARGETLIST", "ACTOR"}, true, "VEL", "VEL", 2, EAnswer::NONE, ""},
    {"TakeoverOfOthers", [] { JoinsWar({"TAM"}, {"ORM"}, "KAL", false); }, "VEL", ESight::SEEN, kTakeoverTypes,
     nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"TakeoverInSuccessionWar", [] { JoinsWar({"TAM"}, {"ORM"}, "VEL", false, true); }, "VEL", ESight::SEEN,
     kTakeoverTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"TakeoverOfComputerAttackers", [] { JoinsWar({"TAM"}, {"ORM"}, "VEL", true); }, "VEL", ESight::SEEN,
     kTakeoverTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"TakeoverWhenAlreadyOnTheSide", [] { JoinsWar({"TAM"}, {"VEL"}, "VEL", false); }, "VEL", ESight::SEEN,
     kTakeoverTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // A battle or siege begun: the player's side decides the key, the
    // attackers searched first; the province answers.
    {"LandAttackThem", [] { CombatStarts<CLandCombat>(3, {"VEL"}, {"ORM", "TAM"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "ATTACKTHEM", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "VEL", "ORM",
     3, EAnswer::COMBAT, ""},
    {"LandAttackUs", [] { CombatStarts<CLandCombat>(1, {"ORM", "TAM"}, {"KAL", "VEL"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "ATTACKUS", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "ORM", "VEL",
     1, EAnswer::COMBAT, ""},
    {"LandOnBothSidesAttacks", [] { CombatStarts<CLandCombat>(3, {"ORM", "VEL"}, {"VEL"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "ATTACKTHEM", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "VEL", "VEL",
     3, EAnswer::COMBAT, ""},
    {"NavalAttackThem", [] { CombatStarts<CNavalCombat>(9, {"VEL"}, {"ORM"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "NAVALATTACKTHEM", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "VEL",
     "ORM", 9, EAnswer::COMBAT, ""},
    {"NavalAttackUs", [] { CombatStarts<CNavalCombat>(9, {"ORM"}, {"VEL"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "NAVALATTACKUS", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "ORM",
     "VEL", 9, EAnswer::COMBAT, ""},
    {"SiegeThem", [] { CombatStarts<CSiegeCombat>(3, {"TAM", "VEL"}, {"ORM"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "SIEGETHEM", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "VEL", "ORM",
     3, EAnswer::SIEGE, ""},
    {"SiegeUs", [] { CombatStarts<CSiegeCombat>(1, {"ORM", "TAM"}, {"VEL"}); }, "VEL", ESight::UNSEEN,
     kCombatStartTypes, "SIEGEUS", CountryText({"MESSENGER", "ATTACKER", "PROV", "DEFENDER"}), true, "ORM", "VEL", 1,
     EAnswer::SIEGE, ""},
    {"CombatOfOthers", [] { CombatStarts<CLandCombat>(5, {"ORM"}, {"TAM"}); }, "VEL", ESight::SEEN,
     kCombatStartTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"SiegeOfOthers", [] { CombatStarts<CSiegeCombat>(5, {"ORM"}, {"TAM"}); }, "VEL", ESight::SEEN,
     kCombatStartTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // Decisions: the deciding country's capital is the place, also for a
    // province's decision.
    {"CountryDecisionOwn", [] { DecisionTaken("charter", ScopeOf("VEL")); }, "VEL", ESight::UNSEEN, kDecisionTypes,
     "DECISIONUS", {"COUNTRY", "EVENT", "DESC"}, true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"ProvinceDecisionOwn", [] { DecisionTaken("roads", ScopeOf("VEL", 1)); }, "VEL", ESight::UNSEEN,
     kDecisionTypes, "PROVDECISIONUS", {"COUNTRY", "EVENT", "DESC", "PROVINCENAME"}, true, "VEL", "---", 2,
     EAnswer::NONE, ""},
    {"CountryDecisionSeen", [] { DecisionTaken("charter", ScopeOf("ORM")); }, "VEL", ESight::SEEN, kDecisionTypes,
     "DECISIONOTHER", {"COUNTRY", "EVENT", "DESC"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"ProvinceDecisionSeen", [] { DecisionTaken("roads", ScopeOf("ORM", 3)); }, "VEL", ESight::SEEN, kDecisionTypes,
     "PROVDECISIONOTHER", {"COUNTRY", "EVENT", "DESC", "PROVINCENAME"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"DecisionUnseen", [] { DecisionTaken("roads", ScopeOf("ORM", 3)); }, "VEL", ESight::UNSEEN, kDecisionTypes,
     nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    {"DecisionDiscoveryOff", [] { DecisionTaken("charter", ScopeOf("ORM")); }, "VEL", ESight::DISCOVERY_OFF,
     kDecisionTypes, "DECISIONOTHER", {"COUNTRY", "EVENT", "DESC"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    // Event options: the player's own always "US"; another's by the
    // number of options and the major mark.
    {"EventOwn", [] { OptionChosen(kMajorTwo, ScopeOf("VEL")); }, "VEL", ESight::UNSEEN, kOptionTypes,
     "EVENTHAPPENUS", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"MajorEventTwoOptionsSeen", [] { OptionChosen(kMajorTwo, ScopeOf("ORM"), 1); }, "VEL", ESight::SEEN,
     kOptionTypes, "MAJOREVENTHAPPENOTHEROPTION", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "ORM", "---", 4,
     EAnswer::NONE, ""},
    {"MajorEventOneOptionSeen", [] { OptionChosen(kMajorOne, ScopeOf("ORM")); }, "VEL", ESight::SEEN, kOptionTypes,
     "MAJOREVENTHAPPENOTHER", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"EventTwoOptionsSeen", [] { OptionChosen(kMinorTwo, ScopeOf("ORM")); }, "VEL", ESight::SEEN, kOptionTypes,
     "EVENTHAPPENOTHEROPTION", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "ORM", "---", 4, EAnswer::NONE,
     ""},
    {"EventOneOptionSeen", [] { OptionChosen(kMinorOne, ScopeOf("ORM")); }, "VEL", ESight::SEEN, kOptionTypes,
     "EVENTHAPPENOTHER", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "ORM", "---", 4, EAnswer::NONE, ""},
    {"EventUnseen", [] { OptionChosen(kMajorTwo, ScopeOf("ORM")); }, "VEL", ESight::UNSEEN, kOptionTypes, nullptr,
     {}, true, "", "", 0, EAnswer::NONE, ""},
    {"EventDiscoveryOff", [] { OptionChosen(kMinorOne, ScopeOf("ORM")); }, "VEL", ESight::DISCOVERY_OFF,
     kOptionTypes, "EVENTHAPPENOTHER", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "ORM", "---", 4,
     EAnswer::NONE, ""},
    // A province event in the player's own province is another's to the
    // key, told of the owner at the owner's capital.
    {"ProvinceEventOfOurs", [] { OptionChosen(kMinorOne, ScopeOf(nullptr, 1)); }, "VEL", ESight::SEEN,
     kOptionTypes, "EVENTHAPPENOTHER", {"COUNTRY", "EVENT", "EVENTDESC", "OPTION"}, true, "VEL", "---", 2,
     EAnswer::NONE, ""},
    // An option the event lacks is refused before it is told.
    {"EventOptionOutOfRange", [] { OptionChosen(kMajorTwo, ScopeOf("VEL"), 2); }, "VEL", ESight::SEEN,
     kOptionTypes, nullptr, {}, true, "", "", 0, EAnswer::NONE, ""},
    // A mission given up: told on its holder's player's machine only.
    {"MissionCancelOwn", [] { MissionCancelledBy("VEL"); }, "VEL", ESight::SEEN, {"MISSIONCANCELUS"},
     "MISSIONCANCELUS", {"COUNTRY", "MISSION", "DESC"}, true, "VEL", "---", 2, EAnswer::NONE, ""},
    {"MissionCancelOther", [] { MissionCancelledBy("ORM"); }, "VEL", ESight::SEEN, {"MISSIONCANCELUS"}, nullptr, {},
     true, "", "", 0, EAnswer::NONE, ""},
    // A chat line shows as it was typed, also when it reads like a text key.
    {"ChatLine", [] { ShowChatLineMessage("YES", CProvinceWorld::Tag("VEL")); }, "VEL", ESight::SEEN,
     {"CHATMESSAGE"}, "CHATMESSAGE", {"TEXT"}, true, "VEL", "---", 2, EAnswer::NONE, "", " Said: YES"},
};

class PopupOwnersWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        Read(SampleMessageTypes(), [](CReader& r) { GetMessageHandler()->ReadMessageTypes(r); });
        m_names = std::make_unique<CScopedTextDatabase>(
            "CODE;ENGLISH;\r\nVEL;Velmar;\r\nORM;Ormand;\r\nTAM;Tamsel;\r\nKAL;Kallor;\r\n"
            "YES;Aye;\r\nCHATMESSAGE_LOG;Said: $TEXT$;\r\n",
            GetSettings().GetLanguage());
        SetSound(std::make_unique<CSilentSoundRecorder>());
        const struct {
            const char* tag;
            std::initializer_list<int32_t> land;
            int32_t capital;
        } holdings[] = {{"VEL", {1, 2}, 2}, {"ORM", {3, 4}, 4}, {"TAM", {5, 6}, 6}, {"KAL", {7, 8}, 8}};
        for (const auto& holding : holdings) {
            Own(holding.tag, holding.land);
            Country(holding.tag).SetCapitalId(holding.capital);
        }
        BuildOwnerAreas();
        for (const auto& holding : holdings) Country(holding.tag).UpdateProvinceTotals();
        // The governments, decisions, events and mission the command rows use.
        DestroyGovernmentDatabase();
        Read("crown_rule = { monarchy = yes allowed_conversion = { league = 1.0 } }\r\nleague = { republic = yes }\r\n",
             [](CReader& r) { LoadGovernmentDatabase(GetGovernmentDatabase(), r); });
        for (const char* tag : {"VEL", "ORM", "TAM", "KAL"})
            Country(tag).SetGovernment(GetGovernmentDatabase().Find("crown_rule"), false);
        m_dir.WriteFile("decisions/d.txt",
                        "country_decisions = { charter = { effect = { stability = 1 } } }\r\n"
                        "province_decisions = { roads = { effect = { stability = 1 } } }\r\n");
        GetDecisionManager().Load({m_dir / "decisions/d.txt"});
        m_dir.WriteFile("missions/m.txt", "raid = { effect = { stability = 1 } }\r\n");
        GetMissionDatabase().Load({m_dir / "missions/m.txt"});
        const struct {
            bool major;
            int32_t options;
        } events[] = {{true, 2}, {true, 1}, {false, 2}, {false, 1}};
        for (const auto& made : events) {
            TestEvents().push_back(std::make_unique<CEvent>(4711 + static_cast<int32_t>(TestEvents().size())));
            std::string text = "title = \"EVT_T\" desc = \"EVT_D\"";
            if (made.major) text += " major = yes";
            for (int32_t option = 0; option < made.options; ++option) text += " option = { name = \"EVT_O\" stability = 1 }";
            EXPECT_TRUE(ReadFromText(*TestEvents().back(), text).empty());
        }
    }
    void TearDown() override {
        // A test may have let the countries go.
        if (HasCountryDatabase())
            for (const char* tag : {"VEL", "ORM", "TAM", "KAL"}) {
                Country(tag).CancelMission();
                Country(tag).SetGovernment(nullptr, false);
            }
        DestroyMissionDatabase();
        TestEvents().clear();
        AcceptingTypeSlot().reset();
        DestroyDecisionManager();
        DestroyGovernmentDatabase();
        SetSound(nullptr);
        m_names.reset();
        CCommandWorld::TearDown();
    }

    // The player and what the player's country has seen: every capital, or
    // none with discovery on, or none with discovery off.
    void Situation(const char* player, ESight sight) {
        m_game.SetCountryController(Tag(player), CONTROLLER_LOCAL_HUMAN);
        m_game.GetGamePlaySettings().SetDiscovery(sight != ESight::DISCOVERY_OFF);
        if (sight == ESight::SEEN)
            for (int32_t capital : {2, 4, 6, 8}) P(capital).Discover(Tag(player), m_game.GetCurrentDate(), false, false);
    }

    std::unique_ptr<CScopedTextDatabase> m_names;
};

class PopupOwnersTest : public PopupOwnersWorld, public ::testing::WithParamInterface<SPopupOwnerRow> {};

TEST_P(PopupOwnersTest, TheRaiserTellsWhomItShould) {
    const SPopupOwnerRow& row = GetParam();
    Situation(row.player, row.sight);
    row.raise();
    std::vector<size_t> told;
    const std::vector<CMessage>& messages = m_messages.GetMessages();
    for (size_t i = 0; i < messages.size(); ++i)
        for (const std::string& type : row.family)
            if (messages[i].GetType()->GetName() == type) told.push_back(i);
    if (!row.key) {
        EXPECT_TRUE(told.empty()) << messages[told.front()].GetType()->GetName();
        return;
    }
    ASSERT_EQ(told.size(), 1u);
    const CMessage& message = messages[told.front()];
    EXPECT_EQ(message.GetType()->GetName(), row.key);
    std::vector<std::string> keys;
    for (const SMessageParameter& parameter : message.GetParameters().GetParameters()) keys.push_back(parameter.key);
    if (row.wholeList) {
        EXPECT_EQ(keys, row.parameters);
    } else {
        size_t next = 0;
        for (const std::string& key : keys)
            if (next < row.parameters.size() && key == row.parameters[next]) ++next;
        EXPECT_EQ(next, row.parameters.size()) << "missing or out of order: " << row.parameters[next];
    }
    EXPECT_EQ(message.GetFirstTag().GetText(), row.first);
    EXPECT_EQ(message.GetSecondTag().GetText(), row.second);
    EXPECT_EQ(message.GetProvince() ? message.GetProvince()->GetId() : 0, row.province);
    EXPECT_TRUE(message.GetText().empty());
    if (row.logEnd) {
        const std::string log = message.GetLogText();
        const std::string end = row.logEnd;
        EXPECT_TRUE(log.size() >= end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0) << log;
    }
    const FMessageCallback& callback = m_messages.GetCallbacks()[told.front()];
    if (row.answer == EAnswer::NONE) {
        EXPECT_FALSE(callback);
        return;
    }
    if (row.answer == EAnswer::COMBAT || row.answer == EAnswer::SIEGE) {
        const SProvinceMessageAnswer* goTo = FindProvinceMessageAnswer(callback);
        ASSERT_NE(goTo, nullptr);
        EXPECT_EQ(goTo->action, row.answer == EAnswer::SIEGE ? SProvinceMessageAnswer::GOTO_SIEGE
                                                             : SProvinceMessageAnswer::GOTO_COMBAT);
        EXPECT_EQ(goTo->province, row.province);
        return;
    }
    const SCountryMessageAnswer* answer = FindCountryMessageAnswer(callback);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->action, row.answer == EAnswer::UNIT ? SCountryMessageAnswer::GOTO_UNIT
                                                          : SCountryMessageAnswer::GOTO_COUNTRY);
    EXPECT_EQ(answer->owner, Tag(row.owner));
}

INSTANTIATE_TEST_SUITE_P(Raisers, PopupOwnersTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SPopupOwnerRow>& info) { return info.param.name; });

// Machines with different players build different messages or none: the
// building draws nothing from the game's stream, whoever plays and whatever
// the player has seen.
TEST_F(PopupOwnersWorld, TellingDrawsNothingFromTheGamesStream) {
    void (*const raisers[])() = {[] { NewRulerOf("ORM"); }, [] { RegencyOf("ORM"); }, OrmUnderVel,
                                 LandBattleVelOrm,          NavalBattleOrmVel,         [] { AdvisorOfDies("ORM"); },
                                 [] { CProvinceWorld::Country("ORM").RaiseWarTaxes(); },
                                 [] { GovernmentTakenBy("ORM"); },
                                 [] { RebelsAcceptedBy("ORM"); },
                                 [] { SubsidyGranted("ORM", "VEL"); },
                                 [] { JoinsWar({"TAM"}, {"ORM"}, "VEL", false); },
                                 [] { CombatStarts<CLandCombat>(3, {"VEL"}, {"ORM"}); },
                                 [] { CombatStarts<CSiegeCombat>(1, {"ORM"}, {"VEL"}); },
                                 [] { DecisionTaken("roads", ScopeOf("ORM", 3)); },
                                 [] { OptionChosen(kMajorTwo, ScopeOf("ORM")); }};
    const struct {
        const char* player;
        ESight sight;
    } situations[] = {{"VEL", ESight::SEEN}, {"VEL", ESight::UNSEEN}, {"ORM", ESight::DISCOVERY_OFF},
                      {"KAL", ESight::SEEN}};
    for (const auto& situation : situations) {
        Situation(situation.player, situation.sight);
        for (size_t i = 0; i < std::size(raisers); ++i) {
            SCOPED_TRACE(::testing::Message() << situation.player << " raiser " << i);
            const int32_t draws = GameRandomDrawCount;
            raisers[i]();
            EXPECT_EQ(GameRandomDrawCount, draws);
        }
    }
    EXPECT_FALSE(m_messages.GetMessages().empty());
}

// --- the answers on a screen ------------------------------------------------------------------

// Notes what the answers ask of the screen, in order.
class CAnswerScreen : public CKT7Idler {
public:
    void ClearSelection() override { calls.push_back("clear"); }
    void DeselectObject(CSelectable* object) override {
        calls.push_back("deselect " + (object ? object->GetName() : std::string("all")));
    }
    void SelectObject(CSelectable& object) override { calls.push_back("select " + object.GetName()); }
    void CentreOnProvince(const CProvince& province) override {
        calls.push_back("centre " + std::to_string(province.GetId()));
    }
    void CentreOnProvinceId(int32_t id) override { calls.push_back("centre " + std::to_string(id)); }
    std::vector<std::string> calls;
};

class PopupAnswersTest : public PopupOwnersWorld {
protected:
    void SetUp() override {
        PopupOwnersWorld::SetUp();
        m_map.shown = Tag("VEL");
        InstallGraphicalMap(&m_map);
        m_game.SetCurrentScreen(&m_answers);
        Situation("VEL", ESight::DISCOVERY_OFF);
    }
    void TearDown() override {
        m_game.SetCurrentScreen(&m_screen);
        InstallGraphicalMap(nullptr);
        PopupOwnersWorld::TearDown();
    }
    CArmy& Army(const char* tag, int32_t province, const char* name) {
        auto army = std::make_unique<CArmy>();
        CArmy& placed = *army;
        army->SetName(name);
        Country(tag).AddUnit(std::move(army));
        placed.SetLocation(&P(province));
        return placed;
    }
    static CMessage About(const char* first, CProvince* province = nullptr) {
        return CMessage(FindMessageType("LANDBATTLEOVER"), MessageParameterList(), Tag(first), province,
                        CCountryTag());
    }

    CRecordingGraphicalMap m_map;
    CAnswerScreen m_answers;
};

TEST_F(PopupAnswersTest, GoingToTheCountryCentresOnItsCapitalAndKeepsThePopup) {
    Country("TAM").SetCapitalId(0);
    const struct {
        const char* first;
        std::vector<std::string> calls;
    } cases[] = {{"XXX", {}}, {"---", {}}, {"ORM", {"centre 4"}}, {"TAM", {}}};
    const FMessageCallback answer = BindGotoMessageCountry(Tag("KAL"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        m_answers.calls.clear();
        // Neither the answer nor the parameters matter.
        for (int32_t chosen : {0, 1}) EXPECT_TRUE(answer(About(c.first), chosen));
        std::vector<std::string> twice = c.calls;
        twice.insert(twice.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(m_answers.calls, twice);
    }
}

TEST_F(PopupAnswersTest, GoingToTheUnitSelectsTheOwnersFirstUnitThereAndClosesThePopup) {
    Army("VEL", 1, "First");
    CArmy& second = Army("VEL", 3, "Second");
    Army("VEL", 3, "Third");
    Army("ORM", 5, "Foreign");
    const FMessageCallback answer = BindGotoMessageUnit(Tag("VEL"));
    const struct {
        const char* name;
        int32_t province;
        bool selected;
        bool closes;
        std::vector<std::string> calls;
    } cases[] = {
        {"no province", 0, false, false, {}},
        {"only a foreign unit there", 5, false, false, {}},
        {"nobody there", 7, false, false, {}},
        {"own units there", 3, false, true, {"clear", "select Second", "centre 3"}},
        {"still marked selected", 3, true, true, {"clear", "deselect Second", "select Second", "centre 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_answers.calls.clear();
        second.SetSelected(c.selected);
        EXPECT_EQ(answer(About("XXX", c.province ? &P(c.province) : nullptr), 0), !c.closes);
        EXPECT_EQ(m_answers.calls, c.calls);
    }
    // A unit the map does not show as the player's is not taken.
    m_answers.calls.clear();
    second.SetSelected(false);
    m_map.shown = Tag("ORM");
    EXPECT_TRUE(answer(About("XXX", &P(3)), 0));
    EXPECT_TRUE(m_answers.calls.empty());
}

TEST_F(PopupAnswersTest, ClonesKeepTheAnswerAndTheText) {
    const CFunctionMessage message(CMessage(FindMessageType("NEWMON"), MessageParameterList(), Tag("ORM"), nullptr,
                                            CCountryTag(), "the text"),
                                   BindGotoMessageCountry(Tag("ORM")));
    const std::unique_ptr<CMessage> clone = message.Clone();
    EXPECT_EQ(clone->GetText(), "the text");
    ASSERT_NE(clone->GetCallback(), nullptr);
    const SCountryMessageAnswer* answer = FindCountryMessageAnswer(*clone->GetCallback());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->owner, Tag("ORM"));
    EXPECT_TRUE(clone->Activate());
    EXPECT_EQ(m_answers.calls, std::vector<std::string>{"centre 4"});
}

// A log entry kept over the game's reset: its answers find no unit and
// reach nothing the reset freed.
TEST_F(PopupAnswersTest, AnswersKeptOverTheResetTouchNothingFreed) {
    Army("VEL", 3, "Gone");
    std::vector<std::unique_ptr<CMessage>> log;
    log.push_back(CFunctionMessage(About("VEL", &P(3)), BindGotoMessageUnit(Tag("VEL"))).Clone());
    log.push_back(CFunctionMessage(About("ORM"), BindGotoMessageCountry(Tag("ORM"))).Clone());
    m_game.Reset();
    EXPECT_TRUE(Country("VEL").GetUnits().empty());
    EXPECT_TRUE(log[0]->Activate());
    EXPECT_TRUE(m_answers.calls.empty());
    EXPECT_TRUE(log[1]->Activate());
    DestroyCountryDatabase();
    for (const auto& entry : log) EXPECT_TRUE(entry->Activate());
}

TEST_F(PopupAnswersTest, AnAdvisorsModifierIsNamedAfterTheAdvisor) {
    CAdvisor advisor;
    advisor.SetName("Piet");
    EXPECT_EQ(advisor.GetModifier().GetDisplayName(), "Piet");
    advisor.SetName("Joris");
    EXPECT_EQ(advisor.GetModifier().GetDisplayName(), "Joris");
}

// --- what the messages show, and when -----------------------------------------------------------

// The parameter's value in the message ("" without it).
std::string ValueOf(const CMessage& message, const char* key) {
    for (const SMessageParameter& parameter : message.GetParameters().GetParameters())
        if (parameter.key == key) return parameter.value;
    return std::string();
}

CDiplomacyStatus& Status(const char* owner, const char* other) {
    return *CProvinceWorld::Country(owner).GetDiplomacyStatus(CProvinceWorld::Tag(other).GetIndex());
}

// A subsidy's sum in thousandths shows in whole units with two decimals, as
// single precision rounds it: 1.115 and 3.335 are a little above the half.
TEST_F(PopupOwnersWorld, TheSubsidysValueIsWrittenInSinglePrecisionWithTwoDecimals) {
    Situation("VEL", ESight::UNSEEN);
    const struct {
        int32_t thousandths;
        const char* shown;
    } cases[] = {{12500, "12.50"}, {500, "0.50"}, {1115, "1.12"}, {3335, "3.34"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thousandths);
        m_messages.Clear();
        Subsidy("ORM", "VEL", true, c.thousandths)->Resolve();
        ASSERT_EQ(m_messages.GetMessages().size(), 1u);
        EXPECT_EQ(ValueOf(m_messages.GetMessages().front(), "VALUE"), c.shown);
        EXPECT_EQ(ValueOf(m_messages.GetMessages().front(), "DURATION"), "18");
        RemoveGameRelation(Status("ORM", "VEL").GetSubsidies());
    }
}

// The other side's countries in order, a comma and a blank between them.
TEST_F(PopupOwnersWorld, TheTargetListNamesTheOtherSideInOrder) {
    Situation("VEL", ESight::UNSEEN);
    const struct {
        std::vector<const char*> defenders;
        const char* list;
    } cases[] = {{{}, ""}, {{"ORM"}, "Ormand"}, {{"ORM", "TAM", "KAL"}, "Ormand, Tamsel, Kallor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        m_messages.Clear();
        JoinsWar({}, c.defenders, "VEL", true);
        ASSERT_EQ(m_messages.GetMessages().size(), 1u);
        EXPECT_EQ(ValueOf(m_messages.GetMessages().front(), "TARGETLIST"), c.list);
        EXPECT_EQ(ValueOf(m_messages.GetMessages().front(), "ACTOR"), "Velmar");
        ClearGameWars();
    }
}

// The moment tests: what the message saw is noted by a presenter in place
// of the table's, and the actions of the fixture's files note the messages
// presented before them.
class PopupMomentsTest : public PopupOwnersWorld {
protected:
    void SetUp() override {
        RegisterEffectClass(KW_STABILITY, [] { return std::make_unique<CMomentEffect>(); });
        PopupOwnersWorld::SetUp();
        GetMessageHandler()->SetPresenter(&m_moments);
        EffectMoments().clear();
        Situation("VEL", ESight::SEEN);
    }
    void TearDown() override {
        GetMessageHandler()->SetPresenter(&m_messages);
        PopupOwnersWorld::TearDown();
        ClearEffectRegistry();
    }
    CMomentPresenter m_moments;
};

// The idea and the government are told once taken, the country's own texts
// brought up to date first.
TEST_F(PopupMomentsTest, TheIdeaAndTheGovernmentAreToldOnceTaken) {
    m_moments.snapshot = [] {
        const CCountry& vel = CProvinceWorld::Country("VEL");
        const CIdea* first = vel.GetIdeas().empty() ? nullptr : vel.GetIdeas().front();
        return (first ? first->GetName() : std::string("-")) + " " + vel.GetGovernment()->GetName();
    };
    ASSERT_FALSE(Country("VEL").HasIdea(GetIdeaDatabase().Find("tolerant_faith")));
    IdeaTakenBy("VEL");
    GovernmentTakenBy("VEL");
    // The change's own messages (a lost stability tells of itself too).
    std::vector<std::string> seen;
    std::vector<const CMessage*> told;
    for (size_t i = 0; i < m_moments.GetMessages().size(); ++i) {
        const std::string& type = m_moments.GetMessages()[i].GetType()->GetName();
        if (type != "NEWIDEAWE" && type != "NEWFOGWE") continue;
        seen.push_back(type + ": " + m_moments.seen[i]);
        told.push_back(&m_moments.GetMessages()[i]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"NEWIDEAWE: tolerant_faith crown_rule", "NEWFOGWE: tolerant_faith league"}));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(ValueOf(*told[0], "IDEA"), GetIdeaDatabase().Find("tolerant_faith")->GetDisplayName());
    EXPECT_EQ(ValueOf(*told[1], "FOG"), GetGovernmentDatabase().Find("league")->GetDisplayName());
}

// A decision, an event's option and rebels' demands are told before their
// actions run; a mission is told while it is still held.
TEST_F(PopupMomentsTest, DecisionsOptionsAndDemandsAreToldBeforeTheyAct) {
    DecisionTaken("roads", ScopeOf("VEL", 1));
    OptionChosen(kMajorTwo, ScopeOf("ORM"), 1);
    ReadFromText(AcceptingType(), "demands_accepted_effect = { stability = 1 }");
    RebelsAcceptedBy("VEL");
    EXPECT_EQ(EffectMoments(), (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(ValueOf(m_moments.GetMessages()[2], "REBELS"), "Grain Rioters");
    EXPECT_EQ(ValueOf(m_moments.GetMessages()[2], "DESC"), "Noted");

    m_moments.snapshot = [] { return CProvinceWorld::Country("VEL").GetActiveMission().GetName(); };
    MissionCancelledBy("VEL");
    ASSERT_EQ(m_moments.seen.back(), "raid");
    EXPECT_EQ(ValueOf(m_moments.GetMessages().back(), "MISSION"), "raid_title");
    EXPECT_EQ(ValueOf(m_moments.GetMessages().back(), "DESC"), "Noted");
    EXPECT_FALSE(Country("VEL").GetActiveMission().HasMission());
    // Nothing of the mission's effect ran.
    EXPECT_EQ(EffectMoments().size(), 3u);
}

// A subsidy is told after the relation changed; a takeover before the
// joiner leads its side.
TEST_F(PopupMomentsTest, SubsidiesAreToldAfterTheRelationTakeoversBeforeTheLead) {
    Situation("VEL", ESight::UNSEEN);
    m_moments.snapshot = [] { return std::string(Status("ORM", "VEL").HasSubsidies() ? "paid" : "unpaid"); };
    SubsidyWithdrawn("ORM", "VEL");
    EXPECT_EQ(m_moments.seen, (std::vector<std::string>{"paid", "unpaid"}));
    m_moments.seen.clear();
    m_moments.snapshot = [] {
        const CWar& war = *GetGameWars().back();
        return war.GetDefenderLeader().GetText() + (war.IsDefender(CProvinceWorld::Tag("VEL")) ? " joined" : "");
    };
    JoinsWar({"TAM"}, {"ORM"}, "VEL", false);
    EXPECT_EQ(m_moments.seen, std::vector<std::string>{"ORM"});
    EXPECT_EQ(GetGameWars().back()->GetDefenderLeader(), Tag("VEL"));
}

// The landed command gives up its own country's mission only: the others
// keep theirs, and only the holder's player hears of it.
TEST_F(PopupMomentsTest, ACancelGivesUpTheHoldersMissionOnly) {
    Country("ORM").GetActiveMission().Choose(Tag("ORM"), "");
    MissionCancelledBy("VEL");
    EXPECT_TRUE(Country("ORM").GetActiveMission().HasMission());
    MissionCancelledBy("TAM");
    EXPECT_FALSE(Country("TAM").GetActiveMission().HasMission());
    ASSERT_EQ(m_moments.GetMessages().size(), 1u);
    EXPECT_EQ(m_moments.GetMessages().front().GetFirstTag(), Tag("VEL"));
}

// --- the province's answers ------------------------------------------------------------------

class ProvinceAnswersTest : public PopupAnswersTest {
protected:
    // A live combat in the province with the units on their sides; the
    // province points at it while the test holds it.
    template <class TCombat>
    std::shared_ptr<TCombat> Live(int32_t province, std::vector<CUnit*> attackers, std::vector<CUnit*> defenders) {
        auto combat = std::make_shared<CPlacedCombat<TCombat>>(P(province), "ORM", "TAM");
        for (CUnit* unit : attackers) combat->GetAttacker().GetUnits().Add(unit);
        for (CUnit* unit : defenders) combat->GetDefender().GetUnits().Add(unit);
        if constexpr (std::is_same_v<TCombat, CSiegeCombat>)
            P(province).OnSiegeStarted(combat);
        else
            P(province).SetCombat(combat);
        return combat;
    }
    std::vector<std::string> Answer(const FMessageCallback& answer, const char* first, const char* second,
                                    int32_t province) {
        m_answers.calls.clear();
        const CMessage message(FindMessageType("ATTACKUS"), MessageParameterList(), Tag(first), &P(province),
                               Tag(second));
        // Both answers close the popup.
        for (int32_t chosen : {0, 1}) {
            EXPECT_FALSE(answer(message, chosen));
            if (chosen == 0) m_first = m_answers.calls;
        }
        return m_first;
    }
    std::vector<std::string> m_first;
};

TEST_F(ProvinceAnswersTest, TheBattlesAnswerSelectsThePlayersFirstUnitOnItsSideFirst) {
    CArmy& foreign = Army("ORM", 3, "Foreign");
    CArmy& front = Army("VEL", 3, "Front");
    CArmy& back = Army("VEL", 3, "Back");
    const auto battle = Live<CLandCombat>(3, {&foreign, &front}, {&back});
    const FMessageCallback answer = BindCombatMessage(3);
    const struct {
        const char* name;
        const char* first;
        const char* second;
        std::vector<std::string> calls;
    } cases[] = {
        {"the player attacks", "VEL", "ORM", {"clear", "select Front", "centre 3"}},
        {"the player defends", "ORM", "VEL", {"clear", "select Back", "centre 3"}},
        {"the player named in neither", "ORM", "TAM", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answer(answer, c.first, c.second, 3), c.calls);
    }
    // None of the player's units in the battle: nothing.
    battle->GetAttacker().GetUnits().Remove(&front);
    battle->GetDefender().GetUnits().Remove(&back);
    EXPECT_EQ(Answer(answer, "VEL", "ORM", 3), std::vector<std::string>{});
}

TEST_F(ProvinceAnswersTest, TheSiegesAnswerSelectsTheBesiegerInPlaceOrGoesToTheProvince) {
    CArmy& besieger = Army("VEL", 3, "Besieger");
    const auto siege = Live<CSiegeCombat>(3, {&besieger}, {});
    const FMessageCallback answer = BindSiegeMessage(3);
    const std::vector<std::string> province = {"clear", "centre 3", "select " + P(3).GetName()};
    EXPECT_EQ(Answer(answer, "VEL", "ORM", 3), (std::vector<std::string>{"clear", "select Besieger"}));
    EXPECT_EQ(Answer(answer, "ORM", "VEL", 3), province);
    EXPECT_EQ(Answer(answer, "ORM", "TAM", 3), std::vector<std::string>{});
    // A besieger already selected is left as it is.
    besieger.SetSelected(true);
    EXPECT_EQ(Answer(answer, "VEL", "ORM", 3), std::vector<std::string>{});
}

// A log entry kept past its combat finds the province and goes there; one
// whose province is gone does nothing.
TEST_F(ProvinceAnswersTest, AnAnswerPastItsCombatGoesToTheProvince) {
    CArmy& army = Army("VEL", 3, "Army");
    std::unique_ptr<CMessage> entry;
    {
        const auto battle = Live<CLandCombat>(3, {&army}, {});
        entry = CFunctionMessage(CMessage(FindMessageType("ATTACKTHEM"), MessageParameterList(), Tag("VEL"), &P(3),
                                          Tag("ORM")),
                                 BindCombatMessage(3))
                    .Clone();
    }
    m_answers.calls.clear();
    EXPECT_FALSE(entry->Activate());
    EXPECT_EQ(m_answers.calls, (std::vector<std::string>{"clear", "centre 3", "select " + P(3).GetName()}));
    P(3).SetSelected(true);
    m_answers.calls.clear();
    entry->Activate();
    EXPECT_EQ(m_answers.calls, (std::vector<std::string>{"clear", "centre 3"}));
    m_answers.calls.clear();
    EXPECT_FALSE(BindSiegeMessage(999)(*entry, 0));
    EXPECT_FALSE(BindCombatMessage(0)(*entry, 0));
    EXPECT_TRUE(m_answers.calls.empty());
}

// Chat lines were looked up as text keys, each new line adding an entry
// showing itself: ten thousand lines leave the text table as it was.
TEST_F(PopupOwnersWorld, ChatLinesNeverEnterTheTextTable) {
    m_game.SetCountryController(Tag("VEL"), CONTROLLER_LOCAL_HUMAN);
    // The first line's log text looks up the date's words once.
    ShowChatLineMessage("line", Tag("VEL"));
    const size_t entries = GetTextDatabase()->GetEntryCount();
    for (int32_t line = 1; line < 10000; ++line) ShowChatLineMessage("line " + std::to_string(line), Tag("VEL"));
    EXPECT_EQ(m_messages.GetMessages().size(), 10000u);
    EXPECT_EQ(GetTextDatabase()->GetEntryCount(), entries);
}

}  // namespace
