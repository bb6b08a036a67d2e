/*
 * Owns the drawing side of the program: type registries read from data, the 2D and 3D objects made
 * from those types, vertex strips, views and picking. Tokens from a reader fill the registries,
 * the Create calls look a type up by name and make an object, and deletion takes that object out
 * of the lists that still point at it. Those lists can change while they are being walked, so a
 * counter marks a walk in progress; removals then blank an entry, and the gaps close once the last
 * walk has ended. One instance at a time is current, and teardown follows a strict order because
 * types, textures and the device lean on one another.
 */
#include "graphics/Graphics.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/Keywords.h"
#include "data/Reader.h"
#include "graphics/AnimatedMeshType.h"
#include "graphics/AnimatedType.h"
#include "graphics/ArrowType.h"
#include "graphics/BitmapFont.h"
#include "graphics/Camera.h"
#include "graphics/CorneredTileSpriteType.h"
#include "graphics/DeviceFont.h"
#include "graphics/Effect.h"
#include "graphics/FlareType.h"
#include "graphics/GraphicalObject.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/LightType.h"
#include "graphics/MapTextTypes.h"
#include "graphics/MeshType.h"
#include "graphics/ObjectType.h"
#include "graphics/ParticleType.h"
#include "graphics/PrimitiveObjects.h"
#include "graphics/ProgressBar.h"
#include "graphics/RenderView.h"
#include "graphics/ResizeableSpriteType.h"
#include "graphics/Scene.h"
#include "graphics/SpriteType.h"
#include "graphics/TextSprite.h"
#include "graphics/TextureHandler.h"
#include "settings/GraphicsSettings.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kGraphicsSource = "graphics";

// Points at the current instance without owning it. The constructor sets it, and the destructor
// clears it when it still names the instance being destroyed.
CGraphics* g_current = nullptr;

// A function-local static, built on first use, so it works even if it is called while other
// globals are still being set up.
std::unique_ptr<CGraphics>& InstalledGraphics() {
    static std::unique_ptr<CGraphics> installed;
    return installed;
}

// Folds A to Z only, independent of the locale; other bytes must match exactly. "Font" equals
// "FONT", but accented letters in different case stay different.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Puts the low value in bits 0 to 15 and the high one in bits 16 to 31: 1024 by 768 gives
// 0x03000400. The mask on the low value matters for negatives, whose sign bits would otherwise
// spill into the high half.
uint32_t Pack(int32_t low, int32_t high) { return (uint32_t(high & 0xFFFF) << 16) | uint32_t(low & 0xFFFF); }

// The cursor is taken by reference and moves past what was written, so successive calls lay out
// one vertex without gaps. The bytes are copied with memcpy because the target is a raw byte
// buffer with no promised alignment for floats.
void PutFloats(uint8_t*& at, std::initializer_list<float> values) {
    for (float value : values) {
        std::memcpy(at, &value, sizeof(value));
        at += sizeof(value);
    }
}

void PutColour(uint8_t*& at, uint32_t colour) {
    std::memcpy(at, &colour, sizeof(colour));
    at += sizeof(colour);
}

}  // namespace

CGraphics* GetGraphics() { return g_current; }

// Changes the current pointer without taking ownership; the caller keeps the instance alive for as
// long as it is current.
void CGraphics::MakeCurrent(CGraphics* graphics) { g_current = graphics; }

void SetGraphics(std::unique_ptr<CGraphics> graphics) {
    // The old instance is destroyed before the new one is stored. The new one was constructed
    // earlier and made itself current then, so the old destructor finds another instance in
    // g_current and leaves it alone. Passing null just removes the installed instance.
    InstalledGraphics().reset();
    InstalledGraphics() = std::move(graphics);
    if (InstalledGraphics()) g_current = InstalledGraphics().get();
}

// ---------------------------------------------------------------------------
// Strips

CStripRecord::~CStripRecord() = default;

// Gives back the textures that CreateTexturedStrip loaded; a negative handle means the slot holds
// none. The handler is a plain pointer to the one owned by CGraphics, so a strip must be destroyed
// before its CGraphics.
CTexturedStrip::~CTexturedStrip() {
    if (!textureHandler) return;
    for (int32_t handle : textures)
        if (handle >= 0) textureHandler->ReleaseTexture(handle);
}

// ---------------------------------------------------------------------------
// Pick lists

void CGraphics::SPickList::RemoveFirst(const SPickTarget& target) {
    for (SPickTarget& entry : entries) {
        if (entry == target && (entry.observer || entry.object)) {
            if (walking > 0) {
                entry = SPickTarget{};
                marked = true;
            } else {
                entries.erase(entries.begin() + (&entry - entries.data()));
            }
            return;
        }
    }
}

// Unlike RemoveFirst, this drops every entry of the object, whoever observes it. Blanking first
// and compacting afterwards lets one loop serve both cases, since the loop itself does not shift
// elements.
void CGraphics::SPickList::RemoveObject(const CGraphicalObject* object) {
    for (SPickTarget& entry : entries)
        if (entry.object == object) {
            entry = SPickTarget{};
            marked = true;
        }
    if (walking == 0) Compact();
}

void CGraphics::SPickList::Clear() {
    if (walking == 0) {
        entries.clear();
        return;
    }
    for (SPickTarget& entry : entries) entry = SPickTarget{};
    marked = true;
}

