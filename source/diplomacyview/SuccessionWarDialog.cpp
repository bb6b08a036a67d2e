/*
 * Offers the two sides of a contested succession as two buttons and posts the chosen order of the
 * pair as a command. Both answers run through Post, which drops the choice silently when there is
 * no session.
 */
#include "diplomacyview/SuccessionWarDialog.h"

#include <memory>

#include "commands/StandingCommands.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/ViewText.h"
#include "ingame/KT7Idler.h"
#include "session/Session.h"

CSetupSuccessionWar::CSetupSuccessionWar(CKT7Idler& owner, const CCountryTag& first, const CCountryTag& second)
    : CDiplomacyDialog(owner), m_first(first), m_second(second) {
    ResetButton("AgreeButton");
    ResetButton("DeclineButton");
    SetLeftShield(m_second);
    SetRightShield(m_first);
    SetTitle(ViewText("SUCCWAR_TITLE"));
    SetDescription(ViewText("SUCCWAR_DESC"));
    const auto name = [](const CCountryTag& tag) {
        // The country's current name is preferred; a tag without a country falls back to the tag's
        // own name, so both buttons still get a text.
        const CCountry* country = GetCountry(tag);
        return country ? country->GetName() : tag.GetName();
    };
    SetButtonTexts(name(m_first), name(m_second));
    FitToText(CProposalDialog::kFitThreshold);
}

void CSetupSuccessionWar::Post(const CCountryTag& first, const CCountryTag& second) const {
    if (CSession* session = GetOwner().GetSession())
        session->PostCommand(std::make_unique<CCreateSuccessionWarCommand>(GetOwner().GetPlayerTag(), first, second));
}

void CSetupSuccessionWar::OnAgree() { Post(m_first, m_second); }

void CSetupSuccessionWar::OnDecline() { Post(m_second, m_first); }

bool CSetupSuccessionWar::IsValid() const {
    // Both claimants are looked up again at each call, and the null tests stand before
    // GetProvinces and IsAtWarWith, which need a live country.
    const CCountry* first = GetCountry(m_first);
    const CCountry* second = GetCountry(m_second);
    return GetWindow() && first && second && !first->GetProvinces().empty() && !second->GetProvinces().empty() &&
           !first->IsAtWarWith(m_second);
}
