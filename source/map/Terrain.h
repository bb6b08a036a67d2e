#pragma once
// Terrain types (the kind of land or water of every pixel of the terrain
// bitmap, tied to its colour indices) and tree types (what the 3D map plants).
#include <cstdint>
#include <string>
#include <vector>

#include "core/FixedPoint.h"
#include "data/Persistent.h"

class CTerrain : public CPersistent {
public:
    struct SObject {
        std::string name;
        float value = 0.0f;
    };

    // Movement costs at or below this (0.010) are raised to it.
    static constexpr int32_t kMinimumMovementCost = 10;

    CTerrain(std::string name, int32_t definitionIndex);

    void ReadToken(CReader& reader, int32_t keyId) override;

    // The localised text of the name.
    virtual std::string GetDisplayName() const;
    virtual std::string GetName() const { return m_name; }

    int32_t GetDefinitionIndex() const { return m_definitionIndex; }
    const std::vector<int32_t>& GetColors() const { return m_colors; }
    CFixedPoint GetMovementCost() const { return m_movementCost; }
    float GetAltitude() const { return m_altitude; }
    bool IsWater() const { return m_water; }
    bool HasTexture() const { return m_hasTexture; }
    const std::string& GetTree() const { return m_tree; }
    int32_t GetDefender() const { return m_defender; }
    bool IsInlandSea() const { return m_inlandSea; }
    const std::vector<SObject>& GetObjects() const { return m_objects; }

private:
    int32_t m_definitionIndex;
    std::string m_name;
    std::vector<int32_t> m_colors;
    CFixedPoint m_movementCost = CFixedPoint(0);
    float m_altitude = 0.0f;
    bool m_water = false;
    bool m_hasTexture = true;
    std::string m_tree;
    int32_t m_defender = 0;
    bool m_inlandSea = false;
    std::vector<SObject> m_objects;
};

class CTree : public CPersistent {
public:
    explicit CTree(std::string name) : m_name(std::move(name)) {}

    void ReadToken(CReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    std::string GetTexture() const { return m_texture; }
    float GetDensity() const { return m_density; }

private:
    std::string m_name;
    std::string m_texture;
    float m_density = 1.0f;
};
