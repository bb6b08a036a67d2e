#include "provinceview/ProvinceViewFactory.h"

#include "provinceview/ProvincePanel.h"

namespace {

class CProvinceViewFactory : public CInGameViewFactory {
public:
    std::unique_ptr<CInGameProvincePanel> CreateProvincePanel(CInGameIdler& screen) override {
        return std::make_unique<CProvincePanel>(screen);
    }
};

}  // namespace

std::unique_ptr<CInGameViewFactory> MakeProvinceViewFactory() { return std::make_unique<CProvinceViewFactory>(); }
