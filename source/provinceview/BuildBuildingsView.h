#pragma once
// The buildings page: a button per building of the database in three rows
// (ordinary buildings, then the fort button that stands for the next fort
// level the province lacks, then the manufactories), each with a mark of
// its state in the province. A click orders the building, or first asks
// through CConfirmBuilding where the building's data wants it.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/Observers.h"
#include "ingame/KT7Dialog.h"
#include "provinceview/SubProvinceView.h"

class CBuilding;
class CButton;
class CCountry;
class CIcon;
class CKT7Idler;

// One button of the page: the building it shows (the first fort level for
// the fort button) and its row, 1 to 3.
struct SBuildingButtonPlace {
    int32_t building = 0;
    int32_t row = 0;
    bool fort = false;
};

// The page's buttons for the places of "refinery" (the first manufactory)
// and "fort1" (the first fort level) among the database's count; either
// may be missing (-1): without "refinery" there is no manufactory row,
// without "fort1" no fort button. The building of index 0 gets none.
std::vector<SBuildingButtonPlace> LayOutBuildingButtons(int32_t refinery, int32_t fort1, int32_t count);

// The cost and time line of a building for the player's country.
std::string BuildingCostLine(const CCountry* player, const CBuilding& building);

class CBuildBuildingsView : public CSubProvinceView {
public:
    CBuildBuildingsView(CProvincePanel& panel, CFixedWindow* window);
    ~CBuildBuildingsView() override;

    // Dresses the buttons in the owner's culture's pictures, draws the marks
    // over them and shows the page.
    void Show() override;
    void Refresh(CProvince* province, CFixedWindow* panelWindow) override;
    void Update() override;
    void GetTooltip(STooltipData& record, const CGuiObject& widget) override;

    void OnBack();
    void OnBuildingClicked(CButton& button);

    const std::vector<CButton*>& GetButtons() const { return m_buttons; }
    const std::vector<CIcon*>& GetOverlays() const { return m_overlays; }
    const std::vector<SBuildingButtonPlace>& GetPlaces() const { return m_places; }

private:
    // The building a button stands for now: for the fort button the first
    // level the province lacks, else the last building of the database.
    const CBuilding* BuildingOf(size_t button) const;
    const CBuilding* MissingFortLevel() const;

    CButtonObserverGlue<CBuildBuildingsView> m_backGlue, m_buildingGlue;
    std::vector<CButton*> m_buttons;
    std::vector<CIcon*> m_overlays;
    std::vector<SBuildingButtonPlace> m_places;
    int32_t m_firstFort = -1;
};

// Asks before a building whose data wants it is ordered; agreeing posts the
// same order as a direct click. The ledger opens it too.
class CConfirmBuilding : public CKT7Dialog {
public:
    CConfirmBuilding(CKT7Idler& screen, const CBuilding* building, CProvince* province);
    void OnAgree() override;
    bool IsValid() const override;

private:
    const CBuilding* m_building;
    CProvince* m_province;
};
