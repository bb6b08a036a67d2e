// The loan, subsidy and sale dialogs the diplomacy pane opens.
#include "country/EnvoyPool.h"
#include "data/ObjectId.h"
#include "diplomacy/DiplomaticActions.h"
#include "source/diplomacyview/DiplomacyWorld.h"

namespace {

// Fixture for the dialogs opened from a row of the diplomacy pane. A test runs the row's action,
// works the dialog's own controls by their window names, calls Update so that the dialog takes the
// change in, and then reads the window or the action posted to m_actions. Money is set in
// thousandths, so CFixedPoint(3000) gives three diplomats.
class MoneyDialogsTest : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built world.
        if (HasFatalFailure()) return;
        m_screen->GetSession()->SetPostWatcher(&m_actions);
        m_player->GetEnvoyPool(ENVOY_DIPLOMATS)->SetCount(CFixedPoint(3000));
        ASSERT_NO_FATAL_FAILURE(OpenForeign());
    }
    template <class T>
    T& OpenDialog(int32_t keyword) {
        CDiplomaticActionItem* row = Row(keyword);
        // ASSERT can't be used in a function that returns a value, hence EXPECT here and below.
        // Going through the row's action means the view itself creates the dialog, as it would for
        // a player's click.
        EXPECT_NE(row, nullptr);
        if (row) View().DispatchAction(row->GetAction());
        T* dialog = LastDialog<T>();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static std::string Box(const CKT7Dialog& dialog, const char* name) {
        const CInstantTextBox* box = dialog.GetWindow()->GetInstantTextBox(name);
        // The marker keeps a missing box apart from an empty one, which some tests expect, and
        // shows up readably in a failed comparison.
        return box ? box->GetText() : std::string("<none>");
    }
    static std::string Chance(const CKT7Dialog& dialog) {
        return dialog.GetWindow()->GetTextLabel("chance_string")->GetText();
    }
    static CButton& Button(const CKT7Dialog& dialog, const char* name) { return *dialog.GetWindow()->GetButton(name); }
    static bool AgreeEnabled(const CKT7Dialog& dialog) {
        return Button(dialog, "AgreeButton").GetState() != CButton::STATE_DISABLED;
    }
    static void Slide(const CKT7Dialog& dialog, float percent) {
        dialog.GetWindow()->GetScrollbar("money_slider")->SetValue(percent, true);
    }

    // Owns the posted actions; the tests only borrow raw pointers from it to check an action's
    // type and terms.
    CPostedActions m_actions;
};

}  // namespace

// Interest and months wrap; the chance is asked again only when a term or
// the whole amount changed, and asking leaves no loan, id or counter behind.
TEST_F(MoneyDialogsTest, TheLoanOfferShowsItsTermsAndAsksOnlyOnChange) {
    // 1000500 is a treasury of 1000.5; the slider's opening 25 percent gives 250.125, shown as
    // 250.
    m_player->SetTreasury(CFixedPoint(1000500));
    auto& dialog = OpenDialog<CRequestLoanDialog>(KW_OFFERLOAN);
    EXPECT_EQ(Box(dialog, "money_value"), "250") << "25 of 1000.5, truncated";
    EXPECT_EQ(Box(dialog, "intrest_value"), "10 %");
    EXPECT_EQ(Box(dialog, "duration_value"), "6 " + ViewText("MONTHS"));
    EXPECT_EQ(Chance(dialog), ViewText(GetAcceptanceKey(dialog.GetChance())));
    const size_t loans = m_other->GetLoans().size();
    // The baselines are taken after the dialog opened but before the updates under test, so a
    // trial loan left behind by asking for the chance would show in the comparisons below.
    const int32_t counter = GetIdCounter();
    const size_t low = GetLowRegistryCount(), high = GetHighRegistryCount();
    ASSERT_TRUE(dialog.Update());
    const int32_t asked = dialog.GetChanceCount();
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(dialog.GetChanceCount(), asked) << "nothing changed";
    // 25 percent of 1000.9 is 250.225, still 250 once truncated, so the treasury changed but the
    // offer did not.
    m_player->SetTreasury(CFixedPoint(1000900));
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(dialog.GetChanceCount(), asked) << "the same whole amount";
    // The clicks run from 10 past the top of the range and round to 1. All eleven come before a
    // single Update, so the chance is asked only once more, not eleven times.
    for (int k = 0; k < 11; ++k) Button(dialog, "increase_intrest_button").Click();
    EXPECT_EQ(Box(dialog, "intrest_value"), "1 %");
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(dialog.GetChanceCount(), asked + 1);
    Button(dialog, "decrease_duration_button").Click();
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(dialog.GetChanceCount(), asked + 2);
    EXPECT_EQ(m_other->GetLoans().size(), loans);
    EXPECT_EQ(GetIdCounter(), counter);
    EXPECT_EQ(GetLowRegistryCount(), low);
    EXPECT_EQ(GetHighRegistryCount(), high);

    // 50 percent of 1000.9 is 500.45, truncated to 500. The posted offer must carry this along
    // with the 1 percent and the five months left by the clicks above.
    Slide(dialog, 50.0f);
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(Box(dialog, "money_value"), "500");
    Button(dialog, "AgreeButton").Click();
    ASSERT_EQ(m_actions.actions.size(), 1u);
    const auto* offer = dynamic_cast<const COfferLoan*>(m_actions.actions.front().get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetAmount(), 500);
    EXPECT_EQ(offer->GetInterest(), 1);
    EXPECT_EQ(offer->GetDuration(), 5);
    EXPECT_EQ(offer->GetRecipient(), m_other->GetTag());
    EXPECT_TRUE(dialog.IsFinished());
}

