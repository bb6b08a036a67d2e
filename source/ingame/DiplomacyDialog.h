#pragma once
// The recipient's dialog for a proposal: it keeps its own copy of the
// action; agreeing or declining answers the copy (2 or 1) and posts it as a
// command once. It stays open while the action's date plus two months has
// not passed and it is unanswered.
#include <cstdint>
#include <memory>

class CDiplomaticAction;

class CDiplomacyDialog {
public:
    CDiplomacyDialog(std::unique_ptr<CDiplomaticAction> action, int32_t offerKind);
    virtual ~CDiplomacyDialog();
    CDiplomacyDialog(const CDiplomacyDialog&) = delete;
    CDiplomacyDialog& operator=(const CDiplomacyDialog&) = delete;

    const CDiplomaticAction& GetAction() const { return *m_action; }
    // The pending-offer icon (1 .. 13).
    int32_t GetOfferKind() const { return m_offerKind; }

private:
    std::unique_ptr<CDiplomaticAction> m_action;
    int32_t m_offerKind;
};
