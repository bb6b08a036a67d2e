#pragma once
// A reference to an object that lives on the far side of a session: the id it
// is registered under there. On the wire it is the id block alone; the
// receiving side notes the session the reference arrived on, so an answer can
// go back the way the reference came.
#include <string>

#include "data/ObjectId.h"

class CReferenceObject;

class CRemoteReference {
public:
    CRemoteReference() = default;
    explicit CRemoteReference(const CId& id, std::string sessionName = {})
        : m_id(id), m_sessionName(std::move(sessionName)) {}

    const CId& GetId() const { return m_id; }
    void SetId(const CId& id) { m_id = id; }
    // The session the reference came in on; empty for one made here.
    const std::string& GetSessionName() const { return m_sessionName; }
    void SetSessionName(std::string name) { m_sessionName = std::move(name); }
    // The object last found for the reference; never written, cleared on
    // every read.
    CReferenceObject* GetCachedObject() const { return m_cached; }
    void SetCachedObject(CReferenceObject* object) { m_cached = object; }

    bool operator==(const CRemoteReference& other) const {
        return m_id == other.m_id && m_sessionName == other.m_sessionName;
    }

private:
    CReferenceObject* m_cached = nullptr;
    CId m_id;
    std::string m_sessionName;
};
