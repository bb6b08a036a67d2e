#pragma once
// The recipient's dialog for a proposal, one of the screen's updateables: it
// keeps its own copy of the action; agreeing or declining answers the copy
// (2 or 1) and posts it as a command through the screen's session, once. It
// stays open while the action's date plus two months has not passed, it is
// unanswered and the game still holds the proposal open; past that date it
// declines by itself, and once the game drops the proposal it closes unsent.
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
    // Unanswered, not expired, and the game holds the proposal open.
    bool IsOpen() const;

    // The player's answers; nothing once answered or expired.
    void Agree();
    void Decline();

    // Declines once the offer has expired unanswered; false (the screen
    // deletes the dialog) once it is answered or the game has dropped it.
    bool Update() override;

private:
    // The game's open proposals hold the one this dialog asks.
    bool IsHeldOpen() const;
    void Answer(int32_t type);

    CKT7Idler& m_screen;
    std::unique_ptr<CDiplomaticAction> m_action;
    int32_t m_offerKind;
    bool m_answered = false;
};
