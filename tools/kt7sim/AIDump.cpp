/*
 * Writes the planning state of the computer opponents as indented text. WriteSimulationAIDump
 * leads from each opponent to its king, and from there AIDumpChildren and WriteSimulationAIAgent
 * call each other down the agent tree, one level of depth at a time. The helpers only read through
 * getters and share no state. The war target writers emit a line only on a change, for which the
 * caller keeps the map of written lists between calls. WriteSimulationAITally stands apart and
 * sums counters over the opponents.
 */
#include "kt7sim/AIDump.h"
#include "kt7sim/DiplomacyTally.h"

#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AIAgent.h"
#include "ai/AIBigArmyPlan.h"
#include "ai/AIExploreSeaZonePlan.h"
#include "ai/AIKing.h"
#include "ai/AINavalBlockadePlan.h"
#include "ai/AINavalPatrolPlan.h"
#include "ai/AITransportMinister.h"
#include "ai/AIPlan.h"
#include "ai/AIRequest.h"
#include "ai/AIRequestBook.h"
#include "ai/AIStrategy.h"
#include "ai/AIFloat.h"
#include "ai/CountryAI.h"
#include "ai/Front.h"
#include "ai/FrontProvince.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "game/GameState.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryProvinces.h"
#include "map/OwnerArea.h"
#include "map/Province.h"
#include "military/Unit.h"
#include "session/Session.h"

namespace {

// Indexed by the resource kind in WriteSimulationAIRequests, so the order must follow that
// enumeration. A kind added without a name would leave a null pointer to be streamed.
constexpr const char* kAIDumpKindNames[AI_RESOURCE_KIND_COUNT] = {"manpower", "colonists", "diplomats", "merchants",
                                                                   "armies",   "fleets",    "barracks",  "ports"};

// The buffer holds even the largest float: 39 digits, a sign, the point and 3 decimals make 44
// characters and the terminator. The fixed three decimals also decide what counts as a change of
// the war targets.
std::string AIDumpAmount(float amount) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(amount));
    return text;
}

void AIDumpIndent(std::ostream& out, int depth) {
    for (int i = 0; i < depth; ++i) out << "  ";
}

// "armies 3.17 3.20": the units' ids in the holder's order; nothing for none.
void AIDumpUnits(std::ostream& out, const char* label, const std::vector<CUnit*>* units, int depth) {
    // A null list counts as an empty one, so callers can pass an agent's answer straight on and no
    // label is left without ids.
    if (!units || units->empty()) return;
    AIDumpIndent(out, depth);
    out << label;
    for (const CUnit* unit : *units) out << ' ' << unit->GetId().GetType() << '.' << unit->GetId().GetNumber();
    out << "\n";
}

// Follows the rule of AIDumpUnits for null and empty lists; a province id is a single number, not
// a dotted pair.
void AIDumpProvinces(std::ostream& out, const char* label, const std::vector<CProvince*>* provinces, int depth) {
    if (!provinces || provinces->empty()) return;
    AIDumpIndent(out, depth);
    out << label;
    for (const CProvince* province : *provinces) out << ' ' << province->GetId();
    out << "\n";
}

// The agent's kind as the tree shows it.
const char* AIDumpKind(const CAIAgent& agent) {
    // The first test that holds decides, so the order matters for an agent that answers more than
    // one of them. "agent" is the fallback.
    if (agent.IsKing()) return "king";
    if (agent.IsPlan()) return "plan";
    if (agent.IsAdmiral()) return "admiral";
    if (agent.IsFront()) return "front";
    if (agent.IsMinister()) return "minister";
    return "agent";
}

