#pragma once
// The game set-up screen's place (view 3) until the real screen comes: on
// Activate it posts what the headless front end posts for a windowed game
// (the player on the first country holding provinces, the seed, the start)
// and once the start has been executed it asks the front end for the launch,
// so single player reaches a game through the front end's real launch.
#include <cstdint>

#include "frontend/FrontEndView.h"

class CGameSetupStandIn : public CFrontEndView {
public:
    // The name the local player plays under.
    static constexpr const char* kPlayerName = "MrHuman";

    explicit CGameSetupStandIn(CFrontEnd* owner) : CFrontEndView(owner) {}

    void Activate() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    // The next Activate posts again.
    void Reset() override { m_posted = false; }

    bool HasPosted() const { return m_posted; }

private:
    bool m_posted = false;
    bool m_launchAsked = false;
};
