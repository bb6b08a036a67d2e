/*
 * Checks what the unit panel's widgets say when hovered: leader icons and skills, strength,
 * attrition, morale and the leader. The strength, attrition, morale and leader tooltips speak for
 * the unit of the open panel, so their tests select a unit first and then ask Tip for the record.
 * Expected labels are looked up by key, while the numbers are written out from the units each test
 * makes.
 */
#include "source/outliner/ChainCountryWorld.h"

#include "core/Conversions.h"
#include "military/Leader.h"

namespace {

using UnitTooltipTest = ChainCountryWorld;

std::string UnitTipKey(const char* key) {
    return FormatText(GetText(MakeSourceLocation("test", 1), key), GetSettings().GetTextVariantKey());
}

}  // namespace

TEST_F(UnitTooltipTest, LeaderKindsFollowTheIconsFrame) {
    // A null key stands for an empty tooltip: frames 0 and 5 name no kind of leader.
    const std::pair<int32_t, const char*> cases[] = {{1, "GENERAL"}, {2, "ADMIRAL"}, {3, "CONQUISTADOR"},
                                                     {4, "EXPLORER"}, {5, nullptr},   {0, nullptr}};
    for (const char* type : {"leader_type", "leader_types"})
        for (const auto& [frame, key] : cases) {
            SCOPED_TRACE(frame);
            CIcon& icon = Widget(type);
            icon.SetLayer(frame);
            // Makes sure the icon took the frame as given, so that an empty header for 0 or 5
            // comes from the tooltip and not from a changed frame.
            ASSERT_EQ(icon.GetLayer(), frame);
            EXPECT_EQ(Tip(icon).header, key ? UnitTipKey(key) : std::string());
        }
    for (const auto& [type, key] : {std::pair<const char*, const char*>{"leader_maneuever", "MANEUEVER"},
                                    {"leader_siege", "SIEGE"}, {"leader_fire", "FIRE"}, {"leader_shock", "SHOCK"}}) {
        const STooltipData tip = Tip(type);
        EXPECT_EQ(tip.header, UnitTipKey(key));
        EXPECT_TRUE(tip.text.empty());
    }
}

// An army: men, then regiments, each cavalry / infantry / artillery; a
// fleet: ships by category, then the regiments aboard after " - #".
TEST_F(UnitTooltipTest, StrengthListsMenThenRegimentsAndAFleetsArmiesAboard) {
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_CAVALRY, UNIT_INFANTRY, UNIT_ARTILLERY}, 500);
    m_screen->SelectUnit(army);
    // At 500 men each, the two infantry regiments give the 1,000 in the middle.
    EXPECT_EQ(Tip("unitstrength").header, " (" + UnitTipKey("UV_MANPOWER") + " 500 / 1,000 / 500)\n (" +
                                              UnitTipKey("UV_REGIMENTS") + " 1 / 2 / 1)\n");
    m_screen->ClearSelection();
    EXPECT_TRUE(Tip("unitstrength").header.empty()) << "no open panel holds the widget";
    CProvince* sea = nullptr;
    // Takes the first sea province, counting from id 1.
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !sea; ++id)
        if (!Province(id)->IsLand()) sea = Province(id);
    ASSERT_NE(sea, nullptr);
    CNavy& fleet = MakeFleet(*m_player, *sea, 2);
    m_screen->SelectUnit(fleet);
    const std::string ships = " (" + UnitTipKey("UV_SHIPS") + " 0 / 2 / 0 / 0";
    EXPECT_EQ(Tip("unitstrength").header, ships + ")\n");
    CArmy& three = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_CAVALRY});
    CArmy& two = MakeArmy(*m_other, *m_city, {UNIT_INFANTRY, UNIT_ARTILLERY});
    fleet.LoadArmy(three);
    fleet.LoadArmy(two);
    ASSERT_EQ(fleet.GetCarriedArmies().size(), 2u);
    // Three regiments of the player and two of the other country make 5.
    EXPECT_EQ(Tip("unitstrength").header, ships + ") - #5\n") << "every owner's regiments aboard";
    // A fleet's morale against the naval morale.
    SetMorale(*m_player, 2000, true);
    EXPECT_EQ(Tip("unit_morale").header, "1.00/2.00");
}

TEST_F(UnitTooltipTest, AttritionLeaderAndMoraleOfThePanelsUnit) {
    SetMorale(*m_player, 4000);
    // Strength 1000 and morale 2500, in thousandths, against the maximum of 4000 set above:
    // "2.50/4.00".
    CArmy& army = MakeArmy(*m_player, *m_city, {UNIT_INFANTRY, UNIT_INFANTRY}, 1000, 2500);
    m_screen->SelectUnit(army);
    EXPECT_EQ(Tip("unit_morale").header, "2.50/4.00");
    EXPECT_EQ(Tip("unitattrition").header, army.GetAttritionText());
    STooltipData tip = Tip("unitleader");
    EXPECT_TRUE(tip.header.empty()) << "no real leader";
    EXPECT_TRUE(tip.text.empty());
    // The test keeps ownership and the army only gets the pointer, which is taken back below
    // before the leader is destroyed.
    auto leader = std::make_unique<CLeader>();
    leader->SetName("Hal");
    army.SetLeader(leader.get());
    ASSERT_TRUE(army.HasLeader());
    tip = Tip("unitleader");
    const STooltipData skills = leader->GetTooltip();
    EXPECT_EQ(tip.header, skills.header);
    EXPECT_EQ(tip.text, skills.text);
    army.SetLeader(nullptr);
    // Another panel's widget of the same type is not this unit's.
    CButton stranger("unit_morale");
    // The type name alone is not enough; the widget must belong to the open panel.
    EXPECT_TRUE(Tip(stranger).header.empty());
}