// The standing role the agent holds under its king ("" for none): the
// ministers all answer "Agent" to their name, so the role tells them apart.
const char* AIDumpRole(CAIAgent& agent) {
    // Indexed by EAIMinister, so the order must follow that enumeration.
    static constexpr const char* kRoles[AI_MINISTER_COUNT] = {"foreign",   "garrison",  "transport", "financial",
                                                              "spy",       "expansion", "religion",  "recruit",
                                                              "builder",   "admiral"};
    // An agent without a king, or under a root that is no CAIKing, ends up with a null pointer
    // here and so without a role.
    const auto* king = dynamic_cast<const CAIKing*>(agent.GetKing());
    if (!king) return "";
    // The role is found by identity: the agent must be the very object the king holds in that
    // post. A plan deeper in the tree matches none and gets the empty string.
    for (int32_t role = 0; role < AI_MINISTER_COUNT; ++role)
        if (king->GetMinister(static_cast<EAIMinister>(role)) == &agent) return kRoles[role];
    return "";
}

// " ORM 42.500 TAM 12.000": the king's war targets in its order with the
// worth of each war; "" without one.
std::string AIDumpWarTargetList(const CAIKing& king) {
    // Each pair brings its own leading space, so the text can follow a label directly and an empty
    // list adds nothing. WriteSimulationAIWarTargetChange also uses the text to tell whether the
    // list changed.
    std::string text;
    for (const SAICountryValue& target : king.GetWarTargets())
        text += ' ' + target.tag.GetText() + ' ' + AIDumpAmount(target.value);
    return text;
}

// "war targets ORM 42.500 TAM 12.000"; nothing without a target.
void AIDumpWarTargets(std::ostream& out, const CAIKing& king, int depth) {
    if (king.GetWarTargets().empty()) return;
    AIDumpIndent(out, depth);
    out << "war targets" << AIDumpWarTargetList(king) << "\n";
}

void AIDumpChildren(std::ostream& out, const CAIAgent& agent, int depth) {
    // The depth is that of the children themselves; the caller has already added its level.
    for (CAIAgent* child : agent.GetChildren()) WriteSimulationAIAgent(out, *child, depth);
}

// "garrison area 12 wanted 3 held 1 missing 2": the garrison planning's
// figures for each owner area of the king's country, in the country's order
// (nothing for a king that never started: nobody plans for it).
void AIDumpGarrison(std::ostream& out, const CAIKing& king) {
    // The tag is tested before it is used to look up the country's provinces.
    if (!king.IsStarted() || !king.GetTag().IsValid()) return;
    for (const COwnerArea* area : GetCountryProvinces(king.GetTag()).GetOwnerAreas()) {
        // The list of areas can hold empty slots, which are passed over. The four spaces written
        // below equal depth 2, which lines these rows up with the rest of the king's block.
        if (!area) continue;
        out << "    garrison area " << area->GetId() << " wanted " << area->GetGarrisonWanted() << " held "
            << area->GetGarrisonHeld() << " missing " << area->GetGarrisonMissing() << "\n";
    }
}

// "front #12 provinces 5 6 armies 3.17 enemy ratio 1.500 thinks 40
// withdrawn 4713.8": each front of the king in its list order, with its
// provinces, its armies, the last enemy count over its regiments, its
// working thinks and the armies it took out of the fighting.
void AIDumpFronts(std::ostream& out, CAIKing& king) {
    // The labels are written even when nothing follows them, so a front without armies still shows
    // "armies" directly before "enemy ratio" and the line keeps its shape.
    for (CFront* front : king.GetFronts()) {
        out << "    front #" << front->GetNumber() << " provinces";
        for (const auto& record : front->GetFrontProvinces()) out << ' ' << record->GetProvinceId();
        out << " armies";
        for (const CUnit* army : *front->GetArmies())
            out << ' ' << army->GetId().GetType() << '.' << army->GetId().GetNumber();
        out << " enemy ratio " << AIDumpAmount(front->GetEnemyRatio()) << " thinks " << front->GetThinkCount()
            << " withdrawn";
        // These are kept as ids and not as unit pointers, so a unit need not exist any longer to
        // be listed.
        for (const CId& id : front->GetWithdrawnUnits()) out << ' ' << id.GetType() << '.' << id.GetNumber();
        out << "\n";
    }
}

