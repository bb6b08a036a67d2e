/*
 * Checks what the overview writes into the panel's info window and what it posts when it moves to
 * another province. A test changes a province, country or define directly, opens the province
 * through the screen and compares the widgets with the expected values. Opening fills the window
 * at once; later changes show after m_panel->Update(), which stands for a frame. Renames leave as
 * posted commands and reach the province when the application updates its sessions. Rebuild and
 * layout counters let the tests see that an unchanged province is not built again.
 */
#include "source/provinceview/PanelWorld.h"

#include <algorithm>

#include "core/Conversions.h"
#include "gui/GuiButton.h"
#include "gui/Gui.h"
#include "gui/PictureButton.h"
#include "map/RebelFaction.h"
#include "map/RebelType.h"
#include "rules/Defines.h"
#include "rules/ModifierDefinitions.h"
#include "system/Sound.h"
#include "source/main/InGamePanelsWorld.h"


class ProvinceOverviewTest : public PanelWorld {
protected:
    CProvinceOverview& Overview() const { return m_panel->GetOverview(); }

    // The defines' country block with two of its values replaced, read again.
    void SetCountryDefines(const char* growth11, const char* growth12) {
        const auto path = m_dir.Path() / "common" / "defines.txt";
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // "country = {" is 11 characters long, so block + 11 is where the list begins, and end is
        // the first closing brace behind it: the block must hold plain numbers with no nested
        // braces.
        const size_t block = text.find("country = {");
        ASSERT_NE(block, std::string::npos);
        const size_t end = text.find('}', block);
        std::string values;
        std::istringstream numbers(text.substr(block + 11, end - block - 11));
        std::vector<std::string> list;
        for (std::string number; numbers >> number;) list.push_back(number);
        ASSERT_GT(list.size(), 12u);
        list[11] = growth11;
        list[12] = growth12;
        for (const std::string& number : list) values += " " + number;
        // The closing brace stays and the numbers end up on one line. Reading splits at white
        // space, so the helper can run again on its own output, as the growth test does for each
        // case.
        text.replace(block + 11, end - block - 11, values + "\r\n");
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(GetDefines()->Load(path.string()));
    }
    // Walks in the same order as ChooseCountries, so the first tag is the player's. It returns
    // fewer than n when the world has no more, which callers must check.
    std::vector<CCountryTag> Countries(size_t n) const {
        std::vector<CCountryTag> tags;
        for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && tags.size() < n; ++index)
            if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index);
                country && !country->GetTag().IsSpecial())
                tags.push_back(country->GetTag());
        return tags;
    }
};

