/*
 * Counts a run's diplomacy and land war by standing as the countries' day log and being called as
 * things happen. An executed action raises a figure for its kind, and an accepted peace also goes
 * into the war figures, while battles and sieges feed the land-war figures. Write prints the kinds
 * and the wars; the land-war figures are read through GetLandWar.
 */
#include "kt7sim/DiplomacyTally.h"

#include "country/Country.h"
#include "country/DiplomaticAction.h"
#include "data/Keywords.h"
#include "data/Token.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/PeaceOffer.h"
#include "game/GameRunCounts.h"
#include "map/Province.h"

CSimDiplomacyTally::CSimDiplomacyTally() { SetCountryDayLog(this); }

CSimDiplomacyTally::~CSimDiplomacyTally() {
    if (&GetCountryDayLog() == this) SetCountryDayLog(nullptr);
}

void CSimDiplomacyTally::DiplomaticActionExecuted(const CDiplomaticAction& action) {
    const int32_t kind = action.GetActionType();
    // The lookup adds a zeroed entry on a kind's first action, so a kind that never ran gets no
    // line in Write.
    SKindCount& count = m_kinds[GetTokenText(kind)];
    // 0 a proposal or an action that asks nothing, 1 declined, 2 accepted.
    switch (action.GetType()) {
        case 1: ++count.declined; break;
        case 2: ++count.accepted; break;
        default: ++count.sent; break;
    }
    if (kind == KW_DECLAREWAR) ++m_wars.declared;
    if (kind != KW_REQUESTPEACE || action.GetType() != 2) return;
    const auto* peace = dynamic_cast<const CRequestPeaceAction*>(&action);
    if (!peace) return;
    // One of the three endings below goes up with it, so ended stays the sum of white peace, terms
    // and annexation.
    ++m_wars.ended;
    const CPeaceOffer& terms = peace->GetTerms();
    // An annexation's land was counted whole as it was taken.
    if (!terms.IsAnnex()) m_landWar.ceded += static_cast<int64_t>(terms.GetProvinces().size());
    // The game's own count of the run tells the same kinds apart; the
    // tally folds every other term into one.
    switch (ClassifyPeaceEnd(terms)) {
        case EPeaceEnd::Annexation: ++m_wars.annexation; break;
        case EPeaceEnd::WhitePeace: ++m_wars.whitePeace; break;
        default: ++m_wars.terms; break;
    }
}

void CSimDiplomacyTally::AnnexedByPeace(const CCountry&, const CCountry& loser) {
    m_landWar.ceded += static_cast<int64_t>(loser.GetProvinces().size());
}

void CSimDiplomacyTally::BattleEnded(const CCombat&, bool) { ++m_landWar.battles; }

void CSimDiplomacyTally::SiegeWon(const CProvince& province, const CCountryTag&, bool byAssault) {
    ++m_landWar.siegesWon;
    if (byAssault) ++m_landWar.stormed;
    // A siege that returns a province to its owner raises siegesWon but not occupied; the
    // controller is read here, so it must already be the new one.
    if (!(province.GetControllerTag() == province.GetOwnerTag())) ++m_landWar.occupied;
}

void CSimDiplomacyTally::Write(std::ostream& out) const {
    for (const auto& [name, count] : m_kinds)
        out << "  diplomacy " << name << " sent " << count.sent << " declined " << count.declined << " accepted "
            << count.accepted << "\n";
    out << "  wars declared " << m_wars.declared << " ended " << m_wars.ended << " white peace " << m_wars.whitePeace
        << " terms " << m_wars.terms << " annexation " << m_wars.annexation << "\n";
}
