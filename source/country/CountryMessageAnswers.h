#pragma once
// The answers a country gives to its messages, as the callables the message
// handler keeps on popups and log entries. A callable holds the owner's tag,
// never a pointer, and finds the country each time it is called: a popup or
// a log entry that outlives the country or the game's reset finds nothing
// and does nothing, and reaches no freed memory.
#include <cstdint>

#include "country/MessageHandler.h"
#include "rules/CountryTag.h"

struct SCountryMessageAnswer {
    enum EAction { GOTO_COUNTRY, GOTO_UNIT };

    CCountryTag owner;
    EAction action = GOTO_COUNTRY;

    // The owner's answer (CCountry::GotoMessageCountry or GotoMessageUnit);
    // true, nothing done, when the tag finds no country.
    bool operator()(const CMessage& message, int32_t answer) const;
};

FMessageCallback BindGotoMessageCountry(const CCountryTag& owner);
FMessageCallback BindGotoMessageUnit(const CCountryTag& owner);
// The country answer a callback holds; null for any other callback.
const SCountryMessageAnswer* FindCountryMessageAnswer(const FMessageCallback& callback);
