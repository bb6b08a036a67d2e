/*
 * Runs one think of a country's diplomacy as a contest: every possible order gets a score,
 * Consider keeps the highest, and Think posts at most one. Think first settles the stored war
 * target and the date of the next think, then runs the peacetime or wartime pass. The peacetime
 * pass also moves the war target, which outlives the think, while the best action and its score
 * start afresh each time. The king's target list is filled before DeclareWarIfReady reads it, and
 * a target that is ready for war takes the place of the best action.
 */
#include "ai/AIForeignMinister.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ai/AIFinancialMinister.h"
#include "ai/AIFloat.h"
#include "ai/AIGarrisonMinister.h"
#include "ai/AIKing.h"
#include "ai/AIStrategy.h"
#include "session/Command.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "country/Empire.h"
#include "country/EnvoyPool.h"
#include "country/Papacy.h"
#include "country/Relation.h"
#include "diplomacy/ActionTerms.h"
#include "diplomacy/DiplomaticActions.h"
#include "game/GameState.h"
#include "map/CenterOfTrade.h"
#include "map/Province.h"
#include "map/TradeManagement.h"
#include "rules/GameView.h"
#include "rules/Government.h"
#include "rules/Religion.h"

namespace {

// The month count of a date: year x 12 + its month.
int32_t ForeignMonths(const CKT7Date& date) { return date.GetYear() * 12 + date.GetMonth(); }

const CKT7Date& ForeignToday() { return GetCurrentGameDate(); }

// A country without a government counts as no republic, so the military access rule treats it like
// a crown.
bool ForeignIsRepublic(const CCountry& country) {
    const CGovernment* government = country.GetGovernment();
    return government && government->IsRepublic();
}

// The gift rule compares the groups by address, so two faiths of one group count as the same.
const CReligionGroup* ForeignReligionGroup(const CCountry& country) {
    const CReligion* religion = country.GetReligion();
    return religion ? religion->GetGroup() : nullptr;
}

// The whole-unit relation of the first country towards the second (0
// without a record).
float ForeignRelation(const CDiplomacyStatus* status) { return status ? AIFloat(status->GetValue()) : 0.0f; }

// Without a game state this is the default tag, which the caller must test with IsValid before
// comparing.
CCountryTag ForeignRevolutionTarget() {
    const CGameState* game = GetGameState();
    return game ? game->GetRevolutionTarget() : CCountryTag();
}

}  // namespace

CAIForeignMinister::CAIForeignMinister(CAIAgent& king) : CAIMinister(king) {}

// Defined here and not in the header, because the header only forward-declares CDiplomaticAction
// and the unique_ptr needs the complete type to delete it.
CAIForeignMinister::~CAIForeignMinister() = default;

void CAIForeignMinister::Start() {
    CAIMinister::Start();
    SetThinkCountdown(AIRandom() % 3 + 1);
}

// Tag and value are cleared together: the peacetime pass measures a new target against the stored
// value, so a leftover one would keep later targets out.
void CAIForeignMinister::ResetWarTarget() {
    m_warTarget = CCountryTag();
    m_warValue = 0.0f;
}

// The action is owned by the parameter, so one that loses is destroyed on return. As each think
// starts the best score at 0, an action scored 0 or less can never win.
void CAIForeignMinister::Consider(std::unique_ptr<CDiplomaticAction> action, float score) {
    if (!action || !(m_bestScore < score)) return;
    m_best = std::move(action);
    m_bestScore = score;
}

float CAIForeignMinister::GetHumanContactPenalty(const CCountryTag& tag) const {
    if (IsComputerControlled(tag.GetIndex())) return 0.0f;
    const CCountry* own = GetCountry(GetTag());
    if (!own) return 0.0f;
    const CDiplomacyStatus* status = own->GetDiplomacyStatus(tag.GetIndex());
    if (!status) return 0.0f;
    // Only whole calendar months count, not days. A diplomat sent 5 months ago leaves 24 - 5 = 19
    // months, a penalty of 380; from the 24th month on the max holds it at 0.
    const int32_t left = ForeignMonths(status->GetLastSendDiplomat()) + 24 - ForeignMonths(ForeignToday());
    return 20.0f * static_cast<float>(std::max(left, 0));
}

