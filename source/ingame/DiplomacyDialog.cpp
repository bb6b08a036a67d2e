#include "ingame/DiplomacyDialog.h"

#include <utility>

#include "country/DiplomaticAction.h"
#include "ingame/KT7Idler.h"

CDiplomacyDialog::CDiplomacyDialog(std::unique_ptr<CDiplomaticAction> action, int32_t offerKind)
    : m_action(std::move(action)), m_offerKind(offerKind) {}

CDiplomacyDialog::~CDiplomacyDialog() = default;

void CDiplomaticAction::AskRecipient(CKT7Idler& screen) const {
    const int32_t kind = GetOfferKind();
    if (GetType() != 0 || kind <= 0) return;
    screen.AddPendingOffer(std::make_unique<CDiplomacyDialog>(Clone(), kind), kind, GetDate());
}
