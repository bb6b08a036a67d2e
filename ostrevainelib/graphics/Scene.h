#pragma once
// A scene: the 3D objects drawn together. It owns its members (deletes them
// in DeleteAll and its destructor), hangs them under its root object, keeps
// the per-frame queue that the 3D and shadow passes draw in order, and up to
// eight lights. Members are kept in the order they were added.
#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

#include "graphics/GraphicalObject.h"

class CGraphicsDevice;
class CLight;

class CScene {
public:
    CScene();
    // Deletes every member.
    virtual ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Detaches and deletes every member; empties the members and the queue.
    void DeleteAll();
    // Forgets every member without deleting it; empties the queue.
    void Clear();
    // Recomputes the world matrices of the tree under the root; marks the
    // scene dirty first when the root has moved since the last update.
    void Update();
    // Takes the object: owner and scene become this scene, it is attached
    // under the root. Adding a member again changes nothing but the dirty flag.
    void AddObject(C3dObject* object);
    // Detaches the object and forgets it (every place in the queue too);
    // does not delete it.
    void RemoveObject(CGraphicalObject* object);
    // The members in the order they were added.
    std::vector<C3dObject*> GetObjects() const;
    bool HasObject(const CGraphicalObject* object) const { return m_index.count(object) != 0; }
    size_t GetObjectCount() const { return m_members.size(); }

    void ClearQueue() { m_queue.clear(); }
    void QueueObject(CGraphicalObject* object) { m_queue.push_back(object); }
    const std::deque<CGraphicalObject*>& GetQueue() const { return m_queue; }

    // Sets the visible lights on the device as lights 0, 1, 2 ... in order
    // (at most eight) and disables the remaining device lights up to 7;
    // the number of lights set.
    int32_t SetLights(CGraphicsDevice& device) const;
    void AddLight(CLight* light) { m_lights.push_back(light); }
    void RemoveLights() { m_lights.clear(); }
    std::vector<CLight*> GetLights() const { return m_lights; }

    void SetDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    C3dObject& GetRoot() { return m_root; }

    // A member going away by other hands: forgotten without touching it.
    void Forget(CGraphicalObject* object);

private:
    using CMembers = std::list<C3dObject*>;

    CMembers m_members;
    std::unordered_map<const CGraphicalObject*, CMembers::iterator> m_index;
    std::deque<CGraphicalObject*> m_queue;
    C3dObject m_root;
    std::vector<CLight*> m_lights;
    bool m_dirty = true;
    SMatrix m_cachedRoot;
};