// "    army plan <type> target <id> armies <ids> best <score>": the king's
// land attack (its target) or big army (its gathering province, the score
// of its current target).
void AIDumpArmyPlan(std::ostream& out, CAIKing& king) {
    // No plan at all and a plan of another type both end in null here, and then no line is
    // written.
    auto* plan = dynamic_cast<CAILandAttackPlan*>(king.GetArmyPlan());
    if (!plan) return;
    // Null for a plain land attack. The pointer then selects which province is shown as the target
    // and whether a score follows.
    const auto* big = dynamic_cast<const CAIBigArmyPlan*>(plan);
    out << "    army plan " << plan->GetName() << " target "
        << (big ? big->GetGatherProvince() : plan->GetTarget()) << " armies";
    for (const CUnit* unit : *plan->GetArmies()) out << ' ' << unit->GetId().GetType() << '.' << unit->GetId().GetNumber();
    if (big) out << " best " << AIDumpAmount(big->GetBestScore());
    out << "\n";
}

// The admiral's tables: "ports <ids> warships own N enemy N largest N
// blockades allowed N", "blockade candidates <id>:<value> ..." and "patrol
// zones <ids>:<value> ..." (zone ids joined by '+'); a naval plan's target
// or route.
void AIDumpNaval(std::ostream& out, CAIAgent& agent, int depth) {
    // This test is what permits the unchecked cast below, so IsAdmiral may be true only for a
    // CAIAdmiral. Unlike the unit lists, the three lines of an admiral appear even when their
    // tables are empty.
    if (agent.IsAdmiral()) {
        const auto& admiral = static_cast<const CAIAdmiral&>(agent);
        AIDumpIndent(out, depth);
        out << "ports";
        for (int32_t port : admiral.GetPorts()) out << ' ' << port;
        out << " warships own " << admiral.GetOwnWarships() << " enemy " << admiral.GetEnemyWarships() << " largest "
            << admiral.GetLargestEnemyFleet() << " blockades allowed " << admiral.GetAllowedBlockades() << "\n";
        AIDumpIndent(out, depth);
        out << "blockade candidates";
        for (const SAIBlockadeCandidate& candidate : admiral.GetBlockadeCandidates())
            out << ' ' << candidate.province << ':' << AIDumpAmount(candidate.value);
        out << "\n";
        AIDumpIndent(out, depth);
        out << "patrol zones";
        for (const SAIPatrolZone& zone : admiral.GetPatrolZones()) {
            out << ' ';
            // Puts the plus sign before every id but the first: a zone of 101, 102 and 103 worth 4
            // is written as "101+102+103:4.000".
            for (size_t i = 0; i < zone.provinces.size(); ++i) out << (i ? "+" : "") << zone.provinces[i];
            out << ':' << AIDumpAmount(zone.value);
        }
        out << "\n";
        return;
    }
    // Null for an agent that is no plan. Of the plans, only the three types tried below have a
    // line of their own; others write nothing here.
    CAIPlan* plan = agent.AsPlan();
    if (!plan) return;
    if (const auto* blockade = dynamic_cast<const CAINavalBlockadePlan*>(plan)) {
        AIDumpIndent(out, depth);
        out << "blockade target " << blockade->GetTargetId() << "\n";
    } else if (const auto* patrol = dynamic_cast<const CAINavalPatrolPlan*>(plan)) {
        AIDumpIndent(out, depth);
        out << "patrol route";
        for (int32_t id : patrol->GetRoute()) out << ' ' << id;
        out << "\n";
    } else if (const auto* explore = dynamic_cast<const CAIExploreSeaZonePlan*>(plan)) {
        AIDumpIndent(out, depth);
        out << "explore target " << explore->GetTarget() << "\n";
    }
}

