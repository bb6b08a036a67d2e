/*
 * Runs one animated model on top of a CAnimatedType that it shares with others. Update sets the
 * type's time and world matrix, and the drawing calls run it first because the type keeps only the
 * last values it was given. Show and Hide bracket the use of resources: a type reference and the
 * textures are taken on the change to visible and given back on the change to hidden. Attached
 * objects are kept as plain pointers, which are checked against the list of children before use.
 */
#include "graphics/VertexAnimatedObject.h"

#include "graphics/AnimatedType.h"
#include "graphics/AttachableEmitter.h"
#include "graphics/Graphics.h"
#include "graphics/Scene.h"
#include "graphics/TextureHandler.h"
#include "system/System.h"

namespace {

// Changed without a lock by the constructor and destructor, so objects have to be made and
// destroyed on one thread.
int64_t g_liveVertexAnimatedObjects = 0;

// A static inside a function is built on first use, so the clock can be set or read even while
// other globals are still being initialised.
std::function<double()>& AnimationClock() {
    static std::function<double()> clock;
    return clock;
}

struct SEmitterStart {
    int32_t kind;
    int32_t mode;
    int32_t count;
};
// Looked up by the kind given to Attach: kind 4 starts an emitter with mode 6 and count 3. A kind
// that is not listed leaves the emitter unstarted.
constexpr SEmitterStart kEmitterStarts[] = {{0, 1, 72}, {1, 2, 72}, {5, 5, 48}, {4, 6, 3}};

}  // namespace

CVertexAnimatedObject::CVertexAnimatedObject(CGraphics& graphics, CAnimatedType& type, CTextureHandler& textures)
    : C3dVisibleObject(&type),
      m_animatedType(type),
      m_graphics(graphics),
      m_phase(5.0f * type.GetRandom()),
      m_textureHandler(textures),
      m_textureName(type.GetTextureFile()) {
    ++g_liveVertexAnimatedObjects;
    // Starting hidden makes the first Show take the type reference and the textures; the
    // constructor itself takes neither.
    m_visible = false;
}

CVertexAnimatedObject::~CVertexAnimatedObject() {
    // Gives back the type reference and textures if the object still shows, and prunes the
    // attachments before they are walked.
    Hide();
    --g_liveVertexAnimatedObjects;
    std::vector<SAttachment> attachments;
    // The list is moved out first, so deleting an object cannot disturb the vector being walked.
    // The child test is repeated for each entry because one deletion may take other objects with
    // it.
    attachments.swap(m_attachments);
    for (const SAttachment& attachment : attachments) {
        C3dObject* object = attachment.object;
        // Deleted elsewhere already: it left the children when it went.
        if (!IsAttachedChild(object)) continue;
        CScene* scene = object->GetScene();
        if (scene && !scene->HasObject(object)) {
            // Its scene is deleting all its members and deletes it too.
            object->Detach();
            continue;
        }
        m_graphics.Delete3dObject(object, scene);
    }
}

int64_t CVertexAnimatedObject::GetLiveObjectCount() { return g_liveVertexAnimatedObjects; }

void CVertexAnimatedObject::SetClock(std::function<double()> clock) { AnimationClock() = std::move(clock); }

// Compares addresses and never follows the pointer passed in, so it can be asked about an object
// that is already gone.
bool CVertexAnimatedObject::IsAttachedChild(const CGraphicalObject* object) const {
    for (const CGraphicalObject* child = GetFirstChild(); child; child = child->GetNextSibling())
        if (child == object) return true;
    return false;
}

void CVertexAnimatedObject::PruneAttachments() {
    // An attached object deleted by other hands (its scene's) unlinked itself
    // from the children on its way out: its entry must not be touched again.
    std::erase_if(m_attachments, [this](const SAttachment& attachment) { return !IsAttachedChild(attachment.object); });
}

