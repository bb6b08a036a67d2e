#pragma once
// select_event_option = { <base> event = { id = N type = 41 } option = K
//                         scope = { <scope keys> seed = S } }
// The choice of an event's option, made by the computer, a click or a
// window's deadline, carried to every machine. Executing it tells the local
// player (a message of its own country's event, of a known country's event,
// or none), then runs the option in the scope reseeded from its seed, so
// every machine draws alike.
//
// Valid only for an id naming an event, an option within its options (a
// command read without `option` holds -1), a scope province within the map,
// and a sender holding the acting country (the scope's country, else its
// province's owner) or the authority.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/GameCommand.h"
#include "data/ObjectId.h"
#include "script/EventScope.h"

class CEvent;

// Told of every option an executed command runs (logs): the event, the
// command's scope and the option, before the option's actions.
using SelectEventOptionObserver = std::function<void(const CEvent& event, const CEventScope& scope, int32_t option)>;
void SetSelectEventOptionObserver(SelectEventOptionObserver observer);

class CSelectEventOptionCommand : public CGameCommand {
public:
    // The prototype: no event, option -1, a scope of seed 0.
    CSelectEventOptionCommand();
    // A copy of the scope, pointing at itself.
    CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int32_t option);
    CSelectEventOptionCommand(const CSelectEventOptionCommand& other);
    CSelectEventOptionCommand& operator=(const CSelectEventOptionCommand&) = delete;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    void Execute() override;
    ESenderRule GetSenderRule() const override { return SENDER_COUNTRY_HOLDER_OR_AUTHORITY; }
    CCountryTag GetActingCountry() const override;
    std::unique_ptr<CCommand> CloneCommand(const std::string&) const override;

    const CId& GetEventId() const { return m_eventId; }
    const std::string& GetEventName() const { return m_eventName; }
    int32_t GetOption() const { return m_option; }
    const CEventScope& GetScope() const { return m_scope; }
    // The message type the local player is shown for this command ("" for
    // none).
    std::string ChooseMessageType(const CEvent& event) const;

protected:
    bool IsValidInGame() const override;

private:
    CEvent* FindEvent() const;

    CId m_eventId;
    std::string m_eventName;
    int32_t m_option = -1;
    CEventScope m_scope;
};