// The transport minister's day: "zone loads <sea>:<capacity>/<demand> ...",
// "carrying <army> target <id> staging <id> [invasion]" per army it keeps an
// order for, "escorts <ids>" and "pending navies <ids> armies <id>:<target>";
// each line only when it has something to show.
void AIDumpTransport(std::ostream& out, CAIAgent& agent, int depth) {
    // Called for agents of every kind, so the cast does the filtering.
    auto* minister = dynamic_cast<CAITransportMinister*>(&agent);
    if (!minister) return;
    // Gives the same type.number form as AIDumpUnits, but as a string, so that it can stand in the
    // middle of an output chain.
    auto id = [](const CId& unit) { return std::to_string(unit.GetType()) + "." + std::to_string(unit.GetNumber()); };
    if (!minister->GetZoneLoads().empty()) {
        AIDumpIndent(out, depth);
        out << "zone loads";
        for (const SAIZoneLoad& load : minister->GetZoneLoads())
            out << ' ' << load.seaProvince << ':' << load.capacity << '/' << load.demand;
        out << "\n";
    }
    for (const CUnit* army : *minister->GetArmies()) {
        // The minister can hold armies that have no order; those are left to the general list of
        // armies.
        const SAITransportOrder* order = minister->FindOrder(*army);
        if (!order) continue;
        AIDumpIndent(out, depth);
        out << "carrying " << id(army->GetId()) << " target " << order->target << " staging " << order->staging
            << (order->invasion ? " invasion" : "") << "\n";
    }
    if (!minister->GetEscorts().empty()) {
        AIDumpIndent(out, depth);
        out << "escorts";
        for (const CUnit* escort : minister->GetEscorts()) out << ' ' << id(escort->GetId());
        out << "\n";
    }
    // Navies and armies share one line, so both labels appear as soon as either list has an entry.
    // With only army 3.17 bound for province 212 the line reads "pending navies armies 3.17:212".
    if (!minister->GetPendingNavies().empty() || !minister->GetPendingArmies().empty()) {
        AIDumpIndent(out, depth);
        out << "pending navies";
        for (const CId& navy : minister->GetPendingNavies()) out << ' ' << id(navy);
        out << " armies";
        for (const auto& [army, order] : minister->GetPendingArmies()) out << ' ' << id(army) << ':' << order.target;
        out << "\n";
    }
}

}  // namespace

// The first line carries the date and the number of opponents, so dumps of several days written to
// one stream can be told apart.
void WriteSimulationAIDump(std::ostream& out, const CGameState& state) {
    out << "ai " << state.GetCurrentDate().ToString() << " opponents " << state.GetOpponents().size() << "\n";
    for (const std::unique_ptr<CCountryAI>& opponent : state.GetOpponents()) WriteSimulationAIOpponent(out, *opponent);
}

void WriteSimulationAIOpponent(std::ostream& out, const CCountryAI& opponent) {
    out << "opponent " << opponent.GetTag().GetText() << "\n";
    // An opponent can be without a king; it still gets its heading, so the number of headings
    // agrees with the count in the first line.
    CAIAgent* root = opponent.GetKing();
    if (!root) {
        out << "  no king\n";
        return;
    }
    // A real king gets the fuller block with the country's figures. A root of another type is
    // shown like any agent, starting at depth 1.
    if (auto* king = dynamic_cast<CAIKing*>(root)) {
        WriteSimulationAIKing(out, *king);
        return;
    }
    WriteSimulationAIAgent(out, *root, 1);
}

