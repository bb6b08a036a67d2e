#pragma once
// The command world with a session that records what is posted (the
// authority unless a test makes this machine a client) and one computer
// controller entry per country, as a new game has.
#include <gtest/gtest.h>

#include "country/CountryDatabase.h"
#include "source/commands/CommandWorld.h"
#include "support/RecordingSession.h"

class COpponentWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        m_screen.SetSession(m_session.Get());
        for (int32_t index = 0; index < GetCountryDatabase()->GetCount(); ++index)
            m_game.SetCountryController(GetCountryDatabase()->GetCountryByIndex(index)->GetTag(), CONTROLLER_COMPUTER);
    }
    void TearDown() override {
        m_screen.SetSession(nullptr);
        CCommandWorld::TearDown();
    }

    void BecomeClient() {
        m_session.SetAuthority(false);
        m_screen.SetSession(m_session.Get());
    }

    CRecordingSession m_session;
};
