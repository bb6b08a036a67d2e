// The electors' choice of candidate, the vote and the crowning.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/Empire.h"
#include "country/MessageHandler.h"
#include "country/Monarch.h"
#include "country/EmpireMembers.h"
#include "country/Relation.h"
#include "map/Province.h"
#include "rules/Culture.h"
#include "rules/GameView.h"
#include "rules/ModifierDefinitions.h"
#include "rules/Religion.h"

namespace {

// A vote, and the sitting emperor's edge on a tie.
constexpr int32_t kElectorVote = 100000;
// Far below one vote, so it can settle equal votes but not outweigh a single one: 200500 beats
// 200000 and loses to 300000.
constexpr int32_t kSittingEmperorEdge = 500;

bool IsRealEmpireTag(const CCountryTag& tag) { return tag.IsValid(); }

// A missing country or religion gives null, and CanBeEmperor compares these pointers directly, so
// null differs from any real group.
const CReligionGroup* EmpireReligionGroup(const CCountry* country) {
    return country && country->GetReligion() ? country->GetReligion()->GetGroup() : nullptr;
}

// The country is the game's revolution target; none until the game state
// keeps one.
bool IsEmpireRevolutionTarget(const CCountryTag&) { return false; }

// Drops the fraction toward zero: 1.900 gives 1 and -1.900 gives -1.
int32_t EmpireWhole(CFixedPoint value) { return value.GetRaw() / 1000; }

}  // namespace

bool CEmpire::CanBeEmperor(const CCountryTag& tag) const {
    if (!tag.IsValid() || tag.IsSpecial()) return false;
    const CCountry* country = ::GetCountry(tag);
    if (!country || country->GetNumOfProvinces() == 0) return false;
    const CCountryTag& emperor = GetEmperor();
    // With an empty throne there is no religion to match, so any group may stand. The sitting
    // emperor is not compared with himself.
    if (IsRealEmpireTag(emperor) && !(emperor == tag)) {
        if (EmpireReligionGroup(::GetCountry(emperor)) != EmpireReligionGroup(country)) return false;
    }
    if (country->GetMonarch()->IsRegent()) return false;
    const CGovernment* government = country->GetGovernment();
    if (government->IsReligious() || government->IsRepublic()) return false;
    if (country->IsSubject() || country->IsVassal() || country->IsLesserInUnion()) return false;
    return !IsEmpireRevolutionTarget(tag);
}

// Sets this country's vote. A human's pick stays while it is still fit; otherwise the old choice
// is cleared first, so a country that is no elector ends with the empty tag.
void CCountry::ChoosePreferredEmperor() {
    CEmpire& empire = GetEmpire();
    const bool human = !IsComputerControlled(m_tag.GetIndex());
    if (human && empire.CanBeEmperor(m_preferredEmperor)) return;
    m_preferredEmperor = CCountryTag();
    if (!empire.IsElector(m_tag)) return;
    if (empire.CanBeEmperor(m_tag)) {
        if (human) {
            m_preferredEmperor = m_tag;
            return;
        }
        // The computer strategy's own interest in the crown comes with the
        // strategies; another elector's support counts now.
        for (const CCountryTag& elector : empire.GetElectors()) {
            const CCountry* other = ::GetCountry(elector);
            // A computer elector backs itself once another elector already prefers it. The result
            // thus depends on which electors have chosen before.
            if (other && other != this && other->GetPreferredEmperor() == m_tag) {
                m_preferredEmperor = m_tag;
                return;
            }
        }
    }
    const CCountryDatabase& countries = *GetCountryDatabase();
    // The best score so far; a later candidate must beat it, so equal scores go to the country
    // that comes first in the table.
    int64_t best = -10000;
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry* candidate = countries.GetCountryByIndex(i);
        if (!candidate || candidate->GetNumOfProvinces() == 0 || !empire.CanBeEmperor(candidate->GetTag())) continue;
        const CDiplomacyStatus* status = GetDiplomacyStatus(i);
        // A missing status counts as neutral, and the checks on it below are skipped. For example,
        // a value of 100.000 with the same religion, an alliance and a capital outside the empire
        // makes 100 + 20 + 20 - 25 = 115 before the remaining terms.
        int64_t score = status ? EmpireWhole(status->GetValue()) : 0;
        const CCultureGroup* ours = GetPrimaryCulture() ? GetPrimaryCulture()->GetGroup() : nullptr;
        const CCultureGroup* theirs = candidate->GetPrimaryCulture() ? candidate->GetPrimaryCulture()->GetGroup() : nullptr;
        // The null group is ruled out so that two countries without a real culture group do not
        // count as related.
        if (ours && ours != GetNullCultureGroup() && ours == theirs) score += 5;
        if (m_religion == candidate->GetReligion()) score += 20;
        if (!IsEmpireProvince(candidate->GetCapital())) score -= 25;
        if (status && status->HasAlliance()) score += 20;
        if (status && status->HasRoyalMarriage()) score += 20;
        // More than religion, alliance and marriage together (60), so a subject nearly always
        // follows a fit overlord.
        if (m_overlord == candidate->GetTag()) score += 200;
        if (status && status->HasCasusBelli()) score -= 10;
        score += 2 * EmpireWhole(candidate->GetTotalModifier().GetValue(MODIFIER_DIPLOMATIC_SKILL));
        score += candidate->GetMonarch()->GetDIP();
        // Cut to whole points before and after the division: 50.900 prestige gives 50 / 4 = 12.
        score += EmpireWhole(candidate->GetPrestige()) / 4;
        score += std::max(candidate->GetNumOfProvinces(), 20);
        score -= EmpireWhole(candidate->GetBadboy());
        if (score > best) {
            best = score;
            m_preferredEmperor = candidate->GetTag();
        }
    }
}

