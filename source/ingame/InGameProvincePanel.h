#pragma once
// What the in-game screen holds of the province panel: the panel itself is
// built above the game's library (it draws the city through the map view),
// so the screen reaches it through this interface and a factory the program
// installs. Without a factory the screen keeps the empty view that only
// opens and closes.
#include <cstdint>
#include <memory>

#include "ingame/InGameView.h"

class CBuilding;
class CCombat;
class CGuiObject;
class CInGameIdler;
class CKT7Idler;
class CProvince;
class CUnit;
class CUpdateable;
struct STooltipData;

class CInGameProvincePanel : public CInGameView {
public:
    // Selects the province (the panel may stay closed); Open then shows it.
    virtual void SetProvince(CProvince* province) = 0;
    virtual CProvince* GetProvince() const = 0;
    // Fills the panel again for the selected province.
    virtual void Refresh() = 0;
    // A building of the city picture lies under the pointer, and its record.
    virtual bool HasInfoBuilding() const = 0;
    virtual void GetInfoBuildingTooltip(STooltipData& record) const = 0;
    // The tooltip of a widget tagged for the panel or one of its panes.
    virtual void GetWidgetTooltip(STooltipData& record, const CGuiObject& widget) = 0;
    // Where the dialogs opened from the panel stand: the screen position of
    // its background.
    virtual void GetBackgroundPosition(int32_t& x, int32_t& y) const {
        x = 0;
        y = 0;
    }
    // Back to the overview page, showing the province again (its panes
    // chosen anew for its owner).
    virtual void ResetToOverview() {}
};

class CInGameViewFactory {
public:
    virtual ~CInGameViewFactory() = default;
    // The screen's province panel, made when the screen builds its views.
    virtual std::unique_ptr<CInGameProvincePanel> CreateProvincePanel(CInGameIdler& screen) = 0;
    // The windows that follow one battle and one siege the selection takes
    // part in (none: the screen keeps its empty view).
    virtual std::unique_ptr<CInGameView> CreateCombatView(CInGameIdler& /*screen*/,
                                                          const std::shared_ptr<CCombat>& /*battle*/) {
        return nullptr;
    }
    virtual std::unique_ptr<CInGameView> CreateSiegeView(CInGameIdler& /*screen*/,
                                                         const std::shared_ptr<CCombat>& /*siege*/) {
        return nullptr;
    }
    // The panel of a unit that joined the selection (none: the screen keeps
    // its empty view).
    virtual std::unique_ptr<CInGameView> CreateUnitView(CInGameIdler& /*screen*/, CUnit& /*unit*/) { return nullptr; }
    // The panel of the one selected unit and the reorganise window, made
    // once with the screen's views (none: the empty view).
    virtual std::unique_ptr<CInGameView> CreateSingleUnitPanel(CInGameIdler& /*screen*/) { return nullptr; }
    virtual std::unique_ptr<CInGameView> CreateReorgPanel(CInGameIdler& /*screen*/) { return nullptr; }
    // The dialog that asks before a building is ordered in the province
    // (the ledger's building pages open it; none: nothing is asked).
    virtual std::unique_ptr<CUpdateable> CreateBuildingConfirmation(CKT7Idler& /*screen*/, const CBuilding* /*building*/,
                                                                    CProvince* /*province*/) {
        return nullptr;
    }
};

// The installed factory, or null.
CInGameViewFactory* GetInGameViewFactory();
// Replaces the installed factory (null uninstalls it).
void InstallInGameViewFactory(std::unique_ptr<CInGameViewFactory> factory);
