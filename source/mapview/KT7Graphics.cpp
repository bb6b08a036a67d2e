/*
 * Provides the game's graphics object and the factory through which the program drives it. Apart
 * from creating graphics, the factory's methods look up the current graphics on each call and keep
 * nothing themselves. The graphics turn keywords of a type file into the game's object types, and
 * later find those types by name to put flags, projections and province objects into a scene, so
 * the type files must be read before such objects are made. One flag texture map, owned by the
 * graphics, is shared by the masked shields, the flags and the small avatars.
 */
#include "mapview/KT7Graphics.h"

#include <string>
#include <utility>

#include "core/Exception.h"
#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "game/GameGraphicsFactory.h"
#include "graphics/GraphicalObject.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/Scene.h"
#include "country/CountryDatabase.h"
#include "mapview/CityView.h"
#include "mapview/FlagTextureMap.h"
#include "mapview/FlagObject.h"
#include "mapview/KT7BitmapFont.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/Shields.h"
#include "mapview/ProvinceObjects.h"
#include "system/Clock.h"
#include "system/Log.h"

namespace {

class CKT7GraphicsFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override { return std::make_unique<CKT7Graphics>(); }
    std::unique_ptr<CGraphics> CreateGraphics(void* window, CGraphicsSettings& settings) override {
        return std::make_unique<CKT7Graphics>(window, settings);
    }

    // True means the file was opened and read, not that it was free of errors: what the reader
    // complains about is only logged. False means there were no graphics or the file could not be
    // opened.
    bool ReadTypeFile(const std::string& path) override {
        CGraphics* graphics = GetGraphics();
        if (!graphics) {
            LogLine(LOG_ERROR, "kt7graphics", 1) << "No graphics to read " << path << " into\n";
            return false;
        }
        std::unique_ptr<CReader> reader;
        // Only the opening is guarded; an exception thrown later by Read goes on to the caller.
        // The lexer gets the resolved path, the reader the path as it was given.
        try {
            reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(ResolvePath(path)), path);
        } catch (const CException&) {
            LogLine(LOG_ERROR, "kt7graphics", 2) << "Could not open " << ResolvePath(path) << "\n";
            return false;
        }
        graphics->Read(*reader);
        // Keywords of types still to come skip their blocks without a word;
        // what the reader could not place is the file's fault.
        std::string text;
        // The errors are joined, one to a line, so that a file with several yields a single log
        // entry.
        for (const SReaderError& error : reader->GetErrors()) text += error.GetText() + "\n";
        if (!text.empty())
            LogLine(LOG_ERROR, "kt7graphics", 3) << "Error: \"" << text << "\" in file: \"" << path << "\".\n";
        return true;
    }

    void ReleaseLoadingScreens() override {
        if (auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics())) graphics->ReleaseLoadingScreens();
    }

    void DrawLoadingScreen(const std::string& text, bool advance) override {
        auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
        // A null device is tested for as well as the class, because CKT7Graphics can also be built
        // without a window; nothing is drawn then.
        if (graphics && !dynamic_cast<CNullGraphicsDevice*>(&graphics->GetDevice()))
            graphics->DrawLoadingScreen(text, true, advance);
    }

    void DrawNotice(const std::string& text) override {
        auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
        if (graphics && !dynamic_cast<CNullGraphicsDevice*>(&graphics->GetDevice()))
            graphics->DrawLoadingScreen(text, false, false);
    }

    void BuildFlagAtlas() override {
        if (auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics())) graphics->BuildFlagAtlas();
    }
    void CreateCityView() override {
        if (auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics())) graphics->CreateCityView();
    }
    void DeleteCityView() override {
        if (auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics())) graphics->DeleteCityView();
    }
};

// Used by all three constructors, so the cells have the same size however the graphics are made.
// The map exists from construction on, before BuildFlagAtlas fills it, and types can therefore
// refer to it early.
std::unique_ptr<CFlagTextureMap> MakeFlagTextureMap() {
    return std::make_unique<CFlagTextureMap>(CFlagTextureMap::kCellSide, CFlagTextureMap::kCellSide);
}

}  // namespace

// The variant without a window: it loads no loading pictures, and the flag set here makes
// CreateCityView return at once.
CKT7Graphics::CKT7Graphics() : m_flagTextureMap(MakeFlagTextureMap()), m_nullDevice(true) {}

CKT7Graphics::CKT7Graphics(void* window, CGraphicsSettings& settings)
    : CGraphics(window, settings), m_flagTextureMap(MakeFlagTextureMap()) {
    LoadLoadingPictures();
}

CKT7Graphics::CKT7Graphics(std::unique_ptr<CGraphicsDevice> device, int32_t width, int32_t height,
                           std::unique_ptr<CClock> clock)
    : CGraphics(std::move(device), width, height, std::move(clock)), m_flagTextureMap(MakeFlagTextureMap()) {
    LoadLoadingPictures();
}

void CKT7Graphics::CreateCityView() {
    if (m_nullDevice) return;
    // The old view is destroyed before the new one is constructed. With the assignment alone the
    // new view would be built while the old one still existed.
    m_cityView.reset();
    m_cityView = std::make_unique<CCityView>(*this);
    m_cityView->LoadScenes();
    // The view is left closed, so creating it only prepares its scenes.
    m_cityView->Close();
}

