/*
 * Wraps the plain KT7 graphics factory and adds the two things that need the 3D world: the map
 * holder and the map widget. Creating graphics, reading type files, drawing loading screens,
 * building the flag atlas and handling the city view all pass straight through to the wrapped
 * factory. The two map makers ask GetGraphics() at the moment of the call, so graphics have to be
 * created first, and both answer null while there are none.
 */
#include "mapview/KT7GraphicalMapFactory.h"

#include <string>
#include <utility>

#include "game/GameGraphicsFactory.h"
#include "graphics/Graphics.h"
#include "map/GraphicalMap.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapWidget.h"
#include "map/Map.h"

namespace {

class CKT7MapGraphicsFactory : public CGameGraphicsFactory {
public:
    CKT7MapGraphicsFactory() : m_graphics(MakeKT7GraphicsFactory()) {}

    std::unique_ptr<CGraphics> CreateGraphics() override { return m_graphics->CreateGraphics(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return m_graphics->CreateGraphics(window, settings);
    }
    bool ReadTypeFile(const std::string& path) override { return m_graphics->ReadTypeFile(path); }
    void ReleaseLoadingScreens() override { m_graphics->ReleaseLoadingScreens(); }
    void DrawLoadingScreen(const std::string& text, bool advance) override {
        m_graphics->DrawLoadingScreen(text, advance);
    }
    void DrawNotice(const std::string& text) override { m_graphics->DrawNotice(text); }
    void BuildFlagAtlas() override { m_graphics->BuildFlagAtlas(); }
    void CreateCityView() override { m_graphics->CreateCityView(); }
    void DeleteCityView() override { m_graphics->DeleteCityView(); }

    std::unique_ptr<CGraphicalMap> CreateGraphicalMap(CMap& map, CMapCache& cache) override {
        CGraphics* graphics = GetGraphics();
        if (!graphics) return nullptr;
        // The world's steps show their texts over the loading pictures and
        // log the device's video memory between them.
        CLoadingScreenFunction loadingScreen;
        // Graphics of another kind leave the function empty, which is also the constructor's
        // default, and the world is then built without loading texts.
        if (auto* game = dynamic_cast<CKT7Graphics*>(graphics))
            loadingScreen = [game](const std::string& text, bool advance) {
                game->DrawLoadingScreen(text, true, advance);
            };
        // Both lambdas hold the bare graphics pointer, so the graphics must stay alive for as long
        // as the holder may call them.
        return std::make_unique<CKT7GraphicalMap>(*graphics, map, cache, std::move(loadingScreen),
                                                  [graphics] { return graphics->GetVideoMemoryReport(); });
    }

    std::unique_ptr<CGameMapWidget> CreateMapWidget(int32_t screenX, int32_t screenY, int32_t width, int32_t height,
                                                    int32_t originX, int32_t originY,
                                                    std::vector<uint32_t> colours) override {
        CGraphics* graphics = GetGraphics();
        if (!graphics) return nullptr;
        // The colour list is moved into the widget. The map comes from GetMap() at this moment,
        // not from a parameter as in CreateGraphicalMap.
        return std::make_unique<CMapWidget>(*graphics, screenX, screenY, width, height, originX, originY,
                                            std::move(colours), GetMap());
    }

private:
    // Filled in the constructor and not replaced afterwards, which is why the forwarding methods
    // call it without a null check.
    std::unique_ptr<CGameGraphicsFactory> m_graphics;
};

}  // namespace

std::unique_ptr<CGameGraphicsFactory> MakeKT7MapGraphicsFactory() {
    return std::make_unique<CKT7MapGraphicsFactory>();
}
