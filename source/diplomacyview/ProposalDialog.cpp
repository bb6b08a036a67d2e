/*
 * Builds the dialogs that put another country's proposal to the player, and sends the answer back.
 * AskRecipient hands an unanswered action to MakeProposalDialog, which picks a dialog by offer
 * kind; the dialog then waits on the screen as a pending offer. The constructor of a plain kind
 * clones the action into the base and calls Build, which fills the window and settles whether it
 * can take an answer at all. Later the buttons, or IsValid when the time is up, lead to Answer,
 * which marks the clone, closes the dialog and posts the clone's command to the session.
 */
#include "diplomacyview/ProposalDialog.h"

#include <utility>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/DiplomaticAction.h"
#include "country/GameRelations.h"
#include "country/Loan.h"
#include "country/Relation.h"
#include "countryview/ViewText.h"
#include "data/ObjectId.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacy/OpenProposals.h"
#include "diplomacyview/CallToArmsDialog.h"
#include "diplomacyview/LoanAnswerDialogs.h"
#include "diplomacyview/PeaceOfferDialog.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/TextLabel.h"
#include "ingame/KT7DialogGui.h"
#include "ingame/KT7Idler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/GameView.h"
#include "session/Command.h"
#include "session/Session.h"
#include "system/Log.h"
#include "system/Sound.h"

// --- the base ---------------------------------------------------------------------------------------------

CDiplomacyDialog::CDiplomacyDialog(CKT7Idler& owner, const std::string& windowType) : CKT7Dialog(owner, windowType) {}

void CDiplomacyDialog::PlayOfferSound() { PlaySoundOnce(kOfferSound); }

void CDiplomacyDialog::PlaySoundOnce(const std::string& name) {
    const int32_t id = FindSound(name, true);
    // A name that FindSound can't resolve gives a negative id, and then nothing plays.
    if (id < 0) return;
    CSound* sound = GetSound();
    // A sound still playing is not started again (two offers in one frame
    // play it once); one that fades out may start anew.
    if (sound->IsPlaying(id) && !sound->IsFading(id)) return;
    sound->PlaySound(id);
}

void CDiplomacyDialog::Press(const char* name) {
    CButton* button = GetWindow() ? GetWindow()->GetButton(name) : nullptr;
    // A missing or disabled button leaves m_pressed false, so IsPressed reports only presses that
    // went on to a click, and a headless player can try again.
    if (!button || !button->IsEnabled()) return;
    m_pressed = true;
    button->Click();
}

void CDiplomacyDialog::PressAgree() { Press("AgreeButton"); }

void CDiplomacyDialog::PressDecline() { Press("DeclineButton"); }

void CDiplomacyDialog::SetButtonTexts(const std::string& agree, const std::string& decline) {
    if (!GetWindow()) return;
    // Handing the button its own caption font back changes the words and leaves the font as it
    // was.
    if (CButton* button = GetWindow()->GetButton("AgreeButton")) button->SetCaption(agree, button->GetCaptionFont());
    if (CButton* button = GetWindow()->GetButton("DeclineButton"))
        button->SetCaption(decline, button->GetCaptionFont());
}

// Build uses this on the agree button alone. A disabled button is left as it is, since the normal
// state would make it clickable again.
void CDiplomacyDialog::ResetButton(const char* name) {
    // A press the button began before the dialog came is forgotten.
    if (CButton* button = GetWindow() ? GetWindow()->GetButton(name) : nullptr)
        if (button->IsEnabled()) button->SetState(CButton::STATE_NORMAL);
}

// The growth jumps at the threshold instead of starting from zero: with a threshold of 400,
// heights of 40 and 360 sum to 400 and give 0, while 40 and 361 give 401 - 170 = 231. With a
// threshold of 170 or more the result is never negative.
int32_t CDiplomacyDialog::GetFitGrowth(int32_t titleHeight, int32_t descriptionHeight, int32_t threshold) {
    const int32_t sum = titleHeight + descriptionHeight;
    return sum > threshold ? sum - 170 : 0;
}

// The growth comes from the text heights alone, not from the window's present size, so a second
// call would add it again. Build calls it once per dialog.
void CDiplomacyDialog::FitToText(int32_t threshold) {
    CKT7DialogGui* window = GetWindow();
    if (!window) return;
    // A label the window lacks counts as height 0, so the other one still decides the fit.
    const auto height = [window](const char* name) {
        const CTextLabel* label = window->GetTextLabel(name);
        return label ? static_cast<int32_t>(label->GetTextSize().y) : 0;
    };
    const int32_t extra = GetFitGrowth(height("Title"), height("Description"), threshold);
    if (extra == 0) return;
    const SGuiPoint size = window->GetSize();
    window->SetSize({size.x, static_cast<int16_t>(size.y + extra)});
    for (const char* name : {"AgreeButton", "DeclineButton"})
        if (CButton* button = window->GetButton(name)) {
            const SGuiPoint at = button->GetPosition();
            button->SetPosition(PackGuiPosition({at.x, static_cast<int16_t>(at.y + extra)}));
        }
}