void CKT7Graphics::DeleteCityView() { m_cityView.reset(); }

void CKT7Graphics::BuildFlagAtlas() {
    // The country database is dereferenced here, so it has to exist before the atlas is built.
    m_flagTextureMap->Build(CFlagTextureMap::kBaseFlagFolder, *GetCountryDatabase(), *this);
}

std::unique_ptr<CGameGraphicsFactory> MakeKT7GraphicsFactory() { return std::make_unique<CKT7GraphicsFactory>(); }

std::unique_ptr<CObjectType> CKT7Graphics::CreateType(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_BITMAPFONT: return std::make_unique<CKT7BitmapFont>(*this);
        case KW_PROVINCETYPE: return std::make_unique<CProvinceType>(*this);
        case KW_PROVINCEWATERTYPE: return std::make_unique<CProvinceWaterType>(*this);
        case KW_FLAGTYPE: return std::make_unique<CFlagType>(*this);
        case KW_PROJECTIONTYPE: return std::make_unique<CProjectionType>(*this);
        // This type is handed the shared flag map itself, so m_flagTextureMap must be set before
        // any type file is read.
        case KW_MASKEDSHIELDTYPE: return std::make_unique<CMaskedSpriteType>(*this, *m_flagTextureMap);
        default: return CGraphics::CreateType(reader, keyId);
    }
}

namespace {

// The object a maker built from the type, added to the scene; an unknown
// type name is logged and answers null.
template <typename TType, typename TMaker>
C3dObject* CreateTypedObject(CGraphics& graphics, const char* kind, const std::string& typeName, CScene& scene,
                             const TMaker& make) {
    // The cast fails both for an unknown name and for a type of another kind. Asking CreateFlag
    // for a name that belongs to a projection type, for example, logs that no flagType has that
    // name.
    auto* type = dynamic_cast<TType*>(graphics.Find3dObjectType(typeName));
    if (!type) {
        LogLine(LOG_ERROR, "kt7graphics", 4) << "No " << kind << " is named \"" << typeName << "\"\n";
        return nullptr;
    }
    std::unique_ptr<C3dObject> object = make(*type);
    // A maker may decline by returning null; the scene then stays unchanged and nothing is logged.
    if (!object) return nullptr;
    // From here on nothing in this function frees the object: the scene receives the bare pointer
    // and the caller gets the same one.
    C3dObject* made = object.release();
    scene.AddObject(made);
    return made;
}

}  // namespace

// Unlike CreateProjection and CreateFlag, this does not load the type's resources; a maker that
// needs them must see to it.
C3dObject* CKT7Graphics::CreateProvinceObject(const std::string& typeName, CScene& scene,
                                              const FProvinceObjectMaker& make) {
    return CreateTypedObject<CProvinceType>(*this, "provinceType", typeName, scene, make);
}

C3dObject* CKT7Graphics::CreateProvinceWaterObject(const std::string& typeName, CScene& scene,
                                                   const FProvinceWaterObjectMaker& make) {
    return CreateTypedObject<CProvinceWaterType>(*this, "provinceWaterType", typeName, scene, make);
}

CProjectionObject* CKT7Graphics::CreateProjection(CScene& scene, const std::string& typeName, C3dObject* target) {
    // The static cast holds because the maker below builds nothing but a CProjectionObject, and a
    // null result stays null.
    return static_cast<CProjectionObject*>(CreateTypedObject<CProjectionType>(
        *this, "projectionType", typeName, scene,
        [this, target](CProjectionType& type) {
            // Resources are loaded when the first object of the type is made, so types that are
            // read but never used cost no loading.
            if (!type.IsLoaded()) type.LoadResources(*this);
            return std::make_unique<CProjectionObject>(&type, *this, target);
        }));
}

CKT7SmallAvatar* CKT7Graphics::CreateSmallAvatar(const std::string& prefix, CScene& scene, CScene* secondScene) {
    // Avatars go by a prefix, not a registered type, so there is no lookup that could fail and no
    // null result.
    auto* avatar = new CKT7SmallAvatar(prefix, *this, *m_flagTextureMap, scene, secondScene);
    scene.AddObject(avatar);
    // The animations and the shield hang under the model.
    avatar->UpdateWorldMatrix();
    return avatar;
}

CKT7MovingSmallAvatar* CKT7Graphics::CreateMovingSmallAvatar(const CConstruction* owner, const std::string& prefix,
                                                             CScene& scene, CScene* secondScene) {
    // Takes the construction it belongs to where the standing avatar takes the flag texture map.
    auto* avatar = new CKT7MovingSmallAvatar(owner, prefix, *this, scene, secondScene);
    scene.AddObject(avatar);
    avatar->UpdateWorldMatrix();
    return avatar;
}

CFlagObject* CKT7Graphics::CreateFlag(const CCountryTag& country, CScene& scene, const std::string& typeName) {
    // The country is captured by reference, which works because the maker runs before this call
    // returns.
    return static_cast<CFlagObject*>(
        CreateTypedObject<CFlagType>(*this, "flagType", typeName, scene, [this, &country](CFlagType& type) {
            if (!type.IsLoaded()) type.LoadResources(*this);
            return std::make_unique<CFlagObject>(*this, country, &type, *m_flagTextureMap);
        }));
}
