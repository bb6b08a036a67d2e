#pragma once
// A war between two sides of countries. The first member of each side leads
// it. While a country is on a side, each of its pair statuses towards a
// member of the other side links the war, and those towards its own side's
// members carry the comrade-in-arms mark; every member's war status is
// recounted when the sides change.
//
// A war has a name, its history (who joined and left when, the battles; see
// WarHistory.h) and the list of its battles, whose results the history's
// battle changes hold. Its save block:
//
//   name="The War of the Kallor Succession"
//   history={ ... }
//   attacker="VEL" attacker="ORM"
//   defender="KAL"
//   succession="KAL"                  (only for a war of succession)
//   revolutionary_war=yes             (only for a revolutionary war)
//   action={ year=1500 month=5 day=1 }
//
// The game keeps its wars in two lists, the running and the ended ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CBattleResult;
class CReader;
class CWarHistory;
class CWarHistoryEntry;
class CWriter;

class CWar : public CPersistent {
public:
    CWar();
    // Unlinks the statuses that still point at the war and takes its
    // entries out of the combined war history.
    ~CWar() override;
    CWar(const CWar&) = delete;
    CWar& operator=(const CWar&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    const std::vector<CCountryTag>& GetAttackers() const { return m_attackers; }
    const std::vector<CCountryTag>& GetDefenders() const { return m_defenders; }
    // The country leading the side; "---" when the side is empty.
    CCountryTag GetAttackerLeader() const;
    CCountryTag GetDefenderLeader() const;
    bool IsAttacker(const CCountryTag& tag) const;
    bool IsDefender(const CCountryTag& tag) const;
    bool IsMember(const CCountryTag& tag) const { return IsAttacker(tag) || IsDefender(tag); }
    // Both sides have a country: the war is running.
    bool HasBothSides() const { return !m_attackers.empty() && !m_defenders.empty(); }

    // Each joins once, on one side only; the links follow. A tag naming no
    // country is never a side. With record, the join enters the history at
    // today's date. With takeover (never in a war of succession) the country
    // leads its side when the side is empty or led by a subject (on the
    // defending side also when led by a country no human plays). Joining a
    // pair already at war in another war is logged; the pair then points at
    // this war.
    void AddAttacker(const CCountryTag& tag, bool record = false, bool takeover = false);
    void AddDefender(const CCountryTag& tag, bool record = false, bool takeover = false);
    // The country leaves the side; the links go (the statuses keep the day
    // as the last war's). With record, the leave enters the history, and a
    // war about the country's succession is no longer one.
    void RemoveAttacker(const CCountryTag& tag, bool record = false);
    void RemoveDefender(const CCountryTag& tag, bool record = false);
    // Leaves whichever side the country is on, without history.
    void RemoveMember(const CCountryTag& tag);
    // A country taking another tag: the sides (and so their leaders) name
    // the new tag, the succession too; the statuses' links are the tag
    // change's to move (WarTagChange.cpp).
    void ReplaceCountry(const CCountryTag& from, const CCountryTag& to);
    // A leave the history applies: the statuses keep the leave's own date
    // as the last war's, not the day the history happens to be run on, so a
    // start reached by any path holds the same dates.
    void LeaveSideOn(const CCountryTag& tag, bool attacker, const CKT7Date& day);
    // The last-war days of every status of the country and of every member
    // (a side change recounts them all): the history keeps them around a
    // side change it may undo, so that going back restores them exactly,
    // whatever day the history was run on.
    struct SLastWarDay {
        CCountryTag owner;
        int32_t other = 0;
        CKT7Date day;
    };
    std::vector<SLastWarDay> GetLastWarDays(const CCountryTag& tag) const;
    static void RestoreLastWarDays(const std::vector<SLastWarDay>& days);

    // With counts, the result joins the battle list and enters the history
    // (which keeps it) at today's date; the list's pointer is returned.
    // Without, nothing changes and the result is dropped.
    CBattleResult* AddBattleResult(std::unique_ptr<CBattleResult> result, bool counts);
    bool HasBattle(const CBattleResult* result) const;
    // Takes the result out of the battle list when it is there.
    void RemoveBattle(const CBattleResult* result);
    const std::vector<CBattleResult*>& GetBattles() const { return m_battles; }

    CWarHistory& GetHistory() { return *m_history; }
    const CWarHistory& GetHistory() const { return *m_history; }
    // A dated block for the war holding the change, added to the history.
    void AddHistoryEntry(std::shared_ptr<CWarHistoryEntry> change, const CKT7Date& date);
    // The date of the first history entry after year 1 (history order); the
    // default date when there is none. The last such date, walking back.
    CKT7Date GetStartDate() const;
    CKT7Date GetLastEventDate() const;
    // A game starting from history at the date: every history entry dated
    // after it is taken out (of the combined war history too) and deleted,
    // and the battles of the rest form the battle list.
    void TrimHistoryToDate(const CKT7Date& date);

    // The day a war ended at the start of a game set up in code; the default
    // date for a war that has not ended.
    const CKT7Date& GetEndDate() const { return m_end; }
    void SetEndDate(const CKT7Date& date) { m_end = date; }
    const CKT7Date& GetActionDate() const { return m_actionDate; }
    void SetActionDate(const CKT7Date& date) { m_actionDate = date; }
    bool IsRevolution() const { return m_revolution; }
    void SetRevolution(bool revolution) { m_revolution = revolution; }
    // A war about a country's succession: the country names one.
    bool IsSuccession() const { return m_succession.IsValid(); }
    const CCountryTag& GetSuccessionTag() const { return m_succession; }
    void SetSuccessionTag(const CCountryTag& tag) { m_succession = tag; }

    // Names the war from the localised pattern of its kind (succession,
    // else revolution, else aggression without a casus belli, else the
    // normal one) with its leaders' adjectives, and an ordinal ("3rd ")
    // when the plain name is borne by a running or ended war already. A
    // pattern without $ORDER$ gets the plain name, a blank and the first
    // number that makes it free.
    void GenerateName(bool succession, bool revolution, bool hasCasusBelli);

    // The war score of a against b (opposite sides), whole points in
    // -100..100: full occupation decides it; else the provinces each side
    // occupies or blockades and, between the two leaders only, the battles
    // (at most 25), within -99..99.
    int32_t GetWarScore(const CCountryTag& a, const CCountryTag& b) const;
    // The battles' balance for the attackers, whole points: each battle
    // counts four times its sides' loss fractions, at most one point.
    int32_t GetBattleScore() const;
    // What the provinces (one country's controlled) hold of the opponent's,
    // less a quarter for each of its own cities the opponent blockades:
    // whole points of the total worth. The opponent stands for its side
    // when it leads it.
    static int32_t GetOccupationScore(const std::vector<int32_t>& provinces, const CCountryTag& opponent,
                                      const std::vector<CCountryTag>& side, int32_t total);
    // The score explained line by line; empty when full occupation decides.
    std::string GetWarScoreTooltip(const CCountryTag& a, const CCountryTag& b) const;
    static std::string GetOccupationTooltip(const std::vector<int32_t>& provinces, const CCountryTag& opponent,
                                            const std::vector<CCountryTag>& side, int32_t total, int32_t sign);
    std::string GetBattleScoreTooltip(int32_t sign) const;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // A war read from a save gathers its battle list from its history.
    void OnReadDone() override;

private:
    void AddToSide(const CCountryTag& tag, bool attacker, bool record, bool takeover);
    void RemoveFromSide(const CCountryTag& tag, bool attacker, bool record, const CKT7Date& day);
    // Links (or unlinks) the tag's statuses towards every other member.
    void Link(const CCountryTag& tag, bool attacker);
    void Unlink(const CCountryTag& tag, const CKT7Date& day);
    // The battle list from the history's battle changes.
    void GatherBattles();

    std::string m_name;
    std::vector<CCountryTag> m_attackers;
    std::vector<CCountryTag> m_defenders;
    std::vector<CBattleResult*> m_battles;
    std::unique_ptr<CWarHistory> m_history;
    CCountryTag m_succession;
    CKT7Date m_actionDate;
    CKT7Date m_end;
    bool m_revolution = false;
};

// Every city the country owns is controlled by the occupier (by any of its
// side when it leads it), and the country controls no city at all.
bool IsCountryFullyOccupied(const CCountryTag& occupier, const std::vector<CCountryTag>& side,
                            const CCountryTag& country);
// A running or ended war bears the name.
bool HasWarNamed(const std::string& name);
// The ordinal of a war name: empty for 1, else the number, its localised
// suffix (th for 11 to 13) and a blank.
std::string WarNameOrder(int32_t n);

// The running game's wars, in the order begun; the list owns them.
CWar* AddGameWar(std::unique_ptr<CWar> war);
const std::vector<std::unique_ptr<CWar>>& GetGameWars();
// The game's ended wars (they keep their names and histories).
CWar* AddPreviousGameWar(std::unique_ptr<CWar> war);
const std::vector<std::unique_ptr<CWar>>& GetPreviousGameWars();
// Ends the war: every member leaves it (their statuses keep the day as the
// last war's), then it is deleted.
void EndGameWar(CWar* war);
// Forgets every war, running and ended: the statuses lose their war links
// and comrade marks without a last-war day (a new game).
void ClearGameWars();

// The history database's part after an execution: every waiting war that
// now has both sides moves to the end of the running list; then every
// running war that did not just move and lacks a side moves to the end of
// the waiting list.
void ResortHistoryWars(std::vector<CWar*>& running, std::vector<CWar*>& waiting);
