/*
 * Keeps no mode of its own: both calls go to the running application, and without a
 * CKT7Application a write is dropped and a read answers single player.
 */
#include "frontend/MultiplayerMode.h"

#include "game/KT7Application.h"

namespace {

CKT7Application* MultiplayerModeApplication() { return dynamic_cast<CKT7Application*>(GetApplication()); }

}  // namespace

void SetMultiplayerMode(int32_t mode) {
    if (CKT7Application* application = MultiplayerModeApplication()) application->SetMultiplayerMode(mode);
}

int32_t GetMultiplayerMode() {
    const CKT7Application* application = MultiplayerModeApplication();
    return application ? application->GetMultiplayerMode() : MULTIPLAYER_MODE_SINGLE;
}
