#pragma once
// A diplomatic action: what one country proposes to or imposes on another (a
// royal marriage, a declaration of war, a peace request, an alliance ...).
// The kinds live in source/diplomacy/; this is their base, the empty action
// and the factory that makes an action of a type keyword.
//
// An action travels inside a diplomaticactioncommand, so a proposal and its
// answer are ordinary commands run on every machine in the same order:
//
//   allianceaction = { type = 0 actor = "VEL" recipient = "ORM" date = { ... }
//                      value = yes last_command_date = { ... } <the kind's own keys> }
//
// type is the answer: 0 for a proposal (and every action that needs none),
// 1 declined, 2 accepted. value is true for the establishing variant and false
// for the cancelling one (break a marriage, cancel an alliance ...).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/MessageHandler.h"
#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CCommand;
class CCountry;
class CKT7Idler;
class CDiplomacyStatus;
class CReader;
class CWriter;

class CDiplomaticAction : public CPersistent {
public:
    // Both countries "---", the default date, type 0, value true.
    CDiplomaticAction() = default;
    // The date goes into both dates.
    CDiplomaticAction(const CCountryTag& actor, const CCountryTag& recipient, const CKT7Date& date,
                      bool value = true);
    CDiplomaticAction(const CDiplomaticAction&) = default;
    CDiplomaticAction& operator=(const CDiplomaticAction&) = delete;
    ~CDiplomaticAction() override;