// Does nothing while a walk is running, so with nested walks the call after the outermost one
// closes the gaps. Code that raises walking must lower it and then call this, or blank entries
// stay in the list.
void CGraphics::SPickList::Compact() {
    if (!marked || walking > 0) return;
    entries.erase(std::remove(entries.begin(), entries.end(), SPickTarget{}), entries.end());
    marked = false;
}

// ---------------------------------------------------------------------------
// Construction and teardown

CGraphics::CGraphics() : CGraphics(std::make_unique<CNullGraphicsDevice>(), 1024, 768) {}

CGraphics::CGraphics(std::unique_ptr<CGraphicsDevice> device, int32_t width, int32_t height,
                     std::unique_ptr<CClock> clock)
    : m_device(device ? std::move(device) : std::make_unique<CNullGraphicsDevice>(width, height)),
      m_width(width),
      m_height(height),
      m_clock(std::move(clock)) {
    // Set before anything else is built, so that code run by the steps below can already reach
    // this instance through GetGraphics().
    g_current = this;
    m_ownSettings = std::make_unique<CGraphicsSettings>();
    m_settings = m_ownSettings.get();
    m_effectHandler = std::make_unique<CEffectHandler>();
    m_presentParameters = std::make_unique<SPresentParameters>();
    m_textureHandler = std::make_unique<CTextureHandler>();
    m_textureHandler->SetDevice(m_device.get());
    m_screenRoot = std::make_unique<C2dObject>(GetPackedScreenSize());
    m_topRoot = std::make_unique<C2dObject>(GetPackedScreenSize());
    // The clock passed in wins, then the system's own, then a null clock. After this m_clock is
    // set until the destructor drops it.
    if (!m_clock) m_clock = GetSystem()->CreateClock();
    if (!m_clock) m_clock = std::make_unique<CNullClock>();
    m_clock->Start();
    MakeDefaultView(width, height);
}

// The order carries meaning: objects go before the types they were made from, types before the
// textures, and textures before the device. The log of textures still loaded comes after objects
// and types are gone, so it shows what they left behind.
CGraphics::~CGraphics() {
    m_clock.reset();
    DeleteLights();
    // Objects taken out of the lists first: their destructors report back.
    std::vector<C2dObject*> objects;
    objects.swap(m_2dObjects);
    std::vector<C2dObject*> deferred;
    deferred.swap(m_deferred);
    // No object is in both lists, because Delete2dObject takes an object out of m_2dObjects before
    // it defers it. Otherwise these two loops would delete it twice.
    for (C2dObject* object : objects) delete object;
    for (C2dObject* object : deferred) delete object;
    for (CRegistry* registry : {&m_fonts, &m_bitmapFonts, &m_spriteTypes, &m_objectTypes, &m_lightTypes})
        registry->clear();
    ReleaseShadowResources();
    m_views.clear();
    m_viewPointers.clear();
    m_currentView = nullptr;
    m_defaultView.reset();
    LogLine(LOG_APPLICATION_DEBUG, kGraphicsSource, 0) << "Textures still loaded when Graphics exists:\n";
    m_textureHandler->LogInfo();
    m_textureHandler->ReleaseAll();
    if (g_current == this) g_current = nullptr;
    m_timed.clear();
    m_3dTargets.entries.clear();
    m_2dTargets.entries.clear();
    m_regions.entries.clear();
    m_hitList.clear();
    m_results.clear();
    m_listeners.clear();
    m_screenRoot.reset();
    m_topRoot.reset();
    m_textureHandler.reset();
    // Effects own programs on the device: they go first.
    m_effectHandler.reset();
    // Goes last because the texture handler was given a plain pointer to it.
    m_device.reset();
}

uint32_t CGraphics::GetPackedScreenSize() const { return Pack(m_width, m_height); }

std::string CGraphics::GetVideoMemoryReport() const {
    SVideoMemoryUsage usage;
    if (!m_device->GetVideoMemoryUsage(usage)) return "\n\tNeed to select debug runtime to be able to see used memory.\n";
    // The order must follow the kinds of SVideoMemoryUsage, since the loop below uses one index
    // for both the names and the byte counts.
    static const char* const kNames[SVideoMemoryUsage::KIND_COUNT] = {
        "Surface        ", "Volume         ", "Texture        ", "VolumeTexture  ",
        "CubeTexture    ", "VertexBuffer   ", "IndexBuffer    "};
    std::string text = "\n\t[Video Memory usage]\n";
    int64_t total = 0;
    for (int32_t kind = 0; kind < SVideoMemoryUsage::KIND_COUNT; ++kind) {
        // Each kind is rounded down before it is added, so the total matches the printed lines and
        // not the exact byte sum: two kinds of 1536 bytes each show 1 KB and total 2 KB, not 3.
        const int64_t kilobytes = usage.bytes[size_t(kind)] / 1024;
        total += kilobytes;
        text += std::string("\t") + kNames[kind] + ": " + std::to_string(kilobytes) + " KB\n";
    }
    return text + "\t          Total: " + std::to_string(total) + " KB\n";
}

// The destructor drops the clock before it deletes the objects, so a call made from their teardown
// gets 0.0 instead of using a missing clock.
double CGraphics::Now() { return m_clock ? m_clock->GetTime() : 0.0; }