// Growth in floats: a colony by the year, a city in per cent with "+" only
// above nothing.
TEST_F(ProvinceOverviewTest, GrowthIsWrittenPerYearForAColonyAndInPerCentForACity) {
    ASSERT_EQ(m_colony->GetModifiers().GetValue(MODIFIER_LOCAL_COLONIAL_GROWTH).GetRaw(), 0);
    const int32_t cityGrowth = m_city->GetModifiers().GetValue(MODIFIER_POPULATION_GROWTH).GetRaw();
    m_player->GetTotalModifier().SetValue(MODIFIER_GLOBAL_COLONIAL_GROWTH, CFixedPoint(100));
    m_player->SetColonialMaintenance(CFixedPoint(1000));
    const std::string year = PanelText("bg_year");
    // The city's base growth set against its own, so that the sum is as named.
    const auto base = [cityGrowth](int32_t thousandths) {
        // Takes the city's own growth off the wanted sum: if that is 5 thousandths, base(20)
        // writes 0.015, and together they make 0.020, shown as +2%. Without this the expected
        // texts would depend on the world's data.
        return FixedPointToStringFixed(CFixedPoint(thousandths - cityGrowth), 3);
    };
    // define11 is a std::string because base returns a temporary; a plain pointer into it would
    // dangle before the loop runs.
    const struct {
        const char* name;
        CProvince* province;
        std::string define11;
        const char* define12;
        std::string text;
    } cases[] = {
        {"colony", m_colony, "0.030", "10.000", "(20/" + year + ")"},
        {"city, none", m_city, base(0), "10.000", "(0%)"},
        {"city, shrinking", m_city, base(-10), "10.000", "(-1%)"},
        {"city, growing", m_city, base(20), "10.000", "(+2%)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetCountryDefines(c.define11.c_str(), c.define12));
        EXPECT_EQ(CProvinceOverview::GrowthText(*c.province), c.text);
    }
    ASSERT_NO_FATAL_FAILURE(Open(m_colony));
    // Define 11 now holds the last case's base(20), not the colony's 0.030 from the table, and the
    // label is still expected to read 20 a year.
    EXPECT_EQ(Label("provincetext_growth"), "(20/" + year + ")");
    EXPECT_EQ(Label("provincetext_generalinfo"), PanelText("PW_POPULATION") + "500");
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    // The colony's number is written over the word for the first frame only.
    EXPECT_EQ(Label("provincetext_generalinfo"), PanelText("PW_POPULATION") + "0");
    m_panel->Update();
    EXPECT_EQ(Label("provincetext_generalinfo"), PanelText("NOSETTLEMENT"));
    EXPECT_EQ(Label("provincetext_growth"), "");
}

// One shield per core, 28 apart or 15 from six on, the owner's added last
// and disabled when it holds none; named "core_" and the tag.
TEST_F(ProvinceOverviewTest, CoreShieldsStandByTheirCountAndNameTheirCountries) {
    const std::vector<CCountryTag> tags = Countries(7);
    const CCountryTag owner = m_player->GetTag();
    std::vector<CCountryTag> others;
    for (const CCountryTag& tag : tags)
        if (!(tag == owner)) others.push_back(tag);
    ASSERT_GE(others.size(), 5u) << "the tiny world's countries";
    // Spacing follows the number of shields, not of cores: in the last case five cores give six
    // shields with the owner's added, hence 15. The sixth then stands 5 * 15 = 75 from the start,
    // while the third of three stands 2 * 28 = 56 from it.
    const struct {
        const char* name;
        std::vector<CCountryTag> cores;
        size_t shields;
        int32_t step;
        bool lastDisabled;
    } cases[] = {
        {"three with the owner", {owner, others[0], others[1]}, 3, 28, false},
        {"six with the owner", {owner, others[0], others[1], others[2], others[3], others[4]}, 6, 15, false},
        {"five without the owner", {others[0], others[1], others[2], others[3], others[4]}, 6, 15, true},
    };
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    const SGuiPoint start = m_screen->GetGui().GetTemplatePosition("core_pos");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (!m_city->GetCores().empty()) m_city->RemoveCore(m_city->GetCores().front(), false);
        // Shields stand in the order the cores are added, which is why the expected tag below can
        // be read from c.cores by index; past its end comes the owner's.
        for (const CCountryTag& tag : c.cores) m_city->AddCore(tag, false);
        m_panel->Update();
        const std::vector<CButton*>& shields = Overview().GetCoreShields();
        ASSERT_EQ(shields.size(), c.shields);
        for (size_t k = 0; k < shields.size(); ++k) {
            EXPECT_EQ(shields[k]->GetPosition().x, start.x + static_cast<int32_t>(k) * c.step) << k;
            EXPECT_EQ(shields[k]->GetPosition().y, start.y) << k;
            const CCountryTag& tag = k < c.cores.size() ? c.cores[k] : owner;
            EXPECT_EQ(Info().GetChild("core_" + tag.GetName()), shields[k]) << k;
            EXPECT_EQ(shields[k]->GetValue(), tag.GetIndex()) << k;
            EXPECT_EQ(shields[k]->GetTag(), "province_view") << k;
            // Both sides must agree, so this also fails when an earlier shield is disabled, or the
            // last one where the owner holds a core.
            EXPECT_EQ(!shields[k]->IsEnabled(), c.lastDisabled && k + 1 == shields.size()) << k;
        }
    }
}

