/*
 * Gives the demo's script a city view to drive and prints what the view reports back. The cityview
 * verb and Bench both get the view through View, which creates it on demand and registers this
 * object as its province panel and observer. Frame then feeds an open view the mouse and the clock
 * and draws it, and the view's callbacks write lines to the demo's output. The flag m_watching
 * says whether the present view knows this object, so it has to go false whenever the view is
 * deleted or made anew.
 */
#include "mapdemo/MapDemoCityView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/Graphics.h"
#include "graphics/Light.h"
#include "graphics/RenderView.h"
#include "gui/Application.h"
#include "map/Map.h"
#include "map/Province.h"
#include "mapview/KT7Graphics.h"
#include "platform/ScriptReader.h"
#include "rules/Building.h"
#include "rules/GraphicalCultureType.h"

namespace {

// Three decimals keep the printed lines even: 1.5 becomes "1.500". A text longer than the buffer
// is cut by snprintf, not written past its end.
std::string CityFixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(value));
    return text;
}

std::string CityPoint(const SVector3& v) { return CityFixed(v.x) + " " + CityFixed(v.y) + " " + CityFixed(v.z); }

}  // namespace

// Returns null with the reason in error when the graphics or the view is missing, so callers test
// the pointer before use.
CCityView* CMapDemoCityView::View(std::string& error) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
    if (!graphics) {
        error = "cityview needs the game's graphics";
        return nullptr;
    }
    if (!graphics->GetCityView()) {
        graphics->CreateCityView();
        // A new view has not met this object yet, so the registration below must run again.
        m_watching = false;
    }
    CCityView* view = graphics->GetCityView();
    if (!view) {
        error = "cityview: no city view on this device";
        return nullptr;
    }
    // Registering once per view keeps repeated calls from adding the same observer again.
    if (!m_watching) {
        view->SetProvincePanel(this);
        view->AddObserver(this);
        m_watching = true;
    }
    // The panel's working light.
    if (!m_light) m_light = graphics->CreateLight("CityLight");
    // The light may still be null here; it is made once and kept for later calls.
    if (m_light) m_light->Show();
    return view;
}

void CMapDemoCityView::AddVerbs(CScriptReader& reader) {
    reader.AddVerb("cityview", [this](const std::vector<std::string>& words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 1, error)) return false;
        CCityView* view = View(error);
        if (!view) return false;
        // The verb itself is words[0], so a size of 1 means no id was given: the camera is printed
        // and no province is chosen.
        if (words.size() == 1) {
            const CCamera& camera = view->GetView().GetCamera();
            out << "cityview eye " << CityPoint(camera.GetEye()) << " target " << CityPoint(camera.GetLookAt())
                << " moving " << (view->IsMoving() ? 1 : 0) << " focused "
                << (view->GetFocusedBuilding().empty() ? "-" : view->GetFocusedBuilding()) << "\n";
            return true;
        }
        int32_t id = 0;
        const int32_t count = GetMap() ? GetMap()->GetProvinceCount() : 0;
        // Id 0 is refused, and without a map the count is 0, so no id passes. With 100 provinces,
        // 1 to 99 are taken.
        if (!CScriptReader::ParseInt(words[1], id) || id <= 0 || id >= count) {
            error = "cityview takes a province id (1 to " + std::to_string(count - 1) + ")";
            return false;
        }
        const bool shown = ShowProvinceInCityView(*view, *GetProvince(id), m_light);
        const auto& cultures = GetGraphicalCultureDatabase().GetTypes();
        const int32_t culture = view->GetCultureIndex();
        // A culture index outside the database prints as "-", which keeps the line's word count
        // the same.
        out << "cityview " << id << " culture "
            << (culture >= 0 && size_t(culture) < cultures.size() ? cultures[size_t(culture)]->GetName() : "-")
            << " scene " << (shown ? "yes" : "no") << "\n";
        return true;
    });
}

