/*
 * Puts one diplomatic action before the player and, once agreed, sends it to the session as a
 * command. The dialog holds its own clone of the action, so OnAgree can set a date on it while the
 * caller's const object stays as it was.
 */
#include "diplomacyview/StandardDiplomacyDialog.h"

#include "country/DiplomaticAction.h"
#include "countryview/ViewText.h"
#include "diplomacyview/DiplomacyView.h"
#include "game/GameState.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7DialogGui.h"
#include "session/Command.h"
#include "session/Session.h"

CStandardDiplomacyDialog::CStandardDiplomacyDialog(CInGameIdler& screen, const CDiplomaticAction& action,
                                                   CDiplomacyView& view)
    : CKT7Dialog(screen, kWindowType), m_screen(screen), m_action(action.Clone()), m_view(view) {
    SetLeftShield(m_action->GetActor());
    SetRightShield(m_action->GetRecipient());
    SetTitle(m_action->GetTitle());
    SetDescription(m_action->GetDescription());
    if (CTextLabel* chance = GetWindow() ? GetWindow()->GetTextLabel("chance_string") : nullptr)
        chance->SetText(m_action->NeedsAnswer() ? ViewText(GetAcceptanceKey(m_action->GetAIAcceptance()))
                                                : std::string());
}

CStandardDiplomacyDialog::~CStandardDiplomacyDialog() = default;

bool CStandardDiplomacyDialog::IsValid() const {
    return CKT7Dialog::IsValid() && m_view.IsShown() && m_action->IsPossible();
}

void CStandardDiplomacyDialog::OnAgree() {
    // The date goes in before CreateCommand, so the command is built from an action dated at the
    // moment of agreement and not at the opening of the dialog. Without a session nothing is
    // posted, yet the list is refreshed and the dialog closes.
    if (const CGameState* state = GetGameState()) m_action->SetDate(state->GetCurrentDate());
    if (CSession* session = m_screen.GetSession()) session->PostCommand(m_action->CreateCommand());
    m_view.RefreshActionList(m_action->GetRecipient());
    Close();
}
