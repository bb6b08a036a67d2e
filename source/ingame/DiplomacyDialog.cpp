#include "ingame/DiplomacyDialog.h"

#include <utility>

#include "country/DiplomaticAction.h"
#include "country/GameRelations.h"
#include "diplomacy/OpenProposals.h"
#include "ingame/KT7Idler.h"
#include "rules/GameView.h"
#include "session/Command.h"
#include "session/Session.h"

CDiplomacyDialog::CDiplomacyDialog(CKT7Idler& screen, std::unique_ptr<CDiplomaticAction> action, int32_t offerKind)
    : m_screen(screen), m_action(std::move(action)), m_offerKind(offerKind) {}

CDiplomacyDialog::~CDiplomacyDialog() = default;

CKT7Date CDiplomacyDialog::GetExpiry() const {
    CKT7Date expiry = m_action->GetDate();
    expiry.AddMonths(kOpenMonths);
    return expiry;
}

bool CDiplomacyDialog::IsHeldOpen() const {
    std::unique_ptr<CDiplomaticAction> answer = m_action->Clone();
    answer->SetType(1);
    return GetGameDiplomacy().GetOpenProposals().FindMatch(*answer) != nullptr;
}

bool CDiplomacyDialog::IsOpen() const {
    return !m_answered && m_action->GetType() == 0 && !(GetExpiry() < GetCurrentGameDate()) && IsHeldOpen();
}

void CDiplomacyDialog::Agree() {
    if (IsOpen()) Answer(2);
}

void CDiplomacyDialog::Decline() {
    if (IsOpen()) Answer(1);
}

void CDiplomacyDialog::Answer(int32_t type) {
    m_answered = true;
    m_action->SetType(type);
    if (CSession* session = m_screen.GetSession()) session->PostCommand(m_action->CreateCommand());
}

bool CDiplomacyDialog::Update() {
    if (m_answered) return false;
    // A proposal the game no longer holds open (it stopped fitting, or a
    // newer one of its kind took its place) takes no answer: the dialog
    // closes, and no order goes out for every machine to refuse.
    if (!IsHeldOpen()) {
        m_answered = true;
        return false;
    }
    // Left unanswered too long: the offer is declined, as the player would
    // have been told it was.
    if (GetExpiry() < GetCurrentGameDate()) Answer(1);
    return !m_answered;
}

void CDiplomaticAction::AskRecipient(CKT7Idler& screen) const {
    const int32_t kind = GetOfferKind();
    if (GetType() != 0 || kind <= 0) return;
    screen.AddPendingOffer(std::make_unique<CDiplomacyDialog>(screen, Clone(), kind), kind, GetDate());
}
