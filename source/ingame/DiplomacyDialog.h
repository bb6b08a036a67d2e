#pragma once
// The recipient's dialog for a proposal, one of the screen's updateables: it
// keeps its own copy of the action; agreeing or declining answers the copy
// (2 or 1) and posts it as a command through the screen's session, once. It
// stays open while the action's date plus two months has not passed and it
// is unanswered; past that it declines by itself.
#include <cstdint>
#include <memory>

#include "gui/DialogGui.h"
#include "rules/KT7Date.h"

class CDiplomaticAction;
class CKT7Idler;

class CDiplomacyDialog : public CUpdateable {
public:
    static constexpr int32_t kOpenMonths = 2;

    CDiplomacyDialog(CKT7Idler& screen, std::unique_ptr<CDiplomaticAction> action, int32_t offerKind);
    ~CDiplomacyDialog() override;
    CDiplomacyDialog(const CDiplomacyDialog&) = delete;
    CDiplomacyDialog& operator=(const CDiplomacyDialog&) = delete;

    const CDiplomaticAction& GetAction() const { return *m_action; }
    // The pending-offer icon (1 .. 13).
    int32_t GetOfferKind() const { return m_offerKind; }
    // The last day the offer can be answered: the action's date plus two
    // months.
    CKT7Date GetExpiry() const;
    // Unanswered and not expired.
    bool IsOpen() const;

    // The player's answers; nothing once answered or expired.
    void Agree();
    void Decline();

    // Declines once the offer has expired unanswered; false (the screen
    // deletes the dialog) once it is answered.
    bool Update() override;

private:
    void Answer(int32_t type);

    CKT7Idler& m_screen;
    std::unique_ptr<CDiplomaticAction> m_action;
    int32_t m_offerKind;
    bool m_answered = false;
};