// --- the proposals ------------------------------------------------------------------------------------------

CProposalDialog::CProposalDialog(CKT7Idler& owner, const CDiplomaticAction& action)
    : CDiplomacyDialog(owner), m_action(action.Clone()) {}

// Defined here because the header only forward-declares CDiplomaticAction, and the unique_ptr
// holding the clone needs the complete type to delete it.
CProposalDialog::~CProposalDialog() = default;

CKT7Date CProposalDialog::GetExpiry() const {
    // The months are added to a local copy, so the action keeps its own date. A proposal dated 10
    // March expires on 10 May.
    CKT7Date expiry = m_action->GetDate();
    expiry.AddMonths(kOpenMonths);
    return expiry;
}

// Type 0 marks an open proposal. Answer overwrites it with 1 or 2, and after that the clone can't
// be answered again.
bool CProposalDialog::IsUnanswered() const { return m_action->GetType() == 0; }

// The plain kinds call this once, from their constructors. When it returns false the texts stay
// unfilled and m_proposal is false, which makes Answer do nothing and IsValid report the dialog as
// invalid.
bool CProposalDialog::Build(const std::string& notProposalLine, const std::string& description, int32_t threshold,
                            bool proposal) {
    ResetButton("AgreeButton");
    m_proposal = proposal && IsUnanswered();
    if (!m_proposal) {
        LogLine(LOG_ERROR, "diplomacydialog", 1) << notProposalLine << "\n";
        return false;
    }
    SetLeftShield(m_action->GetActor());
    SetRightShield(m_action->GetRecipient());
    SetTitle(m_action->GetTitle());
    SetDescription(description);
    SetButtonTexts(ViewText("ACCEPT"), ViewText("DECLINE"));
    // Comes last because it measures the title and description labels filled above.
    FitToText(threshold);
    return true;
}

// The lookup takes an answer, so a second clone is marked as declined and matched against the open
// proposals. m_action stays untouched: setting its type here would end the unanswered state just
// by asking. The type is 1 even when the player accepts, so both answers search alike.
bool CProposalDialog::IsHeldOpen() const {
    std::unique_ptr<CDiplomaticAction> answer = m_action->Clone();
    answer->SetType(1);
    return GetGameDiplomacy().GetOpenProposals().FindMatch(*answer) != nullptr;
}

void CProposalDialog::Answer(int32_t type) {
    // Only the first answer counts: a second press stops here because the clone's type is no
    // longer 0.
    if (IsFinished() || !m_proposal || !IsUnanswered()) return;
    // The type has to be set before CreateCommand below, since the command is made from the clone.
    m_action->SetType(type);
    Close();
    // A proposal the game dropped meanwhile (it stopped fitting, or a newer
    // one of its kind took its place) takes no answer: no order goes out
    // for every machine to refuse.
    if (!IsHeldOpen()) return;
    if (CSession* session = GetOwner().GetSession()) session->PostCommand(m_action->CreateCommand());
}

void CProposalDialog::OnAgree() { Answer(2); }

void CProposalDialog::OnDecline() { Answer(1); }

bool CProposalDialog::IsValid() const {
    if (!GetWindow() || !m_proposal || !IsUnanswered() || IsFinished()) return false;
    // IsValid is const, yet it acts on what it finds: asking may close or decline the dialog, and
    // the cast is needed to call Close and OnDecline.
    auto& self = const_cast<CProposalDialog&>(*this);
    // Tested before the expiry, so a proposal the game has dropped closes with no answer even if
    // it is also out of date.
    if (!IsHeldOpen()) {
        self.Close();
        return false;
    }
    // Dates compare as their microsecond counts: the expiry day itself
    // still takes an answer.
    if (GetExpiry() < GetCurrentGameDate() || !IsStillPossible()) {
        // Declining goes through Answer, so the refusal is posted as a command just as if the
        // player had pressed the button.
        self.OnDecline();
        return false;
    }
    return true;
}

// --- the plain kinds ------------------------------------------------------------------------------------------

namespace {

// Falls back to the tag's own name when no country is found for it, so the text still names an
// actor.
std::string ProposalActorName(const CDiplomaticAction& action) {
    const CCountry* actor = GetCountry(action.GetActor());
    return actor ? actor->GetName() : action.GetActor().GetName();
}

// The placeholder's name is a parameter because the texts differ: the marriage text takes ACTOR,
// the trade text COUNTRY.
std::string ProposalActorText(const char* key, const char* name, const CDiplomaticAction& action) {
    return ViewText(key, {{name, ProposalActorName(action)}});
}

// An action that is no CSellProvince still yields a text, with an empty province name and a price
// of 0. A province the map doesn't give leaves only the name empty.
std::string ProposalSaleText(const CDiplomaticAction& action) {
    const auto* sale = dynamic_cast<const CSellProvince*>(&action);
    const CProvince* province = sale && GetMap() ? GetMap()->GetMapProvince(sale->GetProvince()) : nullptr;
    return ViewText("SELLPROV_REQDESC", {{"ACTOR", ProposalActorName(action)},
                                         {"PROV", province ? province->GetName() : std::string()},
                                         {"PRICE", std::to_string(sale ? sale->GetAmount() : 0)}});
}

}  // namespace

