#pragma once
// kt7sim's event log: what the countries' days decide, one line each with
// the game date: new rulers (cause, name, skills), unions, inheritances,
// emperors, leaders' deaths, mercenary companies offered, on-action picks,
// the orders the countries posted (loan answers, automatic merchants), the
// local player's messages, each event option as it runs (event, country,
// province, option), the rebels' risings, each land province's change of
// owner, controller, religion or culture, each diplomatic action executed,
// the college of cardinals, the curia, bribes, crusades and
// excommunications, each spy sent, each battle settled, the wars (begun,
// joined, left, ended, and each 1 January the leaders' scores) and each
// month the stream's draw count.
#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kt7sim/DiplomacyTally.h"

// The log is the run's diplomacy tally too: one day log installed does both.
class CSimEventLog : public CSimDiplomacyTally {
public:
    // Writes to the stream, which the caller keeps; installs itself as the
    // countries' day log and as the message presenter, and takes the
    // countries' order counts as they stand.
    explicit CSimEventLog(std::ostream& out);
    ~CSimEventLog() override;
    CSimEventLog(const CSimEventLog&) = delete;
    CSimEventLog& operator=(const CSimEventLog&) = delete;

    // Once the game has started: what each land province holds, against
    // which the days' changes are told.
    void Begin();
    // After each day's work: the orders the countries posted that day, the
    // land provinces' changes ("province <id> owner|controller|religion|culture
    // <before> <after>", by id, in that order), the wars' changes ("war start
    // "<name>" <attackers> vs <defenders>", "war join|leave "<name>"
    // attacker|defender <tag>", "war end "<name>"", in the running list's
    // order) and, when the day began a month, the draw count; when it began
    // a year, first each running war's "war score "<name>" <attacker
    // leader> <defender leader> <its score> <the other's>".
    void EndDay(bool newMonth);
    // The last line of a run: the date and the draw count.
    void End();

    void NewRuler(const CCountry& country, const char* cause) override;
    void NewUnion(const CCountry& senior, const CCountry& junior) override;
    void Inherited(const CCountry& heir, const CCountry& inherited) override;
    void NewEmperor(const CCountryTag& emperor) override;
    void LeaderDied(const CCountry& country, const CLeader& leader) override;
    void MercenaryOffered(const CCountry& country, const std::string& unitType, int32_t home) override;
    void OnActionPicked(const CCountry& country, const char* hook, int32_t eventId) override;
    // "mission <tag> <chosen|done|aborted|cancelled> <name> <target> <province>".
    void MissionChanged(const CCountry& country, const char* what, const CActiveMission& mission) override;
    // "rising <province> <type> <regiments> <owner>".
    void RebelsRose(const CProvince& province, const CRebelType& type, int32_t regiments) override;
    void RelationEnded(const CRelation& relation, const char* cause) override;
    // "diplomacy <kind> <actor> <recipient> <answer>" (0 a proposal or an
    // action that asks nothing, 1 declined, 2 accepted), then " versus
    // <enemy>" for an action that names one (a call to arms); counted first.
    void DiplomaticActionExecuted(const CDiplomaticAction& action) override;
    // "annexed <country> <annexed>"
    void AnnexedByDemand(const CCountry& country, const CCountryTag& annexed) override;
    void CardinalMade(const CCardinal& cardinal) override;
    void CardinalDied(const CCardinal& cardinal) override;
    void CuriaChanged(const CCountryTag& from, const CCountryTag& to) override;
    // "spy <sender> <province> <action> discovered|secret success|failure".
    void SpySent(const CCountry& sender, const CProvince& province, const CSpyAction& action, bool discovered,
                 bool success) override;
    // "bribe <cardinal> <briber> <old controller> won|failed".
    void CardinalBribed(const CCountryTag& briber, const CCardinal& cardinal, const CCountryTag& oldController,
                        bool won) override;
    // "crusade <actor> <target>", "excommunication <actor> <target>",
    // "revocation <actor> <target>".
    void CrusadeCalled(const CCountryTag& actor, const CCountryTag& target) override;
    void Excommunicated(const CCountryTag& actor, const CCountryTag& target) override;
    void ExcommunicationRevoked(const CCountryTag& actor, const CCountryTag& target) override;
    // "battle <province> land|naval <attacker> <defender> attacker|defender
    // <attacker's losses> <defender's losses>": the winner, the leading
    // countries and the men (ships) each side lost.
    void BattleEnded(const CCombat& combat, bool attackerLost) override;

private:
    class CPresenter;
    std::ostream& Line();
    void TakeOrderCounts(bool log);
    // The land provinces' holders and faiths, told as they change when
    // `log`.
    void TakeProvinces(bool log);
    // The running wars' names and sides, told as they change when `log`.
    void TakeWars(bool log);

    std::ostream& m_out;
    std::unique_ptr<CPresenter> m_presenter;
    // Per country index: the loan answers and merchant targets seen so far.
    std::vector<size_t> m_loanAnswers;
    std::vector<size_t> m_merchantTargets;
    // Per province id: owner, controller, religion and culture as last seen
    // (empty for a sea province).
    std::vector<std::array<std::string, 4>> m_provinces;
    // The running wars as last seen, in the list's order. A war is known
    // again by its object and name together.
    struct SSeenWar {
        const void* war = nullptr;
        std::string name;
        std::vector<std::string> attackers;
        std::vector<std::string> defenders;
    };
    std::vector<SSeenWar> m_wars;
};
