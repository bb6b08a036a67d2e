#pragma once
// The dialogs in which the player answers another country: CDiplomacyDialog
// is their base (a "DefaultDialog" with an offer sound), CProposalDialog the
// common part of those that answer a proposal (the dialog's own copy of the
// action, the answer posted once as a command, two months to answer), and
// the plain proposals (marriage, alliance, trade, annexation, vassal,
// military access, a province for sale, an opened market).
//
// A proposal's dialog waits behind its icon in the pending-offer bar until
// the player opens it; the answer travels back as the action's command
// (answer 2 accepted, 1 declined) and resolves on every machine.
#include <cstdint>
#include <memory>
#include <string>

#include "ingame/KT7Dialog.h"

class CDiplomaticAction;
class CKT7Date;

class CDiplomacyDialog : public CKT7Dialog {
public:
    static constexpr const char* kWindowType = "DefaultDialog";
    static constexpr const char* kOfferSound = "diplomaticoffer";

    CDiplomacyDialog(CKT7Idler& owner, const std::string& windowType = kWindowType);
    // The icon bar plays it as the offer's icon appears.
    virtual void PlayOfferSound();
    // Presses the window's own button (a disabled one ignores the press).
    void PressAgree();
    void PressDecline();
    // Whether a headless player has pressed one of the buttons already.
    bool IsPressed() const { return m_pressed; }
    // How much the window grows for texts of these heights: their sum less
    // 170 when the sum is above the threshold, else nothing.
    static int32_t GetFitGrowth(int32_t titleHeight, int32_t descriptionHeight, int32_t threshold);

protected:
    // Plays the named sound once, unless it plays already and is not fading.
    static void PlaySoundOnce(const std::string& name);
    // The labels of the two buttons, in their own fonts.
    void SetButtonTexts(const std::string& agree, const std::string& decline);
    // The window grows to its texts: when the heights of "Title" and
    // "Description" sum above the threshold, by that sum less 170, and both
    // buttons move down as much.
    void FitToText(int32_t threshold);
    // The button "reset" the building steps ask of the dialogs.
    void ResetButton(const char* name);

private:
    void Press(const char* name);
    bool m_pressed = false;
};

// A dialog answering a proposal: the answer protocol and the validity rule
// that every proposal dialog shares.
class CProposalDialog : public CDiplomacyDialog {
public:
    static constexpr int32_t kOpenMonths = 2;
    static constexpr int32_t kFitThreshold = 400;

    CProposalDialog(CKT7Idler& owner, const CDiplomaticAction& action);
    ~CProposalDialog() override;

    const CDiplomaticAction& GetAction() const { return *m_action; }
    // The last moment to answer: the action's date two months on.
    CKT7Date GetExpiry() const;

    // Answer 2 (1), the copy's command posted, the dialog closed; nothing
    // once the dialog is closed.
    void OnAgree() override;
    void OnDecline() override;
    // Past the expiry, or a failed check of the kind's own: declines and
    // answers false. Otherwise true while unanswered. A proposal the game no
    // longer holds open closes unanswered.
    bool IsValid() const override;

protected:
    // The kind's own reasons to decline while open (the alliance's, the
    // peace offer's); true here.
    virtual bool IsStillPossible() const { return true; }
    // The building steps: the agree button reset; an answered copy logs
    // the line and fills nothing (false); else shields, the action's
    // title, the description, the two labels and the fit.
    // A kind may also find the copy no proposal (the peace offer's war
    // gone): the same then.
    bool Build(const std::string& notProposalLine, const std::string& description,
               int32_t threshold = kFitThreshold, bool proposal = true);
    // The copy carries no answer and can take one.
    bool IsUnanswered() const;

private:
    void Answer(int32_t type);
    // The game's open proposals still hold the one this dialog answers.
    bool IsHeldOpen() const;

    std::unique_ptr<CDiplomaticAction> m_action;
    bool m_proposal = true;
};

// The plain proposals: the dialog of each kind differs only in its
// description, its log line and (the alliance) two checks.
class CAskRoyalMarriage : public CProposalDialog {
public:
    CAskRoyalMarriage(CKT7Idler& owner, const CDiplomaticAction& action);
};

class CAskAlliance : public CProposalDialog {
public:
    CAskAlliance(CKT7Idler& owner, const CDiplomaticAction& action);

protected:
    // Not yet allied, and the recipient not at war with the actor.
    bool IsStillPossible() const override;
};

class CAskTradeAgreement : public CProposalDialog {
public:
    CAskTradeAgreement(CKT7Idler& owner, const CDiplomaticAction& action);
};

class CAskAnnexation : public CProposalDialog {
public:
    CAskAnnexation(CKT7Idler& owner, const CDiplomaticAction& action);
};

class CAskVassal : public CProposalDialog {
public:
    CAskVassal(CKT7Idler& owner, const CDiplomaticAction& action);
};

// Asked for or offered: one dialog, one description; the title is the
// action's.
class CAskMilitaryAccess : public CProposalDialog {
public:
    CAskMilitaryAccess(CKT7Idler& owner, const CDiplomaticAction& action);
};

class CSellProvinceRequest : public CProposalDialog {
public:
    CSellProvinceRequest(CKT7Idler& owner, const CDiplomaticAction& action);
};

class CAskOpenMarket : public CProposalDialog {
public:
    CAskOpenMarket(CKT7Idler& owner, const CDiplomaticAction& action);
};

// The dialog of a pending action by its offer icon (1 .. 13); none for a
// kind that asks nobody, or a loan offer whose loan is gone.
std::unique_ptr<CDiplomacyDialog> MakeProposalDialog(CKT7Idler& owner, const CDiplomaticAction& action);
