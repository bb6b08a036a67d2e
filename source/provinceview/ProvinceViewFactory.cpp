/*
 * Makes the concrete panels and views of the in-game screen behind an abstract factory, so that
 * the screen can ask for them without knowing their classes. A call hands a newly made object to
 * the caller, who owns it; the factory keeps no state and no pointer to it. The combat and siege
 * calls first check the kind of fight and may return null.
 */
#include "provinceview/ProvinceViewFactory.h"

#include "military/Combat.h"
#include "provinceview/BuildBuildingsView.h"
#include "provinceview/CombatView.h"
#include "provinceview/ProvincePanel.h"
#include "provinceview/ReorgPanel.h"
#include "provinceview/SingleUnitPanel.h"
#include "provinceview/SiegeView.h"
#include "provinceview/UnitView.h"

namespace {

class CProvinceViewFactory : public CInGameViewFactory {
public:
    std::unique_ptr<CInGameProvincePanel> CreateProvincePanel(CInGameIdler& screen) override {
        return std::make_unique<CProvincePanel>(screen);
    }
    std::unique_ptr<CInGameView> CreateCombatView(CInGameIdler& screen, const std::shared_ptr<CCombat>& battle) override {
        // A missing fight or one that is not a battle yields null, so the caller must test the
        // result before using it.
        if (!battle || !battle->IsBattle()) return nullptr;
        return std::make_unique<CCombatView>(screen, battle);
    }
    std::unique_ptr<CInGameView> CreateSiegeView(CInGameIdler& screen, const std::shared_ptr<CCombat>& siege) override {
        // The siege view likewise accepts only a fight of the siege kind; a battle passed here
        // gives null.
        if (!siege || siege->GetKind() != COMBAT_SIEGE) return nullptr;
        return std::make_unique<CSiegeView>(screen, siege);
    }
    std::unique_ptr<CInGameView> CreateUnitView(CInGameIdler& screen, CUnit& unit) override {
        return std::make_unique<CUnitView>(unit, screen);
    }
    std::unique_ptr<CInGameView> CreateSingleUnitPanel(CInGameIdler& screen) override {
        return std::make_unique<CSingleUnitPanel>(screen);
    }
    std::unique_ptr<CInGameView> CreateReorgPanel(CInGameIdler& screen) override {
        return std::make_unique<CReorgPanel>(screen);
    }
    std::unique_ptr<CUpdateable> CreateBuildingConfirmation(CKT7Idler& screen, const CBuilding* building,
                                                            CProvince* province) override {
        return std::make_unique<CConfirmBuilding>(screen, building, province);
    }
};

}  // namespace

std::unique_ptr<CInGameViewFactory> MakeProvinceViewFactory() { return std::make_unique<CProvinceViewFactory>(); }