void CVertexAnimatedObject::Render(CGraphics&, CGraphicsDevice& device, const SMatrix&, float, int32_t, int32_t) {
    Update();
    // The update may just have ended a play-once animation, which hid the object and gave its
    // textures back, so there is nothing left to draw.
    if (m_finished) return;
    if (m_colourMode) {
        m_animatedType.DrawColoured(device, m_mainTexture, m_maskTexture, m_colours);
    } else {
        m_animatedType.DrawFrame(device, m_texture);
    }
}

void CVertexAnimatedObject::RenderWithMatrices(CGraphics& graphics, int32_t drawFlag) {
    Update();
    if (m_finished) return;
    m_animatedType.RenderGeometry(graphics, drawFlag);
}

void CVertexAnimatedObject::Show() {
    PruneAttachments();
    // Only the change from hidden to visible takes the reference and textures; repeated calls
    // would otherwise need as many releases. The attached objects are shown on every call.
    if (!m_visible) {
        m_animatedType.AddRef();
        LoadTextures();
    }
    m_visible = true;
    for (const SAttachment& attachment : m_attachments) attachment.object->Show();
}

void CVertexAnimatedObject::Hide() {
    PruneAttachments();
    if (m_visible) {
        m_animatedType.Release();
        ReleaseTextures();
    }
    for (const SAttachment& attachment : m_attachments) attachment.object->Hide();
    m_visible = false;
}

bool CVertexAnimatedObject::SetName(const std::string& name) {
    if (name.empty()) return false;
    // The textures held are those of the old name: given back, and those of
    // the new one taken while the object shows, so every reference is exact.
    const bool shown = m_visible;
    if (shown) ReleaseTextures();
    m_textureName = name;
    if (shown) {
        LoadTextures();
    } else {
        // A hidden object only borrows this pointer: m_loadedName stays empty, so ReleaseTextures
        // will not give back a reference that was never taken.
        m_texture = m_textureHandler.FindTexture(name);
    }
    return true;
}

int32_t CVertexAnimatedObject::GetEffectStartFrame() const { return m_animatedType.GetEffectStartFrame(); }

std::string CVertexAnimatedObject::MaskName(const std::string& textureName) {
    std::string mask = textureName;
    const size_t dot = mask.find(".tga");
    if (dot != std::string::npos) mask.replace(dot, 4, "_col");
    return mask + "or.tga";
}

// Expects that nothing is held: calling it twice without ReleaseTextures would overwrite the
// handles and lose a reference. Colour mode tracks its textures by handle, plain mode by name.
void CVertexAnimatedObject::LoadTextures() {
    if (m_textureName.empty()) return;
    if (m_colourMode) {
        m_mainHandle = m_textureHandler.LoadTexture(m_textureName, true);
        // A missing mask is not reported: the model shows its texture alone.
        m_maskHandle = m_textureHandler.LoadTexture(MaskName(m_textureName), false);
        m_mainTexture = m_textureHandler.GetTexture(m_mainHandle);
        if (m_maskHandle >= 0) m_maskTexture = m_textureHandler.GetTexture(m_maskHandle);
    } else {
        const int32_t handle = m_textureHandler.LoadTexture(m_textureName, true);
        m_texture = m_textureHandler.GetTexture(handle);
        // Remembered only after a successful load, so that each release matches a load.
        if (handle >= 0) m_loadedName = m_textureName;
    }
}

// Gives back what is held in either mode, judged by the handles and the name and not by
// m_colourMode. Resetting them makes a second call harmless.
void CVertexAnimatedObject::ReleaseTextures() {
    if (m_mainHandle >= 0) m_textureHandler.ReleaseTexture(m_mainHandle);
    if (m_maskHandle >= 0) m_textureHandler.ReleaseTexture(m_maskHandle);
    m_mainHandle = -1;
    m_maskHandle = -1;
    m_mainTexture = nullptr;
    m_maskTexture = nullptr;
    if (!m_loadedName.empty()) m_textureHandler.ReleaseTextureByName(m_loadedName);
    m_loadedName.clear();
    m_texture = nullptr;
}

