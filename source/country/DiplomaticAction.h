#pragma once
// Diplomatic actions waiting for a country's answer (a royal marriage, a
// declaration of war, a peace request ...). A country keeps the proposals
// made to it and saves each under its type keyword; reading a save makes an
// empty action of the keyword's class, which then reads its block.
//
// So far an action holds its type, its two countries and its date; the
// action classes with their members, conditions and resolution come with
// the game's diplomacy, which replaces this.
#include <cstdint>
#include <memory>

#include "data/Persistent.h"
#include "rules/CountryTag.h"
#include "rules/KT7Date.h"

class CReader;
class CWriter;

class CDiplomaticAction : public CPersistent {
public:
    // The empty tag on both sides, the default date.
    explicit CDiplomaticAction(int32_t type) : m_type(type) {}

    // The action's keyword: its key in saves.
    int32_t GetType() const { return m_type; }
    const CCountryTag& GetActor() const { return m_actor; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    void SetActor(const CCountryTag& tag) { m_actor = tag; }
    void SetRecipient(const CCountryTag& tag) { m_recipient = tag; }
    // The offer makes the relation (true) or ends it (false).
    bool IsEstablish() const { return m_establish; }
    void SetEstablish(bool establish) { m_establish = establish; }
    const CKT7Date& GetDate() const { return m_date; }
    void SetDate(const CKT7Date& date) { m_date = date; }
    virtual bool IsValid() const { return true; }

    // The members come with the diplomacy: nothing is written yet, and the
    // keys of a saved action are passed over without complaint.
    void WriteMembers(CWriter&) const override {}
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    int32_t m_type;
    CCountryTag m_actor;
    CCountryTag m_recipient;
    CKT7Date m_date;
    bool m_establish = true;
};

// The shared action of every keyword that names no action.
class CNullDiplomaticAction : public CDiplomaticAction {
public:
    CNullDiplomaticAction() : CDiplomaticAction(0) {}
    bool IsValid() const override { return false; }
};

CNullDiplomaticAction* GetNullDiplomaticAction();

// The 22 action keywords: royal_marriage, declarewar, requestpeace,
// allianceaction, embargoaction, tradeagreementaction, annexationaction,
// vassalaction, guaranteeaction, warningaction, milaccess, offermilaccess,
// insultaction, giftaction, claimaction, callaction, offerloan, warsubsidy,
// sellprov, open_market, call_crusade_action, excommunicate_action.
bool IsDiplomaticActionKeyword(int32_t keyword);
// A new, empty action of the keyword's class; for any other keyword none
// (the shared null action stands for it, GetNullDiplomaticAction).
std::unique_ptr<CDiplomaticAction> CreateEmptyDiplomaticAction(int32_t keyword);
