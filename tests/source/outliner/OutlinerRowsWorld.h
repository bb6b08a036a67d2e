/*
 * Gives the outliner's row tests a world whose rows talk to a recording screen. Rows are built
 * over m_rows, which borrows the real screen's interface in SetUp and appends a line to its list
 * for each operation it overrides, so a test can compare both the operations and their order. The
 * helpers put constructions, occupiers and sieges on the base world's provinces and read back a
 * row's texts, icons and tooltips. TearDown removes the constructions and the global construction
 * queries before the base world goes.
 */
#pragma once
// The outliner's province, siege, battle, construction and trade rows over
// the drawn screen's sample interface (real windows on the null device),
// made for a screen that notes what the rows ask of it instead of doing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/PictureButton.h"
#include "map/ConstructionKinds.h"
#include "rules/KT7Date.h"
#include "outliner/OutlinerRows.h"
#include "OutlinerWorld.h"

// Notes the screen operations a row calls, in order.
class CRecordingOutlinerScreen : public CKT7Idler {
public:
    void CentreOnProvinceId(int32_t id) override { calls.push_back("centre " + std::to_string(id)); }
    void CentreOnProvince(const CProvince& province) override {
        calls.push_back("centre on " + std::to_string(province.GetId()));
    }
    void ClearSelection() override { calls.push_back("clear"); }
    void SelectObject(CSelectable& object) override {
        // A province is noted by its id and other objects by name, so the two kinds of selection
        // read differently in the list.
        const auto* province = dynamic_cast<const CProvince*>(&object);
        calls.push_back(province ? "select province " + std::to_string(province->GetId()) : "select " + object.GetName());
    }
    // A null object is noted as "deselect " with nothing after the space.
    void DeselectObject(CSelectable* object) override { calls.push_back("deselect " + (object ? object->GetName() : "")); }
    void CloseViews() override { calls.push_back("close views"); }
    void ShowProvinceView() override { calls.push_back("province view"); }
    std::vector<std::string> calls;
};

class OutlinerRowsWorld : public OutlinerWorld {
protected:
    void SetUp() override {
        OutlinerWorld::SetUp();
        // An assertion that fails in the base SetUp only leaves that function, so the failure has
        // to be asked for before m_screen is used.
        if (HasFatalFailure()) return;
        m_rows.SetGui(&m_screen->GetGui());
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when the provinces may not have been set
        // yet.
        if (m_city) m_city->DestroyConstructions();
        if (m_unowned) m_unowned->DestroyConstructions();
        // The missionary query holds a pointer to this fixture, so it must not outlive the test.
        ResetConstructionQueries();
        OutlinerWorld::TearDown();
    }
    // The 30th of December 1411, a missionary chance of m_chance and a
    // colonist chance of one half.
    void UseConstructionWorld() {
        State().SetCurrentDate(CKT7Date("1411.12.30"));
        SConstructionQueries queries;
        // The chance is read at each query, so a test may change m_chance after this call. Values
        // are in thousandths: 456 is 0.456.
        queries.missionaryChance = [this](const CCountry&, const CProvince&) { return CFixedPoint(m_chance); };
        queries.colonistChance = [](const CCountry&, const CProvince&) { return CFixedPoint(500); };
        SetConstructionQueries(queries);
    }
    template <class T>
    T& Add(CProvince& province, const char* completion) {
        auto construction = std::make_unique<T>();
        // The reference is taken before the pointer is moved away; it holds only while the
        // province keeps the construction.
        T& made = *construction;
        construction->SetCountry(m_player->GetTag());
        construction->SetDates(CKT7Date("1411.6.1"), CKT7Date(completion));
        province.AddConstruction(std::move(construction));
        return made;
    }
    CMilitaryConstruction& Recruit(int32_t category, const char* completion) {
        auto construction = std::make_unique<CMilitaryConstruction>();
        CMilitaryConstruction& made = *construction;
        construction->SetBuiltType(m_types[category]);
        construction->SetCountry(m_player->GetTag());
        construction->SetDates(CKT7Date("1411.6.1"), CKT7Date(completion));
        m_city->AddConstruction(std::move(construction));
        return made;
    }
    static int32_t Frame(const COutLinerMember& row) { return row.GetWindow()->GetIcon("unit_type")->GetLayer(); }
    using OutlinerWorld::Text;
    // This overload alone would hide the base class's one-argument Text, which the
    // using-declaration keeps callable.
    static std::string Text(const COutLinerMember& row, const char* name) { return row.GetElementText(name); }
    static bool Visible(const COutLinerMember& row, const char* name) {
        // A missing element counts as not visible, so a false result does not prove that the
        // element exists.
        const CGuiObject* element = row.GetElement(name);
        return element && element->IsVisible();
    }
    static std::string Tooltip(COutLinerMember& row, const char* element = "entry_text") {
        STooltipData record;
        return row.GetTooltip(record, row.GetElement(element)).header;
    }
    void Click(COutLinerMember& row) {
        // Earlier calls are dropped, so the list holds this click's alone.
        m_rows.calls.clear();
        // A failure here returns from Click only; the calling test runs on unless it checks for
        // it.
        ASSERT_NE(row.GetStandardButton(), nullptr);
        row.GetStandardButton()->Click();
    }
    void Occupy(CProvince& province, const CCountry* by) {
        // A null country hands control back to the province's owner.
        province.SetController(by ? by->GetTag() : province.GetOwnerTag(), State().GetCurrentDate(), false);
    }
    std::shared_ptr<CSiegeCombat> Besiege(CProvince& at, const std::vector<CUnit*>& besiegers) {
        auto siege = MakeCombat<CSiegeCombat>(at, besiegers, {});
        at.OnSiegeStarted(siege);
        return siege;
    }

    CRecordingOutlinerScreen m_rows;
    int32_t m_chance = 456;
};

// The suite of every row's tests, the unit rows' among them: one fixture
// for all its files.
class OutlinerRowsTest : public OutlinerRowsWorld {};
