#pragma once
// The answers of a battle's and a siege's start message, as the callables
// the message handler keeps on the popup and the log entry. A callable holds
// the province's id, never a pointer, and finds the province each time it
// is called: a log entry that outlives its battle finds the province and no
// combat, one that outlives the map finds nothing.
#include <cstdint>

#include "country/MessageHandler.h"

struct SProvinceMessageAnswer {
    enum EAction { GOTO_COMBAT, GOTO_SIEGE };

    int32_t province = 0;
    EAction action = GOTO_COMBAT;

    // CProvince::OnCombatMessage or OnSiegeMessage; false (the popup
    // closes) also when the id finds no province.
    bool operator()(const CMessage& message, int32_t answer) const;
};

FMessageCallback BindCombatMessage(int32_t provinceId);
FMessageCallback BindSiegeMessage(int32_t provinceId);
// The province answer a callback holds; null for any other callback.
const SProvinceMessageAnswer* FindProvinceMessageAnswer(const FMessageCallback& callback);