// Writes the king's own stock first, then what the country's strategy says, then fronts, plans,
// units and requests, and the tree of agents last. Everything after the first line stands at depth
// 2, so the king's child agents are level with his own figures.
void WriteSimulationAIKing(std::ostream& out, CAIKing& king) {
    out << "  king #" << king.GetNumber() << (king.IsStarted() ? "" : " unstarted") << " spendable "
        << AIDumpAmount(king.GetSpendable()) << " savings " << AIDumpAmount(king.GetSavings()) << " manpower "
        << AIDumpAmount(king.GetManpower()) << " colonists " << AIDumpAmount(king.GetColonists()) << " diplomats "
        << AIDumpAmount(king.GetDiplomats()) << " merchants " << AIDumpAmount(king.GetMerchants()) << "\n";
    // What the country's strategy says its ministers need and wait for: the
    // first place to look when a minister never acts.
    if (const CCountry* country = GetCountry(king.GetTag())) {
        // When the country cannot be found, the treasury, needs and waits lines are left out
        // together, while the rest of the king's block is still written.
        const CAIStrategy& strategy = country->GetAIStrategy();
        out << "    treasury " << AIDumpAmount(AIFloat(country->GetTreasury())) << " income "
            << AIDumpAmount(AIFloat(country->GetEstimatedMonthlyIncome())) << " costs "
            << AIDumpAmount(CCountryAI::GetMonthlyCosts(*country)) << " force limits "
            << AIDumpAmount(AIFloat(country->GetLandForceLimit())) << ' '
            << AIDumpAmount(AIFloat(country->GetNavalForceLimit())) << "\n";
        // Each pair shows what the country has and then what the strategy wants: "regiments 12/20"
        // means 12 present and 20 wanted.
        out << "    needs regiments " << country->CountLandRegiments() << '/' << strategy.GetWantedRegiments()
            << " ships " << country->CountWarships() << '/' << strategy.GetWantedShips() << " transports "
            << country->CountTransports() << '/' << strategy.GetWantedTransports() << " wants";
        // Only the names whose flag is set are written, so a bare "wants" means that none is. The
        // names hold no spaces, as in "colony-to-grow", which makes each word after the label one
        // flag.
        const std::pair<const char*, bool> flags[] = {
            {"regiments", strategy.NeedsRegiments()},       {"ships", strategy.NeedsShips()},
            {"building", strategy.WantsBuildingNow()},      {"colonists", strategy.WantsColonistsNow()},
            {"missionaries", strategy.WantsMissionaries()}, {"colony-to-grow", strategy.HasColonyToGrow()}};
        for (const auto& [name, set] : flags)
            if (set) out << ' ' << name;
        out << " waits";
        // Works like the wants: a name listed here is a part of the country's planning that the
        // strategy holds back at the moment.
        const std::pair<const char*, bool> waits[] = {
            {"expansion", strategy.ShouldExpansionWait()},      {"builder", strategy.ShouldBuilderWait()},
            {"merchants", strategy.ShouldMerchantsWait()},      {"missionaries", strategy.ShouldMissionariesWait()},
            {"envoys", strategy.ShouldEnvoysWait()},            {"army", strategy.ShouldArmyWait()},
            {"navy", strategy.ShouldNavyWait()},                {"transports", strategy.ShouldTransportsWait()}};
        for (const auto& [name, set] : waits)
            if (set) out << ' ' << name;
        out << "\n";
    }
    AIDumpWarTargets(out, king, 2);
    AIDumpGarrison(out, king);
    AIDumpFronts(out, king);
    AIDumpArmyPlan(out, king);
    out << "    exploration target " << king.GetExploreTarget() << " countdown " << king.GetExploreCountdown() << "\n";
    AIDumpUnits(out, "armies", king.GetArmies(), 2);
    AIDumpUnits(out, "navies", king.GetNavies(), 2);
    // Barracks and ports are both answered from the king's one list.
    AIDumpProvinces(out, "provinces", &king.GetProvinces(), 2);
    // The queues come before the children, so the claims on the king's resources can be read ahead
    // of the plans that made them. An owner's name and number here match its heading further down.
    WriteSimulationAIRequests(out, king.GetRequestBook(), 2);
    AIDumpChildren(out, king, 2);
}

