// The city view's scenes: the placement files, the models' object types and
// the objects made from the frames (CityView.h).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Path.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "graphics/MeshType.h"
#include "graphics/Scene.h"
#include "mapview/CityScenePositions.h"
#include "mapview/CityViewCulture.h"
#include "rules/DataFolders.h"
#include "rules/GraphicalCultureType.h"
#include "system/Log.h"

namespace {

constexpr const char* kCitySceneSource = "cityview";

// As the system's file test: a regular file of the name, letter case folded.
bool CityFileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(ResolvePath(path), error);
}

// The effect every city object is drawn with, by the gfx folder's mod rule.
std::string HighlightEffectPath() {
    if (const CDirectorySettings* settings = GetDirectorySettings())
        return ResolvePath(settings->ResolveFile(CDirectorySettings::FOLDER_GFX, "FX/highlight.fx"));
    return "gfx/FX/highlight.fx";
}

// A part of a file name taken from the outside (a frame's base, a culture's
// name) that could lead out of the city view's folder.
bool IsUnsafeNamePart(const std::string& part) {
    return part.empty() || part.find_first_of("/\\:") != std::string::npos || part.find("..") != std::string::npos;
}

}  // namespace

std::string LowerCityName(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void CCityView::LoadScenes() {
    for (const std::unique_ptr<SCulture>& culture : m_cultures) culture->positions = std::make_unique<CCityScenePositions>();
    const CGameState* state = GetGameState();
    const CCountryDatabase* countries = GetCountryDatabase();
    if (!state || !countries) return;
    const int32_t player = state->GetPlayerCountryIndex();
    if (player < 0 || player >= countries->GetCount()) return;
    const CCountry* country = countries->GetCountryByIndex(player);
    const CGraphicalCultureType* culture = country ? country->GetGraphicalCulture() : nullptr;
    if (!culture || !culture->IsValid()) return;
    LoadCityScene(kFolder, culture->GetName(), culture->GetIndex());
}

void CCityView::LoadCityScene(const std::string& folder, const std::string& culture, int32_t index) {
    LogLine(LOG_SETUP, kCitySceneSource, 1) << "Loading cityscene " << culture << "\n";
    const std::string effect = HighlightEffectPath();
    if (culture.empty() || index < 0 || size_t(index) >= m_cultures.size()) return;
    SCulture& slot = *m_cultures[size_t(index)];
    // A culture loaded again starts from an empty scene.
    if (m_highlighted && slot.scene && m_highlighted->GetScene() == slot.scene.get()) m_highlighted = nullptr;
    if (slot.scene) slot.scene->DeleteAll();
    slot.objects.clear();
    slot.houses.clear();
    slot.forts.clear();
    slot.fortNames.clear();
    slot.positions = std::make_unique<CCityScenePositions>();
    if (IsUnsafeNamePart(culture) ||
        !slot.positions->Load(ResolvePath(folder + "scenes/" + culture + "/positions.x"))) {
        LogLine(LOG_ERROR, kCitySceneSource, 2) << "Failed to find city for " << culture << "\n";
        slot.scene.reset();
        return;
    }
    if (!slot.scene) {
        slot.scene = std::make_unique<CScene>();
        if (m_light) slot.scene->AddLight(m_light);
    }

    // First pass: every base's object type, made once.
    const std::vector<std::string>& names = slot.positions->GetFrameNames();
    std::vector<std::string> typeNames(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t underscore = names[i].find('_');
        if (underscore == std::string::npos) continue;
        const std::string base = names[i].substr(0, underscore);
        std::string model;
        std::string typeName;
        if (!IsUnsafeNamePart(base)) {
            model = folder + "objects/" + culture + "/" + base + ".x";
            typeName = culture + base;
            if (!CityFileExists(model)) {
                model = folder + "objects/common/" + base + ".x";
                typeName = base;
                if (!CityFileExists(model)) model.clear();
            }
        }
        if (model.empty()) {
            LogLine(LOG_ERROR, kCitySceneSource, 3) << "Building " << base << " not found for citytype " << culture << "\n";
            continue;
        }
        typeNames[i] = typeName;
        // Made once: by this load, an earlier one of the culture, or (a
        // shared model) another culture's.
        if (m_ownTypes.count(typeName) != 0) continue;
        C3dObjectType* type =
            m_graphics.RegisterObjectType(typeName, std::make_unique<CMeshType>(ResolvePath(model), effect));
        if (!type) continue;
        m_ownTypes[typeName] = type;
    }

    // Second pass: an object of each valid frame with a matrix.
    for (size_t i = 0; i < names.size(); ++i) {
        if (typeNames[i].empty()) continue;
        SMatrix matrix;
        if (!GetMatrix(names[i], index, matrix)) continue;
        const auto own = m_ownTypes.find(typeNames[i]);
        if (own == m_ownTypes.end()) continue;
        C3dObjectType* type = own->second;
        const bool sky = names[i].substr(0, names[i].find('_')) == "skybox";
        auto* object = new CCityViewObject(type, sky ? "NoLighting" : "", sky ? "NoLighting" : "");
        slot.scene->AddObject(object);
        slot.objects.push_back({object, LowerCityName(names[i])});
        object->SetLocalMatrix(matrix);
        object->UpdateWorldMatrix();
        object->Show();
        if (names[i].find("generichouse") != std::string::npos) slot.houses.push_back(object);
        if (names[i].find("fort") != std::string::npos) {
            slot.forts.push_back(object);
            slot.fortNames.push_back(names[i]);
        }
    }
}

bool CCityView::GetMatrix(const std::string& name, int32_t index, SMatrix& matrix) const {
    if (index < 0 || size_t(index) >= m_cultures.size() || !m_cultures[size_t(index)]->positions) return false;
    CCityScenePositions::CMatrix values;
    if (!m_cultures[size_t(index)]->positions->GetMatrix(name, values)) return false;
    for (size_t i = 0; i < 16; ++i) matrix.m[i / 4][i % 4] = values[i];
    return true;
}
