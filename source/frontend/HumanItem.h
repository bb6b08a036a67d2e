#pragma once
// One row of the set-up lobby's players list: the player's name (with the
// chosen country's name once there is one), the country's shield and the
// saved game's progress ("save_progress", which the transfer fills). The host's rows of other players
// carry kick and ban buttons; the screen binds those, the row only its
// shield, whose click moves the map to the country's capital.
#include <cstdint>
#include <string>

#include "game/GameState.h"
#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"

class CButton;
class CFrontEnd;

class CHumanItem : public CStandardlistboxItem {
public:
    static constexpr const char* kPlainRow = "multiplayer_entry";
    static constexpr const char* kHostRow = "multiplayer_entry_server";

    // The row window of the type under the parent; the record copied. The
    // front end (may be null) moves the map on a shield click.
    CHumanItem(CGui* gui, C2dObject* parent, const SPlayerInfo& player, const std::string& windowType,
               CFrontEnd* frontEnd = nullptr);
    ~CHumanItem() override;

    const SPlayerInfo& GetPlayer() const { return m_player; }
    int32_t GetMachineId() const { return m_player.machineId; }
    // The record's country: the shield shows it, the name gains it.
    void SetCountry(const SPlayerInfo& player);
    void SetName(const std::string& text);
    std::string GetShownName() const;

    CButton* GetKickButton() const;
    CButton* GetBanButton() const;
    CButton* GetShield() const;
    void OnShieldClicked();

private:
    SPlayerInfo m_player;
    CButtonObserverGlue<CHumanItem> m_shieldGlue;
    CFrontEnd* m_frontEnd;
};