// The modifier icons are named by their place; an unchanged province
// rebuilds nothing, however often it is refreshed or updated.
TEST_F(ProvinceOverviewTest, ModifierIconsAreRebuiltOnlyWhenTheModifiersChange) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    const int32_t rebuilds = Overview().GetRebuildCount();
    const std::vector<CButton*> shields = Overview().GetCoreShields();
    EXPECT_FALSE(shields.empty()) << "a city gets its shields at once";
    const CTextLabel* tax = Info().GetTextLabel("provincetext_tax_value");
    const int32_t layouts = tax->GetLayoutCount();
    // Three ways to refresh run three times over; a rebuild in one of them would raise the
    // counter, and replaced shields would show in the pointers.
    for (int32_t k = 0; k < 3; ++k) {
        m_panel->Update();
        m_panel->Refresh();
        Overview().Refresh(m_city, nullptr);
    }
    EXPECT_EQ(Overview().GetRebuildCount(), rebuilds);
    EXPECT_EQ(Overview().GetCoreShields(), shields);
    EXPECT_EQ(tax->GetLayoutCount(), layouts) << "the same province's labels stay";
    m_city->AddTimedModifier("harvest_bounty", 30);
    m_city->AddTimedModifier("plague_outbreak", 30);
    ASSERT_EQ(m_city->GetTimedModifiers().size(), 2u);
    // Both modifiers were added before this frame and cost one rebuild together, not one each.
    m_panel->Update();
    EXPECT_EQ(Overview().GetRebuildCount(), rebuilds + 1);
    const std::vector<CGuiObject*>& icons = Overview().GetModifierIcons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(Info().GetChild("modifier_icon0"), icons[0]);
    EXPECT_EQ(Info().GetChild("modifier_icon1"), icons[1]);
    EXPECT_EQ(icons[0]->GetTag(), "harvest_bounty");
    EXPECT_EQ(icons[1]->GetTag(), "plague_outbreak");
    m_panel->Update();
    EXPECT_EQ(Overview().GetRebuildCount(), rebuilds + 1);
}

// Values go in as they are; an unowned province shows its base tax, no
// tariff, and a total of all four incomes.
TEST_F(ProvinceOverviewTest, LabelsShowTheProvincesValuesAsTheyAre) {
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    m_panel->Update();
    EXPECT_EQ(Label("provincetext_tax_value"), FixedPointToStringFixed(m_unowned->GetBaseTax(), 2));
    EXPECT_EQ(Label("provincetext_tariff_value"), "-");
    // The four incomes are added first and formatted once, so the total can differ from the sum of
    // the figures as shown.
    EXPECT_EQ(Label("provincetext_totalincome_value"),
              FixedPointToStringFixed(m_unowned->GetManufactoryIncome() + m_unowned->GetTaxIncome() +
                                          m_unowned->GetProductionIncome() + m_unowned->GetTariffIncome(),
                                      2));
    EXPECT_FALSE(InfoButton("Center_of_trade_button").IsVisible());
    EXPECT_EQ(InfoButton("Center_of_trade_button").GetCaption(), "");
    EXPECT_EQ(InfoButton("Center_of_trade_button").GetState(), CButton::STATE_DISABLED);
    // A capital named like a text key shows its own name.
    m_city->SetCapitalName("CANCEL", false);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    // "CANCEL" is also the key of a button text, so a name sent through the text lookup would show
    // up here.
    EXPECT_EQ(Info().GetEditBox("provincetext_capital")->GetText(), "CANCEL");
    EXPECT_FALSE(Info().GetEditBox("provincetext_capital")->IsReadOnly());
    EXPECT_EQ(Label("provincetext_revoltrisk_value"), FixedPointToStringFixed(m_city->GetRevoltRisk(), 1) + "%");
    EXPECT_EQ(Label("provincetext_generalinfo"), PanelText("PW_POPULATION") + "20000");
    // The player's capital: the capital mark instead of the move button.
    EXPECT_TRUE(Window().GetIcon("have_capital")->IsVisible());
    EXPECT_FALSE(Window().GetButton("move_capital")->IsVisible());
    ASSERT_NO_FATAL_FAILURE(Open(m_colony));
    m_panel->Update();
    EXPECT_FALSE(Window().GetIcon("have_capital")->IsVisible());
    EXPECT_TRUE(Window().GetButton("move_capital")->IsVisible());
    EXPECT_TRUE(InfoButton("decision_button").IsVisible()) << "a colony keeps its decisions";
    EXPECT_FALSE(InfoButton("build_building_button").IsVisible());
    EXPECT_FALSE(Info().GetSubWindow("send_missionary_window")->IsVisible());
}