// A treasury in debt offers nothing: the amount reads 0 and agree is off.
TEST_F(MoneyDialogsTest, ADebtOffersNoLoan) {
    m_player->SetTreasury(CFixedPoint(-40000));
    auto& dialog = OpenDialog<CRequestLoanDialog>(KW_OFFERLOAN);
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(Box(dialog, "money_value"), "0");
    EXPECT_FALSE(AgreeEnabled(dialog));
    // Calls the handler directly, past the disabled button, to prove that the handler itself
    // refuses an amount of 0.
    dialog.OnAgree();
    EXPECT_TRUE(m_actions.actions.empty());
    EXPECT_FALSE(dialog.IsFinished()) << "it stays open rather than look sent";
    // The same dialog recovers: 25 percent of 40 is 10, so the next Update turns agree on again.
    m_player->SetTreasury(CFixedPoint(40000));
    ASSERT_TRUE(dialog.Update());
    EXPECT_TRUE(AgreeEnabled(dialog));
}

// The sum shown first comes from the treasury, from the first frame on from
// the monthly income; months go by six.
TEST_F(MoneyDialogsTest, TheSubsidyFollowsTheMonthlyIncome) {
    m_player->SetTreasury(CFixedPoint(400000));
    m_player->SetEstimatedMonthlyIncome(CFixedPoint(10000));
    auto& dialog = OpenDialog<CWarSubsidyDialog>(KW_WARSUBSIDY);
    EXPECT_EQ(Box(dialog, "money_value"), "100.00");
    EXPECT_EQ(Box(dialog, "duration_value"), "12 " + ViewText("MONTHS"));
    // The first Update switches the base from the treasury to the income: 25 percent of 400 was
    // 100.00, 25 percent of 10 is 2.50. GetAmount is in thousandths here, hence 2500, while the
    // loan's amount is in whole units.
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(Box(dialog, "money_value"), "2.50");
    EXPECT_EQ(dialog.GetAmount(), 2500);
    // Five steps of six months on top of 12 give 42; the length must also outlast the income
    // changes below, as the posted subsidy shows.
    for (int k = 0; k < 5; ++k) Button(dialog, "increase_duration_button").Click();
    EXPECT_EQ(Box(dialog, "duration_value"), "42 " + ViewText("MONTHS"));
    m_player->SetEstimatedMonthlyIncome(CFixedPoint(-3000));
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(Box(dialog, "money_value"), "0.00");
    EXPECT_FALSE(AgreeEnabled(dialog));
    m_player->SetEstimatedMonthlyIncome(CFixedPoint(10000));
    ASSERT_TRUE(dialog.Update());
    Button(dialog, "AgreeButton").Click();
    ASSERT_EQ(m_actions.actions.size(), 1u);
    const auto* subsidy = dynamic_cast<const CWarSubsidy*>(m_actions.actions.front().get());
    ASSERT_NE(subsidy, nullptr);
    EXPECT_EQ(subsidy->GetAmount().GetRaw(), 2500);
    EXPECT_EQ(subsidy->GetDuration(), 42);
}

