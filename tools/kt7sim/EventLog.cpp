/*
 * Writes a run's happenings as dated lines of text, from two sources. Callbacks from the day log,
 * the message handler and the event option observer write their line at once; loan and merchant
 * orders, provinces and wars are instead compared at the day's end with a snapshot from the time
 * before, and the differences written. The constructor installs the hooks and takes the first
 * order counts, Begin takes the first provinces and wars, and EndDay then has to follow each
 * settled day. The diplomacy tally underneath keeps counting, because the overrides of its
 * counting methods call it first.
 */
#include "kt7sim/EventLog.h"

#include <algorithm>

#include "commands/SelectEventOptionCommand.h"
#include "country/ActiveMission.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "country/SpyAction.h"
#include "data/Random.h"
#include "data/Token.h"
#include "map/CenterOfTrade.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/RebelType.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/War.h"
#include "rules/CountryTag.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/Religion.h"
#include "script/Event.h"
#include "script/EventScope.h"

// The local player's messages: their type and the countries they name.
class CSimEventLog::CPresenter : public CMessagePresenter {
public:
    explicit CPresenter(CSimEventLog& log) : m_log(log) {}
    void Present(const CMessage& message) override {
        m_log.Line() << "message " << message.GetType()->GetName() << ' ' << message.GetFirstTag().GetText() << ' '
                     << message.GetSecondTag().GetText() << "\n";
    }

private:
    CSimEventLog& m_log;
};

// The tally's constructor installed the log as the countries' day log.
CSimEventLog::CSimEventLog(std::ostream& out) : m_out(out), m_presenter(std::make_unique<CPresenter>(*this)) {
    // The handler gets a bare pointer while the log keeps ownership, so the destructor has to take
    // it out again.
    GetMessageHandler()->SetPresenter(m_presenter.get());
    // Each event's option as it runs: the event, where it fired, the option.
    SetSelectEventOptionObserver([this](const CEvent& event, const CEventScope& scope, int32_t option) {
        Line() << "event " << event.GetId().GetNumber() << ' ' << scope.GetCountry().GetText() << ' '
               << scope.GetProvince() << " option " << option << "\n";
    });
    // Entries already in the lists now are only counted, not written, so the first day reports
    // just what was added since. The country database must exist by this time.
    TakeOrderCounts(false);
}

CSimEventLog::~CSimEventLog() {
    // The observer holds this object's address and would call into a dead log if it stayed
    // installed.
    SetSelectEventOptionObserver(nullptr);
    // Done here and not left to the base destructor, which runs only after this class's own
    // members are gone; a callback in between would reach a half-destroyed log.
    SetCountryDayLog(nullptr);
    // Another presenter may have been set since, and that one is left in place.
    if (GetMessageHandler()->GetPresenter() == m_presenter.get()) GetMessageHandler()->SetPresenter(nullptr);
}

// Writes the date and hands back the stream with the line still open: the caller adds the text and
// the line end, and must finish one line before asking for the next.
std::ostream& CSimEventLog::Line() { return m_out << GetCurrentGameDate().ToString() << ' '; }

// Remembers only how long each country's two lists were, which relies on them growing at the end
// or being emptied. With 2 loan answers seen and 5 there now, entries 2, 3 and 4 are written; with
// 3 seen and 1 there now, the count falls back to 0 and entry 0 is written.
void CSimEventLog::TakeOrderCounts(bool log) {
    const CCountryDatabase& table = *GetCountryDatabase();
    const size_t count = static_cast<size_t>(table.GetCount());
    // Countries added to the table since the last call start at 0, so their whole lists count as
    // new; the others keep their counts.
    m_loanAnswers.resize(count, 0);
    m_merchantTargets.resize(count, 0);
    for (size_t index = 0; index < count; ++index) {
        const CCountry* country = table.GetCountryByIndex(static_cast<int32_t>(index));
        if (!country) continue;
        const auto& answers = country->GetLoanDecisions();
        const auto& targets = country->GetAutoMerchantTargets();
        // Lists that shrank were emptied: everything in them is new.
        if (answers.size() < m_loanAnswers[index]) m_loanAnswers[index] = 0;
        if (targets.size() < m_merchantTargets[index]) m_merchantTargets[index] = 0;
        if (log) {
            for (size_t i = m_loanAnswers[index]; i < answers.size(); ++i)
                Line() << "order " << country->GetTag().GetText() << (answers[i].second ? " pay_loan " : " cancel_loan ")
                       << answers[i].first.GetText() << "\n";
            for (size_t i = m_merchantTargets[index]; i < targets.size(); ++i) {
                const CProvince* location = targets[i]->GetLocation();
                Line() << "order " << country->GetTag().GetText() << " send_merchant "
                       << (location ? location->GetId() : 0) << "\n";
            }
        }
        // Taken over even when nothing is logged, which is how the constructor's call sets the
        // starting point.
        m_loanAnswers[index] = answers.size();
        m_merchantTargets[index] = targets.size();
    }
}

