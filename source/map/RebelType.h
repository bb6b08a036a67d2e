#pragma once
// Rebel types: the kinds of rebels a province may rise with. Read once at
// start-up from "rebel_types.txt" of the common folder; so far each type is
// its name (the key of its block), found by name for the province revolts
// the histories record.
#include <cstdint>
#include <memory>
#include <string>

#include "data/Persistent.h"
#include "rules/Database.h"

class CReader;
class CWriter;

class CRebelType : public CPersistent {
public:
    explicit CRebelType(std::string name);

    const std::string& GetName() const { return m_name; }
    int32_t GetTokenId() const { return m_tokenId; }

    void WriteMembers(CWriter&) const override {}
    // The block's keys are not read yet: each is passed over whole.
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::string m_name;
    int32_t m_tokenId;
};

class CRebelTypeDatabase : public CDatabase<CRebelType> {
public:
    // Empties the database, then reads one type per top-level key in file
    // order; a key whose value is no block is logged and passed over.
    void Load(CReader& reader);
};

CRebelTypeDatabase& GetRebelTypeDatabase();
void DestroyRebelTypeDatabase();
