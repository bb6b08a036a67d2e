/*
 * Runs three dialogs in which the player offers another country a loan, a war subsidy or a
 * province for sale. Each holds a private action of its own type, reads the money slider as a
 * percentage on every Update and turns it into an amount. The loan and sale dialogs ask for the
 * AI's acceptance again only when their terms change, while the subsidy shows no chance. Agreeing
 * stamps today's date and the final terms on the action, posts its command, refreshes the
 * diplomacy view's action list and closes. The stepper buttons reach the dialogs through glue
 * objects that must be unbound before the dialog dies.
 */
#include "diplomacyview/MoneyDialogs.h"

#include <algorithm>
#include <cmath>

#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "countryview/ViewText.h"
#include "core/Conversions.h"
#include "diplomacy/DiplomaticActions.h"
#include "diplomacyview/DiplomacyView.h"
#include "game/GameState.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "gui/Scrollbar.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7DialogGui.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Defines.h"
#include "session/Command.h"
#include "session/Session.h"

namespace {

// The economy define that caps what a province is offered for.
constexpr size_t kProvinceSaleCap = 19;

CCountry* MoneyPlayer(const CInGameIdler& screen) { return FindDiplomacyCountry(screen.GetPlayerTag()); }

// A missing window or slider reads as 0 percent, which leads to an amount of 0.
float MoneySliderPercent(const CKT7Dialog& dialog) {
    const CScrollbar* slider = dialog.GetWindow() ? dialog.GetWindow()->GetScrollbar("money_slider") : nullptr;
    return slider ? slider->GetFloatValue() : 0.0f;
}

void SetMoneyBoxText(const CKT7Dialog& dialog, const char* name, const std::string& text) {
    if (CInstantTextBox* box = dialog.GetWindow() ? dialog.GetWindow()->GetInstantTextBox(name) : nullptr)
        box->SetText(text);
}

void SetMoneyChanceText(const CKT7Dialog& dialog, const std::string& text) {
    if (CTextLabel* label = dialog.GetWindow() ? dialog.GetWindow()->GetTextLabel("chance_string") : nullptr)
        label->SetText(text);
}

// "AgreeButton" on or off, touched only when it changes.
void SetMoneyAgreeEnabled(const CKT7Dialog& dialog, bool enabled) {
    CButton* agree = dialog.GetWindow() ? dialog.GetWindow()->GetButton("AgreeButton") : nullptr;
    if (!agree) return;
    if (enabled && agree->GetState() == CButton::STATE_DISABLED)
        agree->Enable();
    else if (!enabled && agree->GetState() != CButton::STATE_DISABLED)
        agree->Disable();
}

// A missing button counts as enabled, so the OnAgree methods also test the amount or the province
// themselves.
bool IsMoneyAgreeEnabled(const CKT7Dialog& dialog) {
    const CButton* agree = dialog.GetWindow() ? dialog.GetWindow()->GetButton("AgreeButton") : nullptr;
    return !agree || agree->GetState() != CButton::STATE_DISABLED;
}

void BindMoneyButton(const CKT7Dialog& dialog, const char* name, CButtonObserver& glue) {
    if (CButton* button = dialog.GetWindow() ? dialog.GetWindow()->GetButton(name) : nullptr)
        button->AddObserver(&glue);
}

// The button was given the address of a glue that lives inside the dialog. It has to be taken back
// before the dialog is destroyed, or the button would keep a dangling pointer.
void UnbindMoneyButton(const CKT7Dialog& dialog, const char* name, CButtonObserver& glue) {
    if (CButton* button = dialog.GetWindow() ? dialog.GetWindow()->GetButton(name) : nullptr)
        button->RemoveObserver(&glue);
}

std::string MoneyMonthsText(int32_t months) { return std::to_string(months) + " " + ViewText("MONTHS"); }

// Gives the dialog an action of type T that it owns and may change without touching the caller's.
template <class T>
std::unique_ptr<T> CloneMoneyAction(const CDiplomaticAction& action) {
    std::unique_ptr<CDiplomaticAction> copy = action.Clone();
    // When the clone really is a T, ownership moves from the base pointer to the typed one; the
    // release keeps the object from being deleted twice.
    if (auto* typed = dynamic_cast<T*>(copy.get())) {
        copy.release();
        return std::unique_ptr<T>(typed);
    }
    // An action of another type lends only its two countries, date and establish flag; the terms
    // start at T's own defaults.
    return std::make_unique<T>(action.GetActor(), action.GetRecipient(), action.GetDate(), action.IsEstablish());
}

std::string MoneyRecipientName(const CDiplomaticAction& action) {
    const CCountry* recipient = FindDiplomacyCountry(action.GetRecipient());
    return recipient ? recipient->GetName() : std::string();
}

}  // namespace

