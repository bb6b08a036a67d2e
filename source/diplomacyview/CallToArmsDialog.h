#pragma once
// The answer to a call to arms: the caller asks the player's country to
// join its war against the enemy. The description says which side calls,
// why the player is asked, and warns of whom the enemy may bring along.
#include <string>

#include "diplomacyview/ProposalDialog.h"

class CAskJoinWar : public CProposalDialog {
public:
    static constexpr const char* kCallSound = "call_to_arms";

    CAskJoinWar(CKT7Idler& owner, const CDiplomaticAction& action);
    void PlayOfferSound() override;

    // The description for a call from the caller to the recipient against
    // the enemy, today.
    static std::string Describe(const CCountryTag& caller, const CCountryTag& recipient, const CCountryTag& enemy);
};
