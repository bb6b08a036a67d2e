#pragma once
// The mission a country is pursuing. So far no mission is ever chosen: a
// country has none, writes no block and passes a saved block over; the
// missions issue gives it its members.
#include <cstdint>
#include <string>

#include "data/Persistent.h"

class CReader;

class CActiveMission : public CPersistent {
public:
    bool HasMission() const { return false; }
    // The mission's name; empty without one.
    const std::string& GetName() const { return m_name; }
    void ReadToken(CReader& reader, int32_t keyId) override;

private:
    std::string m_name;
};