void CVertexAnimatedObject::SetColours(const CColor& first, const CColor& second, const CColor& third) {
    const CColor* colours[3] = {&first, &second, &third};
    for (int i = 0; i < 3; ++i)
        m_colours[i] = {colours[i]->GetRed(), colours[i]->GetGreen(), colours[i]->GetBlue(), 1.0f};
    // In colour mode already, the new tints are enough and the textures stay as they are.
    if (m_colourMode) return;
    // Textures taken in plain mode are given back and taken anew with the mask.
    const bool shown = m_visible;
    // The release comes before the mode changes and the load after it, because LoadTextures
    // chooses its textures by m_colourMode.
    if (shown) ReleaseTextures();
    m_colourMode = true;
    if (shown) LoadTextures();
}

void CVertexAnimatedObject::Update() {
    const uint32_t counter = m_graphics.GetFrameCount();
    // The m_updated flag is needed for the first call, when the frame counter may still equal the
    // initial m_lastFrame of 0.
    if (!m_updated || counter != m_lastFrame) {
        m_updated = true;
        m_lastFrame = counter;
        const std::function<double()>& clock = AnimationClock();
        m_time = float(clock ? clock() : GetSystem()->GetTime()) + m_phase;
    }
    // Set on every call, even within the same frame, because another object of this type may have
    // put its own time and matrix there since.
    m_animatedType.SetTime(m_time);
    m_animatedType.SetWorld(m_world);
    if (m_playOnce && m_animatedType.IsLastFrame()) {
        if (m_finished) return;
        // Hiding gives back the type and textures before the object leaves its parent and scene.
        // The early return above keeps a finished object from going through this again.
        Hide();
        Detach();
        if (CScene* scene = GetScene()) scene->RemoveObject(this);
        m_finished = true;
        return;
    }
    PruneAttachments();
    // Triggers go out on each update that finds the type at its effect start frame, not just once
    // per pass.
    const bool startFrame = m_animatedType.GetFrame() == m_animatedType.GetEffectStartFrame();
    for (const SAttachment& attachment : m_attachments) {
        C3dObject* object = attachment.object;
        object->SetEnabled(true);
        const SMatrix& locator = m_animatedType.GetLocator(attachment.name);
        // The locator belongs to the current frame, so the matrix is rebuilt on each update and
        // the effect follows the moving part.
        object->SetWorldMatrix(locator * m_world);
        if (!startFrame) continue;
        if (auto* visible = dynamic_cast<C3dVisibleObject*>(object)) visible->Trigger();
    }
}

bool CVertexAnimatedObject::Attach(const std::string& locator, C3dObject* object, int32_t kind) {
    // Both tests come before the object is touched, so after false it still has its old parent and
    // owner.
    if (!object || !m_animatedType.HasLocator(locator)) return false;
    const SMatrix matrix = m_animatedType.GetLocator(locator);
    // Leaves any former parent first. If that was another animated object, its entry fails the
    // child test from then on and it no longer deletes this one.
    object->Detach();
    object->AttachTo(this);
    object->SetLocalMatrix(matrix * m_world);
    if (auto* emitter = dynamic_cast<CAttachableEmitter*>(object)) {
        for (const SEmitterStart& start : kEmitterStarts)
            if (start.kind == kind) emitter->StartAtLocator(start.mode, start.count);
    }
    m_attachments.push_back({locator, object});
    return true;
}

C3dObject* CVertexAnimatedObject::GetAttached(const std::string& locator) const {
    // Entries are searched in the order they were attached. Stale ones are skipped here, as a
    // const method cannot prune them.
    for (const SAttachment& attachment : m_attachments)
        if (attachment.name == locator && IsAttachedChild(attachment.object)) return attachment.object;
    return nullptr;
}