    const CCountryTag& GetActor() const { return m_actor; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    void SetActor(const CCountryTag& tag) { m_actor = tag; }
    void SetRecipient(const CCountryTag& tag) { m_recipient = tag; }
    // The answer: 0 not answered, 1 declined, 2 accepted.
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    const CKT7Date& GetDate() const { return m_date; }
    void SetDate(const CKT7Date& date) { m_date = date; }
    const CKT7Date& GetLastCommandDate() const { return m_lastCommandDate; }
    void SetLastCommandDate(const CKT7Date& date) { m_lastCommandDate = date; }
    // The action makes its relation (true) or ends it (false).
    bool IsEstablish() const { return m_value; }
    void SetEstablish(bool establish) { m_value = establish; }

    // type, actor, recipient, date, value, last_command_date, then the kind's
    // own keys.
    void WriteMembers(CWriter& writer) const override;
    // The six keys in any order; unknown letters give "---".
    void ReadToken(CReader& reader, int32_t keyId) override;

    // A command holding a copy of the action, last_command_date today.
    virtual std::unique_ptr<CCommand> CreateCommand();
    // Carries out the action or the answer to it, on every machine. Only
    // the choice of the message shown here depends on this machine's player.
    virtual void Resolve() {}
    // The title in the current language: by default the text of the short
    // key followed by "TITLE", so a cancelling variant has its own.
    virtual std::string GetTitle() const;
    // The sender's tooltip: the first reason that stops the action being
    // sent, or what it will do when nothing stops it.
    virtual std::string GetRefusalReason() const { return std::string(); }
    // The body of the sender's confirmation.
    virtual std::string GetDescription() const { return std::string(); }
    // The action still fits the two countries' relations: the command's test.
    virtual bool IsPossible() const = 0;
    // Every condition for sending it now; by default the actor has a diplomat.
    virtual bool CanBeSent() const;
    // The type keyword (the key in saves and commands); 0 for the empty action.
    virtual int32_t GetActionType() const = 0;
    virtual std::unique_ptr<CDiplomaticAction> Clone() const = 0;
    // The chance in percent that a computer-run recipient accepts.
    virtual int32_t GetAIAcceptance() const { return 0; }
    // The chance a recipient is shown and a computer answers by: the kind's
    // acceptance of what it would be given (a loan offer attaches a loan of
    // its terms to a copy first).
    virtual int32_t GetAnswerAcceptance() const { return GetAIAcceptance(); }
    // The kind's own members lie in their ranges (sums that fit in
    // thousandths, no negative sum or term, a province of the map); every
    // command carrying the action asks it.
    virtual bool HasValidTerms() const { return true; }
    // The open proposals keep this copy from the day on; false when the
    // copy cannot be kept (a loan offer whose loan cannot be made).
    virtual bool OnOpened(const CKT7Date& /*stamp*/) { return true; }
    // The recipient must answer.
    virtual bool NeedsAnswer() const = 0;
    // The stem of the kind's title and message keys.
    virtual std::string GetShortKey() const = 0;
    // The offer icon (1 .. 13) of the dialog that asks the kind's recipient;
    // 0 for a kind, or a variant, that asks nobody.
    virtual int32_t GetOfferKind() const { return 0; }
    // Asks this machine's player, the recipient: an unanswered action of a
    // kind that asks goes, as a copy in the kind's dialog, to the screen's
    // pending offers.
    virtual void AskRecipient(CKT7Idler& screen) const;
    // The third country a call to arms names; "---" for every other kind.
    virtual CCountryTag GetEnemy() const { return CCountryTag(); }
    // The other action carries the same terms of the kind's own (the answer to
    // a proposal must). Amounts of money and the better mark of peace terms
    // are not compared; a sale compares its province and price.
    virtual bool HasSameTerms(const CDiplomaticAction&) const { return true; }

protected:
    // The text of the key in the current language.
    static std::string LocaliseActionKey(const std::string& key);
    // The text of the key with $COUNTRY$ the recipient's name.
    std::string LocaliseWithRecipient(const std::string& key) const;
    // The checks every envoy-sending kind makes first: the envoy to the
    // recipient still under way ("ENROUTE" with its return date), then no
    // diplomat left ("NODIPLOMATS"); empty when neither stops it.
    std::string GetEnvoyRefusal() const;

    // The live countries of the two tags (null for "---" and tags of no
    // country).
    CCountry* GetActorCountry() const;
    CCountry* GetRecipientCountry() const;
    // The status of the first country towards the second (null when either
    // is none).
    static CDiplomacyStatus* GetStatus(const CCountryTag& from, const CCountryTag& to);
    // The actor has at least one diplomat.
    bool HasDiplomat() const;
    // The actor's envoy to the recipient is on the way.
    bool IsEnvoyUnderWay() const;
    // status(from -> to) holds a war.
    static bool IsAtWarWith(const CCountryTag& from, const CCountryTag& to);

private:
    CCountryTag m_actor;
    CCountryTag m_recipient;
    int32_t m_type = 0;
    CKT7Date m_date;
    CKT7Date m_lastCommandDate;
    bool m_value = true;
};

// The empty action: no keyword, nothing possible, nothing done.
class CNullDiplomaticAction final : public CDiplomaticAction {
public:
    std::string GetTitle() const override { return m_text; }
    bool IsPossible() const override { return false; }
    bool CanBeSent() const override { return false; }
    int32_t GetActionType() const override { return 0; }
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override { return false; }
    std::string GetShortKey() const override { return std::string(); }
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

// The three message keys of one outcome of an action: for the actor's
// player, for the recipient's, and for a third who knows where the actor
// sits.
struct SDiplomaticMessageKeys {
    const char* actor;
    const char* recipient;
    const char* other;
};

// Tells this machine's player of an outcome between the two countries, one
// message at most: the actor's key with the recipient's capital when the
// player holds the actor, the recipient's key with the actor's capital when
// it holds the recipient, else the third key with the actor's capital when
// the player's country has discovered that capital; else nothing (also
// without a player). The parameters are the player's country's, then ACTOR,
// RECIPIENT, MESSENGER (the messenger key's text) and the extra ones.
void ShowDiplomaticOutcome(const CCountryTag& actor, const CCountryTag& recipient, const SDiplomaticMessageKeys& keys,
                           const char* messenger = "MESSAGE_HEAD_CHAN",
                           const std::vector<SMessageParameter>& extra = {});

// The one shared empty action of the program; never deleted.
CNullDiplomaticAction* GetNullDiplomaticAction();

// The 22 action keywords: royal_marriage, declarewar, requestpeace,
// allianceaction, embargoaction, tradeagreementaction, annexationaction,
// vassalaction, guaranteeaction, warningaction, milaccess, offermilaccess,
// insultaction, giftaction, claimaction, callaction, offerloan, warsubsidy,
// sellprov, open_market, call_crusade_action, excommunicate_action.
bool IsDiplomaticActionKeyword(int32_t keyword);
// A new action of the keyword's class with both countries "---", the
// default date and value true; for any other keyword none (the shared null
// action stands for it, GetNullDiplomaticAction).
std::unique_ptr<CDiplomaticAction> CreateEmptyDiplomaticAction(int32_t keyword);