// Adds three provinces the player can sell, with known names, to the money dialogs' fixture.
class SellProvinceTest : public MoneyDialogsTest {
protected:
    void SetUp() override {
        MoneyDialogsTest::SetUp();
        if (HasFatalFailure()) return;
        // Three provinces of the player besides the capital.
        std::vector<CProvince*> spare = {m_colony, m_unowned};
        // Two provinces are already in the list, so this looks for one more piece of land. It
        // passes over the provinces the fixture uses elsewhere and those of the other country,
        // whose holdings must not change.
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && spare.size() < 3; ++id) {
            CProvince* p = Province(id);
            if (p && p->IsLand() && p != m_city && p != m_colony && p != m_foreign && p != m_unowned &&
                p != m_otherCapital && p->GetOwnerTag() != m_other->GetTag())
                spare.push_back(p);
        }
        ASSERT_EQ(spare.size(), 3u);
        // By bytes the order is Bz, aa, ab, which differs both from the order given here and from
        // one that ignores case (aa, ab, Bz), so a wrong sort can't pass by chance.
        const char* const names[] = {"ab", "Bz", "aa"};
        for (size_t k = 0; k < 3; ++k) {
            spare[k]->SetOwner(m_player->GetTag(), State().GetCurrentDate(), false, false);
            spare[k]->SetName(names[k]);
        }
        m_ab = spare[0];
        m_bz = spare[1];
        m_aa = spare[2];
    }
    static std::vector<CProvinceItem*> Provinces(const CSellProvinceDialog& dialog) {
        std::vector<CProvinceItem*> rows;
        for (CStandardlistboxItem* row : dialog.GetWindow()->GetListbox("provincelist")->GetRows())
            rows.push_back(dynamic_cast<CProvinceItem*>(row));
        return rows;
    }
    // Finds the row by the province object itself, not by name; null means that the province is
    // not listed.
    static CProvinceItem* Item(const CSellProvinceDialog& dialog, const CProvince* province) {
        for (CProvinceItem* row : Provinces(dialog))
            if (row && &row->GetProvince() == province) return row;
        return nullptr;
    }
    CProvince* m_ab = nullptr;
    CProvince* m_bz = nullptr;
    CProvince* m_aa = nullptr;
};

// By the names' bytes ("Bz" before "aa"), without the capital; one box
// checked at a time; agree only with a province chosen.
TEST_F(SellProvinceTest, ProvincesAreListedByNameAndChosenOneAtATime) {
    auto& dialog = OpenDialog<CSellProvinceDialog>(KW_SELLPROV);
    std::vector<std::string> names;
    for (CProvinceItem* row : Provinces(dialog)) names.push_back(row->GetProvince().GetName());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(Item(dialog, m_city), nullptr) << "the capital is not for sale";
    ASSERT_NE(Item(dialog, m_aa), nullptr);
    // Gives a name's place in the list. Only relative places are compared, as the player may own
    // other provinces too.
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("Bz"), at("aa"));
    EXPECT_LT(at("aa"), at("ab"));
    ASSERT_TRUE(dialog.Update());
    EXPECT_FALSE(AgreeEnabled(dialog));
    EXPECT_EQ(Chance(dialog), "");

    Item(dialog, m_aa)->GetCheckBox()->Check();
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(dialog.GetProvince(), m_aa->GetId());
    EXPECT_TRUE(AgreeEnabled(dialog));
    EXPECT_NE(Chance(dialog), "");
    // The price is a share of 500: 25 percent is 125, and the 60 percent of the next test is 300.
    EXPECT_EQ(dialog.GetAmount(), 125) << "25 of 500";
    EXPECT_EQ(Box(dialog, "info_text"),
              ViewText("SELLPROV_OFFDESC", {{"RECIPIENT", m_other->GetName()}, {"PROV", "aa"}, {"PRICE", "125"}}));
    Item(dialog, m_ab)->GetCheckBox()->Check();
    ASSERT_TRUE(dialog.Update());
    EXPECT_FALSE(Item(dialog, m_aa)->GetCheckBox()->IsChecked()) << "one box at a time";
    EXPECT_EQ(dialog.GetProvince(), m_ab->GetId());
    // Clearing the last box goes back to no choice: the province is -1 again, and the chance and
    // text empty with it.
    Item(dialog, m_ab)->GetCheckBox()->Uncheck();
    ASSERT_TRUE(dialog.Update());
    EXPECT_EQ(dialog.GetProvince(), -1);
    EXPECT_FALSE(AgreeEnabled(dialog));
    EXPECT_EQ(Chance(dialog), "");
    EXPECT_EQ(Box(dialog, "info_text"), "");
}

