#pragma once
// The three money dialogs the diplomacy view opens: a loan offer (sum,
// interest and months, with the borrower's likely answer), a war subsidy
// (a monthly sum for a number of months) and a province sale (one of the
// player's provinces and its price, with the buyer's likely answer). Each
// works on its own copy of the action, reads its sum from "money_slider" as
// a percentage of a base sum, and posts the action with its terms on agree.
// A sum below 0 (a treasury or income in debt) counts as 0, and nothing is
// offered for 0: "AgreeButton" stays off.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Observers.h"
#include "gui/StandardListboxItem.h"
#include "ingame/KT7Dialog.h"
#include "rules/CountryTag.h"

class CCheckBox;
class CDiplomacyView;
class CDiplomaticAction;
class CInGameIdler;
class COfferLoan;
class CProvince;
class CSellProvince;
class CWarSubsidy;

// Whole units of v percent of a base sum in thousandths, truncated; 0 for
// less.
int32_t GetLoanAmount(float percent, int32_t baseThousandths);
// Thousandths: floor((v / 100 x b / 1000 + 0.0005) x 1000); 0 for less.
int32_t GetSubsidyAmount(float percent, int32_t baseThousandths);
// The next interest (1 .. 20) and loan term (1 .. 25 months), wrapping.
int32_t StepLoanInterest(int32_t interest, bool up);
int32_t StepLoanDuration(int32_t duration, bool up);
// The next subsidy term: 6 .. 60 months in steps of 6, wrapping.
int32_t StepSubsidyDuration(int32_t duration, bool up);

class CRequestLoanDialog : public CKT7Dialog {
public:
    static constexpr const char* kWindowType = "OfferLoanDialog";
    CRequestLoanDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view);
    ~CRequestLoanDialog() override;

    bool Update() override;
    void OnAgree() override;
    bool IsValid() const override;

    void IncreaseInterest();
    void DecreaseInterest();
    void IncreaseDuration();
    void DecreaseDuration();

    int32_t GetAmount() const { return m_amount; }
    int32_t GetInterest() const { return m_interest; }
    int32_t GetDuration() const { return m_duration; }
    int32_t GetChance() const { return m_chance; }
    // How often the chance was asked (it is asked only when a term or the
    // whole amount changed).
    int32_t GetChanceCount() const { return m_chanceCount; }
    const COfferLoan& GetAction() const { return *m_action; }

private:
    int32_t ReadAmount() const;
    void WriteTerms();
    void ComputeChance();
    void ShowInterest();
    void ShowDuration();
    void ShowAmount();

    CInGameIdler& m_screen;
    std::unique_ptr<COfferLoan> m_action;
    CButtonObserverGlue<CRequestLoanDialog> m_increaseInterestGlue, m_decreaseInterestGlue, m_increaseDurationGlue,
        m_decreaseDurationGlue;
    int32_t m_amount = 0;
    int32_t m_interest = 10;
    int32_t m_duration = 6;
    int32_t m_chance = 0;
    int32_t m_chanceCount = 0;
    bool m_dirty = true;
    CDiplomacyView& m_view;
};

class CWarSubsidyDialog : public CKT7Dialog {
public:
    static constexpr const char* kWindowType = "WarSubsidyDialog";
    CWarSubsidyDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view);
    ~CWarSubsidyDialog() override;

    bool Update() override;
    void OnAgree() override;
    bool IsValid() const override;
    void IncreaseDuration();
    void DecreaseDuration();

    // Thousandths a month.
    int32_t GetAmount() const { return m_amount; }
    int32_t GetDuration() const { return m_duration; }
    const CWarSubsidy& GetAction() const { return *m_action; }

private:
    void ShowAmount();
    void ShowDuration();

    CInGameIdler& m_screen;
    std::unique_ptr<CWarSubsidy> m_action;
    CButtonObserverGlue<CWarSubsidyDialog> m_increaseDurationGlue, m_decreaseDurationGlue;
    int32_t m_amount = 0;
    int32_t m_duration = 12;
    CDiplomacyView& m_view;
};

class CSellProvinceDialog;

// A province of the sale list: its name and the check box that chooses it;
// one box is checked at a time.
class CProvinceItem : public CStandardlistboxItem {
public:
    static constexpr const char* kRowType = "sell_province_entry";
    CProvinceItem(CInGameIdler& screen, CProvince& province);
    ~CProvinceItem() override;
    // Told it is no longer chosen, the row clears its box quietly.
    void SetSelected(bool selected) override;
    CProvince& GetProvince() const { return m_province; }
    CCheckBox* GetCheckBox() const;

private:
    void OnChecked();
    void OnUnchecked();

    CInGameIdler& m_screen;
    CCheckBoxObserverGlue<CProvinceItem> m_checkGlue;
    CProvince& m_province;
};

class CSellProvinceDialog : public CKT7Dialog {
public:
    static constexpr const char* kWindowType = "SellProvDialog";
    // The dialog keeps its own copy of the action: the view's rows, and
    // their actions, go whenever the list is rebuilt.
    CSellProvinceDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view);
    ~CSellProvinceDialog() override;

    bool Update() override;
    void OnAgree() override;
    bool IsValid() const override;

    int32_t GetProvince() const { return m_province; }
    int32_t GetAmount() const { return m_amount; }
    const CSellProvince& GetAction() const { return *m_action; }

private:
    int32_t ReadAmount() const;
    int32_t ChosenProvince() const;

    CInGameIdler& m_screen;
    std::unique_ptr<CSellProvince> m_action;
    int32_t m_province = -1;
    int32_t m_amount = 0;
    CDiplomacyView& m_view;
};