// Takes a base in thousandths and gives whole ducats, cut towards zero: 25 percent of 123456 is
// 30.864, so 30. A zero or negative base gives 0.
int32_t GetLoanAmount(float percent, int32_t baseThousandths) {
    const double amount = std::trunc(static_cast<double>(percent) / 100.0 * baseThousandths / 1000.0);
    return amount > 0.0 ? static_cast<int32_t>(amount) : 0;
}

// Unlike GetLoanAmount, the result stays in thousandths, and the added 0.0005 rounds it to the
// nearest one. Of 12345, 25 percent is 3086.25 and gives 3086, while 75 percent is 9258.75 and
// gives 9259. Nothing below zero is returned.
int32_t GetSubsidyAmount(float percent, int32_t baseThousandths) {
    const double amount =
        std::floor((static_cast<double>(percent) / 100.0 * baseThousandths / 1000.0 + 0.0005) * 1000.0);
    return amount > 0.0 ? static_cast<int32_t>(amount) : 0;
}

// Runs in a ring from 1 to 20: a step up from 20 gives 1, a step down from 1 gives 20.
int32_t StepLoanInterest(int32_t interest, bool up) {
    if (up) return interest >= 20 ? 1 : interest + 1;
    return interest <= 1 ? 20 : interest - 1;
}

// The same ring as the interest, but from 1 to 25 months.
int32_t StepLoanDuration(int32_t duration, bool up) {
    if (up) return duration >= 25 ? 1 : duration + 1;
    return duration <= 1 ? 25 : duration - 1;
}

// Moves by six months between 6 and 60. Up from 60 would be 66 and wraps to 6; down from 6 would
// be 0 and wraps to 60.
int32_t StepSubsidyDuration(int32_t duration, bool up) {
    if (up) return duration + 6 > 60 ? 6 : duration + 6;
    return duration - 6 < 6 ? 60 : duration - 6;
}

// ---------------------------------------------------------------------------
// Loan offer

CRequestLoanDialog::CRequestLoanDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view)
    : CKT7Dialog(screen, kWindowType),
      m_screen(screen),
      m_action(CloneMoneyAction<COfferLoan>(action)),
      m_increaseInterestGlue(this, &CRequestLoanDialog::IncreaseInterest),
      m_decreaseInterestGlue(this, &CRequestLoanDialog::DecreaseInterest),
      m_increaseDurationGlue(this, &CRequestLoanDialog::IncreaseDuration),
      m_decreaseDurationGlue(this, &CRequestLoanDialog::DecreaseDuration),
      m_view(view) {
    SetLeftShield(m_action->GetActor());
    SetRightShield(m_action->GetRecipient());
    BindMoneyButton(*this, "increase_intrest_button", m_increaseInterestGlue);
    BindMoneyButton(*this, "decrease_intrest_button", m_decreaseInterestGlue);
    BindMoneyButton(*this, "increase_duration_button", m_increaseDurationGlue);
    BindMoneyButton(*this, "decrease_duration_button", m_decreaseDurationGlue);
    // The amount must be read before it is shown, and the terms written before the chance is
    // computed, since the chance is judged from the action and not from the dialog's fields.
    m_amount = ReadAmount();
    ShowAmount();
    ShowDuration();
    ShowInterest();
    WriteTerms();
    ComputeChance();
    // Makes the first Update write the terms and compute the chance again, even if the amount has
    // not moved.
    m_dirty = true;
    SetMoneyAgreeEnabled(*this, m_amount > 0);
}

