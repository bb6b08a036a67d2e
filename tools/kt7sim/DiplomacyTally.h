#pragma once
// kt7sim's count of what the diplomacy of a run came to: every diplomatic
// action executed, every country's, by its kind and answer, and the wars
// declared and ended by an accepted peace (white peace, annexation or other
// terms). The tool's own figures, not game state: one object lives for a
// run, installed as the countries' day log (the event log is one too, so a
// run with an event log counts through it).
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "country/CountryDayLog.h"

class CSimDiplomacyTally : public CCountryDayLog {
public:
    // Per kind of action: how many went out (a proposal, or an action that
    // asks nothing) and how many answers declined and accepted them.
    struct SKindCount {
        int64_t sent = 0;
        int64_t declined = 0;
        int64_t accepted = 0;
    };
    struct SWarCount {
        int64_t declared = 0;
        int64_t ended = 0;
        int64_t whitePeace = 0;
        int64_t terms = 0;
        int64_t annexation = 0;
    };

    // Installs itself as the countries' day log; the destructor takes it
    // out again while it is the one installed.
    CSimDiplomacyTally();
    ~CSimDiplomacyTally() override;
    CSimDiplomacyTally(const CSimDiplomacyTally&) = delete;
    CSimDiplomacyTally& operator=(const CSimDiplomacyTally&) = delete;

    void DiplomaticActionExecuted(const CDiplomaticAction& action) override;
    void BattleEnded(const CCombat& combat, bool attackerLost) override;
    void SiegeWon(const CProvince& province, const CCountryTag& taker, bool byAssault) override;
    // The loser's land counts as ceded in the peace.
    void AnnexedByPeace(const CCountry& winner, const CCountry& loser) override;

    // The land war: battles settled, sieges won (stormed among them), the
    // provinces those sieges left in another country's hands than the
    // owner's, and the provinces peace terms handed over.
    struct SLandWarCount {
        int64_t battles = 0;
        int64_t siegesWon = 0;
        int64_t stormed = 0;
        int64_t occupied = 0;
        int64_t ceded = 0;
    };
    const SLandWarCount& GetLandWar() const { return m_landWar; }

    // By the action's keyword, in name order.
    const std::map<std::string, SKindCount>& GetKinds() const { return m_kinds; }
    const SWarCount& GetWars() const { return m_wars; }

    // "  diplomacy <kind> sent N declined D accepted A" for each kind that
    // ran, in name order, then "  wars declared W ended E white peace P
    // terms T annexation X".
    void Write(std::ostream& out) const;

private:
    std::map<std::string, SKindCount> m_kinds;
    SWarCount m_wars;
    SLandWarCount m_landWar;
};
