#pragma once
// What a game came to while it was played: wars, peace, conquest, colonies,
// technology, buildings, armies and fleets, battles, sieges, rebels,
// conversions, events, decisions, the opponents' orders and the bank. The
// game counts as it plays, at the points where these things happen; nothing
// of it is saved, and counting never touches the game's state or its random
// stream. The game state holds one; it starts afresh when a game (new or
// loaded) is entered, so a loaded game's counts run from its load.
//
// Write gives one "key value" line per count, for scripts to read:
//
//   wars_declared                 declarations of war executed
//   wars_ended                    every war ended below, together
//   wars_ended_white_peace        an accepted peace without terms, or a war
//                                 that ran out by itself
//   wars_ended_provinces_ceded    an accepted peace handing over provinces
//   wars_ended_annexation         an accepted peace annexing the loser
//   wars_ended_vassalised         an accepted peace making the loser a vassal
//   wars_ended_succession         an accepted peace joining the loser in union
//   wars_ended_other_terms        an accepted peace of other terms (money,
//                                 cores, released countries, religion)
//   wars_ended_rebels_won         rebels enforcing their demands, or rebels
//                                 breaking free by themselves
//   provinces_changed_hands       a province passing from one owner to another
//   colonies_founded              colonists settling an ownerless province
//   technology_levels_gained      a level reached in a technology
//   buildings_built               a building finished
//   regiments_raised, ships_raised      a raising finished in a province
//                                 (mercenaries and the pirates' ships too)
//   regiments_lost, ships_lost    destroyed, starved by attrition, sunk,
//                                 captured or wiped out with their unit
//   land_battles, naval_battles   battles settled
//   sieges_won                    sieges won (starved or stormed)
//   assaults                      assaults begun on a siege
//   landings                      armies put ashore from a fleet
//   blockades                     ports coming under blockade
//   risings                       rebel risings, every type together, then
//   risings_<type>                per rebel type that rose (type name order)
//   conversions                   provinces taking another religion
//   events_fired                  events fired
//   decisions_taken               decisions executed
//   commands_posted, commands_refused   the computer opponents' orders, then
//   commands_posted_<kind>        per command kind posted (keyword order)
//   commands_refused_<kind>       per command kind with a refusal
//   bank_loans                    loans taken from the bank
//   bankruptcies                  countries gone bankrupt
//
// The opponents' orders are the session's marked counts: counted only where
// this machine numbers the commands itself (a host or a local game), from
// the counts the session held when the game was entered.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

class CDiplomaticAction;
class CPeaceOffer;
class CSession;
class CSubUnit;
class CUnit;

enum class EGameRunCount : int32_t {
    WarsDeclared,
    WarsEndedWhitePeace,
    WarsEndedProvincesCeded,
    WarsEndedAnnexation,
    WarsEndedVassalised,
    WarsEndedSuccession,
    WarsEndedOtherTerms,
    WarsEndedRebelsWon,
    ProvincesChangedHands,
    ColoniesFounded,
    TechnologyLevelsGained,
    BuildingsBuilt,
    RegimentsRaised,
    ShipsRaised,
    RegimentsLost,
    ShipsLost,
    LandBattles,
    NavalBattles,
    SiegesWon,
    Assaults,
    Landings,
    Blockades,
    Conversions,
    EventsFired,
    DecisionsTaken,
    BankLoans,
    Bankruptcies,
    Count
};

// How an accepted peace ended its war, by the weightiest of its terms:
// annexation, then a union, a vassal, provinces, any other term; a white
// peace has none.
enum class EPeaceEnd : int32_t { WhitePeace, ProvincesCeded, Annexation, Vassalised, Succession, OtherTerms };
EPeaceEnd ClassifyPeaceEnd(const CPeaceOffer& terms);

class CGameRunCounts {
public:
    // What the session had counted of the opponents' orders: posted and
    // refused per command kind.
    struct SCommandCount {
        int64_t posted = 0;
        int64_t refused = 0;
    };
    using CommandCounts = std::map<int32_t, SCommandCount>;

    void Add(EGameRunCount which, int64_t amount = 1) { m_counts[static_cast<size_t>(which)] += amount; }
    int64_t Get(EGameRunCount which) const { return m_counts[static_cast<size_t>(which)]; }
    // Every war ended, whatever its kind.
    int64_t GetWarsEnded() const;
    void AddPeace(EPeaceEnd end);
    // A rising of the rebel type (its name).
    void AddRising(const std::string& type) { ++m_risings[type]; }
    const std::map<std::string, int64_t>& GetRisings() const { return m_risings; }
    // A diplomatic action just executed: a declaration of war, or an
    // accepted peace by its kind.
    void CountDiplomaticAction(const CDiplomaticAction& action);

    // Everything back to 0; the session's counts of the opponents' orders
    // as they stand become the zero of the commands' lines.
    void Clear(const CommandCounts& commandsBefore = {});
    // The session's counts of the opponents' orders since the clear.
    CommandCounts GetCommandsSince(const CSession* session) const;

    // The block (see above), one line per key, LF ends.
    void Write(std::ostream& out, const CSession* session) const;

    // The session's counts of the opponents' orders as they stand (none
    // without a session).
    static CommandCounts ReadCommandCounts(const CSession* session);

private:
    std::array<int64_t, static_cast<size_t>(EGameRunCount::Count)> m_counts{};
    std::map<std::string, int64_t> m_risings;
    CommandCounts m_commandsBefore;
};

// The installed game state's counts; null without one.
CGameRunCounts* GetGameRunCounts();
// Adds to the installed game state's count; nothing without one.
void CountGameRun(EGameRunCount which, int64_t amount = 1);
// A regiment or ship lost; a whole unit's, when it goes with them.
void CountGameRunLoss(const CSubUnit& subUnit);
void CountGameRunLosses(const CUnit& unit);