CRequestLoanDialog::~CRequestLoanDialog() {
    // Without a window there are no buttons left to look up.
    if (!GetWindow()) return;
    UnbindMoneyButton(*this, "increase_intrest_button", m_increaseInterestGlue);
    UnbindMoneyButton(*this, "decrease_intrest_button", m_decreaseInterestGlue);
    UnbindMoneyButton(*this, "increase_duration_button", m_increaseDurationGlue);
    UnbindMoneyButton(*this, "decrease_duration_button", m_decreaseDurationGlue);
}

// The slider is a share of the player's current treasury, so the result can change without the
// slider moving. No player country counts as an empty treasury.
int32_t CRequestLoanDialog::ReadAmount() const {
    const CCountry* player = MoneyPlayer(m_screen);
    return GetLoanAmount(MoneySliderPercent(*this), player ? player->GetTreasury().GetRaw() : 0);
}

void CRequestLoanDialog::WriteTerms() {
    m_action->SetAmount(m_amount);
    m_action->SetDuration(m_duration);
    m_action->SetInterest(m_interest);
}

// Call WriteTerms first: the acceptance comes from the terms stored in the action.
void CRequestLoanDialog::ComputeChance() {
    // The borrower weighs a loan of the terms due the duration from today;
    // the loan is a passing copy: no id is drawn and no country holds it.
    m_action->SetDate(GetDiplomacyToday());
    m_chance = m_action->WithLoanOfTerms()->GetAIAcceptance();
    ++m_chanceCount;
    SetMoneyChanceText(*this, ViewText(GetAcceptanceKey(m_chance)));
}

void CRequestLoanDialog::ShowInterest() { SetMoneyBoxText(*this, "intrest_value", std::to_string(m_interest) + " %"); }
void CRequestLoanDialog::ShowDuration() { SetMoneyBoxText(*this, "duration_value", MoneyMonthsText(m_duration)); }
void CRequestLoanDialog::ShowAmount() { SetMoneyBoxText(*this, "money_value", std::to_string(m_amount)); }

// The steppers change only their value and its text, and mark the terms dirty. The chance waits
// for the next Update, so several clicks before it cost one evaluation.
void CRequestLoanDialog::IncreaseInterest() {
    m_interest = StepLoanInterest(m_interest, true);
    m_dirty = true;
    ShowInterest();
}

void CRequestLoanDialog::DecreaseInterest() {
    m_interest = StepLoanInterest(m_interest, false);
    m_dirty = true;
    ShowInterest();
}

void CRequestLoanDialog::IncreaseDuration() {
    m_duration = StepLoanDuration(m_duration, true);
    m_dirty = true;
    ShowDuration();
}

void CRequestLoanDialog::DecreaseDuration() {
    m_duration = StepLoanDuration(m_duration, false);
    m_dirty = true;
    ShowDuration();
}

// The dialog depends on the diplomacy view it was opened from and stops being valid once that view
// is hidden.
bool CRequestLoanDialog::IsValid() const { return CKT7Dialog::IsValid() && m_view.IsShown(); }

bool CRequestLoanDialog::Update() {
    if (!CKT7Dialog::Update()) return false;
    const int32_t amount = ReadAmount();
    // Catches a stepper click through the flag, and a moved slider or changed treasury through the
    // amount. At 50 percent, a treasury falling from 200 to 180 ducats takes the offer from 100 to
    // 90.
    if (m_dirty || amount != m_amount) {
        m_amount = amount;
        ShowAmount();
        WriteTerms();
        ComputeChance();
    }
    m_dirty = false;
    SetMoneyAgreeEnabled(*this, m_amount > 0);
    return true;
}