// Drops every plain pointer to an object that is going away, so the lists here do not keep a dead
// address. It can run in the middle of UpdateTimedObjects or GetObjectsAt; that is why timed
// entries are first set to null and the pick lists go through RemoveObject. It does not delete the
// object.
void CGraphics::ForgetObject(CGraphicalObject* object) {
    m_2dObjects.erase(std::remove(m_2dObjects.begin(), m_2dObjects.end(), object), m_2dObjects.end());
    m_deferred.erase(std::remove(m_deferred.begin(), m_deferred.end(), object), m_deferred.end());
    for (STimedObject& entry : m_timed)
        if (entry.object == object) entry.object = nullptr;
    if (m_walkingTimed == 0)
        m_timed.erase(std::remove_if(m_timed.begin(), m_timed.end(), [](const STimedObject& e) { return !e.object; }),
                      m_timed.end());
    m_3dTargets.RemoveObject(object);
    m_2dTargets.RemoveObject(object);
    m_hitList.erase(std::remove(m_hitList.begin(), m_hitList.end(), object), m_hitList.end());
    m_results.erase(std::remove_if(m_results.begin(), m_results.end(),
                                   [&](const SPickTarget& t) { return t.object == object; }),
                    m_results.end());
}

// ---------------------------------------------------------------------------
// Type registries

class CGraphics::CRegistryBlock : public CPersistent {
public:
    CRegistryBlock(CGraphics& graphics, CRegistry& registry) : m_graphics(graphics), m_registry(registry) {}
    void ReadToken(CReader& reader, int32_t keyId) override { m_graphics.ReadRegistryEntry(reader, keyId, m_registry); }

private:
    CGraphics& m_graphics;
    CRegistry& m_registry;
};

void CGraphics::ReadToken(CReader& reader, int32_t keyId) {
    CRegistry* registry = nullptr;
    switch (keyId) {
        case KW_FONTS: registry = &m_fonts; break;
        case KW_BITMAPFONTS: registry = &m_bitmapFonts; break;
        case KW_SPRITETYPES: registry = &m_spriteTypes; break;
        case KW_OBJECTTYPES: registry = &m_objectTypes; break;
        case KW_LIGHTTYPES: registry = &m_lightTypes; break;
        default: CPersistent::ReadToken(reader, keyId); return;
    }
    // Lives on the stack for a single ReadObject call and carries the chosen registry, so that the
    // tokens inside the block reach ReadRegistryEntry together with the place to store them.
    CRegistryBlock block(*this, *registry);
    reader.ReadObject(block);
}

void CGraphics::ReadRegistryEntry(CReader& reader, int32_t keyId, CRegistry& registry) {
    std::unique_ptr<CObjectType> type = CreateType(reader, keyId);
    if (!type) {
        // Whatever the factory said, the block must not leak into the entries that follow.
        reader.SkipBlock();
        return;
    }
    // The type reads its block before it is asked for its registry name, since the name may come
    // from that block. Entries are appended without a check for duplicates; lookups take the first
    // match, so the earlier of two equal names wins.
    reader.ReadObject(*type);
    std::string name = type->GetRegistryName();
    registry.emplace_back(std::move(name), std::move(type));
}

std::unique_ptr<CPersistent> CGraphics::CreateForKey(CReader& reader, int32_t keyId) { return CreateType(reader, keyId); }

std::unique_ptr<CObjectType> CGraphics::CreateType(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_PARTICLETYPE: return std::make_unique<CParticleType>(*this);
        case KW_MAPTEXTTYPE: return std::make_unique<CMapTextType>();
        case KW_ANIMATEDMAPTEXT: return std::make_unique<CAnimatedMapTextType>();
        case KW_ANIMATEDTYPE: return std::make_unique<CAnimatedType>(*this);
        case KW_FLARETYPE:
        case KW_GUNSMOKE: return std::make_unique<CFlareType>(*this);
        case KW_ARROWTYPE: return std::make_unique<CArrowType>();
        case KW_PROGRESSBARTYPE: return std::make_unique<CProgressBarType>();
        case KW_PROGRESSBAR3DTYPE: return std::make_unique<CProgressBar3dType>();
        case KW_BITMAPFONT: return std::make_unique<CBitmapFont>(*this);
        case KW_ANIMATEDMESHTYPE: return std::make_unique<CAnimatedMeshType>(*this);
        case KW_TEXTSPRITETYPE: return std::make_unique<CTextSpriteType>();
        case KW_SPRITETYPE: return std::make_unique<CSpriteType>(*this);
        case KW_TILESPRITETYPE: return std::make_unique<CTileSpriteType>(*this);
        case KW_LIGHTTYPE: return std::make_unique<CLightType>();
        case KW_MESHTYPE: return std::make_unique<CMeshType>();
        case KW_PRIMITIVETYPE: return std::make_unique<CPrimitiveType>(*this);
        case KW_PANELTYPE: return std::make_unique<CPanelType>(*this);
        case KW_FONT: return std::make_unique<CDeviceFont>(*this);
        case KW_CORNEREDTILESPRITETYPE: return std::make_unique<CCorneredTileSpriteType>(*this);
        case KW_RESIZEABLESPRITETYPE: return std::make_unique<CResizeableSpriteType>(*this);
        // The qualified call goes to the base class; an unqualified one would come back here
        // through CreateForKey and recurse without end. Its result is dropped and null returned,
        // which makes ReadRegistryEntry skip the block.
        default: CKeyHandler::CreateForKey(reader, keyId); return nullptr;
    }
}

