#include "ingame/MessageDispatcher.h"

#include <memory>

#include "commands/ControlCommands.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "ingame/MessageDialog.h"
#include "rules/Settings.h"
#include "session/Session.h"
#include "text/TextFormat.h"

void CMessageDispatcher::Present(const CMessage& message) {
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