void CRequestLoanDialog::OnAgree() {
    // An offer of nothing would be refused by the order and only look sent.
    if (m_amount <= 0 || !IsMoneyAgreeEnabled(*this)) return;
    // The terms are written once more because a stepper may have been clicked since the last
    // Update, and the action would still hold the old value.
    m_action->SetDate(GetDiplomacyToday());
    WriteTerms();
    // Without a session nothing is posted, but the list is refreshed and the dialog closes all the
    // same.
    if (CSession* session = m_screen.GetSession()) session->PostCommand(m_action->CreateCommand());
    m_view.RefreshActionList(m_action->GetRecipient());
    Close();
}

// ---------------------------------------------------------------------------
// War subsidy

CWarSubsidyDialog::CWarSubsidyDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view)
    : CKT7Dialog(screen, kWindowType),
      m_screen(screen),
      m_action(CloneMoneyAction<CWarSubsidy>(action)),
      m_increaseDurationGlue(this, &CWarSubsidyDialog::IncreaseDuration),
      m_decreaseDurationGlue(this, &CWarSubsidyDialog::DecreaseDuration),
      m_view(view) {
    SetLeftShield(m_action->GetActor());
    SetRightShield(m_action->GetRecipient());
    BindMoneyButton(*this, "increase_duration_button", m_increaseDurationGlue);
    BindMoneyButton(*this, "decrease_duration_button", m_decreaseDurationGlue);
    const CCountry* player = MoneyPlayer(m_screen);
    m_amount = GetSubsidyAmount(MoneySliderPercent(*this), player ? player->GetTreasury().GetRaw() : 0);
    ShowAmount();
    ShowDuration();
    SetMoneyAgreeEnabled(*this, m_amount > 0);
}

CWarSubsidyDialog::~CWarSubsidyDialog() {
    if (!GetWindow()) return;
    UnbindMoneyButton(*this, "increase_duration_button", m_increaseDurationGlue);
    UnbindMoneyButton(*this, "decrease_duration_button", m_decreaseDurationGlue);
}

// The amount is held in thousandths and shown in ducats with two decimals: 12500 reads 12.50.
void CWarSubsidyDialog::ShowAmount() {
    SetMoneyBoxText(*this, "money_value", FloatToStringFixed(static_cast<float>(m_amount) / 1000.0f, 2));
}

void CWarSubsidyDialog::ShowDuration() { SetMoneyBoxText(*this, "duration_value", MoneyMonthsText(m_duration)); }

// No dirty flag is needed here: no chance hangs on the duration, and the action receives it only
// in OnAgree.
void CWarSubsidyDialog::IncreaseDuration() {
    m_duration = StepSubsidyDuration(m_duration, true);
    ShowDuration();
}

void CWarSubsidyDialog::DecreaseDuration() {
    m_duration = StepSubsidyDuration(m_duration, false);
    ShowDuration();
}

bool CWarSubsidyDialog::IsValid() const { return CKT7Dialog::IsValid() && m_view.IsShown(); }

bool CWarSubsidyDialog::Update() {
    if (!CKT7Dialog::Update()) return false;
    const CCountry* player = MoneyPlayer(m_screen);
    m_amount = GetSubsidyAmount(MoneySliderPercent(*this), player ? player->GetEstimatedMonthlyIncome().GetRaw() : 0);
    // Shown afresh on every Update without a check for change, as there is no acceptance to
    // recompute.
    ShowAmount();
    SetMoneyAgreeEnabled(*this, m_amount > 0);
    return true;
}

void CWarSubsidyDialog::OnAgree() {
    if (m_amount <= 0 || !IsMoneyAgreeEnabled(*this)) return;
    // The action gets its date and terms only at this point; until then they live in the dialog's
    // fields.
    m_action->SetDate(GetDiplomacyToday());
    m_action->SetAmount(CFixedPoint(m_amount));
    m_action->SetDuration(m_duration);
    if (CSession* session = m_screen.GetSession()) session->PostCommand(m_action->CreateCommand());
    m_view.RefreshActionList(m_action->GetRecipient());
    Close();
}

