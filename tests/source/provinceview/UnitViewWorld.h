#pragma once
// The province panel's world with units to select: the player's and the
// other country's armies and fleets (transports for the armies aboard), the
// player's leaders of every kind made by the test, a sea province, and every
// order the screen posts written out as text.
#include <memory>
#include <string>
#include <vector>

#include "gui/PictureButton.h"
#include "military/Leader.h"
#include "provinceview/LeaderAssignment.h"
#include "provinceview/UnitView.h"
#include "source/provinceview/MilitaryViewsWorld.h"
#include "source/provinceview/PanelOrders.h"
#include "system/Input.h"

class UnitViewWorld : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        for (int32_t id = 1; id < GetMap()->GetProvinceCount() && !m_sea; ++id)
            if (CProvince* p = Province(id); p && !p->IsLand()) m_sea = p;
        ASSERT_NE(m_sea, nullptr);
        for (size_t i = 0; i < GetSubUnitDefinitionDatabase().GetCount() && !m_transport; ++i)
            if (const CSubUnitDefinition* type = GetSubUnitDefinitionDatabase().GetByIndex(static_cast<int64_t>(i));
                type && type->GetCategory() == UNIT_TRANSPORT && !type->GetName().empty())
                m_transport = type;
        ASSERT_NE(m_transport, nullptr);
        m_screen->GetSession()->SetPostWatcher(&m_orders);
        m_screen->Pause(true, "");
    }
    void TearDown() override {
        if (m_screen) m_screen->ClearSelection();
        for (const auto& leader : m_leaders) {
            if (leader->GetUnit()) leader->GetUnit()->SetLeader(nullptr);
            m_player->RemoveLeader(leader.get());
        }
        MilitaryViewsWorld::TearDown();
        m_leaders.clear();
    }

    // A fleet of transports (one regiment aboard each).
    CNavy& MakeTransports(CCountry& owner, CProvince& at, int32_t ships) {
        CNavy& fleet = MakeFleet(owner, at, ships);
        for (CSubUnit* ship : fleet.GetSubUnits()) ship->SetType(m_transport);
        return fleet;
    }
    // An army of the owner aboard the fleet, of that many foot.
    CArmy& Aboard(CNavy& fleet, CCountry& owner, int32_t regiments) {
        CArmy& army = MakeArmy(owner, *fleet.GetLocation(), std::vector<int32_t>(static_cast<size_t>(regiments), UNIT_INFANTRY));
        fleet.LoadArmy(army);
        return army;
    }
    // A leader of the player's of that kind, with fire and shock.
    CLeader& MakeLeader(int32_t kind, const std::string& name, int32_t fire = 1, int32_t shock = 1) {
        m_leaders.push_back(std::make_unique<CLeader>());
        CLeader& leader = *m_leaders.back();
        leader.SetType(kind);
        leader.SetName(name);
        leader.SetSkills(2, fire, shock, 1);
        AssignLeaderId(leader);
        m_player->AddLeader(&leader);
        return leader;
    }

    // The selection is the unit alone, and its panel.
    CUnitView& SelectAlone(CUnit& unit) {
        m_screen->ClearSelection();
        m_screen->SelectObject(unit);
        CUnitView* view = View(unit);
        EXPECT_NE(view, nullptr);
        return *view;
    }
    CUnitView* View(const CUnit& unit) const { return dynamic_cast<CUnitView*>(m_screen->GetUnitEntryView(unit)); }
    static CButton& Button(const CUnitView& view, const char* name) {
        CButton* button = view.GetWindow()->GetButton(name);
        if (!button) button = view.GetWindow()->GetIcon(name);
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }
    static std::string Text(CFixedWindow* window, const char* name) {
        if (!window) return "(no window)";
        if (const CTextLabel* label = window->GetTextLabel(name)) return label->GetText();
        return "(no " + std::string(name) + ")";
    }
    static int32_t Frame(CFixedWindow* window, const char* name) {
        const CIcon* icon = window ? window->GetIcon(name) : nullptr;
        return icon ? icon->GetLayer() : -1;
    }
    // The box has the keys without the focus; each byte typed as a
    // character key.
    static void Type(CEditBox& box, const std::string& bytes) {
        box.Activate();
        CNullMouse mouse;
        for (const char c : bytes) {
            CInputEvent event;
            event.InitKey(CKeyEvent(static_cast<unsigned char>(c), CKeyEvent::kCharacter));
            box.HandleInput(event, mouse);
        }
    }
    size_t Posted(const std::string& keyword) const { return m_orders.Count({keyword + "={"}); }

    CWrittenOrders m_orders;
    CProvince* m_sea = nullptr;
    const CSubUnitDefinition* m_transport = nullptr;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
};
