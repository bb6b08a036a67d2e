#pragma once
// The game's graphics object: the engine's graphics with the game's own
// types and calls, which later screens add. Made through the factory that
// the program installs (game/GameGraphicsFactory.h), so that the game's code
// never includes this folder.
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "mapview/KT7SmallAvatar.h"

#include <functional>

class C3dObject;
class CCityView;
class CCountryTag;
class CConstruction;
class CFlagObject;
class CFlagTextureMap;
class CFont;
class CGameGraphicsFactory;
class CProjectionObject;
class CProvinceType;
class CProvinceWaterType;
class CScene;

class CKT7Graphics : public CGraphics {
public:
    // The folder of the loading pictures (".dds" files), always the base
    // game's: a mod does not change it.
    static constexpr const char* kLoadingScreenFolder = "gfx/loadingscreens";

    // On the null device (headless runs and tools): nothing is ever shown
    // there, so no loading picture is loaded.
    CKT7Graphics();
    // On the device the platform makes for the window; loads the loading pictures.
    CKT7Graphics(void* window, CGraphicsSettings& settings);
    // On a given device (the tests' recording one); loads the loading pictures.
    CKT7Graphics(std::unique_ptr<CGraphicsDevice> device, int32_t width, int32_t height,
                 std::unique_ptr<CClock> clock = nullptr);
    ~CKT7Graphics() override;
    // The game's own types first: "bitmapfont" is the game's font
    // (KT7BitmapFont.cpp), "provinceType" and "provinceWaterType" the
    // province objects' types (ProvinceObjects.h), "flagType" and
    // "projectionType" the flags' cloth and the decals (MapObjectTypes.h),
    // "maskedShieldType" the interface's shields (Shields.h).
    std::unique_ptr<CObjectType> CreateType(CReader& reader, int32_t keyId) override;

    // The province objects' creators: the maker builds the object from the
    // type of the name (with the province's own data), and the object joins
    // the scene. A name that no type of the kind has is logged on the Error
    // channel and answers null, without calling the maker, so that the
    // province's entry stays empty.
    using FProvinceObjectMaker = std::function<std::unique_ptr<C3dObject>(CProvinceType& type)>;
    using FProvinceWaterObjectMaker = std::function<std::unique_ptr<C3dObject>(CProvinceWaterType& type)>;
    C3dObject* CreateProvinceObject(const std::string& typeName, CScene& scene, const FProvinceObjectMaker& make);
    C3dObject* CreateProvinceWaterObject(const std::string& typeName, CScene& scene,
                                         const FProvinceWaterObjectMaker& make);

    // Both creators load the type's resources at its first object.
    // A waving flag of the country from the flag type of the name, showing
    // the country's cell of this graphics' flag atlas, added to the scene;
    // null, and an Error line, when no flag type has the name.
    CFlagObject* CreateFlag(const CCountryTag& country, CScene& scene, const std::string& typeName);
    // A decal of the projection type of the name on the target, added to the
    // scene; null, and an Error line, when no projection type has the name.
    CProjectionObject* CreateProjection(CScene& scene, const std::string& typeName, C3dObject* target);

    // --- Unit models (KT7SmallAvatar.h) ------------------------------------
    // A unit or city model with its country shield (in the second scene),
    // added to the scene as the engine's models are.
    CKT7SmallAvatar* CreateSmallAvatar(const std::string& prefix, CScene& scene,
                                       CScene* secondScene = nullptr) override;
    // A colonist walking for its colony construction.
    CKT7MovingSmallAvatar* CreateMovingSmallAvatar(const CConstruction* owner, const std::string& prefix,
                                                   CScene& scene, CScene* secondScene = nullptr);

    // --- Flag atlas (FlagTextureMap.h) ------------------------------------
    // Builds or loads the atlas of every country's flag from "gfx\flags"
    // (the country table is made when there is none yet).
    void BuildFlagAtlas();
    CFlagTextureMap& GetFlagTextureMap() { return *m_flagTextureMap; }
    const CFlagTextureMap& GetFlagTextureMap() const { return *m_flagTextureMap; }

    // --- City view (CityView.h) ---------------------------------------------
    // Makes the city view, loads the player's culture's scene and closes it;
    // on the null device (headless runs), which shows nothing, none is made.
    void CreateCityView();
    // Deletes the city view, if any.
    void DeleteCityView();
    // The city view, or null.
    CCityView* GetCityView() const { return m_cityView.get(); }

    // --- Loading screens (KT7LoadingScreen.cpp) ---------------------------
    // Without picture: the text alone, centred, inside the frame the caller
    // draws. With picture: a frame of its own (begun, cleared, presented)
    // showing the current loading picture over the 1024 x 768 view and the
    // text centred in a band 108 pixels above the screen's bottom; advance
    // first moves to the next picture, staying on the last. A released or
    // unreadable picture is passed over to the next one (wrapping to the
    // first); with no pictures stage 0 keeps its texture.
    void DrawLoadingScreen(const std::string& text, bool withPicture, bool advance);
    // Releases every loading picture but the first (the front end keeps only
    // that one once it stands).
    void ReleaseLoadingScreens();
    const std::vector<std::string>& GetLoadingPictureNames() const { return m_loadingPictureNames; }
    // The texture handle of a loading picture; -1 when released or never loaded.
    int32_t GetLoadingPictureHandle(size_t index) const;
    int32_t GetLoadingPictureIndex() const { return m_loadingPictureIndex; }

private:
    void LoadLoadingPictures();
    const CDeviceTexture* GetLoadingPicture(int32_t index);

    std::unique_ptr<CFlagTextureMap> m_flagTextureMap;
    std::unique_ptr<CCityView> m_cityView;
    // Made on the null device: nothing is ever drawn.
    bool m_nullDevice = false;
    CFont* m_loadingFont = nullptr;
    std::vector<std::string> m_loadingPictureNames;
    std::vector<int32_t> m_loadingPictures;  // texture handles, -1 for none
    int32_t m_loadingPictureIndex = 0;
};

// The factory the program installs: it makes CKT7Graphics and reads the
// interface's .gfx files into its registries.
std::unique_ptr<CGameGraphicsFactory> MakeKT7GraphicsFactory();