// ---------------------------------------------------------------------------
// Province sale

CProvinceItem::CProvinceItem(CInGameIdler& screen, CProvince& province)
    : CStandardlistboxItem(&screen.GetGui(), nullptr, kRowType),
      m_screen(screen),
      m_checkGlue(this),
      m_province(province) {
    // The check box and the row's selection are kept in step both ways: a click on the box selects
    // or deselects the row, and a row that loses its selection clears its box in SetSelected.
    m_checkGlue.SetOnChecked(&CProvinceItem::OnChecked);
    m_checkGlue.SetOnUnchecked(&CProvinceItem::OnUnchecked);
    if (CCheckBox* box = GetCheckBox()) box->AddObserver(&m_checkGlue);
    if (CInstantTextBox* name = GetWindow() ? GetWindow()->GetInstantTextBox("info_text") : nullptr)
        name->SetText(province.GetName());
}

CProvinceItem::~CProvinceItem() {
    // The window may already have left the gui when the row is destroyed. The gui is asked before
    // the box is looked up, so that a widget already gone is not touched.
    if (GetWindow() && m_screen.GetGui().Contains(GetWindow()))
        if (CCheckBox* box = GetCheckBox()) box->RemoveObserver(&m_checkGlue);
}

CCheckBox* CProvinceItem::GetCheckBox() const {
    return GetWindow() ? GetWindow()->GetCheckBox("sell_prov_button") : nullptr;
}

// The test skips a row that is already selected, so ticking its box does not select it a second
// time.
void CProvinceItem::OnChecked() {
    if (!IsSelected()) Select();
}

void CProvinceItem::OnUnchecked() {
    if (IsSelected()) Deselect();
}

void CProvinceItem::SetSelected(bool selected) {
    // This matters when another row takes over the single selection: the old row's tick has to go
    // as well. A box the player has just unticked is no longer checked and is left alone.
    if (!selected)
        if (CCheckBox* box = GetCheckBox(); box && box->IsChecked()) box->ClearQuiet();
    CStandardlistboxItem::SetSelected(selected);
}

CSellProvinceDialog::CSellProvinceDialog(CInGameIdler& screen, const CDiplomaticAction& action, CDiplomacyView& view)
    : CKT7Dialog(screen, kWindowType), m_screen(screen), m_action(CloneMoneyAction<CSellProvince>(action)), m_view(view) {
    SetLeftShield(m_action->GetActor());
    SetRightShield(m_action->GetRecipient());
    m_amount = ReadAmount();
    SetMoneyBoxText(*this, "money_value", std::to_string(m_amount));
    SetMoneyBoxText(*this, "info_text", std::string());
    CListboxWidget* list = GetWindow() ? GetWindow()->GetListbox("provincelist") : nullptr;
    const CCountry* player = MoneyPlayer(m_screen);
    if (list && player && GetMap()) {
        std::vector<CProvince*> provinces;
        // Ids for which the map has no province are skipped, so the sort below can follow each
        // pointer.
        for (int32_t id : player->GetProvinces())
            if (CProvince* province = GetMap()->GetMapProvince(id)) provinces.push_back(province);
        // By the names' bytes; equal names keep their order.
        std::stable_sort(provinces.begin(), provinces.end(),
                         [](const CProvince* a, const CProvince* b) { return a->GetName() < b->GetName(); });
        // The capital gets no row and so cannot be offered.
        for (CProvince* province : provinces)
            if (province->GetId() != player->GetCapital()) list->AddRow(new CProvinceItem(m_screen, *province), false);
        list->Layout();
        // One row at a time, which lets ChosenProvince take the first selected province it meets.
        list->SetSingle(true);
    }
    SetMoneyChanceText(*this, std::string());
    // Nothing is chosen yet; Update turns the button on once a province of the player's is picked.
    SetMoneyAgreeEnabled(*this, false);
}

