#pragma once
// The confirmation of a diplomatic action that needs no money dialog: both
// countries' shields, the action's title and description and, for an action
// the recipient answers, how likely it is to accept. Agreeing posts the
// action; the dialog lives while the diplomacy view is shown and the action
// still fits the two countries.
#include <memory>

#include "ingame/KT7Dialog.h"

class CDiplomacyView;
class CDiplomaticAction;
class CInGameIdler;

class CStandardDiplomacyDialog : public CKT7Dialog {
public:
    static constexpr const char* kWindowType = "DefaultDiplomacyDialog";
    CStandardDiplomacyDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view);
    ~CStandardDiplomacyDialog() override;

    // Today's date, the command posted, the view's list refreshed, closed.
    void OnAgree() override;
    bool IsValid() const override;
    const CDiplomaticAction& GetAction() const { return *m_action; }

private:
    CInGameIdler& m_screen;
    std::unique_ptr<CDiplomaticAction> m_action;
    CDiplomacyView& m_view;
};