CAskRoyalMarriage::CAskRoyalMarriage(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    Build("Atempted to open marriage proposal screen when not actually a proposal",
          ProposalActorText("MARREQDESC", "ACTOR", action));
}

CAskAlliance::CAskAlliance(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    Build("Atempted to alliance proposal screen when not actually a proposal",
          ProposalActorText("ALLIANCEREQDESC", "ACTOR", action));
}

// A country that can't be looked up gives no reason to decline, so the answer is true. The
// alliance is read from the actor's status toward the recipient, the war from the recipient's
// status toward the actor, and a missing status counts as neither. A false makes IsValid decline
// on the player's behalf.
bool CAskAlliance::IsStillPossible() const {
    const CCountry* actor = GetCountry(GetAction().GetActor());
    const CCountry* recipient = GetCountry(GetAction().GetRecipient());
    if (!actor || !recipient) return true;
    const CDiplomacyStatus* toRecipient = actor->GetDiplomacyStatus(recipient->GetTag().GetIndex());
    if (toRecipient && toRecipient->HasAlliance()) return false;
    const CDiplomacyStatus* toActor = recipient->GetDiplomacyStatus(actor->GetTag().GetIndex());
    return !(toActor && toActor->GetWar());
}

CAskTradeAgreement::CAskTradeAgreement(CKT7Idler& owner, const CDiplomaticAction& action)
    : CProposalDialog(owner, action) {
    Build("Atempted to open trade agreement proposal screen when not actually a proposal",
          ProposalActorText("TRADEREQDESC", "COUNTRY", action));
}

CAskAnnexation::CAskAnnexation(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    Build("Atempted to open annexation proposal screen when not actually a proposal",
          ProposalActorText("ANNEXREQDESC", "COUNTRY", action));
}

CAskVassal::CAskVassal(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    Build("Atempted to open vassal proposal screen when not actually a proposal",
          ProposalActorText("VASSALREQDESC", "COUNTRY", action));
}

CAskMilitaryAccess::CAskMilitaryAccess(CKT7Idler& owner, const CDiplomaticAction& action)
    : CProposalDialog(owner, action) {
    Build("Atempted to open military access proposal screen when not actually a proposal",
          ProposalActorText("MILACCREQDESC", "COUNTRY", action));
}

CSellProvinceRequest::CSellProvinceRequest(CKT7Idler& owner, const CDiplomaticAction& action)
    : CProposalDialog(owner, action) {
    Build("Atempted to open sellprov screen when not actually a proposal", ProposalSaleText(action));
}

CAskOpenMarket::CAskOpenMarket(CKT7Idler& owner, const CDiplomaticAction& action) : CProposalDialog(owner, action) {
    Build("Atempted to open Open market proposal screen when not actually a proposal",
          ProposalActorText("OPENEDMARKETREQ", "ACTOR", action));
}

// --- the road of a proposal -----------------------------------------------------------------------------------

std::unique_ptr<CDiplomacyDialog> MakeProposalDialog(CKT7Idler& owner, const CDiplomaticAction& action) {
    // Kinds 7 and 8 share one dialog. Kind 12 and other unlisted kinds give null, so a new kind
    // needs a case here before its recipient is asked.
    switch (action.GetOfferKind()) {
        case 1: return std::make_unique<CAskRoyalMarriage>(owner, action);
        case 2: return std::make_unique<CAskPeaceOffer>(owner, action);
        case 3: return std::make_unique<CAskAlliance>(owner, action);
        case 4: return std::make_unique<CAskTradeAgreement>(owner, action);
        case 5: return std::make_unique<CAskAnnexation>(owner, action);
        case 6: return std::make_unique<CAskVassal>(owner, action);
        case 7:
        case 8: return std::make_unique<CAskMilitaryAccess>(owner, action);
        case 9: return std::make_unique<CAskJoinWar>(owner, action);
        case 10: {
            const auto* offer = dynamic_cast<const COfferLoan*>(&action);
            // The loan is looked up at this moment and may be gone. Null then means that no dialog
            // is made and no pending offer is added.
            const CLoan* loan = offer ? FindOfferedLoan(*offer) : nullptr;
            if (!loan) return nullptr;
            return std::make_unique<COfferLoanDialog>(owner, *loan, *offer);
        }
        case 11: return std::make_unique<CSellProvinceRequest>(owner, action);
        case 13: return std::make_unique<CAskOpenMarket>(owner, action);
        default: return nullptr;
    }
}

void CDiplomaticAction::AskRecipient(CKT7Idler& screen) const {
    // An action already answered must not ask again, and a kind of 0 or less asks nobody.
    if (GetType() != 0 || GetOfferKind() <= 0) return;
    // Ownership passes to the screen. The plain dialogs work on a clone, so they don't depend on
    // this action staying alive.
    if (std::unique_ptr<CDiplomacyDialog> dialog = MakeProposalDialog(screen, *this))
        screen.AddPendingOffer(std::move(dialog), GetOfferKind(), GetActor());
}