CSellProvinceDialog::~CSellProvinceDialog() = default;

// The slider is a share of the economy define, not of the treasury. With a cap of raw 255000, 50
// percent is 127.5 and gives a price of 127. Without defines the price is 0.
int32_t CSellProvinceDialog::ReadAmount() const {
    const float percent = MoneySliderPercent(*this);
    const double cap = static_cast<double>((GetDefines() ? GetDefines()->GetEconomyValue(kProvinceSaleCap).GetRaw() : 0)) / 1000.0;
    const double amount = std::trunc(static_cast<double>(percent) / 100.0 * cap);
    return amount > 0.0 ? static_cast<int32_t>(amount) : 0;
}

// Gives the id of the selected row's province, or -1 when there is no list or no selection.
int32_t CSellProvinceDialog::ChosenProvince() const {
    CListboxWidget* list = GetWindow() ? GetWindow()->GetListbox("provincelist") : nullptr;
    if (!list) return -1;
    for (CStandardlistboxItem* row : list->GetSelected())
        if (auto* item = dynamic_cast<CProvinceItem*>(row)) return item->GetProvince().GetId();
    return -1;
}

bool CSellProvinceDialog::IsValid() const { return CKT7Dialog::IsValid() && m_view.IsShown(); }

bool CSellProvinceDialog::Update() {
    if (!CKT7Dialog::Update()) return false;
    const int32_t amount = ReadAmount();
    const int32_t province = ChosenProvince();
    // Only positive ids are looked up, so -1 for no selection leads to a null province here.
    const CProvince* chosen = province > 0 && GetMap() ? GetMap()->GetMapProvince(province) : nullptr;
    // The texts and the acceptance are renewed only when the province or the price changed, which
    // spares an evaluation on every frame.
    if (province != m_province || amount != m_amount) {
        m_province = province;
        m_amount = amount;
        SetMoneyBoxText(*this, "money_value", std::to_string(m_amount));
        // The action must carry the new terms before its acceptance is asked for below.
        m_action->SetDate(GetDiplomacyToday());
        m_action->SetAmount(m_amount);
        m_action->SetProvince(m_province);
        // With the selection gone, the chance and the description of the former province are
        // cleared.
        if (!chosen) {
            SetMoneyChanceText(*this, std::string());
            SetMoneyBoxText(*this, "info_text", std::string());
        } else {
            SetMoneyChanceText(*this, ViewText(GetAcceptanceKey(m_action->GetAIAcceptance())));
            SetMoneyBoxText(*this, "info_text",
                       ViewText("SELLPROV_OFFDESC", {{"RECIPIENT", MoneyRecipientName(*m_action)},
                                                     {"PROV", chosen->GetName()},
                                                     {"PRICE", std::to_string(m_amount)}}));
        }
    }
    // Tested on every Update, outside the block above, because a province can change hands while
    // the selection and the price stay the same.
    if (chosen && !(chosen->GetOwnerTag() == m_action->GetActor())) {
        // Acts only while the button is still on, so the notice is written once, as the button
        // goes off, and not on every frame.
        if (IsMoneyAgreeEnabled(*this)) {
            SetMoneyAgreeEnabled(*this, false);
            SetMoneyBoxText(*this, "info_text", ViewText("SELL_PROV_OWN"));
        }
    } else {
        SetMoneyAgreeEnabled(*this, chosen != nullptr);
    }
    return true;
}

void CSellProvinceDialog::OnAgree() {
    // Without a chosen province m_province is not positive, and nothing is sent.
    if (m_province <= 0 || !IsMoneyAgreeEnabled(*this)) return;
    // The date is stamped again because days may have passed since the terms last changed.
    m_action->SetDate(GetDiplomacyToday());
    m_action->SetAmount(m_amount);
    m_action->SetProvince(m_province);
    if (CSession* session = m_screen.GetSession()) session->PostCommand(m_action->CreateCommand());
    m_view.RefreshActionList(m_action->GetRecipient());
    Close();
}
