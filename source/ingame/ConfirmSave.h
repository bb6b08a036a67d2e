#pragma once
// The save panel's question before a save is written over a file of the
// same name: agreeing writes it, declining writes nothing. Centred on the
// screen, among the screen's updateables until it closes.
#include <string>

#include "ingame/KT7Dialog.h"

class CInGameIdler;

class CConfirmSave : public CKT7Dialog {
public:
    // name: the file name with its extension, without the folder.
    CConfirmSave(CInGameIdler& screen, std::string name);
    void OnAgree() override;
    const std::string& GetSaveName() const { return m_name; }

private:
    CInGameIdler& m_screen;
    std::string m_name;
};