// Writes one heading line for the agent and everything about it one level deeper. The detail
// helpers are called for agents of any kind and decide themselves whether they have something to
// write.
void WriteSimulationAIAgent(std::ostream& out, CAIAgent& agent, int depth) {
    AIDumpIndent(out, depth);
    out << AIDumpKind(agent) << ' ' << agent.GetName() << " #" << agent.GetNumber();
    // AIDumpRole answers an empty string and never null, so its first character can be read
    // without a further check.
    if (const char* role = AIDumpRole(agent); *role) out << " role " << role;
    if (const CAIPlan* plan = agent.AsPlan()) out << " priority " << AIDumpAmount(plan->GetPriority());
    // Being started is the normal state and is not mentioned; the three marks are independent and
    // can appear together.
    if (!agent.IsStarted()) out << " unstarted";
    if (agent.HasFailed()) out << " failed";
    if (agent.HasSucceeded()) out << " succeeded";
    out << "\n";
    AIDumpNaval(out, agent, depth + 1);
    AIDumpUnits(out, "armies", agent.GetArmies(), depth + 1);
    AIDumpUnits(out, "navies", agent.GetNavies(), depth + 1);
    AIDumpTransport(out, agent, depth + 1);
    // The comparison that follows is between the two list pointers, not their contents. A shared
    // list appears under "barracks" alone, while two separate lists with the same ids are both
    // written.
    AIDumpProvinces(out, "barracks", agent.GetBarrackProvinces(), depth + 1);
    // An agent answering both from one list shows it once.
    if (agent.GetPortProvinces() != agent.GetBarrackProvinces())
        AIDumpProvinces(out, "ports", agent.GetPortProvinces(), depth + 1);
    // The children come after the agent's own lines, so a reader can assign each detail to the
    // nearest heading above it that is one level less indented.
    AIDumpChildren(out, agent, depth + 1);
}

void WriteSimulationAIRequests(std::ostream& out, const CAIRequestBook& book, int depth) {
    for (int32_t kind = 0; kind < AI_RESOURCE_KIND_COUNT; ++kind) {
        // The requests are written in the order of the queue, not sorted by amount.
        const std::list<CAIRequest*>& queue = book.GetQueue(kind);
        if (queue.empty()) continue;
        AIDumpIndent(out, depth);
        out << "requests " << kAIDumpKindNames[kind];
        for (const CAIRequest* request : queue) {
            const CAIPlan* owner = request->GetOwner();
            // A request without an owner is shown as "-". An owner named N with number 12 asking
            // for 2 gives "N#12 2.000".
            out << ' ' << (owner ? owner->GetName() + "#" + std::to_string(owner->GetNumber()) : std::string("-"))
                << ' ' << AIDumpAmount(request->GetAmount());
        }
        out << "\n";
    }
}

// The caller must pass the same map on each call of a run. A fresh map would make every king with
// targets look changed and write its list again.
void WriteSimulationAIWarTargetChange(std::ostream& out, const std::string& date, const CAIKing& king,
                                      SimAIWarTargetsWritten& written) {
    const std::string tag = king.GetTag().GetText();
    std::string list = AIDumpWarTargetList(king);
    const auto seen = written.find(tag);
    // A king not seen before is passed over while its list is empty; one already written is passed
    // over while its text is the same. Values are compared as printed, so a move from 42.5001 to
    // 42.5004 is no change. A list that becomes empty after it was written does give a line, with
    // nothing after "war targets".
    if (seen == written.end() ? list.empty() : seen->second == list) return;
    out << date << ' ' << tag << " war targets" << list << "\n";
    // The list is moved into the map, so this has to come after the line that prints it.
    written[tag] = std::move(list);
}

// Meant to be called repeatedly as the game's date moves on; the lines of one call share one date.
// Opponents whose root is no CAIKing are passed over.
void WriteSimulationAIWarTargetChanges(std::ostream& out, const CGameState& state, SimAIWarTargetsWritten& written) {
    const std::string date = state.GetCurrentDate().ToString();
    for (const std::unique_ptr<CCountryAI>& opponent : state.GetOpponents())
        if (const auto* king = dynamic_cast<const CAIKing*>(opponent->GetKing()))
            WriteSimulationAIWarTargetChange(out, date, *king, written);
}

