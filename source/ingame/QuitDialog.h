#pragma once
// The confirmation of leaving the game from the menu: "QUIT" ends the
// program, "RESIGN" ends the game for this player with the chronicle. Its
// title and description are the key's "_TITLE" and "_DESC" texts; declining
// only closes it.
#include <string>

#include "ingame/KT7Dialog.h"

class CQuitDialog : public CKT7Dialog {
public:
    CQuitDialog(CKT7Idler& screen, std::string key);
    void OnAgree() override;
    const std::string& GetKey() const { return m_key; }

private:
    std::string m_key;
};