// Another country's province: read-only capital, no missionary, no build
// controls, and the enemy's click played once while it is not playing.
TEST_F(ProvinceOverviewTest, AForeignProvinceHidesTheOwnersControls) {
    std::vector<int32_t> played;
    bool playing = false;
    // The recorder is given this test's two locals, so it has to be taken out again at the end,
    // before they go out of scope. Switching playing below changes its answer without a new
    // recorder.
    SetSound(std::make_unique<CPanelSoundRecorder>(played, playing));
    const int32_t click = PanelSound("click_enemyprovince");
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    EXPECT_TRUE(Info().GetEditBox("provincetext_capital")->IsReadOnly());
    EXPECT_FALSE(Info().GetSubWindow("send_missionary_window")->IsVisible());
    for (const char* name : {"build_building_button", "build_landunit_button", "build_navy_button", "decision_button"})
        EXPECT_FALSE(InfoButton(name).IsVisible()) << name;
    EXPECT_EQ(std::count(played.begin(), played.end(), click), 1);
    playing = true;
    // Moves off the foreign province first; opening the one already shown would not tell whether
    // the sound is held back.
    m_panel->SetProvince(m_unowned);
    ASSERT_NO_FATAL_FAILURE(Open(m_foreign));
    EXPECT_EQ(std::count(played.begin(), played.end(), click), 1) << "not while it plays";
    SetSound(nullptr);
}

// The capital's new name is posted, trimmed, when the overview moves on to
// another province; its own name again posts nothing.
TEST_F(ProvinceOverviewTest, TheCapitalsNewNameIsPostedWhenTheOverviewMovesOn) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    CEditBox& box = *Info().GetEditBox("provincetext_capital");
    box.SetText("  Altburg\t");
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    EXPECT_EQ(m_posted.capitals, (std::vector<std::string>{"Altburg"}));
    // Posting does not rename the province yet; it has its new name once the sessions are updated.
    m_startUp.GetApplication()->UpdateSessions();
    EXPECT_EQ(m_city->GetCapitalName(), "Altburg");
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    // Trimmed, this equals the name the province now has. The update above is needed for that:
    // against the old name the text would count as new.
    box.SetText(" Altburg ");
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    EXPECT_EQ(m_posted.capitals.size(), 1u) << "the name it has";
}

// The game renames the shown province (a decision): moving on keeps the
// new name, unless the player edited the box.
TEST_F(ProvinceOverviewTest, AGameRenameOfTheShownProvinceIsNotUndone) {
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    const std::string before = m_city->GetCapitalName();
    m_city->SetCapitalName("Ostra Ford", false);
    // The box still holds the name from before. Posting whenever box and province differ would
    // bring the old name back, so the overview has to tell a player's edit from a box gone out of
    // date.
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    EXPECT_TRUE(m_posted.capitals.empty()) << "back to " << before;
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    m_city->SetCapitalName("Newmark", false);
    // Here both changed: the player's text differs from what the box was filled with, so it is
    // posted and wins over the game's Newmark.
    Info().GetEditBox("provincetext_capital")->SetText("Altburg");
    ASSERT_NO_FATAL_FAILURE(Open(m_unowned));
    EXPECT_EQ(m_posted.capitals, (std::vector<std::string>{"Altburg"}));
}

// A province held by rebels names their faction; another occupier by its
// country's name.
TEST_F(ProvinceOverviewTest, TheOccupationTextNamesTheRebelFaction) {
    const CKT7Date date = State().GetCurrentDate();
    m_city->SetController(m_other->GetTag(), date, false);
    ASSERT_NO_FATAL_FAILURE(Open(m_city));
    m_panel->Update();
    EXPECT_EQ(Overview().GetOccupierName(), m_other->GetTag().GetName());
    EXPECT_TRUE(Info().GetTextLabel("siege_text")->IsVisible());
    ASSERT_FALSE(GetRebelTypeDatabase().GetEntries().empty());
    const CRebelType* type = nullptr;
    for (const CRebelType* entry : GetRebelTypeDatabase().GetEntries())
        if (entry && !type) type = entry;
    ASSERT_NE(type, nullptr);
    CRebelFaction* faction = State().CreateRebelFaction(*m_city, *type, 1, "", CCountryTag());
    // Without a faction in the province there is no name to compare, so the rest is skipped rather
    // than failed; the checks of an ordinary occupier above have already run.
    if (!faction || !State().FindRebelFactionInProvince(*m_city)) GTEST_SKIP() << "no faction rose there";
    // Rebels hold the province under the tag REB, which names no particular faction; the expected
    // name comes from the faction the game state finds there.
    m_city->SetController(GetCountryDatabase()->FindTag("REB"), date, false);
    m_panel->Update();
    EXPECT_EQ(Overview().GetOccupierName(), State().FindRebelFactionInProvince(*m_city)->GetName());
    TextSubstitutionList text = GetText(MakeSourceLocation("test", 1), "PV_OCCUPIED_BY");
    text.AddString("NAME", Overview().GetOccupierName());
    EXPECT_EQ(Label("siege_text"), FormatText(text, GetSettings().GetTextVariantKey()));
}
