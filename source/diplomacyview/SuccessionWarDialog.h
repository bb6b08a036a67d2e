#pragma once
// The player's choice in a contested succession: each button carries one
// claimant's name and makes that claimant the one attacked (the other
// declares the succession war on it). Open until the war exists or a
// claimant is gone; a choice alone does not close it.
#include "diplomacyview/ProposalDialog.h"
#include "rules/CountryTag.h"

class CSetupSuccessionWar : public CDiplomacyDialog {
public:
    CSetupSuccessionWar(CKT7Idler& owner, const CCountryTag& first, const CCountryTag& second);

    // create_succession_war for the player's country: (first, second) by
    // agree, (second, first) by decline.
    void OnAgree() override;
    void OnDecline() override;
    // Both claimants hold land and are not at war with each other.
    bool IsValid() const override;

    const CCountryTag& GetFirst() const { return m_first; }
    const CCountryTag& GetSecond() const { return m_second; }

private:
    void Post(const CCountryTag& first, const CCountryTag& second) const;

    CCountryTag m_first;
    CCountryTag m_second;
};