// The view rebuilds its rows (and deletes their actions) when the status
// changes; the open sale dialog works on its own copy and still posts the
// sale it shows.
TEST_F(SellProvinceTest, AStatusChangeWithTheSaleOpenThenAgree) {
    auto& dialog = OpenDialog<CSellProvinceDialog>(KW_SELLPROV);
    Item(dialog, m_aa)->GetCheckBox()->Check();
    Slide(dialog, 60.0f);
    ASSERT_TRUE(dialog.Update());
    // Kept only to compare addresses. The rebuild deletes these rows, so the old pointers must not
    // be followed afterwards.
    const auto rows = Rows();
    PlayerStatus().SetTradeRefusal(true);
    View().Update();
    ASSERT_NE(Rows().front(), rows.front()) << "the list was rebuilt";
    ASSERT_TRUE(dialog.Update());
    Button(dialog, "AgreeButton").Click();
    ASSERT_EQ(m_actions.actions.size(), 1u);
    const auto* sale = dynamic_cast<const CSellProvince*>(m_actions.actions.front().get());
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->GetProvince(), m_aa->GetId());
    EXPECT_EQ(sale->GetAmount(), 300);
    EXPECT_EQ(sale->GetRecipient(), m_other->GetTag());
    EXPECT_TRUE(dialog.IsFinished());
}

// A chosen province lost meanwhile blocks agree, said once.
TEST_F(SellProvinceTest, ALostProvinceBlocksTheSale) {
    auto& dialog = OpenDialog<CSellProvinceDialog>(KW_SELLPROV);
    Item(dialog, m_aa)->GetCheckBox()->Check();
    ASSERT_TRUE(dialog.Update());
    // The box stays checked while the owner changes, so it is the next Update that must notice the
    // loss.
    m_aa->SetOwner(m_other->GetTag(), State().GetCurrentDate(), false, false);
    ASSERT_TRUE(dialog.Update());
    EXPECT_FALSE(AgreeEnabled(dialog));
    EXPECT_EQ(Box(dialog, "info_text"), ViewText("SELL_PROV_OWN"));
    dialog.OnAgree();
    EXPECT_TRUE(m_actions.actions.empty());
}

// Leaving the foreign province ends an open money dialog without an offer.
TEST_F(MoneyDialogsTest, AnOwnProvinceClosesTheDialog) {
    auto& dialog = OpenDialog<CRequestLoanDialog>(KW_OFFERLOAN);
    ASSERT_TRUE(dialog.Update());
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    // False means that the dialog is over; the other tests assert true to show that it stays open.
    EXPECT_FALSE(dialog.Update());
    EXPECT_TRUE(m_actions.actions.empty());
}

// The sale's row names no province (the dialog chooses it): it is on while
// the player has a province besides the capital to offer, off without one.
TEST_F(SellProvinceTest, TheSaleRowIsOnWhileAProvinceCanBeOffered) {
    View().Update();
    ASSERT_NE(Row(KW_SELLPROV), nullptr);
    EXPECT_TRUE(Row(KW_SELLPROV)->IsButtonEnabled());
    // A copy, because SetOwner in the loop may change the player's own list while it is being
    // walked.
    const std::vector<int32_t> owned = m_player->GetProvinces();
    for (int32_t id : owned)
        if (id != m_player->GetCapital()) Province(id)->SetOwner(m_other->GetTag(), State().GetCurrentDate(), false, false);
    View().Update();
    // The row is looked up again after Update, since a rebuild would have deleted the earlier one.
    EXPECT_FALSE(Row(KW_SELLPROV)->IsButtonEnabled()) << "only the capital is left";
}
