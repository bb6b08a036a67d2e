#pragma once
// A listener to what the countries' day decides: new rulers with their
// cause, unions, inheritances, emperors, leaders' deaths, mercenary
// companies offered, on-action picks, the rebels' risings, relations
// ended, diplomatic actions executed, cardinals seated and dead and the
// curia changing hands, cardinals bribed, crusades called,
// excommunications and their revocations, the spies sent and the battles
// settled. The game
// installs none; headless runs install one to keep a log of the day. The
// default does nothing.
#include <cstdint>
#include <string>

class CActiveMission;
class CCardinal;
class CCombat;
class CCountry;
class CCountryTag;
class CDiplomaticAction;
class CLeader;
class CProvince;
class CRebelType;
class CRelation;
class CSpyAction;

class CCountryDayLog {
public:
    virtual ~CCountryDayLog() = default;
    // The country's ruler just changed; `cause` is "death", "regency",
    // "regency_end", "union" (the senior's ruler shared) or "heir" (a
    // junior given its own ruler).
    virtual void NewRuler(const CCountry& country, const char* cause);
    virtual void NewUnion(const CCountry& senior, const CCountry& junior);
    virtual void Inherited(const CCountry& heir, const CCountry& inherited);
    virtual void NewEmperor(const CCountryTag& emperor);
    virtual void LeaderDied(const CCountry& country, const CLeader& leader);
    virtual void MercenaryOffered(const CCountry& country, const std::string& unitType, int32_t home);
    // A hook fired for the country; `eventId` is the picked entry's event,
    // -1 when nothing was picked.
    virtual void OnActionPicked(const CCountry& country, const char* hook, int32_t eventId);
    // The country's mission was "chosen", "done", "aborted" or "cancelled";
    // the mission as it stood then.
    virtual void MissionChanged(const CCountry& country, const char* what, const CActiveMission& mission);
    // Rebels of the type rise in the province with the regiments asked (a
    // country's revolt roll or a script), before their faction takes them.
    virtual void RebelsRose(const CProvince& province, const CRebelType& type, int32_t regiments);
    // A relation is about to end in play: "expired" (it ran out), "sweep"
    // (subsidies whose receiver made peace or went to war with the payer)
    // or "dependency" (a union at its end date).
    virtual void RelationEnded(const CRelation& relation, const char* cause);
    // A diplomatic action (a proposal or its answer) has just executed.
    virtual void DiplomaticActionExecuted(const CDiplomaticAction& action);
    // The country took the other whole by the other's consent to its demand.
    virtual void AnnexedByDemand(const CCountry& country, const CCountryTag& annexed);
    // A peace gives the winner the loser whole; told while the loser still
    // holds its land.
    virtual void AnnexedByPeace(const CCountry& winner, const CCountry& loser);
    // A cardinal was seated in the college; a cardinal died (a successor was
    // seated just before).
    virtual void CardinalMade(const CCardinal& cardinal);
    virtual void CardinalDied(const CCardinal& cardinal);
    // The curia passed from one country to another.
    virtual void CuriaChanged(const CCountryTag& from, const CCountryTag& to);
    // A spy the sender sent against the province has done its work: whether
    // it was discovered and whether the action succeeded.
    virtual void SpySent(const CCountry& sender, const CProvince& province, const CSpyAction& action,
                         bool discovered, bool success);
    // The briber paid for the cardinal, which the old controller held; won
    // or lost (before the curia follows a won bribe).
    virtual void CardinalBribed(const CCountryTag& briber, const CCardinal& cardinal, const CCountryTag& oldController,
                                bool won);
    // The papacy's controller called a crusade on the target, excommunicated
    // its ruler or lifted the excommunication (after the effects).
    virtual void CrusadeCalled(const CCountryTag& actor, const CCountryTag& target);
    virtual void Excommunicated(const CCountryTag& actor, const CCountryTag& target);
    virtual void ExcommunicationRevoked(const CCountryTag& actor, const CCountryTag& target);
    // A battle was settled (once, after its rewards); attackerLost tells
    // which side was beaten.
    virtual void BattleEnded(const CCombat& combat, bool attackerLost);
    // The taker won the siege of the province (stormed or starved), which
    // it now holds.
    virtual void SiegeWon(const CProvince& province, const CCountryTag& taker, bool byAssault);
};

// The listener in use (never null); null restores the silent default. The
// caller keeps the object.
void SetCountryDayLog(CCountryDayLog* log);
CCountryDayLog& GetCountryDayLog();
