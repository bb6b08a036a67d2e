/*
 * Keeps running totals of what happens in a game and prints them as key and value lines. Game code
 * adds to the totals through the free functions, which find the installed game state's counter and
 * do nothing when there is none. Orders are not counted here: the session counts them, Clear
 * stores its figures as a baseline, and Write prints the difference. Clear therefore has to run
 * when play begins, or the lines include what came before.
 */
#include "game/GameRunCounts.h"

#include <ostream>

#include "country/DiplomaticAction.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/PeaceOffer.h"
#include "game/GameState.h"
#include "military/Regiment.h"
#include "military/Unit.h"
#include "session/Session.h"

namespace {

// The keys of the fixed counts, in EGameRunCount order.
constexpr const char* kGameRunCountKeys[] = {
    "wars_declared",
    "wars_ended_white_peace",
    "wars_ended_provinces_ceded",
    "wars_ended_annexation",
    "wars_ended_vassalised",
    "wars_ended_succession",
    "wars_ended_other_terms",
    "wars_ended_rebels_won",
    "provinces_changed_hands",
    "colonies_founded",
    "technology_levels_gained",
    "buildings_built",
    "regiments_raised",
    "ships_raised",
    "regiments_lost",
    "ships_lost",
    "land_battles",
    "naval_battles",
    "sieges_won",
    "assaults",
    "landings",
    "blockades",
    "conversions",
    "events_fired",
    "decisions_taken",
    "bank_loans",
    "bankruptcies",
};
// Catches a count added without its key, or the reverse. It compares sizes only, so two keys in
// the wrong order would still compile and mislabel their values.
static_assert(std::size(kGameRunCountKeys) == static_cast<size_t>(EGameRunCount::Count));

// The counts that add up to wars_ended. A new way of ending a war has to be listed here too, or
// the total leaves it out.
constexpr EGameRunCount kWarEnds[] = {
    EGameRunCount::WarsEndedWhitePeace, EGameRunCount::WarsEndedProvincesCeded, EGameRunCount::WarsEndedAnnexation,
    EGameRunCount::WarsEndedVassalised, EGameRunCount::WarsEndedSuccession,     EGameRunCount::WarsEndedOtherTerms,
    EGameRunCount::WarsEndedRebelsWon,
};

void WriteRunCount(std::ostream& out, const char* key, int64_t value) { out << key << ' ' << value << '\n'; }

// A keyword as a key's tail: lower case, anything but letters and digits
// an underscore.
std::string RunCountKeyTail(const std::string& text) {
    std::string tail = text;
    // Works byte by byte and keeps the length: "Declare War-2" becomes "declare_war_2". The result
    // has no spaces, so a line still splits into key and value at its single space.
    for (char& c : tail) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return tail;
}

}  // namespace

// The first match wins, so the order of the tests is the ranking: a peace that makes a vassal and
// also cedes two provinces counts once, as Vassalised. Each peace thus adds to exactly one count
// and wars_ended does not count it twice.
EPeaceEnd ClassifyPeaceEnd(const CPeaceOffer& terms) {
    if (terms.IsAnnex()) return EPeaceEnd::Annexation;
    if (terms.IsWhitePeace()) return EPeaceEnd::WhitePeace;
    if (terms.IsUnion()) return EPeaceEnd::Succession;
    if (terms.IsVassal()) return EPeaceEnd::Vassalised;
    if (!terms.GetProvinces().empty()) return EPeaceEnd::ProvincesCeded;
    return EPeaceEnd::OtherTerms;
}

int64_t CGameRunCounts::GetWarsEnded() const {
    int64_t ended = 0;
    for (EGameRunCount end : kWarEnds) ended += Get(end);
    return ended;
}

// No peace end leads to WarsEndedRebelsWon; that count is raised only by adding to it directly.
void CGameRunCounts::AddPeace(EPeaceEnd end) {
    switch (end) {
        case EPeaceEnd::WhitePeace: Add(EGameRunCount::WarsEndedWhitePeace); break;
        case EPeaceEnd::ProvincesCeded: Add(EGameRunCount::WarsEndedProvincesCeded); break;
        case EPeaceEnd::Annexation: Add(EGameRunCount::WarsEndedAnnexation); break;
        case EPeaceEnd::Vassalised: Add(EGameRunCount::WarsEndedVassalised); break;
        case EPeaceEnd::Succession: Add(EGameRunCount::WarsEndedSuccession); break;
        case EPeaceEnd::OtherTerms: Add(EGameRunCount::WarsEndedOtherTerms); break;
    }
}

void CGameRunCounts::CountDiplomaticAction(const CDiplomaticAction& action) {
    const int32_t kind = action.GetActionType();
    if (kind == KW_DECLAREWAR) Add(EGameRunCount::WarsDeclared);
    // 2: the answer that accepted the proposal.
    if (kind != KW_REQUESTPEACE || action.GetType() != 2) return;
    // The keyword alone does not give access to the terms, so the cast checks the class as well;
    // an action of another class adds nothing.
    if (const auto* peace = dynamic_cast<const CRequestPeaceAction*>(&action))
        AddPeace(ClassifyPeaceEnd(peace->GetTerms()));
}

