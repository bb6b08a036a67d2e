#pragma once
// The drawn in-game screen of the tiny world with the sample interface and
// its outliner, armies and fleets of the player and the other country, and
// a screen that notes what the rows ask of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/ScrollingListbox.h"
#include "outliner/OutLiner.h"
#include "outliner/OutlinerMember.h"
#include "outliner/OutlinerUnitMembers.h"
#include "source/provinceview/MilitaryViewsWorld.h"

// Notes the selection, view and camera calls of the rows, and answers the
// unit groups it is given; it draws with the real screen's interface.
class CRecordingScreen : public CKT7Idler {
public:
    void DeselectObject(CSelectable* object) override { calls.push_back("deselect " + object->GetName()); }
    void CloseViews() override { calls.push_back("close views"); }
    void ClearSelection() override { calls.push_back("clear"); }
    void SelectObject(CSelectable& object) override { calls.push_back("select " + object.GetName()); }
    void CentreOnProvinceId(int32_t id) override { calls.push_back("centre " + std::to_string(id)); }
    int32_t GetUnitGroup(const CUnit& unit) const override {
        for (const auto& [id, group] : groups)
            if (id == unit.GetId()) return group;
        return -1;
    }
    void SetGroup(const CUnit& unit, int32_t group) {
        std::erase_if(groups, [&](const auto& entry) { return entry.first == unit.GetId(); });
        if (group >= 0) groups.emplace_back(unit.GetId(), group);
    }
    std::vector<std::string> calls;
    std::vector<std::pair<CId, int32_t>> groups;
};

inline std::vector<int32_t>& SettingsList() { return GetSettings().GetOutliner(); }

class OutlinerWorld : public MilitaryViewsWorld {
protected:
    void SetUp() override {
        MilitaryViewsWorld::SetUp();
        if (HasFatalFailure()) return;
        m_recording.SetGui(&m_screen->GetGui());
        ASSERT_NE(m_screen->GetOutliner(), nullptr);
        ASSERT_NE(Outliner().GetWindow(), nullptr) << "the sample interface's outliner";
        ASSERT_NE(Outliner().GetList(), nullptr);
    }

    COutLiner& Outliner() const { return *m_screen->GetOutliner(); }
    static std::string Text(const COutLinerMember& row) { return row.GetElementText("entry_text"); }
    // The entry texts of the listed rows, in order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> texts;
        for (const COutLinerMember* row : Outliner().GetListedRows()) texts.push_back(Text(*row));
        return texts;
    }
    static std::string Title(int32_t category) { return GetCategoryTitle(category); }
    static std::string Name(const CUnit& unit) { return CUnitMember::EntryText(unit, -1); }
    CArmy& Army(const std::string& name, CCountry* owner = nullptr, CProvince* at = nullptr) {
        CArmy& army = MakeArmy(owner ? *owner : *m_player, at ? *at : *m_city, {UNIT_INFANTRY});
        army.SetName(name);
        return army;
    }
    CNavy& Fleet(const std::string& name, int32_t ships = 2) {
        CNavy& navy = MakeFleet(*m_player, *m_city, ships);
        navy.SetName(name);
        return navy;
    }
    // One frame of the outliner's upkeep.
    void Frame() { Outliner().Update(); }

    CRecordingScreen m_recording;
};
