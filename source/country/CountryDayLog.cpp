/*
 * Holds the one listener that receives the countries' events, with a silent object standing in
 * when none is installed. Callers fetch it through GetCountryDayLog and call it without a null
 * test, because the pointer starts at the silent object and SetCountryDayLog turns null back into
 * it.
 */
#include "country/CountryDayLog.h"

namespace {

CCountryDayLog g_silentCountryDayLog;
CCountryDayLog* g_countryDayLog = &g_silentCountryDayLog;

}  // namespace

// Empty bodies instead of pure virtuals let a listener override only the events it wants. A new
// event needs one here too, or the silent object could not be created.
void CCountryDayLog::NewRuler(const CCountry&, const char*) {}
void CCountryDayLog::NewUnion(const CCountry&, const CCountry&) {}
void CCountryDayLog::Inherited(const CCountry&, const CCountry&) {}
void CCountryDayLog::NewEmperor(const CCountryTag&) {}
void CCountryDayLog::LeaderDied(const CCountry&, const CLeader&) {}
void CCountryDayLog::MercenaryOffered(const CCountry&, const std::string&, int32_t) {}
void CCountryDayLog::OnActionPicked(const CCountry&, const char*, int32_t) {}
void CCountryDayLog::MissionChanged(const CCountry&, const char*, const CActiveMission&) {}
void CCountryDayLog::RebelsRose(const CProvince&, const CRebelType&, int32_t) {}

void CCountryDayLog::RelationEnded(const CRelation&, const char*) {}
void CCountryDayLog::DiplomaticActionExecuted(const CDiplomaticAction&) {}
void CCountryDayLog::AnnexedByDemand(const CCountry&, const CCountryTag&) {}
void CCountryDayLog::AnnexedByPeace(const CCountry&, const CCountry&) {}
void CCountryDayLog::CardinalMade(const CCardinal&) {}
void CCountryDayLog::CardinalDied(const CCardinal&) {}
void CCountryDayLog::CuriaChanged(const CCountryTag&, const CCountryTag&) {}
void CCountryDayLog::SpySent(const CCountry&, const CProvince&, const CSpyAction&, bool, bool) {}
void CCountryDayLog::CardinalBribed(const CCountryTag&, const CCardinal&, const CCountryTag&, bool) {}
void CCountryDayLog::CrusadeCalled(const CCountryTag&, const CCountryTag&) {}
void CCountryDayLog::BattleEnded(const CCombat&, bool) {}
void CCountryDayLog::SiegeWon(const CProvince&, const CCountryTag&, bool) {}
void CCountryDayLog::Excommunicated(const CCountryTag&, const CCountryTag&) {}
void CCountryDayLog::ExcommunicationRevoked(const CCountryTag&, const CCountryTag&) {}

// Replaces the former listener rather than adding to it. Only the pointer is kept, so the caller
// must pass null or another listener before destroying the object.
void SetCountryDayLog(CCountryDayLog* log) { g_countryDayLog = log ? log : &g_silentCountryDayLog; }

CCountryDayLog& GetCountryDayLog() { return *g_countryDayLog; }
