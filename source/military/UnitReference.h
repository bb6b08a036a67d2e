#pragma once
// An order's hold on a unit: the unit's id, which travels with the order as
// an id block, and a source text (the unit's name when the order was made)
// that the reference keeps for the logs but never writes. The unit itself is
// looked up afresh each time it is asked for, at validation, writing and
// execution alike, so a unit gone in between is never reached.
#include <cstdint>
#include <string>

#include "data/ObjectId.h"

class CReader;
class CSubUnit;
class CUnit;
class CWriter;

class CUnitReference {
public:
    CUnitReference() = default;
    explicit CUnitReference(const CUnit& unit);

    const CId& GetId() const { return m_id; }
    const std::string& GetSourceText() const { return m_source; }
    // The live unit registered under the id; null when none is.
    CUnit* Resolve() const;

    // The id block under the key.
    void Write(CWriter& writer, int32_t keyId) const;
    // An id block into the id (the source text is not sent); false, the id
    // left as it was, for a value that is no id block.
    bool Read(CReader& reader);

private:
    CId m_id;
    std::string m_source;
};

// The same hold on a regiment or a ship. An id naming a unit, a leader or
// anything else that is not a subunit finds nothing.
class CSubUnitReference {
public:
    CSubUnitReference() = default;
    explicit CSubUnitReference(const CSubUnit& subUnit);

    const CId& GetId() const { return m_id; }
    const std::string& GetSourceText() const { return m_source; }
    // The live subunit registered under the id; null when none is.
    CSubUnit* Resolve() const;

    void Write(CWriter& writer, int32_t keyId) const;
    bool Read(CReader& reader);

private:
    CId m_id;
    std::string m_source;
};
