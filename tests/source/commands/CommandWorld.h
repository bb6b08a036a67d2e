#pragma once
// The province test world with a running game: the game state installed
// with the headless screen (on a fake clock), the commands registered, and
// players on machines 1 to 3 holding VEL, ORM and TAM (KAL is nobody's).
#include <gtest/gtest.h>

#include <memory>

#include "commands/RegisterCommands.h"
#include "game/GameState.h"
#include "ingame/KT7Idler.h"
#include "session/Command.h"
#include "source/map/ProvinceWorld.h"

class CCommandWorld : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        RegisterCommands();
        m_game.SetCurrentDate(CKT7Date("1450.6.1"));
        SetGameState(&m_game);
        m_game.SetCurrentScreen(&m_screen);
    }

    void TearDown() override {
        m_game.SetCurrentScreen(nullptr);
        SetGameState(nullptr);
        ClearCommands();
        CProvinceWorld::TearDown();
    }

    // Players A (1, VEL), B (2, ORM) and C (3, TAM).
    void AddThreePlayers() {
        const char* tags[] = {"VEL", "ORM", "TAM"};
        const char* names[] = {"A", "B", "C"};
        for (int32_t machine = 1; machine <= 3; ++machine) {
            m_game.AddPlayer(names[machine - 1], machine);
            m_game.FindPlayer(machine).tag = Tag(tags[machine - 1]);
        }
    }

public:
    // Stamped by the machine and executed when valid, as a session does;
    // true when it executed.
    static bool Run(CCommand& command, int32_t machine) {
        command.SetMachineId(machine);
        if (!command.IsValid()) return false;
        command.Execute();
        return true;
    }

    double m_now = 0.0;
    CGameState m_game;
    CKT7Idler m_screen{nullptr, [this] { return m_now; }};
};
