/*
 * Confirmation dialogs that word a province order, show its price and post one command on
 * agreement. Each constructor formats its cost from the defines or the player's country and passes
 * it to the shared SetTexts. Those figures are display text fixed at opening: the commands carry
 * the player's tag and the province id, never the price. Agreeing posts through PostOrder and then
 * closes. The centre of trade dialogs also ask the country again in IsValid, and the missionary
 * dialog reports back to the overview that opened it.
 */
#include "provinceview/ProvinceDialogs.h"

#include <memory>

#include "commands/EconomyCommands.h"
#include "commands/GovernanceCommands.h"
#include "commands/StandingCommands.h"
#include "core/Conversions.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountryOrders.h"
#include "ingame/InGameIdler.h"
#include "map/Province.h"
#include "map/ProvinceTexts.h"
#include "provinceview/ProvinceOverview.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/ViewHelpers.h"
#include "rules/Defines.h"
#include "session/Session.h"
#include "text/TextFormat.h"

namespace {

// Without defines the value is zero, so a dialog still opens and shows a zero price.
CFixedPoint DialogEconomy(size_t index) {
    const CDefines* defines = GetDefines();
    return defines ? defines->GetEconomyValue(index) : CFixedPoint();
}

// The command is owned here: with no session it is destroyed on return and nothing is sent.
void PostOrder(CKT7Idler& screen, std::unique_ptr<CCommand> command) {
    if (CSession* session = screen.GetSession()) session->PostCommand(std::move(command));
}

// The cost key's text with AMOUNT (and STABILITY where given).
std::string DialogCostLine(const char* key, const std::string& amount, const std::string* stability = nullptr,
                     const std::string* chance = nullptr) {
    // A null pointer leaves its placeholder unfilled, so a caller must pass whichever of STABILITY
    // and CHANCE its key's text uses.
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, key);
    text.AddString("AMOUNT", amount);
    if (stability) text.AddString("STABILITY", *stability);
    if (chance) text.AddString("CHANCE", *chance);
    return RenderProvinceText(text);
}

}  // namespace

// The province is only pointed to, not owned. A null one is accepted: the texts are still built,
// but IsValid is false.
CProvinceConfirmation::CProvinceConfirmation(CKT7Idler& screen, CProvince* province)
    : CKT7Dialog(screen, "DefaultConfirm"), m_targetProvince(province) {}

void CProvinceConfirmation::SetTexts(const char* titleKey, const char* textKey, const std::string& costLine) {
    SetTitle(RenderProvinceText(GetText(KT7_TEXT_LOCATION, titleKey)));
    TextSubstitutionList text = GetText(KT7_TEXT_LOCATION, textKey);
    // A missing province yields an empty name instead of a failed lookup.
    text.AddString("PROV", m_targetProvince ? m_targetProvince->GetName() : std::string());
    std::string description = RenderProvinceText(text);
    // The line break comes with the cost, so an empty cost line adds no blank line below the text.
    if (!costLine.empty()) description += "\n" + costLine;
    SetDescription(description);
    // An offset from the screen's centre: the window's half size off it.
    CentreOnScreen();
}

// ---------------------------------------------------------------------------
// The capital

CConfirmMoveCapital::CConfirmMoveCapital(CProvinceOverview& opener, CProvince* province)
    : CProvinceConfirmation(opener.GetPanel().GetIdler(), province), m_opener(opener) {
    const std::string amount = FixedPointToStringFixed(DialogEconomy(29), 1);
    // The raw value counts thousandths and the integer division drops the fraction: a raw 2500 is
    // shown as 2.
    const std::string stability = IntToString(DialogEconomy(28).GetRaw() / 1000);
    SetTexts("CONFIRMOVECAPITALTITLE", "CONFIRMMOVECAPITALTEXT", DialogCostLine("COST_STABILITY", amount, &stability));
}

// The dialog closes whether or not there was a province to post for.
void CConfirmMoveCapital::OnAgree() {
    if (m_targetProvince)
        PostOrder(GetOwner(), std::make_unique<CMoveCapitalCommand>(GetOwner().GetPlayerTag(), m_targetProvince->GetId()));
    Close();
}

// ---------------------------------------------------------------------------
// Centres of trade