// A linear search that ignores ASCII case and returns the first match. The registry keeps
// ownership of the result.
CObjectType* CGraphics::FindIn(const CRegistry& registry, const std::string& name) {
    for (const auto& [entryName, type] : registry)
        if (SameName(entryName, name)) return type.get();
    return nullptr;
}

// Entries in m_fonts hide bitmap fonts of the same name, because the bitmap registry is searched
// only when the first search finds nothing.
CObjectType* CGraphics::GetFont(const std::string& name) const {
    if (CObjectType* font = FindIn(m_fonts, name)) return font;
    return FindIn(m_bitmapFonts, name);
}

// Null means either that no entry has the name or that the first one with it is not a
// C2dObjectType; later entries of the same name are not tried. Find3dObjectType works the same way
// on its own registry.
C2dObjectType* CGraphics::Find2dObjectType(const std::string& name) const {
    return dynamic_cast<C2dObjectType*>(FindIn(m_spriteTypes, name));
}

C3dObjectType* CGraphics::Find3dObjectType(const std::string& name) const {
    return dynamic_cast<C3dObjectType*>(FindIn(m_objectTypes, name));
}

CObjectType* CGraphics::FindLightType(const std::string& name) const { return FindIn(m_lightTypes, name); }

void CGraphics::LoadAllTypes() {
    for (auto& entry : m_objectTypes)
        if (entry.second->LoadForMode(*this, CObjectType::LOAD_ALWAYS)) entry.second->RegisterMeshes(*this);
    for (auto& entry : m_spriteTypes) entry.second->LoadForMode(*this, CObjectType::LOAD_ALWAYS);
}

namespace {

// The types of a registry of one group, taken before any is loaded: loading
// may add types.
template <class Registry>
std::vector<CObjectType*> TypesOfGroup(const Registry& registry, int32_t group) {
    std::vector<CObjectType*> types;
    for (const auto& entry : registry)
        if (entry.second->GetLoadGroup() == group) types.push_back(entry.second.get());
    return types;
}

}  // namespace

// Both lists are taken before the first load, so a type added by loading a sprite is left out of
// this pass. The pointers stay good if a registry grows, because its entries hold the types by
// unique_ptr and only those move. Meshes are registered just for object types whose load reports
// success.
void CGraphics::LoadTypeGroup(int32_t group) {
    const std::vector<CObjectType*> sprites = TypesOfGroup(m_spriteTypes, group);
    const std::vector<CObjectType*> objects = TypesOfGroup(m_objectTypes, group);
    for (CObjectType* type : sprites) type->LoadForMode(*this, group);
    for (CObjectType* type : objects)
        if (type->LoadForMode(*this, group)) type->RegisterMeshes(*this);
}

void CGraphics::LoadSpriteTypeGroup(int32_t group) {
    for (CObjectType* type : TypesOfGroup(m_spriteTypes, group)) type->LoadForMode(*this, group);
}

void CGraphics::ReleaseTypeGroup(int32_t group) {
    const std::vector<CObjectType*> sprites = TypesOfGroup(m_spriteTypes, group);
    const std::vector<CObjectType*> objects = TypesOfGroup(m_objectTypes, group);
    for (CObjectType* type : sprites) type->ReleaseForMode(*this, group);
    for (CObjectType* type : objects) type->ReleaseForMode(*this, group);
}

void CGraphics::LoadObjectType(C3dObjectType& type) {
    if (type.LoadForMode(*this, type.GetLoadGroup())) type.RegisterMeshes(*this);
}

// Takes ownership and loads the type before it becomes findable by name. The plain pointer is
// fetched before the move, which leaves the unique_ptr empty. Null in gives null out.
C3dObjectType* CGraphics::RegisterObjectType(const std::string& name, std::unique_ptr<C3dObjectType> type) {
    if (!type) return nullptr;
    LoadObjectType(*type);
    C3dObjectType* registered = type.get();
    m_objectTypes.emplace_back(name, std::move(type));
    return registered;
}

void CGraphics::DeleteObjectTypes(const std::vector<const C3dObjectType*>& types) {
    for (const C3dObjectType* type : types) {
        // By the object itself, not its name: another part of the game may
        // have registered a type of the same name, and its objects still
        // draw with it.
        auto found = std::find_if(m_objectTypes.begin(), m_objectTypes.end(),
                                  [&](const auto& entry) { return entry.second.get() == type; });
        if (found == m_objectTypes.end()) continue;
        // Releases with the same group that LoadObjectType used for loading. The erase that
        // follows destroys the type, so the pointer in the caller's list is dead afterwards.
        if (found->second->IsLoaded()) found->second->ReleaseForMode(*this, found->second->GetLoadGroup());
        m_objectTypes.erase(found);
    }
}

// The id is the index in m_meshes: the first mesh gets 0. GetMesh answers null for a negative id
// or one past the end.
int32_t CGraphics::AddMesh(CMeshPart* mesh) {
    m_meshes.push_back(mesh);
    return int32_t(m_meshes.size()) - 1;
}

CMeshPart* CGraphics::GetMesh(int32_t id) const {
    return id >= 0 && size_t(id) < m_meshes.size() ? m_meshes[size_t(id)] : nullptr;
}