void CGameRunCounts::Clear(const CommandCounts& commandsBefore) {
    m_counts.fill(0);
    m_risings.clear();
    m_commandsBefore = commandsBefore;
}

// Copies the figures out of the session, so the result can be kept as a baseline while the session
// goes on counting.
CGameRunCounts::CommandCounts CGameRunCounts::ReadCommandCounts(const CSession* session) {
    CommandCounts counts;
    if (!session) return counts;
    for (const auto& [kind, count] : session->GetMarkedCounts()) counts[kind] = {count.posted, count.refused};
    return counts;
}

CGameRunCounts::CommandCounts CGameRunCounts::GetCommandsSince(const CSession* session) const {
    CommandCounts since;
    for (const auto& [kind, count] : ReadCommandCounts(session)) {
        // Starts at zero, so a kind first posted after the clear counts in full. With 40 posted
        // and 2 refused at the clear, and 55 and 3 now, the result is 15 and 1.
        SCommandCount before;
        if (const auto found = m_commandsBefore.find(kind); found != m_commandsBefore.end()) before = found->second;
        const SCommandCount now{count.posted - before.posted, count.refused - before.refused};
        // Kinds with no change since the clear are dropped and so get no line of their own.
        if (now.posted != 0 || now.refused != 0) since[kind] = now;
    }
    return since;
}

void CGameRunCounts::Write(std::ostream& out, const CSession* session) const {
    WriteRunCount(out, kGameRunCountKeys[0], Get(EGameRunCount::WarsDeclared));
    WriteRunCount(out, "wars_ended", GetWarsEnded());
    // The enum order doubles as the output order. The fixed counts are written in three runs, from
    // 1 up to Conversions, then up to BankLoans, then to the end, with the risings and the
    // commands between them. Moving an enum entry across one of these bounds moves its line to
    // another section.
    for (size_t i = 1; i < static_cast<size_t>(EGameRunCount::Conversions); ++i)
        WriteRunCount(out, kGameRunCountKeys[i], m_counts[i]);
    int64_t risings = 0;
    for (const auto& [type, count] : m_risings) risings += count;
    WriteRunCount(out, "risings", risings);
    for (const auto& [type, count] : m_risings) out << "risings_" << RunCountKeyTail(type) << ' ' << count << '\n';
    for (size_t i = static_cast<size_t>(EGameRunCount::Conversions); i < static_cast<size_t>(EGameRunCount::BankLoans);
         ++i)
        WriteRunCount(out, kGameRunCountKeys[i], m_counts[i]);
    // By the kind's keyword: two kinds of one keyword share a line.
    std::map<std::string, SCommandCount> byName;
    SCommandCount total;
    for (const auto& [kind, count] : GetCommandsSince(session)) {
        // Adding rather than assigning merges kinds whose texts give the same key: 3 and 4 posted
        // become one line of 7. The map also sorts the lines by name instead of by kind number.
        SCommandCount& named = byName[RunCountKeyTail(GetTokenText(kind))];
        named.posted += count.posted;
        named.refused += count.refused;
        total.posted += count.posted;
        total.refused += count.refused;
    }
    WriteRunCount(out, "commands_posted", total.posted);
    WriteRunCount(out, "commands_refused", total.refused);
    for (const auto& [name, count] : byName) out << "commands_posted_" << name << ' ' << count.posted << '\n';
    // Refusals are printed only when there are some, while the posted line above appears even at 0
    // for a kind that only gained refusals.
    for (const auto& [name, count] : byName)
        if (count.refused != 0) out << "commands_refused_" << name << ' ' << count.refused << '\n';
    for (size_t i = static_cast<size_t>(EGameRunCount::BankLoans); i < static_cast<size_t>(EGameRunCount::Count); ++i)
        WriteRunCount(out, kGameRunCountKeys[i], m_counts[i]);
}

// The counts belong to the game state, so the pointer must not be kept beyond that state's life.
CGameRunCounts* GetGameRunCounts() {
    CGameState* state = GetGameState();
    return state ? &state->GetRunCounts() : nullptr;
}

void CountGameRun(EGameRunCount which, int64_t amount) {
    if (CGameRunCounts* counts = GetGameRunCounts()) counts->Add(which, amount);
}

void CountGameRunLoss(const CSubUnit& subUnit) {
    if (subUnit.IsRegiment()) CountGameRun(EGameRunCount::RegimentsLost);
    if (subUnit.IsShip()) CountGameRun(EGameRunCount::ShipsLost);
}

// Counts one loss per sub-unit, so a unit of five regiments adds 5 to regiments_lost and an empty
// unit adds nothing. It has to be called while the unit still holds its sub-units.
void CountGameRunLosses(const CUnit& unit) {
    for (const CSubUnit* subUnit : unit.GetSubUnits()) CountGameRunLoss(*subUnit);
}