// The order matters: the war target is tidied and the countdown set even when the country can't
// act, then the pass fills the best action, the king gets his target, and only then is a war or
// the best action sent.
void CAIForeignMinister::Think() {
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    const CCountry* own = GetCountry(GetTag());
    // A target that lost its last province, or that the country already
    // fights, is a target no more.
    if (m_warTarget.IsValid()) {
        const CCountry* target = GetCountry(m_warTarget);
        const CDiplomacyStatus* status = own ? own->GetDiplomacyStatus(m_warTarget.GetIndex()) : nullptr;
        if (!target || target->GetProvinces().empty() || (status && status->HasWar())) ResetWarTarget();
    } else {
        ResetWarTarget();
    }
    // Set before the early returns below, so a think cut short for want of a diplomat or a
    // strategy still has its next date.
    SetThinkCountdown(AIRandom() % 15 + 10);
    m_best.reset();
    m_bestScore = 0.0f;
    if (!king || !own) return;
    // Envoys are counted in thousandths: 1000 is one whole diplomat, and 999 ends the think here.
    if (own->GetEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(1000)) return;
    const CAIStrategy& strategy = own->GetAIStrategy();
    if (!strategy.IsInitialized() && !strategy.IsStatic()) return;

    if (own->IsAtWar())
        WartimePass();
    else
        PeacetimePass(*own);

    // A target the king already holds is not replaced. This stands after the pass, which may just
    // have removed the king's last target, and before the declaration, which reads his list.
    if (!king->HasWarTargets() && m_warTarget.IsValid()) king->SetWarTarget(m_warTarget, m_warValue);

    // A ready war target ends the think, and the best action is dropped however high its score.
    if (!own->IsAtWar() && DeclareWarIfReady(*own)) {
        m_best.reset();
        return;
    }
    if (m_best && m_bestScore > 50.0f) {
        // Only a gift takes money from the king's spendable sum, and only now that it has won; the
        // pass merely checked that he could afford it.
        if (const auto* gift = dynamic_cast<const CSendGiftAction*>(m_best.get()))
            king->UseSpendable(AIFloat(gift->GetGiftAmount()));
        PostCommand(m_best->CreateCommand());
    }
    m_best.reset();
}

// Goes through the king's targets in his order and acts on the first one the garrison minister is
// ready for; later ones wait for another think. Without a king or a garrison minister there is no
// declaration.
bool CAIForeignMinister::DeclareWarIfReady(const CCountry& own) {
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    auto* garrison = king ? dynamic_cast<CAIGarrisonMinister*>(king->GetMinister(AI_MINISTER_GARRISON)) : nullptr;
    if (!garrison) return false;
    // A copy of the list, so the loop does not depend on the king's own list staying unchanged
    // while orders are posted.
    const std::vector<SAICountryValue> targets = king->GetWarTargets();
    for (const SAICountryValue& target : targets) {
        if (!garrison->IsReadyForWarWith(target.tag.GetIndex())) continue;
        const CDiplomacyStatus* status = own.GetDiplomacyStatus(target.tag.GetIndex());
        const bool married = status && status->HasRoyalMarriage();
        const bool casusBelli = status && status->HasCasusBelli();
        // The throne is claimed only from a married house against which there is no casus belli,
        // and only with more than two diplomats; exactly 2000 thousandths is not enough and leads
        // to a plain declaration.
        if (married && !casusBelli && own.GetEnvoys(ENVOY_DIPLOMATS) > CFixedPoint(2000)) {
            // The claim goes out as it is: the order's own check refuses one
            // that no longer fits.
            CClaimThroneAction claim(GetTag(), target.tag, ForeignToday());
            PostCommand(claim.CreateCommand());
        } else {
            CDeclareWarAction declaration(GetTag(), target.tag, false, ForeignToday());
            if (declaration.CanBeSent()) PostCommand(declaration.CreateCommand());
        }
        // True says a target was ready, not that an order went out: CanBeSent may have refused the
        // declaration.
        return true;
    }
    return false;
}