// ---------------------------------------------------------------------------
// Objects

C3dObject* CGraphics::Create3dObject(const std::string& typeName, CScene& scene) {
    C3dObjectType* type = Find3dObjectType(typeName);
    if (!type) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSource, 0) << "Error: no object type is named \"" << typeName << "\".\n";
        return nullptr;
    }
    std::unique_ptr<C3dObject> object = type->CreateObject();
    if (!object) return nullptr;
    // Ownership leaves the unique_ptr here. The result is a plain pointer that belongs with the
    // scene and is freed through Delete3dObject, not by the caller directly.
    C3dObject* made = object.release();
    scene.AddObject(made);
    return made;
}

void CGraphics::Delete3dObject(C3dObject* object, CScene* scene) {
    if (!object) return;
    object->Hide();
    // The scene the object itself reports comes first; the argument is used only when it reports
    // none. The object must leave its scene before the delete below, or the scene would keep a
    // dead pointer.
    if (CScene* own = object->GetScene()) {
        own->RemoveObject(object);
    } else if (scene) {
        scene->RemoveObject(object);
    }
    for (const SPickTarget& target : m_3dTargets.entries) {
        if (target.object == object) {
            m_3dTargets.RemoveFirst(target);
            // The loop must stop here: RemoveFirst may have erased from the very vector being
            // iterated, which invalidates the loop's iterators.
            break;
        }
    }
    delete object;
}

C2dObject* CGraphics::Create2dObject(const std::string& typeName, C2dObject* parent, bool topLayer,
                                     const std::string& text) {
    C2dObjectType* type = Find2dObjectType(typeName);
    if (!type) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSource, 0) << "Error: no sprite type is named \"" << typeName << "\".\n";
        return nullptr;
    }
    std::unique_ptr<C2dObject> object = type->CreateObject(GetPackedScreenSize());
    if (!object) return nullptr;
    C2dObject* made = object.release();
    if (!text.empty()) made->SetText(text);
    m_2dObjects.push_back(made);
    // The top layer takes precedence over a given parent, and without either the object goes under
    // the screen root.
    made->AttachTo(topLayer ? m_topRoot.get() : parent ? parent : m_screenRoot.get());
    return made;
}

void CGraphics::Delete2dObject(C2dObject* object, bool deferred) {
    if (!object) return;
    object->Hide();
    auto found = std::find(m_2dObjects.begin(), m_2dObjects.end(), object);
    if (found != m_2dObjects.end()) {
        object->Detach();
        m_2dObjects.erase(found);
    }
    for (const SPickTarget& target : m_2dTargets.entries) {
        if (target.object == object) {
            m_2dTargets.RemoveFirst(target);
            break;
        }
    }
    // A deferred object is already hidden and out of the lists, but its memory lives until the
    // next GetObjectsAt or the destructor. That lets an object ask for its own deletion from
    // inside one of its methods. The search keeps a second request from queueing it, and so
    // deleting it, twice.
    if (deferred) {
        if (std::find(m_deferred.begin(), m_deferred.end(), object) == m_deferred.end()) m_deferred.push_back(object);
    } else {
        delete object;
    }
}

void CGraphics::AttachTo(C2dObject* object, C2dObject* parent) {
    if (!object) return;
    // Attaching links the object as a last child; it must be detached first.
    object->Detach();
    object->AttachTo(parent ? parent : m_screenRoot.get());
}

void CGraphics::AttachToScreen(C2dObject* object) { AttachTo(object, m_screenRoot.get()); }
void CGraphics::AttachToTopLayer(C2dObject* object) { AttachTo(object, m_topRoot.get()); }
void CGraphics::AttachTo2dParent(C2dObject* object, C2dObject* parent) { AttachTo(object, parent); }

// The back link of a first child is its parent, that of any other child its previous sibling. With
// children A, B and a new X before B, previous is A; A's first child is not B, so A's next sibling
// becomes X, and X is then linked between A and B. A null next makes the object the screen root's
// first child.
void CGraphics::InsertBefore(C2dObject* object, C2dObject* next) {
    if (!object || object == next) return;
    object->Detach();
    if (!next) {
        // In front of the screen root's first child; with none, its only child.
        CGraphicalObject* first = m_screenRoot->GetFirstChild();
        if (!first) {
            object->AttachTo(m_screenRoot.get());
            return;
        }
        object->SetBackLink(m_screenRoot.get());
        m_screenRoot->SetFirstChild(object);
        object->SetNextSibling(first);
        first->SetBackLink(object);
        return;
    }
    // Read after the Detach above, because the object may itself have been standing just before
    // next, and detaching it changes this link.
    CGraphicalObject* previous = next->GetBackLink();
    if (previous) {
        if (previous->GetFirstChild() == next) {
            // next is a first child: the object takes its place.
            previous->SetFirstChild(object);
        } else {
            previous->SetNextSibling(object);
        }
    }
    object->SetBackLink(previous);
    object->SetNextSibling(next);
    next->SetBackLink(object);
}

void CGraphics::SendBehindFirstOnScreen(C2dObject* object) {
    if (!object) return;
    // Detached first so that the object is not counted as the first or second child itself. With
    // A, B, C on screen the result is A, X, B, C; with fewer than two children it is simply
    // attached to the screen root.
    object->Detach();
    CGraphicalObject* first = m_screenRoot->GetFirstChild();
    auto* second = first ? dynamic_cast<C2dObject*>(first->GetNextSibling()) : nullptr;
    if (second) InsertBefore(object, second);
    else AttachToScreen(object);
}

