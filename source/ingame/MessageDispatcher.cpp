#include "ingame/MessageDispatcher.h"

#include <memory>

#include "commands/ControlCommands.h"
#include "game/GameState.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7Idler.h"
#include "ingame/MessageDialog.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "text/TextFormat.h"

void CMessageDispatcher::Present(const CMessage& shown) {
    // A message about a place the screen can go to (a tab, a province, the
    // papacy) answers by going there: its popup and its log entry call the
    // screen, and its sender need not know the screen.
    const bool hasSubject = !shown.GetCallback() && CInGameIdler::GetMessageSubject(shown.GetType()->GetName(),
                                                                                   shown.GetText()) !=
                                                         CInGameIdler::ESubject::NONE;
    CKT7Idler& screen = m_screen;
    const CFunctionMessage subject(shown, [&screen](const CMessage& message, int32_t) {
        return screen.GoToMessageSubject(message);
    });
    const CMessage& message = hasSubject ? static_cast<const CMessage&>(subject) : shown;
    const CMessageType& type = *message.GetType();
    if (type.IsPopup() || type.IsPausePopup()) {
        if (const char* windowType = CMessageDialog::GetWindowTypeName(type.GetPopupKind())) {
            const FMessageCallback* callback = message.GetCallback();
            m_screen.AddUpdateable(std::make_unique<CMessageDialog>(m_screen, message,
                                                                    callback ? *callback : FMessageCallback(),
                                                                    windowType));
        }
        if (!m_screen.IsMultiplayer() && type.IsPausePopup() && !m_screen.IsPaused()) {
            const CGameState* state = GetGameState();
            const SPlayerInfo* player = state ? state->GetLocalPlayer() : nullptr;
            if (CSession* session = m_screen.GetSession())
                session->PostCommand(std::make_unique<CPauseGame>(player ? player->name : std::string(), false, true));
        }
    }
    if (type.IsOnMap()) {
        // The parameters are bound only for a message that has a place.
        if (const CProvince* place = FindMessagePlace(message)) {
            TextSubstitutionList text = GetText(MakeSourceLocation("messagehandler", 30), type.GetName() + "_MAP");
            BindMessageParameters(text, message.GetParameters());
            GetMessageHandler()->ShowMapText(*place, FormatText(text, GetSettings().GetTextVariantKey()));
        }
    }
    if (type.IsLog()) m_screen.AddLogMessage(message.Clone());
}
