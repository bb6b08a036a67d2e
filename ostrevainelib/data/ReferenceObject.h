#pragma once
// Objects that others name by id: units, leaders, loans, events, agents and
// the like. Each carries a CId and is registered under it in one of the two
// process-wide registries, so FindObjectById turns an id read from a command
// or a save back into the object.
#include <cstdint>
#include <string>

#include "data/ObjectId.h"
#include "data/Persistent.h"

class CReader;
class CWriter;

class CReferenceObject : public CPersistent {
public:
    CReferenceObject() = default;
    // Stores the id and registers it; the null id draws a run-time id.
    explicit CReferenceObject(const CId& id);
    ~CReferenceObject() override;

    // A registration belongs to one object: copies would leave the registry
    // pointing at whichever of the two dies first.
    CReferenceObject(const CReferenceObject&) = delete;
    CReferenceObject& operator=(const CReferenceObject&) = delete;

    void WriteMembers(CWriter& writer) const override;
    void Read(CReader& reader) override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    // Registers the object under id (the null id draws a run-time id) in place
    // of any earlier registration; true when a registry took it.
    virtual bool SetId(CId id);
    virtual void AssignNewId();
    // Leaves the registry; the id becomes (old number, 0xFFFE).
    virtual bool ReleaseId();

    const CId& GetId() const { return m_id; }
    bool IsRegistered() const { return m_registered; }
    const std::string& GetFileName() const { return m_fileName; }

private:
    friend class CIdRegistry;
    friend void ResetRunTimeIds();
    friend void ShutdownIds();

    CId m_id;
    // The id of the registry node that holds this object; it may differ from
    // m_id when a read stored a new id without registering it.
    CId m_registeredId;
    bool m_registered = false;
    std::string m_fileName;
};
