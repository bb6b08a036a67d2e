#pragma once
// The foreign minister: the country's diplomacy, its war target and the
// declaration of war. Every 10 to 24 days it weighs, for every other
// country, each diplomatic action it could send, keeps the single best and
// sends it when it scores above 50. It picks the country a war against is
// worth most, hands it to the king as a war target and, once the garrison
// minister says the borders hold, declares the war (or claims the throne of
// a married house). At war a pass of its own seeks peace instead.
//
// Only the war target lives from one think to the next; nothing is saved.
#include <memory>

#include "ai/AIMinister.h"
#include "rules/CountryTag.h"

class CCountry;
class CProvince;
class CDiplomaticAction;

class CAIForeignMinister : public CAIMinister {
public:
    explicit CAIForeignMinister(CAIAgent& king);
    ~CAIForeignMinister() override;

    // The agent's start; the first think in 1 to 3 days (one draw).
    void Start() override;
    // The war target kept or dropped, the next think in 10 to 24 days (one
    // draw); then, with a whole diplomat and a worked-out strategy, the
    // pass over the other countries (the wartime pass while at war), the
    // king's war target set when it has none, a declaration once the
    // borders hold, else the best action sent when it scores above 50.
    void Think() override;

    // The action becomes the best candidate when the best scores strictly
    // below it; whichever loses is discarded (ties keep the earlier one).
    void Consider(std::unique_ptr<CDiplomaticAction> action, float score);
    // What a proposal to a human-run country loses while he still
    // remembers O's last diplomat: 20 per month left of the 24 after it,
    // never below 0; 0 towards a computer-run country.
    float GetHumanContactPenalty(const CCountryTag& tag) const;
    // How much a war against the country is worth: -1.0 when none is
    // possible or wanted, else a score (tens to hundreds). One draw when
    // the value before its random term is above 0.
    float GetWarValue(const CCountryTag& tag);

    // The war target the minister has chosen ("---" for none) and its value.
    const CCountryTag& GetWarTarget() const { return m_warTarget; }
    float GetWarTargetValue() const { return m_warValue; }
    // The best candidate of the think under way (null outside one).
    const CDiplomaticAction* GetBestCandidate() const { return m_best.get(); }
    float GetBestScore() const { return m_bestScore; }

private:
    // The pass over every other country while the country is at peace.
    void PeacetimePass(const CCountry& own);
    // The war declaration (or throne claim) against the first war target
    // the garrison minister is ready for; true when one was ready.
    bool DeclareWarIfReady(const CCountry& own);
    void ResetWarTarget();

    std::unique_ptr<CDiplomaticAction> m_best;
    float m_bestScore = 0.0f;
    CCountryTag m_warTarget;
    float m_warValue = 0.0f;

public:
    // --- wartime diplomacy and peace terms ---
    // While the country is at war, for every enemy in table order (the
    // countries the peacetime pass would skip are skipped alike): whether to
    // seek peace now and on what terms, a crusade while the country holds
    // the curia, the end of a trade agreement and an embargo. Every proposal
    // goes through Consider.
    void WartimePass();
    // Peace with one enemy: annexation of a beaten one, white peace, the own
    // concessions of a loser or the demands of a winner, each weighed by
    // the war score, the resolve, the occupation, the forces and the
    // conquest goals; at most one draw (mod 100), only on the way to a
    // proposal.
    void EvaluatePeace(const CCountryTag& enemy);
    // A peace on no terms, weighed by the enemy's provinces + 50.
    void ProposeWhitePeace(const CCountryTag& enemy);
    // Terms in which the losing country gives (its cores, then its own
    // provinces, then money, as far as the lost war score asks), weighed by
    // the enemy's provinces + 50.
    void OfferConcessions(const CCountryTag& enemy);
    // Terms in which the winning country takes, within a budget of war
    // score: claims, faith, vassalage, land next to it and behind, cores,
    // releases and money, in that order. Leaders: both countries lead their
    // sides. Weighed by (the terms' price + 50, or 70 when a side is not
    // spoken for by its leader) x 10.
    void DemandPeaceTerms(const CCountryTag& enemy, bool leaders);
    // The percentage (nearest, half to even) of the country's provinces that
    // another country controls; 0 without provinces.
    int32_t GetOccupiedShare(const CCountryTag& country) const;
    // What an enemy province is worth to this country as a prize.
    float GetProvinceDemandValue(const CProvince& province) const;
};