// Has to run before the first EndDay. Without it that day's province pass would find no snapshot
// and take the day's changes as the starting state.
void CSimEventLog::Begin() {
    TakeProvinces(false);
    // The wars running at the start are told as begun.
    TakeWars(true);
}

namespace {

// Copies the tags as text, so that a snapshot can still be compared and printed after the war
// itself is gone.
std::vector<std::string> SimWarSide(const std::vector<CCountryTag>& side) {
    std::vector<std::string> texts;
    for (const CCountryTag& tag : side) texts.push_back(tag.GetText());
    return texts;
}

bool SimWarSideHas(const std::vector<std::string>& side, const std::string& text) {
    return std::find(side.begin(), side.end(), text) != side.end();
}

}  // namespace

// Pairs the wars running now with those of the last snapshot: a war without a partner there has
// started, a partner left over has ended, and a pair is searched for countries that joined or
// left.
void CSimEventLog::TakeWars(bool log) {
    std::vector<SSeenWar> now;
    // The stored pointer serves only to recognise the war later and is not followed again, since
    // the war may have been deleted by then.
    for (const auto& war : GetGameWars())
        now.push_back({war.get(), war->GetName(), SimWarSide(war->GetAttackers()), SimWarSide(war->GetDefenders())});
    std::vector<bool> stillRunning(m_wars.size(), false);
    for (const SSeenWar& war : now) {
        size_t found = m_wars.size();
        // The name is compared along with the address because a new war can be allocated where an
        // ended one stood. An old entry that is already paired is passed over, so it can't match
        // twice.
        for (size_t i = 0; i < m_wars.size(); ++i)
            if (!stillRunning[i] && m_wars[i].war == war.war && m_wars[i].name == war.name) {
                found = i;
                break;
            }
        if (!log) continue;
        if (found == m_wars.size()) {
            // The stream is kept so that the tags land on this same line; another call to Line
            // would put a second date in the middle.
            std::ostream& line = Line() << "war start \"" << war.name << "\"";
            for (const std::string& tag : war.attackers) line << ' ' << tag;
            line << " vs";
            for (const std::string& tag : war.defenders) line << ' ' << tag;
            line << "\n";
            continue;
        }
        stillRunning[found] = true;
        const SSeenWar& seen = m_wars[found];
        // If the attackers were A and B and are now A and C, this writes a leave for B and then a
        // join for C. A country that changes sides gives a leave on one side and a join on the
        // other.
        for (int side = 0; side < 2; ++side) {
            const auto& before = side == 0 ? seen.attackers : seen.defenders;
            const auto& after = side == 0 ? war.attackers : war.defenders;
            const char* what = side == 0 ? "attacker" : "defender";
            for (const std::string& tag : before)
                if (!SimWarSideHas(after, tag))
                    Line() << "war leave \"" << war.name << "\" " << what << ' ' << tag << "\n";
            for (const std::string& tag : after)
                if (!SimWarSideHas(before, tag))
                    Line() << "war join \"" << war.name << "\" " << what << ' ' << tag << "\n";
        }
    }
    if (log)
        for (size_t i = 0; i < m_wars.size(); ++i)
            if (!stillRunning[i]) Line() << "war end \"" << m_wars[i].name << "\"\n";
    // Comes last, since the comparisons above and the names of ended wars are read from the old
    // snapshot.
    m_wars = std::move(now);
}

// Compares four texts for each land province with those last seen and writes a line for each one
// that differs, the old value before the new.
void CSimEventLog::TakeProvinces(bool log) {
    const CMap* map = GetMap();
    if (!map) return;
    static constexpr const char* kWhat[4] = {"owner", "controller", "religion", "culture"};
    // Nothing seen yet: what stands now is the start, no change.
    if (m_provinces.empty()) log = false;
    // Must follow the test for an empty snapshot, which would otherwise never hold. Slot 0 stays
    // unused so that a province's id is its index.
    m_provinces.resize(static_cast<size_t>(map->GetProvinceCount()));
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        const CProvince* province = map->GetMapProvince(id);
        if (!province || !province->IsLand()) continue;
        // The order must match kWhat, which names the fields by the same index. The dash for no
        // religion or culture keeps the number of words in a line the same.
        const std::array<std::string, 4> now = {
            province->GetOwnerTag().GetText(), province->GetControllerTag().GetText(),
            province->GetReligion() ? province->GetReligion()->GetName() : "-",
            province->GetCulture() ? province->GetCulture()->GetKey() : "-"};
        std::array<std::string, 4>& seen = m_provinces[static_cast<size_t>(id)];
        for (size_t i = 0; i < now.size(); ++i)
            if (log && seen[i] != now[i])
                Line() << "province " << id << ' ' << kWhat[i] << ' ' << seen[i] << ' ' << now[i] << "\n";
        // Stored on a silent pass too, so the next call compares with this state.
        seen = now;
    }
}