// Weighs all actions towards all other countries on one scale, so a gift to one competes with an
// insult to another. On equal scores the country earlier in the table, and within a country the
// earlier block, wins. Most blocks build the action first because CanBeSent and the acceptance are
// asked of the action itself.
void CAIForeignMinister::PeacetimePass(const CCountry& own) {
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    const CCountryDatabase* countries = GetCountryDatabase();
    if (!king || !countries) return;
    const CCountryTag& ownTag = GetTag();
    const CKT7Date& today = ForeignToday();
    const CAIStrategy& strategy = own.GetAIStrategy();
    const int32_t personality = strategy.GetPersonality();
    const bool diplomacy = personality == CAIStrategy::kPersonalityDiplomacy;
    const bool capitalMinded = personality == CAIStrategy::kPersonalityCapital;
    const bool consolidate = strategy.IsConsolidating();
    const CCountryTag revolutionTarget = ForeignRevolutionTarget();
    const bool curia = GetPapacy().GetController() == ownTag;
    const int32_t ownProvinces = own.GetNumOfProvinces();
    // The own country's figures stay as they are through the pass: worked
    // out at their first use.
    std::optional<int32_t> ownStrength;
    std::optional<int32_t> ownMarriages;
    const auto ownMarriageCount = [&own, &ownMarriages] {
        if (!ownMarriages) ownMarriages = own.GetNumOfRoyalMarriages();
        return *ownMarriages;
    };

    for (int32_t index = 0; index < countries->GetCount(); ++index) {
        const CCountry* other = countries->GetCountryByIndex(index);
        if (!other || index == ownTag.GetIndex()) continue;
        const CCountryTag& tag = other->GetTag();
        const CProvince* capital = other->GetCapitalProvince();
        // With discovery on, a country whose capital is missing or unknown to this one is left out
        // altogether, also as a war target.
        if (IsDiscoveryOn() && (!capital || !capital->IsDiscoveredBy(ownTag))) continue;
        // A country with a diplomat already on the way to it is passed over, so no second order is
        // weighed while the first is travelling.
        if (other->GetProvinces().empty() || tag.IsSpecial() || own.IsDiplomatEnRoute(index)) continue;
        const CDiplomacyStatus* status = own.GetDiplomacyStatus(index);
        const CDiplomacyStatus* theirs = other->GetDiplomacyStatus(ownTag.GetIndex());
        // From here on the own record is known to exist; the other side's record may still be null
        // and is tested where it is used.
        if (!status) continue;

        // Asked once per country and reused by every block below: the value can contain a random
        // draw, so a second call could give a different answer within the same pass.
        const float w = GetWarValue(tag);
        const int32_t threat = strategy.GetThreat(tag);
        const int32_t antagonize = strategy.GetAntagonize(tag);
        const int32_t befriend = strategy.GetBefriend(tag);
        const int32_t protect = strategy.GetProtect(tag);
        const int32_t vassal = strategy.GetVassal(tag);
        const int32_t access = strategy.GetMilitaryAccess(tag);
        const int32_t rival = strategy.GetRival(tag);
        const float hp = GetHumanContactPenalty(tag);
        const bool computer = IsComputerControlled(index);
        const bool allied = status->HasAlliance();
        const bool married = status->HasRoyalMarriage();
        const bool neighbour = own.IsNeighbour(index);
        const bool overlord = other->GetOverlord() == ownTag;
        const bool warTarget = king->IsWarTarget(index);
        const float relation = ForeignRelation(status);
        // An elector worth courting: this country has an interest in the empire, the elector has
        // none of its own, and it does not yet prefer this country as emperor.
        const bool elector = GetEmpire().IsElector(tag) && strategy.HasHREInterest() &&
                             !other->GetAIStrategy().HasHREInterest() && !(other->GetPreferredEmperor() == ownTag);

        // Royal marriage; a house already married to C is not asked again
        // (the proposal's own test lets it through, the order would be
        // refused every time).
        if (!married) {
            auto action = std::make_unique<CRoyalMarriageAction>(ownTag, tag, today);
            if (action->CanBeSent()) {
                float s = static_cast<float>(befriend - antagonize);
                // An elector gains 400 and is spared the charge of 25 for each marriage the
                // country already has. For others, befriend 100, antagonize 20, two marriages and
                // a draw of 30 give 80 - 50 + 30 = 60, just enough to go on to the acceptance
                // test.
                if (elector && computer && !other->IsSubject())
                    s += 400.0f;
                else
                    s -= 25.0f * static_cast<float>(ownMarriageCount());
                s += static_cast<float>(AIRandom() % 50);
                if (diplomacy) s += static_cast<float>(vassal);
                s -= hp;
                if (diplomacy) s *= 1.5f;
                // Across culture groups a marriage needs a wish to befriend or to vassalise;
                // without either the score is wiped out, whatever was added above.
                if (befriend < 1 && vassal < 1 && own.GetPrimaryCultureGroup() != other->GetPrimaryCultureGroup())
                    s = 0.0f;
                if (s > 50.0f && action->GetAIAcceptance() > 35) Consider(std::move(action), s);
            }
        }

        // The curia's weapons.
        if (curia) {
            // Shared by both papal actions. Antagonize 40, a war value of 30 and befriend 10 give
            // 40 + 50 + 90 - 10 = 170.
            const float base = static_cast<float>(antagonize) + 50.0f + 3.0f * w - static_cast<float>(befriend);
            auto excommunication = std::make_unique<CExcommunicateAction>(ownTag, tag, today);
            // The first test keeps two countries that both lack a monarch from passing as ruled by
            // the same one.
            const bool sameRuler = own.GetMonarch() && own.GetMonarch() == other->GetMonarch();
            if (excommunication->CanBeSent() && !allied && !overlord && !status->LeadsUnionWith() && !sameRuler &&
                !other->IsExcommunicated()) {
                float s = base;
                if (warTarget) s += 1000.0f;
                if (neighbour) s += 50.0f;
                Consider(std::move(excommunication), s);
            }
            // Unlike an excommunication, a crusade is weighed only against a neighbour or one of
            // the king's war targets.
            if (neighbour || warTarget) {
                auto crusade = std::make_unique<CCallCrusadeAction>(ownTag, tag, today);
                if (crusade->CanBeSent() && !allied && !overlord) {
                    float s = base;
                    if (warTarget) s += 1000.0f;
                    if (neighbour) s += 150.0f;
                    Consider(std::move(crusade), s);
                }
            }
        }

        // Warning.
        if (!own.IsSubject() && !status->IsWarning() && w > 50.0f && !consolidate) {
            auto action = std::make_unique<CSendWarningAction>(ownTag, tag, today);
            // A war value of 60 scores 160 without an implicit casus belli and 60 with one.
            if (action->CanBeSent()) Consider(std::move(action), w + (status->HasImplicitCasusBelli() ? 0.0f : 100.0f));
        }

        // Insult, sent as it is.
        {
            int32_t m = 0;
            // Integer halves: a TermRelation of 80, antagonize 100 and befriend 0 give (80 + 50) /
            // 2 = 65, above the 51 an insult needs. Outside such a union, or with a relation of
            // -50 or lower, the wish stays 0.
            if (status->IsInUnionUnder() && status->GetValue() > CFixedPoint(-50000))
                m = (TermRelation(status) + antagonize / 2) / 2 - befriend;
            // The strengths only matter to a wish to insult: summing them
            // over every province of both for every country costs more than
            // the rest of the pass.
            if (m != 0) {
                if (!ownStrength) ownStrength = own.GetMilitaryStrength();
                // The 1 added on both sides prevents a division by zero and makes two countries
                // without forces equal, at a ratio of 1.
                const float strengthRatio = (static_cast<float>(other->GetMilitaryStrength()) + 1.0f) /
                                            (static_cast<float>(*ownStrength) + 1.0f);
                if (strengthRatio > 1.0f || other->GetNumOfProvinces() > ownProvinces) m = 0;
            }
            if (w > 50.0f && status->GetValue() > CFixedPoint(90000) && !allied && !own.IsSubject() &&
                !other->IsSubject())
                Consider(std::make_unique<CInsultAction>(ownTag, tag, today), 8000.0f);
            else if (m >= 51)
                Consider(std::make_unique<CInsultAction>(ownTag, tag, today), static_cast<float>(m));
        }

        // Alliance.
        if (!warTarget && !allied && status->GetValue() >= CFixedPoint(0) && !own.IsSubject() &&
            !(other->IsSubject() && !overlord)) {
            // Only the threat beyond the rivalry speaks for an alliance: threat 120 and rival 40
            // leave 80, of which half is added to befriend. A country's own vassal skips this sum
            // and takes 400.
            const int32_t y = std::max(threat - rival, 0);
            int32_t z = y / 2 + befriend;
            if (overlord) z = 400;
            if (z >= 1) {
                auto action = std::make_unique<CAllianceAction>(ownTag, tag, today);
                if (action->CanBeSent()) {
                    float s = static_cast<float>(std::max(z, 400)) + static_cast<float>(AIRandom() % 30) + 50.0f;
                    // Each existing ally costs 100, so alliances grow harder to win as they pile
                    // up; the own vassals are exempt.
                    if (!overlord) s -= 100.0f * static_cast<float>(own.GetAllies().size());
                    s -= hp;
                    s -= 2.0f * static_cast<float>(antagonize);
                    s -= 10.0f * static_cast<float>(status->GetDistrust());
                    s += 5.0f * static_cast<float>(status->GetTrust());
                    if (action->GetAIAcceptance() >= 21 && s > 50.0f) Consider(std::move(action), s);
                }
            }
        }

        // Vassalisation.
        if (married && !own.IsSubject() && !other->IsSubject()) {
            auto action = std::make_unique<CVassalAction>(ownTag, tag, today);
            if (action->CanBeSent()) {
                // The acceptance must beat the contact penalty by more than 10. An acceptance of
                // 25, no penalty and a vassal wish of 40 score (25 + 40 + 10) x 10 = 750.
                const float s = static_cast<float>(action->GetAIAcceptance()) - hp;
                if (s > 10.0f) Consider(std::move(action), (s + static_cast<float>(vassal) + 10.0f) * 10.0f);
            }
        }

        // Annexation of a vassal.
        if (overlord) {
            auto action = std::make_unique<CDemandAnnexationAction>(ownTag, tag, today);
            if (action->CanBeSent()) {
                // The 10 added and the test against 10 together ask for an acceptance above 0; an
                // acceptance of 15 scores 25 x 10 + 100 = 350.
                const float s = static_cast<float>(action->GetAIAcceptance()) + 10.0f;
                if (s > 10.0f) Consider(std::move(action), s * 10.0f + 100.0f);
            }
        }

        // Gift.
        if (!strategy.ShouldMerchantsWait() && computer) {
            const bool giftElector = elector && !(other->IsSubject() && !overlord);
            // The lesser partner of a union led by this country, while its relation is below 40;
            // one that is not smaller qualifies only as a historical friend.
            const bool junior = status->LeadsUnionWith() && relation < 40.0f &&
                                (other->GetNumOfProvinces() < ownProvinces || other->IsHistoricalFriend(ownTag));
            const bool sameFaithMinor =
                ForeignReligionGroup(own) == ForeignReligionGroup(*other) && other->GetNumOfProvinces() < ownProvinces;
            const bool wanted = giftElector || junior || (diplomacy && vassal >= 1) || (overlord && sameFaithMinor);
            if (wanted && relation < 190.0f) {
                auto action = std::make_unique<CSendGiftAction>(ownTag, tag, today);
                // At least 2 must be left after the gift: one of 50 needs 52 spendable.
                if (action->CanBeSent() && king->GetSpendable() >= AIFloat(action->GetGiftAmount()) + 2.0f) {
                    float s = static_cast<float>(vassal);
                    if (giftElector) s = static_cast<float>(vassal) + relation + 200.0f;
                    if (junior) s += 500.0f;
                    // This score is assigned, not added, so it replaces the sums above. With 12
                    // provinces against the vassal's 3 it is 480 - 120 + 200 = 560.
                    if (overlord && sameFaithMinor)
                        s = 40.0f * static_cast<float>(ownProvinces) -
                            40.0f * static_cast<float>(other->GetNumOfProvinces()) + 200.0f;
                    Consider(std::move(action), s);
                }
            }
        }

        // Open market.
        if (!status->HasOpenMarket() && other->GetNumOfCentersOfTrade() >= 1) {
            auto action = std::make_unique<CMarkedOpenedAction>(ownTag, tag, today);
            if (action->CanBeSent()) {
                // The acceptance has to exceed 40 plus the contact penalty. An acceptance of 50
                // gives 60, doubled to 120, or 320 for the capital personality, whose 100 is added
                // before the doubling.
                float s = static_cast<float>(action->GetAIAcceptance()) + 10.0f - hp;
                if (s > 50.0f) {
                    if (capitalMinded) s += 100.0f;
                    Consider(std::move(action), s * 2.0f);
                }
            }
        }

        // Military access; never asked of the revolution's target by a
        // crown.
        if (access >= 1 && w < 20.0f && !status->GetMilitaryAccess()) {
            auto action = std::make_unique<CMilitaryAccessAction>(ownTag, tag, today);
            if (action->CanBeSent()) {
                const float s = static_cast<float>(access - 2 * antagonize) - hp;
                const bool barred = !ForeignIsRepublic(own) && revolutionTarget.IsValid() && revolutionTarget == tag;
                if (!barred && s > 0.0f && action->GetAIAcceptance() >= 30) Consider(std::move(action), s + 500.0f);
            }
        }

        // Trade agreement.
        if (own.GetNumOfCentersOfTrade() == 0 && own.GetNumOfTradeAgreements() < (capitalMinded ? 6 : 3) &&
            antagonize < 50 && !status->HasTradeAgreement()) {
            auto action = std::make_unique<CTradeAgreementAction>(ownTag, tag, today);
            if (action->CanBeSent()) {
                // The centre that matters is the one the financial minister has sent the fewest
                // merchants to, at least one; 0 means none was sent, and the agreement is then not
                // weighed.
                const auto* financial = dynamic_cast<const CAIFinancialMinister*>(king->GetMinister(AI_MINISTER_FINANCIAL));
                const int32_t least = financial ? financial->GetLeastSentProvince() : 0;
                int32_t merchants = 0;
                if (least > 0)
                    if (const CTradeManagement* trade = GetTradeManagement())
                        for (const auto& centre : trade->GetCentersOfTrade()) {
                            const CProvince* location = centre ? centre->GetLocation() : nullptr;
                            // A centre owned by the other country itself does not count, which
                            // leaves its merchants at 0 and rules the agreement out.
                            if (!location || location->GetId() != least || location->GetOwnerTag() == tag) continue;
                            if (const CCoTMerchant* record = centre->GetMerchantRecord(index))
                                merchants = record->GetMerchantCount();
                            break;
                        }
                if (merchants >= 1) {
                    float s = static_cast<float>(action->GetAIAcceptance()) - hp;
                    if (s > 40.0f) {
                        // Each merchant the other country has in that centre adds 50. Acceptance
                        // 45, antagonize 20, two merchants, befriend 30 and threat 40 give 45 - 20
                        // + 100 + 15 + 10 = 150, or 300 for the capital personality.
                        s = s - static_cast<float>(antagonize) + 50.0f * static_cast<float>(merchants) +
                            static_cast<float>(befriend) / 2.0f + static_cast<float>(threat) / 4.0f;
                        if (s > 0.0f && capitalMinded) s *= 2.0f;
                        Consider(std::move(action), s);
                    }
                }
            }
        }

        // Embargo, or its end.
        {
            int32_t e = 0;
            // Rival 50, an embargo by the other side, antagonize 20, befriend 10 and threat 30
            // give 50 + 50 + 10 - 5 - 30 = 75. When the conditions fail the sum stays 0, so an
            // embargo already in place is put up for lifting.
            if (own.GetNumOfTradeRefusals() < 5 && own.GetNumOfCentersOfTrade() >= 1 && rival >= 1)
                e = (theirs && theirs->GetTradeRefusal() ? 50 : 0) + rival + antagonize / 2 - befriend / 2 - threat;
            // An embargo starts at 61 but ends only below 40. A sum between the two changes
            // nothing, which keeps small shifts from switching it on and off.
            if (!status->GetTradeRefusal()) {
                if (e >= 61 && !allied) {
                    auto action = std::make_unique<CEmbargoAction>(ownTag, tag, today);
                    // A trade efficiency of 0.4 in the other country scores 40 + 100 = 140.
                    if (action->CanBeSent())
                        Consider(std::move(action), AIFloat(other->GetTradeEfficiency()) * 100.0f + 100.0f);
                }
            } else if (e < 40) {
                auto action = std::make_unique<CEmbargoAction>(ownTag, tag, today, false);
                if (action->CanBeSent()) Consider(std::move(action), 100.0f);
            }
        }

        // Guarantee, sent as it is.
        if (!own.IsSubject() && !other->IsSubject() && !allied && !status->IsGuaranteeing() && protect >= 1)
            Consider(std::make_unique<CGuaranteeAction>(ownTag, tag, today), 2.0f * static_cast<float>(protect) + 30.0f);

        // Ending an alliance.
        if (allied && !overlord) {
            // A poor relation counts for the break: antagonize 150, threat 40, befriend 0 and a
            // relation of -20 give 150 - 20 + 10 = 140, above the 100 needed.
            const float s = static_cast<float>(antagonize) - static_cast<float>(threat) * 0.5f -
                            static_cast<float>(befriend) - relation * 0.5f;
            if (s >= 100.0f) {
                auto action = std::make_unique<CAllianceAction>(ownTag, tag, today, false);
                if (action->CanBeSent()) Consider(std::move(action), s);
            }
        }

        // Ending the access through a land to be attacked.
        if ((warTarget || w >= 50.0f) && status->GetMilitaryAccess()) {
            auto action = std::make_unique<CMilitaryAccessAction>(ownTag, tag, today, false);
            // The 90000 lifts this far above even the fixed 8000 of an insult.
            if (action->CanBeSent()) Consider(std::move(action), 90000.0f);
        }

        // The war target: the first country to antagonize wins unless a
        // truce binds the country to it.
        if (!consolidate) {
            if (w > 20.0f) {
                const CCountryTag* first = nullptr;
                // Looks for the first country on the list that still has provinces and is not
                // bound to this one by alliance, vassalage or union; first stays null when there
                // is none.
                for (const CCountryValue& entry : strategy.GetAntagonizeList()) {
                    const CCountry* candidate = GetCountry(entry.GetId());
                    if (!candidate || candidate->GetProvinces().empty()) continue;
                    const CDiplomacyStatus* link = own.GetDiplomacyStatus(entry.GetId().GetIndex());
                    if (link && (link->HasAlliance() || link->IsOverlordOf() || link->HasUnion())) continue;
                    first = &candidate->GetTag();
                    break;
                }
                const CDiplomacyStatus* firstStatus = first ? own.GetDiplomacyStatus(first->GetIndex()) : nullptr;
                if (!first || *first == tag || !(firstStatus && firstStatus->HasTruce())) {
                    // A newcomer must beat the stored value by more than 40, so the target does
                    // not change on small or random differences: against 60 it needs more than
                    // 100, and without a target more than 40.
                    if (w > m_warValue + 40.0f) {
                        m_warTarget = tag;
                        m_warValue = w;
                    }
                } else {
                    // Another country heads the list and a truce binds this one to it: the present
                    // target stays, whatever this country's war value.
                    continue;
                }
            }
            // Only a negative value, meaning no war is possible or wanted, goes on to the removal
            // below. While consolidating the whole block is skipped, so every country reaches it.
            if (w >= 0.0f) continue;
        }
        if (king->IsWarTarget(index)) {
            // The king's entry and the minister's own target go together; otherwise Think would
            // hand the same country back to the king right after the pass.
            king->RemoveWarTarget(index);
            if (m_warTarget == tag) ResetWarTarget();
        }
    }
}
