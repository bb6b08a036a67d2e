#pragma once
// mapdemo's city view (MapDemo.h): the verb
//   cityview ID (the province panel's steps for the province through
//     ShowProvinceInCityView, the view made first; prints "cityview ID
//     culture NAME scene yes|no")
//   cityview (prints the camera: "cityview eye X Y Z target X Y Z moving
//     0|1 focused NAME")
// and, each frame while the view is open, the mouse, the update and the
// drawing over the game's frame. The demo's panel prints every call the
// view makes of it ("cityview hovered NAME" and "cityview hover cleared" on
// a change only, "cityview clicked NAME", "cityview select NAME",
// "cityview overview").
#include <iosfwd>
#include <string>

#include "mapview/CityView.h"

class CLight;
class CScriptReader;

class CMapDemoCityView : public CCityViewPanel, public CCityViewObserver {
public:
    explicit CMapDemoCityView(std::ostream& out) : m_out(out) {}
    void AddVerbs(CScriptReader& reader);
    // After the game's frame, before the probes and the shot read it.
    void Frame(bool drawn);
    // The view goes before the graphics it draws with.
    void End();
    // The milliseconds of loading the scenes and of drawing the view (mapdemo's bench).
    void Bench(std::ostream& out);

    void ClearHoveredBuilding() override;
    void SetHoveredBuilding(const std::string& name) override;
    bool IsBuildingName(const std::string& name) const override;
    void SelectBuilding(const std::string& name) override;
    void ShowOverview() override;
    void OnBuildingClicked(const std::string& name) override;

private:
    CCityView* View(std::string& error);

    std::ostream& m_out;
    CLight* m_light = nullptr;
    std::string m_hovered;
    bool m_watching = false;
};
