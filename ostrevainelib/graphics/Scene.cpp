/*
 * Keeps an ordered list of members and a hash map from each object to its place in that list; the
 * two change together, so finding or removing a member needs no search. The draw queue is separate
 * and may name an object more than once. Updating sends the root's matrix down to its children.
 */
#include "graphics/Scene.h"

#include <algorithm>

#include "graphics/GraphicsDevice.h"
#include "graphics/Light.h"

CScene::CScene() = default;

CScene::~CScene() { DeleteAll(); }

void CScene::DeleteAll() {
    // A destructor run by the loop may ask HasObject, as CSmallAvatar's does. With list and index
    // emptied first the answer is false, so it leaves its animations to this loop.
    CMembers members;
    members.swap(m_members);
    m_index.clear();
    m_queue.clear();
    for (C3dObject* object : members) {
        object->SetScene(nullptr);
        object->Detach();
        delete object;
    }
}

void CScene::Clear() {
    for (C3dObject* object : m_members) object->SetScene(nullptr);
    m_members.clear();
    m_index.clear();
    m_queue.clear();
}

void CScene::Update() {
    if (!(m_root.GetLocalMatrix() == m_cachedRoot)) m_dirty = true;
    // The root has no parent: its world matrix is its local matrix.
    m_root.SetWorldMatrix(m_root.GetLocalMatrix());
    m_root.UpdateChildren();
    m_cachedRoot = m_root.GetLocalMatrix();
    m_dirty = false;
}

void CScene::AddObject(C3dObject* object) {
    m_dirty = true;
    if (!object || HasObject(object)) return;
    object->SetOwner(this);
    object->SetScene(this);
    object->AttachTo(&m_root);
    // List iterators stay valid while other members come and go, so the index can store them.
    m_index[object] = m_members.insert(m_members.end(), object);
}

void CScene::Forget(CGraphicalObject* object) {
    auto found = m_index.find(object);
    if (found != m_index.end()) {
        m_members.erase(found->second);
        m_index.erase(found);
    }
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), object), m_queue.end());
}

void CScene::RemoveObject(CGraphicalObject* object) {
    if (!object) return;
    object->Detach();
    if (object->GetScene() == this) object->SetScene(nullptr);
    Forget(object);
}

std::vector<C3dObject*> CScene::GetObjects() const { return {m_members.begin(), m_members.end()}; }

int32_t CScene::SetLights(CGraphicsDevice& device) const {
    int32_t set = 0;
    for (const CLight* light : m_lights) {
        if (set >= kDeviceLights) break;
        // Hidden lights take no slot: if the second of three is hidden, the first and third become
        // device lights 0 and 1.
        if (!light || !light->IsVisible()) continue;
        device.SetLight(set, light->GetLight());
        device.LightEnable(set, true);
        ++set;
    }
    for (int32_t index = set; index < kDeviceLights; ++index) device.LightEnable(index, false);
    return set;
}