// The fixed order of orders, provinces, wars, scores and draws lets the logs of two runs be
// compared line by line.
void CSimEventLog::EndDay(bool newMonth) {
    TakeOrderCounts(true);
    TakeProvinces(true);
    TakeWars(true);
    // Months count from 0, so the scores are written once a year, at the turn to the first month.
    if (newMonth && GetCurrentGameDate().GetMonth() == 0)
        for (const auto& war : GetGameWars()) {
            // A war that has lost one side has no pair of leaders to score.
            if (!war->HasBothSides()) continue;
            const CCountryTag attacker = war->GetAttackerLeader();
            const CCountryTag defender = war->GetDefenderLeader();
            // The score is asked from both sides, the attacker's view first, in the order of the
            // two tags.
            Line() << "war score \"" << war->GetName() << "\" " << attacker.GetText() << ' ' << defender.GetText()
                   << ' ' << war->GetWarScore(attacker, defender) << ' ' << war->GetWarScore(defender, attacker)
                   << "\n";
        }
    // The running number of random draws: when two runs that should be alike drift apart, the
    // first month with different figures narrows down where.
    if (newMonth) Line() << "draws " << GameRandomDrawCount << "\n";
}

// Gives the closing count even when the run stops in the middle of a month.
void CSimEventLog::End() { Line() << "end draws " << GameRandomDrawCount << "\n"; }

void CSimEventLog::NewRuler(const CCountry& country, const char* cause) {
    // The new ruler must already be in place, as the monarch is read from the country and followed
    // without a test.
    const CMonarch& ruler = *country.GetMonarch();
    // Names stand in quotes because they may contain spaces. The words for female and regent
    // appear only when they apply, so a line may end right after the three abilities.
    Line() << "ruler " << country.GetTag().GetText() << ' ' << cause << " \"" << ruler.GetName() << "\" "
           << ruler.GetADM() << '/' << ruler.GetDIP() << '/' << ruler.GetMIL() << (ruler.IsFemale() ? " female" : "")
           << (ruler.IsRegent() ? " regent" : "") << "\n";
}

void CSimEventLog::NewUnion(const CCountry& senior, const CCountry& junior) {
    Line() << "union " << senior.GetTag().GetText() << ' ' << junior.GetTag().GetText() << "\n";
}

void CSimEventLog::Inherited(const CCountry& heir, const CCountry& inherited) {
    Line() << "inherit " << heir.GetTag().GetText() << ' ' << inherited.GetTag().GetText() << "\n";
}

void CSimEventLog::CardinalMade(const CCardinal& cardinal) {
    // A cardinal without a location is written with province 0.
    Line() << "cardinal_made " << cardinal.GetId().GetNumber() << ' ' << cardinal.GetController().GetText() << ' '
           << (cardinal.GetLocation() ? cardinal.GetLocation()->GetId() : 0) << " \"" << cardinal.GetName() << "\"\n";
}

void CSimEventLog::CardinalDied(const CCardinal& cardinal) {
    Line() << "cardinal_died " << cardinal.GetId().GetNumber() << ' ' << cardinal.GetController().GetText() << "\n";
}

void CSimEventLog::CuriaChanged(const CCountryTag& from, const CCountryTag& to) {
    Line() << "curia " << from.GetText() << ' ' << to.GetText() << "\n";
}

void CSimEventLog::SpySent(const CCountry& sender, const CProvince& province, const CSpyAction& action,
                           bool discovered, bool success) {
    // Discovery and success are separate results, so all four pairs can occur, such as a spy who
    // is discovered and still succeeds.
    Line() << "spy " << sender.GetTag().GetText() << ' ' << province.GetId() << ' ' << action.GetName() << ' '
           << (discovered ? "discovered" : "secret") << ' ' << (success ? "success" : "failure") << "\n";
}