// A closed view costs nothing here. An open one gets its mouse and clock even when drawn is false,
// so its state moves on while only the rendering is skipped.
void CMapDemoCityView::Frame(bool drawn) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
    CCityView* view = graphics ? graphics->GetCityView() : nullptr;
    if (!view || !view->IsOpen()) return;
    view->OnMouse(false, GetApplication() ? GetApplication()->GetMouse() : nullptr);
    view->Update(graphics->GetClockTime());
    if (!drawn) return;
    // Unlike the frames in Bench, this scene is neither cleared nor presented here.
    graphics->BeginScene(false);
    view->Render();
    graphics->EndScene();
}

void CMapDemoCityView::End() {
    if (auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics())) graphics->DeleteCityView();
    m_watching = false;
}

void CMapDemoCityView::Bench(std::ostream& out) {
    auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
    if (!graphics) return;
    using FClock = std::chrono::steady_clock;
    // Takes a copy, so sorting leaves the caller's order alone. With 31 values it returns the one
    // at index 15, which a single slow frame hardly moves.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    // The view made and its scenes loaded, as entering the game screen does
    // (the first run reads the files; the medians are warm).
    std::vector<double> loads;
    for (int32_t i = 0; i < 5; ++i) {
        graphics->DeleteCityView();
        // Each pass deletes the view, and with it the registration; View below registers with the
        // last one made.
        m_watching = false;
        const FClock::time_point start = FClock::now();
        graphics->CreateCityView();
        loads.push_back(std::chrono::duration<double, std::milli>(FClock::now() - start).count());
    }
    std::string error;
    CCityView* view = View(error);
    if (!view) return;
    view->Open();
    // A frame with the view and one without, in turn.
    std::vector<double> frames, empty;
    auto frame = [&](bool withView) {
        const FClock::time_point start = FClock::now();
        graphics->BeginScene(false);
        graphics->Clear();
        if (withView) {
            view->Update(graphics->GetClockTime());
            view->Render();
        }
        graphics->EndScene();
        graphics->Present();
        return std::chrono::duration<double, std::milli>(FClock::now() - start).count();
    };
    // Alternating the two kinds spreads any drift in the machine's speed over both medians.
    for (int32_t i = 0; i < 31; ++i) {
        empty.push_back(frame(false));
        frames.push_back(frame(true));
    }
    view->Close();
    const double emptyMs = median(empty), frameMs = median(frames), loadMs = median(loads);
    // The ratios set the costs against an empty frame: a 40 ms load over a 2 ms empty frame prints
    // 20.000. A zero median gives 0 instead of a division by zero.
    out << "bench cityview load " << CityFixed(float(loadMs)) << " ms frame " << CityFixed(float(frameMs))
        << " ms empty " << CityFixed(float(emptyMs)) << " ms ratios load/empty "
        << CityFixed(float(emptyMs > 0.0 ? loadMs / emptyMs : 0.0)) << " frame/empty "
        << CityFixed(float(emptyMs > 0.0 ? frameMs / emptyMs : 0.0)) << "\n";
}

void CMapDemoCityView::ClearHoveredBuilding() {
    // Only a change is printed, so repeated calls with nothing hovered add no lines.
    if (m_hovered.empty()) return;
    m_hovered.clear();
    m_out << "cityview hover cleared\n";
}

void CMapDemoCityView::SetHoveredBuilding(const std::string& name) {
    if (name == m_hovered) return;
    m_hovered = name;
    m_out << "cityview hovered " << name << "\n";
}

bool CMapDemoCityView::IsBuildingName(const std::string& name) const {
    const CBuildingDatabase* buildings = GetBuildingDatabase();
    return buildings && buildings->Find(name) != nullptr;
}

void CMapDemoCityView::SelectBuilding(const std::string& name) { m_out << "cityview select " << name << "\n"; }

void CMapDemoCityView::ShowOverview() { m_out << "cityview overview\n"; }

void CMapDemoCityView::OnBuildingClicked(const std::string& name) { m_out << "cityview clicked " << name << "\n"; }
