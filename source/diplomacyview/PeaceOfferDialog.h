#pragma once
// The answer to a peace request from a country at war with the player's:
// who leads the two sides, and the terms (a demand's taken from the player,
// an offer's given to him). Open until answered, two months, or the war's
// end.
#include <string>

#include "diplomacyview/ProposalDialog.h"

class CAskPeaceOffer : public CProposalDialog {
public:
    static constexpr int32_t kPeaceFitThreshold = 200;

    CAskPeaceOffer(CKT7Idler& owner, const CDiplomaticAction& action);

    // The description of the request; empty when it is no proposal (an
    // answer, no shared war, a side without members).
    static std::string Describe(const CDiplomaticAction& action);

protected:
    // The sender still at war with the recipient.
    bool IsStillPossible() const override;
};