void CSimEventLog::CardinalBribed(const CCountryTag& briber, const CCardinal& cardinal,
                                  const CCountryTag& oldController, bool won) {
    // The former controller comes from the caller and not from the cardinal, so the line reads the
    // same whether or not the bribe has already changed him.
    Line() << "bribe " << cardinal.GetId().GetNumber() << ' ' << briber.GetText() << ' ' << oldController.GetText()
           << (won ? " won" : " failed") << "\n";
}

void CSimEventLog::CrusadeCalled(const CCountryTag& actor, const CCountryTag& target) {
    Line() << "crusade " << actor.GetText() << ' ' << target.GetText() << "\n";
}

void CSimEventLog::Excommunicated(const CCountryTag& actor, const CCountryTag& target) {
    Line() << "excommunication " << actor.GetText() << ' ' << target.GetText() << "\n";
}

void CSimEventLog::ExcommunicationRevoked(const CCountryTag& actor, const CCountryTag& target) {
    Line() << "revocation " << actor.GetText() << ' ' << target.GetText() << "\n";
}

void CSimEventLog::NewEmperor(const CCountryTag& emperor) { Line() << "emperor " << emperor.GetText() << "\n"; }

void CSimEventLog::LeaderDied(const CCountry& country, const CLeader& leader) {
    Line() << "leader_died " << country.GetTag().GetText() << " \"" << leader.GetName() << "\"\n";
}

void CSimEventLog::MercenaryOffered(const CCountry& country, const std::string& unitType, int32_t home) {
    Line() << "mercenary " << country.GetTag().GetText() << ' ' << unitType << ' ' << home << "\n";
}

void CSimEventLog::OnActionPicked(const CCountry& country, const char* hook, int32_t eventId) {
    Line() << "on_action " << country.GetTag().GetText() << ' ' << hook << ' ' << eventId << "\n";
}

void CSimEventLog::MissionChanged(const CCountry& country, const char* what, const CActiveMission& mission) {
    Line() << "mission " << country.GetTag().GetText() << ' ' << what << ' ' << mission.GetName() << ' '
           << mission.GetTargetCountry().GetText() << ' ' << mission.GetTargetProvince() << "\n";
}

void CSimEventLog::RelationEnded(const CRelation& relation, const char* cause) {
    Line() << "relation_ended " << GetTokenText(relation.GetType()) << ' ' << relation.GetFirst().GetText() << ' '
           << relation.GetSecond().GetText() << ' ' << cause << "\n";
}

void CSimEventLog::DiplomaticActionExecuted(const CDiplomaticAction& action) {
    // This override replaces the tally's method, so without the call the run's diplomacy figures
    // would stay at zero.
    CSimDiplomacyTally::DiplomaticActionExecuted(action);
    // The number at the end is the action's answer code, the same one the tally sorts by: 1
    // declined, 2 accepted, anything else counted as sent.
    std::ostream& line = Line() << "diplomacy " << GetTokenText(action.GetActionType()) << ' '
                                << action.GetActor().GetText() << ' ' << action.GetRecipient().GetText() << ' '
                                << action.GetType();
    // A call names the war's enemy: two calls of one pair in different wars
    // tell apart, and an answer pairs with its call.
    if (action.GetEnemy().IsValid()) line << " versus " << action.GetEnemy().GetText();
    line << "\n";
}

void CSimEventLog::AnnexedByDemand(const CCountry& country, const CCountryTag& annexed) {
    Line() << "annexed " << country.GetTag().GetText() << ' ' << annexed.GetText() << "\n";
}

void CSimEventLog::RebelsRose(const CProvince& province, const CRebelType& type, int32_t regiments) {
    Line() << "rising " << province.GetId() << ' ' << type.GetName() << ' ' << regiments << ' '
           << province.GetOwnerTag().GetText() << "\n";
}

void CSimEventLog::BattleEnded(const CCombat& combat, bool attackerLost) {
    // Keeps the tally's number of battles going, which this override would otherwise cut off.
    CSimDiplomacyTally::BattleEnded(combat, attackerLost);
    const SBattleEndFigures& figures = combat.GetEndFigures();
    const CProvince* where = combat.GetLocation();
    // Each side must still list at least one country, since front on an empty list is undefined.
    // The word after the two tags names the winner, so attackerLost gives "defender"; the losses
    // stay attacker first whoever won.
    Line() << "battle " << (where ? where->GetId() : 0) << ' ' << (combat.GetKind() == COMBAT_NAVAL ? "naval" : "land")
           << ' ' << combat.GetAttacker().GetCountries().front().GetText() << ' '
           << combat.GetDefender().GetCountries().front().GetText() << ' '
           << (attackerLost ? "defender" : "attacker") << ' ' << figures.attackerLosses << ' '
           << figures.defenderLosses << "\n";
}