// Const for the empire only: electors without a usable choice are made to choose during the count,
// which changes their countries.
CCountryTag CEmpire::ElectEmperor() const {
    const CCountryDatabase& countries = *GetCountryDatabase();
    // One total per country, indexed by the tag's index; this is why indexes are checked against
    // the table's size before each use.
    std::vector<int64_t> totals(static_cast<size_t>(countries.GetCount()), 0);
    const CCountryTag& emperor = GetEmperor();
    if (IsRealEmpireTag(emperor) && CanBeEmperor(emperor) && emperor.GetIndex() < countries.GetCount())
        totals[static_cast<size_t>(emperor.GetIndex())] += kSittingEmperorEdge;
    bool voted = false;
    // Walks a copy, so the loop does not depend on the member list staying unchanged while
    // electors choose.
    for (const CCountryTag& tag : std::vector<CCountryTag>(m_electors)) {
        CCountry* elector = ::GetCountry(tag);
        if (!elector || elector->GetNumOfProvinces() == 0) continue;
        CCountryTag choice = elector->GetPreferredEmperor();
        const CCountry* candidate = IsRealEmpireTag(choice) ? ::GetCountry(choice) : nullptr;
        // A stored choice may have lost its land or its fitness since it was made. Such an elector
        // chooses anew instead of losing the vote.
        if (!candidate || candidate->GetNumOfProvinces() == 0 || !CanBeEmperor(choice)) {
            elector->ChoosePreferredEmperor();
            choice = elector->GetPreferredEmperor();
        }
        // Still no candidate after choosing anew: the elector abstains.
        if (!IsRealEmpireTag(choice) || choice.GetIndex() >= countries.GetCount()) continue;
        totals[static_cast<size_t>(choice.GetIndex())] += kElectorVote;
        voted = true;
    }
    // Without a single vote the sitting emperor's edge alone decides; with
    // neither, nobody wins.
    int64_t best = -1000000000;
    CCountryTag winner;
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        // Strictly greater, so equal totals go to the lowest index unless the sitting emperor's
        // edge separates them.
        if (totals[static_cast<size_t>(i)] > best) {
            best = totals[static_cast<size_t>(i)];
            if (const CCountry* country = countries.GetCountryByIndex(i)) winner = country->GetTag();
        }
    }
    // Without votes or edge the best total is 0, and the first country in the table would
    // otherwise win with it.
    if (!voted && best <= 0) return CCountryTag();
    return winner;
}

void CEmpire::HoldElection() {
    const CCountryTag winner = ElectEmperor();
    CCountry* country = IsRealEmpireTag(winner) ? ::GetCountry(winner) : nullptr;
    if (!country) {
        // Nobody to crown: the throne stays empty and nothing is filed.
        ::SetEmperor(CCountryTag());
        return;
    }
    // Every election that finds a winner adds a record, also when the sitting emperor wins again.
    // The ruler's number is stored with the tag, since the same country may later have another
    // ruler.
    m_pastEmperors.emplace_back(country->GetMonarch()->GetId().GetNumber(), winner, GetCurrentGameDate());
    const bool landed = country->GetNumOfProvinces() > 0;
    SetEmperor(winner, landed);
    if (!landed) return;
    const int32_t player = GetPlayerCountryIndex();
    const CCountry* playerCountry = player >= 0 ? GetCountryDatabase()->GetCountryByIndex(player) : nullptr;
    const CProvince* capital = country->GetCapitalProvince();
    // From here on only the player's message is at stake, as the crowning is done. It is left out
    // while there is no player country or while that country has not discovered the winner's
    // capital.
    if (!playerCountry || !capital || !capital->IsDiscoveredBy(playerCountry->GetTag())) return;
    MessageParameterList parameters;
    parameters.Append({"KING", country->GetMonarch()->GetName()});
    parameters.Append({"COUNTRY", country->GetName()});
    ShowMessage(CMessage(FindMessageType("EMPEROR"), parameters, winner, nullptr, CCountryTag()));
}