void CGraphics::AddTimedObject(C3dObject* object, CScene* scene) {
    if (!object) return;
    object->StartAnimation(0);
    object->Show();
    // The start time is stored per entry, so each object is later given the time since it was
    // added and not the absolute clock value.
    m_timed.push_back({object, scene, Now()});
}

void CGraphics::UpdateTimedObjects() {
    const double now = Now();
    // While this is above zero ForgetObject sets entries to null instead of erasing them, so the
    // index below stays correct when an object is deleted in the loop.
    ++m_walkingTimed;
    for (size_t i = 0; i < m_timed.size(); ++i) {
        // A copy, not a reference: a timed object added during the loop can make the vector
        // reallocate. The finished test comes before the new time is set, so an object that ends
        // with this step is deleted on the next call.
        const STimedObject entry = m_timed[i];
        if (!entry.object) continue;
        if (entry.object->IsFinished()) {
            // Its destructor takes it out of the list (marked while walking).
            Delete3dObject(entry.object, entry.scene);
        } else {
            entry.object->SetTime(float(now - entry.start));
        }
    }
    --m_walkingTimed;
    if (m_walkingTimed == 0)
        m_timed.erase(std::remove_if(m_timed.begin(), m_timed.end(), [](const STimedObject& e) { return !e.object; }),
                      m_timed.end());
}

size_t CGraphics::GetTimedObjectCount() const {
    return size_t(std::count_if(m_timed.begin(), m_timed.end(), [](const STimedObject& e) { return e.object; }));
}

// ---------------------------------------------------------------------------
// Geometry

std::unique_ptr<CStripRecord> CGraphics::CreateStrip(const SStripGeometry& geometry) {
    // The position count rules the strip: extra coordinates or colours are ignored, too few are an
    // error. The limit of 65535 is the largest count that fits the 16-bit vertexCount.
    const size_t count = geometry.positions.size();
    const bool coordinates = !geometry.textureCoordinates.empty();
    const bool colours = !geometry.colours.empty();
    std::string problem;
    if (count < 3) problem = "needs at least 3 positions, has " + std::to_string(count);
    else if (!coordinates && !colours) problem = "needs texture coordinates or colours";
    else if ((coordinates && geometry.textureCoordinates.size() < count) || (colours && geometry.colours.size() < count))
        problem = "has fewer coordinates or colours than positions";
    else if (count > 65535) problem = "has more than 65535 positions";
    if (!problem.empty()) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSource, 0) << "CreateStrip: the strip " << problem << "; none made.\n";
        return nullptr;
    }
    const uint32_t format = coordinates && colours ? 0x152u : coordinates ? 0x12u : 0x52u;
    // Must equal the bytes the loop below writes per vertex: six floats make 24, a colour adds 4
    // and a coordinate pair adds 8. That gives 36 with both, 32 with coordinates alone and 28 with
    // colours alone.
    const int32_t stride = coordinates && colours ? 36 : coordinates ? 32 : 28;
    auto record = std::make_unique<CStripRecord>();
    record->buffer = m_device->CreateVertexBuffer(int64_t(count) * stride, USAGE_WRITEONLY, format, POOL_MANAGED);
    if (!record->buffer) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSource, 0) << "CreateStrip: the device cannot make a vertex buffer.\n";
        return nullptr;
    }
    uint8_t* at = record->buffer->Lock();
    if (at) {
        for (size_t i = 0; i < count; ++i) {
            const SVector3& p = geometry.positions[i];
            PutFloats(at, {p.x, p.y, p.z, 1.0f, 1.0f, 1.0f});
            if (colours) PutColour(at, geometry.colours[i]);
            if (coordinates) PutFloats(at, {geometry.textureCoordinates[i].x, geometry.textureCoordinates[i].y});
        }
        record->buffer->Unlock();
    }
    record->device = m_device.get();
    record->stride = uint16_t(stride);
    record->vertexCount = uint16_t(count);
    record->vertexFormat = format;
    record->matrix = geometry.matrix;
    return record;
}

