#pragma once
// A small world for the 3D map's tests: a map folder drawn by a function of
// the pixel, built as the program builds it (map, headless world), and a
// graphics object on the recording device with the two province object
// types and a water effect of the names the map asks for.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Effect.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "graphics/RenderView.h"
#include "map/MapCache.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapCamera.h"
#include "mapview/ProvinceObjects.h"
#include "source/map/MicroMap.h"
#include "support/TempDir.h"

// Every parameter and both techniques the water layer sets.
inline std::string TestWaterEffect() {
    std::string text = "parameters = {\n";
    for (const char* name : {"WorldViewProjectionMatrix", "WorldMatrix"}) text += std::string(name) + " = float4x4\n";
    for (const char* name : {"LightDirection", "CameraPosition", "LightPosition"}) text += std::string(name) + " = float4\n";
    for (const char* name : {"Time", "vAlpha", "MapWidth", "MapHeight", "BorderWidth", "BorderHeight", "ColorMapHeight",
                             "ColorMapWidth", "ColorMapTextureHeight", "ColorMapTextureWidth"})
        text += std::string(name) + " = float\n";
    for (const char* name : {"tex0", "tex1", "tex2", "tex3", "tex4"}) text += std::string(name) + " = texture\n";
    text += "}\n";
    for (const char* technique : {"WaterShader_2_0", "WaterShader_1_1"})
        text += std::string("technique = { name = \"") + technique +
                "\" pass = { vertex = \"void main() {}\" fragment = \"void main() {}\" } }\n";
    return text;
}

// A recording device under the game's graphics with the province object
// types and the test water effect, as the map's fixtures build it.
// A test may give the graphics' clock.
inline std::unique_ptr<CGraphics> MakeMapTestGraphics(const TempDir& dir, CRecordingGraphicsDevice*& recorder,
                                                      std::unique_ptr<CClock> clock = nullptr) {
    auto device = std::make_unique<CRecordingGraphicsDevice>(1024, 768);
    recorder = device.get();
    auto graphics = std::make_unique<CKT7Graphics>(std::move(device), 1024, 768, std::move(clock));
    graphics->RegisterObjectType("Provinces", std::make_unique<CProvinceType>(*graphics));
    graphics->RegisterObjectType("ProvinceWater", std::make_unique<CProvinceWaterType>(*graphics));
    dir.WriteFile("water.fx", TestWaterEffect());
    graphics->GetEffectHandler().FindEffect(dir / "water.fx", "WaterShader", graphics->GetDevice());
    return graphics;
}

// A map camera and a full-screen view that follows it, handed to the holder.
inline CRenderView* MakeMapTestView(CGraphics& graphics, CKT7GraphicalMap& holder, const CMap& map,
                                    std::unique_ptr<CMapCamera>& camera) {
    camera = std::make_unique<CMapCamera>(graphics, map.GetWidth(), map.GetHeight());
    CRenderView* view = graphics.CreateView(0, 1024u | (768u << 16), camera->GetCamera().GetEye(),
                                            camera->GetCamera().GetLookAt(), camera->GetCamera().GetUp(), false,
                                            0.785f, 1024.0f / 768.0f, 8.0f, 250.0f, true);
    holder.SetCamera(camera.get());
    holder.SetView(view);
    return view;
}

// Two land provinces A and B and the sea S (province 3) beyond them.
inline SMicroMap TwoLandFiles() {
    SMicroMap m;
    m.NameProvinces("ABS");
    m.maxProvinces = 4;
    m.seaStarts = "3";
    return m;
}

class CMapWorld {
public:
    // The map's pixels by letter (see SMicroMap), drawn by the function.
    CMapWorld(int32_t width, int32_t height, const std::function<char(int32_t, int32_t)>& letter,
              const std::function<char(int32_t, int32_t)>& terrain, SMicroMap micro) {
        for (int32_t y = 0; y < height; ++y) {
            std::string row;
            std::string terrainRow;
            for (int32_t x = 0; x < width; ++x) {
                row += letter(x, y);
                terrainRow += terrain(x, y);
            }
            micro.rows.push_back(row);
            micro.terrainRows.push_back(terrainRow);
        }
        folder = micro.Write(dir);
        map = StartMapAndWorld(folder);
        graphics = MakeMapTestGraphics(dir, recorder);
    }
    ~CMapWorld() {
        holder.reset();
        StopMapAndWorld();
    }

    // The holder, built now; loading screens are recorded.
    CKT7GraphicalMap& Build() {
        holder = std::make_unique<CKT7GraphicalMap>(
            *graphics, *map, *GetMapCache(),
            [this](const std::string& text, bool advance) { loading.push_back((advance ? "+" : "") + text); },
            [] { return std::string("128 MB"); });
        return *holder;
    }

    // A camera and a full-screen view that follows it.
    void MakeCamera() {
        view = MakeMapTestView(*graphics, *holder, *map, camera);
    }
    // The frame's visibility pass with the camera where it stands.
    void Visibility() {
        view->SetCamera(camera->GetCamera());
        view->ComputeFrustum();
        holder->UpdateVisibility(*camera, *view);
    }

    TempDir dir;
    std::string folder;
    CMap* map = nullptr;
    CRecordingGraphicsDevice* recorder = nullptr;
    std::unique_ptr<CGraphics> graphics;
    std::unique_ptr<CKT7GraphicalMap> holder;
    std::vector<std::string> loading;
    std::unique_ptr<CMapCamera> camera;
    CRenderView* view = nullptr;
};