CConfirmCreateCoT::CConfirmCreateCoT(CProvincePanel& opener, CProvince* province)
    : CProvinceConfirmation(opener.GetIdler(), province), m_opener(opener) {
    // This price has one decimal and the money sign; the one for destroying a centre is rounded to
    // no decimals and carries no sign.
    SetTexts("CONFIRMCREATECOT", "CONFIRMCREATECOTTEXT",
             DialogCostLine("CCOT_COST", FixedPointToStringFixed(DialogEconomy(32), 1) + kProvinceTextMoney));
}

void CConfirmCreateCoT::OnAgree() {
    if (m_targetProvince)
        PostOrder(GetOwner(), std::make_unique<CCreateCoTCommand>(GetOwner().GetPlayerTag(), m_targetProvince->GetId()));
    Close();
}

// The base check must come first: it is what guarantees a province for the GetId below. The
// country is asked afresh at each call, and having no player country counts as invalid.
bool CConfirmCreateCoT::IsValid() const {
    if (!CProvinceConfirmation::IsValid()) return false;
    const CCountry* player = ViewPlayer(GetOwner());
    return player && player->CanCreateCoT(m_targetProvince->GetId());
}

CConfirmDestroyCoT::CConfirmDestroyCoT(CProvincePanel& opener, CProvince* province)
    : CProvinceConfirmation(opener.GetIdler(), province), m_opener(opener) {
    SetTexts("CONFIRMDESTROYCOT", "CONFIRMDESTROYCOTTEXT",
             DialogCostLine("DCOT_COST", FixedPointToStringFixed(DialogEconomy(33), 0)));
}

void CConfirmDestroyCoT::OnAgree() {
    if (m_targetProvince)
        PostOrder(GetOwner(), std::make_unique<CDestroyCoTCommand>(GetOwner().GetPlayerTag(), m_targetProvince->GetId()));
    Close();
}

// The same order as for creating: the base check rules out a null province before its id is read.
bool CConfirmDestroyCoT::IsValid() const {
    if (!CProvinceConfirmation::IsValid()) return false;
    const CCountry* player = ViewPlayer(GetOwner());
    return player && player->CanDestroyCoT(m_targetProvince->GetId());
}

// ---------------------------------------------------------------------------
// The missionary

CConfirmMissionary::CConfirmMissionary(CProvinceOverview& opener, CProvince* province)
    : CProvinceConfirmation(opener.GetPanel().GetIdler(), province),
      m_opener(opener),
      m_cancelMode(province && province->HasMissionaryConstruction()) {
    // Recalling has no price, so the cost line is empty and the country is not consulted.
    if (m_cancelMode) {
        SetTexts("CONFIRMCANCELMISSIONTITLE", "CONFIRMCANCELMISSIONTEXT", std::string());
        return;
    }
    const CCountry* player = ViewPlayer(GetOwner());
    // Cost and chance are worked out for this very province; id 0 is passed when there is none.
    const int32_t id = province ? province->GetId() : 0;
    const std::string amount = player ? FixedPointToStringFixed(player->GetMissionaryCost(id), 1) : "0.0";
    // The chance is a fraction shown as a percentage: 0.125 becomes "12.5". Without a player
    // country both figures read "0.0".
    const std::string chance =
        player ? FixedPointToStringFixed(FixedTimesFloat(player->GetMissionaryChance(id), 100.0f), 1) : "0.0";
    SetTexts("CONFIRMMISSIONTITLE", "CONFIRMMISSIONTEXT", DialogCostLine("MIS_CONST_CONFIRM", amount, nullptr, &chance));
}

void CConfirmMissionary::OnAgree() {
    // The missionary may have arrived or been recalled since the dialog
    // opened: the order follows the province as it is now.
    const bool cancel = m_targetProvince && m_targetProvince->HasMissionaryConstruction();
    // The flag is read once, before posting, and serves both the command and the overview, so the
    // two agree even where it differs from m_cancelMode. A dialog opened to send posts a recall if
    // a missionary is under way by now.
    if (m_targetProvince)
        PostOrder(GetOwner(),
             std::make_unique<CSendMissionaryCommand>(GetOwner().GetPlayerTag(), m_targetProvince->GetId(), cancel));
    m_opener.OnMissionaryOrdered(cancel);
    Close();
}

// Declining posts nothing, but the overview is still told, through a separate call from the one
// that reports an order.
void CConfirmMissionary::OnDecline() {
    m_opener.OnMissionaryDialogClosed();
    Close();
}