std::unique_ptr<CTexturedStrip> CGraphics::CreateTexturedStrip(const STexturedStripGeometry& geometry) {
    const size_t count = geometry.positions.size();
    const bool first = !geometry.firstTexture.empty(), second = !geometry.secondTexture.empty();
    const std::vector<SVector2>& secondCoordinates =
        geometry.secondCoordinates.empty() ? geometry.textureCoordinates : geometry.secondCoordinates;

    // The values index strides and formats below, so the three must keep the same order. A second
    // texture without a first is COLOURED only with a nonzero colour and coordinates; otherwise it
    // falls to PLAIN, which writes no coordinates.
    enum { COLOURED, SINGLE, DOUBLE, PLAIN } layout = PLAIN;
    if (!first && second && geometry.colour != 0 && !geometry.textureCoordinates.empty()) layout = COLOURED;
    else if (first && !second) layout = SINGLE;
    else if (first && second) layout = DOUBLE;

    std::string problem;
    if (count < 3) problem = "needs at least 3 positions, has " + std::to_string(count);
    else if (count > 65535) problem = "has more than 65535 positions";
    else if (layout != PLAIN && geometry.textureCoordinates.size() < count) problem = "has too few texture coordinates";
    else if (layout == DOUBLE && secondCoordinates.size() < count) problem = "has too few second texture coordinates";
    else if (!geometry.normals.empty() && geometry.normals.size() < count) problem = "has too few normals";
    if (!problem.empty()) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSource, 0) << "CreateTexturedStrip: the strip " << problem << "; none made.\n";
        return nullptr;
    }
    // Bytes per vertex, in enum order: position and normal take 24, then COLOURED adds 4 and 8,
    // SINGLE adds 8, DOUBLE adds 8 twice and PLAIN adds 4. A change to the writing loop must be
    // matched here.
    static const int32_t strides[] = {36, 32, 40, 28};
    static const uint32_t formats[] = {0x152u, 0x112u, 0x112u, 0x52u};
    const int32_t stride = strides[layout];
    const uint32_t format = formats[layout];
    auto strip = std::make_unique<CTexturedStrip>();
    strip->buffer = m_device->CreateVertexBuffer(int64_t(count) * stride, USAGE_WRITEONLY, format, POOL_MANAGED);
    if (!strip->buffer) {
        LogLine(LOG_OSTREVAINE_ERROR, kGraphicsSource, 0) << "CreateTexturedStrip: the device cannot make a vertex buffer.\n";
        return nullptr;
    }
    uint8_t* at = strip->buffer->Lock();
    if (at) {
        for (size_t i = 0; i < count; ++i) {
            const SVector3& p = geometry.positions[i];
            // Normals point straight up when none are given, and in the COLOURED layout even when
            // some are.
            const SVector3 n = layout == COLOURED || geometry.normals.empty() ? SVector3{0, 1, 0} : geometry.normals[i];
            PutFloats(at, {p.x, p.y, p.z, n.x, n.y, n.z});
            if (layout == COLOURED || layout == PLAIN) PutColour(at, geometry.colour);
            if (layout != PLAIN) PutFloats(at, {geometry.textureCoordinates[i].x, geometry.textureCoordinates[i].y});
            if (layout == DOUBLE) PutFloats(at, {secondCoordinates[i].x, secondCoordinates[i].y});
        }
        strip->buffer->Unlock();
    }
    strip->device = m_device.get();
    strip->stride = uint16_t(stride);
    strip->vertexCount = uint16_t(count);
    strip->vertexFormat = format;
    strip->matrix = geometry.matrix;
    strip->textureHandler = m_textureHandler.get();
    // Textures are loaded once the buffer exists, so the early returns above have nothing to give
    // back. From here the strip's destructor releases them.
    if (first) strip->textures[0] = m_textureHandler->LoadTexture(geometry.firstTexture, true);
    if (second) strip->textures[1] = m_textureHandler->LoadTexture(geometry.secondTexture, true);
    return strip;
}

// ---------------------------------------------------------------------------
// Views and picking

CRenderView* CGraphics::CreateView(uint32_t packedPosition, uint32_t packedSize, const SVector3& eye,
                                   const SVector3& lookAt, const SVector3& up, bool orthographic, float fieldOfView,
                                   float aspect, float nearPlane, float farPlane, bool picks3d) {
    // The position halves are read as signed, so a view may start left of or above the screen: a
    // low half of 0xFFF6 means -10. The size halves are read as unsigned.
    const SViewport viewport{int16_t(packedPosition & 0xFFFF), int16_t(packedPosition >> 16),
                             int32_t(packedSize & 0xFFFF), int32_t(packedSize >> 16), 0.0f, 1.0f};
    auto camera = std::make_unique<CCamera>(orthographic, fieldOfView, aspect, nearPlane, farPlane);
    camera->SetLookAt(lookAt);
    camera->SetPosition(eye);
    camera->SetUp(up);
    camera->Show();
    m_views.push_back(std::make_unique<CRenderView>(viewport, std::move(camera), orthographic, picks3d));
    m_viewPointers.push_back(m_views.back().get());
    return m_views.back().get();
}

void CGraphics::DeleteView(CRenderView* view) {
    auto found = std::find_if(m_views.begin(), m_views.end(), [&](const auto& v) { return v.get() == view; });
    if (found == m_views.end()) return;
    if (m_currentView == view) m_currentView = nullptr;
    // m_viewPointers mirrors m_views with plain pointers and is what GetObjectsAt walks, so the
    // pointer goes before the view is destroyed. A view not in m_views is ignored.
    m_viewPointers.erase(std::find(m_viewPointers.begin(), m_viewPointers.end(), view));
    m_views.erase(found);
}

void CGraphics::Add3dPickTarget(CPickObserver* observer, CGraphicalObject* object) { m_3dTargets.Add({observer, object}); }
void CGraphics::Remove3dPickTarget(CPickObserver* observer, CGraphicalObject* object) {
    m_3dTargets.RemoveFirst({observer, object});
}
void CGraphics::Clear3dPickTargets() { m_3dTargets.Clear(); }
void CGraphics::Add2dPickTarget(CPickObserver* observer, CGraphicalObject* object) { m_2dTargets.Add({observer, object}); }
void CGraphics::Remove2dPickTarget(CPickObserver* observer, CGraphicalObject* object) {
    m_2dTargets.RemoveFirst({observer, object});
}
void CGraphics::Clear2dPickTargets() { m_2dTargets.Clear(); }
// A region is stored as an observer without an object; it decides through its own ContainsPoint
// whether it is hit.
void CGraphics::AddPickRegion(CPickObserver* region) { m_regions.Add({region, nullptr}); }
void CGraphics::RemovePickRegion(CPickObserver* region) { m_regions.RemoveFirst({region, nullptr}); }