// Both pointers may be null. Without a session the command counts are written as 0; without a
// diplomacy tally the battle figures and its closing section are left out.
void WriteSimulationAITally(std::ostream& out, const CGameState& state, const CSession* session,
                            const CSimDiplomacyTally* diplomacy) {
    out << "opponents " << state.GetOpponents().size() << " proposals answered " << state.GetOpponentAnswers() << "\n";
    // By the keyword of the kind each was counted under, in name order.
    std::map<std::string, CSession::SMarkedCount> byName;
    int64_t posted = 0;
    int64_t refused = 0;
    if (session)
        for (const auto& [type, count] : session->GetMarkedCounts()) {
            // Adds instead of assigning, so types that have the same keyword text end up in one
            // row. The totals are summed beside it and equal the sum of the rows.
            CSession::SMarkedCount& entry = byName[GetTokenText(type)];
            entry.posted += count.posted;
            entry.refused += count.refused;
            posted += count.posted;
            refused += count.refused;
        }
    out << "opponent commands posted " << posted << " refused " << refused << "\n";
    for (const auto& [name, count] : byName)
        out << "  " << name << " posted " << count.posted << " refused " << count.refused << "\n";
    // The land war: what the kings planned (their own counts, kept on the
    // authority) and what the fighting came to.
    int64_t fronts = 0;
    int64_t attacks = 0;
    int64_t bigArmies = 0;
    // The counts are taken from the kings present now, so an opponent that is no longer in the
    // list adds nothing to the sums.
    for (const std::unique_ptr<CCountryAI>& opponent : state.GetOpponents())
        if (const auto* king = dynamic_cast<const CAIKing*>(opponent->GetKing())) {
            fronts += king->GetFrontsFormed();
            attacks += king->GetLandAttacksPlanned();
            bigArmies += king->GetBigArmiesPlanned();
        }
    // Looks the entry up without creating one; when no assault was counted, the line shows 0. The
    // figure is the number posted, with the refused ones not subtracted.
    const auto assaults = byName.find(GetTokenText(KW_ASSAULT));
    out << "  land war fronts formed " << fronts << " land attacks planned " << attacks << " big armies planned "
        << bigArmies << " assaults " << (assaults == byName.end() ? 0 : assaults->second.posted);
    // Continues the line begun above, which is why the line end is written only after this block.
    if (diplomacy) {
        const CSimDiplomacyTally::SLandWarCount& war = diplomacy->GetLandWar();
        out << " battles " << war.battles << " sieges won " << war.siegesWon << " stormed " << war.stormed
            << " provinces occupied " << war.occupied << " ceded in peace " << war.ceded;
    }
    out << "\n";
    // The sea war: the blockades and patrols the admirals started and the
    // explorations the kings sent out.
    int64_t blockades = 0;
    int64_t patrols = 0;
    int64_t explorations = 0;
    for (const std::unique_ptr<CCountryAI>& opponent : state.GetOpponents())
        if (const auto* king = dynamic_cast<const CAIKing*>(opponent->GetKing())) {
            // Counted before the admiral is looked up, so a king without one still contributes his
            // explorations.
            explorations += king->GetExplorationsStarted();
            // The null test covers a king whose post of admiral is vacant, and IsAdmiral is what
            // permits the unchecked cast below.
            if (const CAIAgent* agent = king->GetMinister(AI_MINISTER_ADMIRAL); agent && agent->IsAdmiral()) {
                const auto* admiral = static_cast<const CAIAdmiral*>(agent);
                blockades += admiral->GetBlockadesStarted();
                patrols += admiral->GetPatrolsStarted();
            }
        }
    out << "  sea war blockades " << blockades << " patrols " << patrols << " explorations " << explorations << "\n";
    // The sea transport: landings the transport ministers ordered, escorts
    // they took, invasions the kings launched.
    int64_t landings = 0;
    int64_t escorts = 0;
    int64_t invasions = 0;
    for (const std::unique_ptr<CCountryAI>& opponent : state.GetOpponents())
        if (const auto* king = dynamic_cast<const CAIKing*>(opponent->GetKing())) {
            // Invasions are counted by the king himself, landings and escorts by his transport
            // minister, so the first is added even when that post is empty or held by another
            // type.
            invasions += king->GetInvasionsLaunched();
            if (const auto* transport =
                    dynamic_cast<const CAITransportMinister*>(king->GetMinister(AI_MINISTER_TRANSPORT))) {
                landings += transport->GetLandingsOrdered();
                escorts += transport->GetEscortsTaken();
            }
        }
    out << "  sea transport landings " << landings << " escorts " << escorts << " invasions " << invasions << "\n";
    // The tally writes its own section, which comes last so that the lines above keep the same
    // order with and without it.
    if (diplomacy) diplomacy->Write(out);
}