// Turns a screen point into a view-space direction with depth 1. With a view at x 100, 200 wide,
// and a projection factor of 1, x = 250 gives 2 * 150 / 200 - 1 = 0.5. The y term is negated
// because screen y grows downwards. An empty viewport or a zero factor would divide by zero, so it
// returns -1, which GetObjectsAt takes as a miss.
float CGraphics::RayHitTest(CGraphicalObject& object, int32_t x, int32_t y, CRenderView& view) {
    const SViewport& viewport = view.GetViewport();
    const SMatrix& projection = view.GetCamera().GetProjectionMatrix();
    if (viewport.width <= 0 || viewport.height <= 0 || projection.m[0][0] == 0.0f || projection.m[1][1] == 0.0f)
        return -1.0f;
    // The point in the view's own pixels: a view need not start at the
    // screen's corner (a window's view stands over the window).
    const float nx = (2.0f * float(x - viewport.x) / float(viewport.width) - 1.0f) / projection.m[0][0];
    const float ny = -(2.0f * float(y - viewport.y) / float(viewport.height) - 1.0f) / projection.m[1][1];
    return object.HitTest(x, y, view.GetCamera().GetViewMatrix(), {nx, ny, 1.0f}, 0, view.IsOrthographic());
}

// Results come in the order 3D targets, regions, 2D hits. The returned reference is to a member
// that the next call clears and ForgetObject may shorten, so copy it to keep it.
const std::vector<SPickTarget>& CGraphics::GetObjectsAt(int32_t x, int32_t y) {
    m_results.clear();
    std::vector<C2dObject*> deferred;
    // Swapped out first, since the destructors report back through ForgetObject, which edits
    // m_deferred and would upset the loop.
    deferred.swap(m_deferred);
    for (C2dObject* object : deferred) delete object;

    m_pickX = x;
    m_pickY = y;
    if (m_views.empty()) return m_results;

    // The best target survives from one view to the next.
    SPickTarget best;
    float bestDistance = 100000.0f;
    ++m_3dTargets.walking;
    for (CRenderView* view : m_viewPointers) {
        if (!view->Contains(x, y) || !view->GetCamera().IsVisible()) continue;
        if (view->PicksObjects()) {
            for (size_t i = 0; i < m_3dTargets.entries.size(); ++i) {
                const SPickTarget target = m_3dTargets.entries[i];
                if (!target.object || !target.object->IsVisible() || !target.object->IsEnabled(view)) continue;
                const float distance = RayHitTest(*target.object, x, y, *view);
                // Nearest wins within the open range 1 to 100000; at equal distance the target
                // added earlier stays.
                if (distance > 1.0f && distance < bestDistance) {
                    best = target;
                    bestDistance = distance;
                }
            }
        }
        // Runs for each visible view under the point, so a later view that finds nothing nearer
        // adds the same target again.
        if (best.object) m_results.push_back(best);
    }
    --m_3dTargets.walking;
    m_3dTargets.Compact();

    ++m_regions.walking;
    for (size_t i = 0; i < m_regions.entries.size(); ++i) {
        const SPickTarget region = m_regions.entries[i];
        if (region.observer && region.observer->IsShown() && region.observer->ContainsPoint(x, y))
            m_results.push_back(region);
    }
    --m_regions.walking;
    m_regions.Compact();

    // The 2D pass draws without depth, so what it met last lies on top: offer
    // the hits front to back, a child over its window before the window.
    for (auto it = m_hitList.rbegin(); it != m_hitList.rend(); ++it) {
        CGraphicalObject* hit = *it;
        // Hits are only objects; this finds who observes them. The first target with a shown
        // observer is taken, so one hit gives at most one result.
        for (const SPickTarget& target : m_2dTargets.entries) {
            if (target.object == hit && target.observer && target.observer->IsShown()) {
                m_results.push_back(target);
                break;
            }
        }
    }

    // Observers may change the lists while they are told.
    const std::vector<SPickTarget> told = m_results;
    ++m_3dTargets.walking;
    ++m_2dTargets.walking;
    ++m_regions.walking;
    // Told last to first: the last one told becomes the GUI's object under the
    // pointer, and that must be the first result, the one input reaches first.
    for (auto it = told.rbegin(); it != told.rend(); ++it)
        if (it->observer) it->observer->OnUnderPointer();
    --m_3dTargets.walking;
    --m_2dTargets.walking;
    --m_regions.walking;
    m_3dTargets.Compact();
    m_2dTargets.Compact();
    m_regions.Compact();
    return m_results;
}

// ---------------------------------------------------------------------------
// Lost device

void CGraphics::AddLostDeviceListener(CLostDeviceInterface* listener) { m_listeners.push_back(listener); }

// Takes out one registration, the earliest, and returns false when there is none. Adding does not
// check for duplicates, so a listener added twice must be removed twice.
bool CGraphics::RemoveLostDeviceListener(CLostDeviceInterface* listener) {
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end()) return false;
    m_listeners.erase(found);
    return true;
}
