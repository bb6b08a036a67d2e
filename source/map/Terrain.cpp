#include "map/Terrain.h"

#include "data/Keywords.h"
#include "data/Reader.h"
#include "map/MapFiles.h"
#include "map/MapText.h"
#include "system/Log.h"

CTerrain::CTerrain(std::string name, int32_t definitionIndex)
    : m_definitionIndex(definitionIndex), m_name(std::move(name)) {}

std::string CTerrain::GetDisplayName() const { return LocaliseMapText(KT7_TEXT_LOCATION, m_name); }

void CTerrain::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_COLOR:
            reader.ReadIntList(m_colors);
            break;
        case KW_MOVEMENT_COST:
            reader.ReadFixedPoint(m_movementCost);
            if (m_movementCost.GetRaw() <= kMinimumMovementCost) {
                m_movementCost = CFixedPoint(kMinimumMovementCost);
                LogLine(LOG_ERROR, "terrain", 96) << "WARNING: Terrain with movement_cost < 0.01 \n";
            }
            break;
        case KW_ALTITUDE:
            reader.ReadFloat(m_altitude);
            break;
        case KW_IS_WATER:
            reader.ReadBool(m_water);
            break;
        case KW_HAS_TEXTURE:
            reader.ReadBool(m_hasTexture);
            break;
        case KW_TREE:
            reader.ReadString(m_tree);
            break;
        case KW_DEFENDER:
            reader.ReadInt(m_defender);
            break;
        case KW_INLAND_SEA:
            reader.ReadBool(m_inlandSea);
            break;
        case KW_OBJECTS:
            ReadMapBlock(reader, [this](CReader& r, int32_t) {
                // An entry given a block is recorded and passed over whole:
                // its closing brace must not end the objects block early.
                float value = 0.0f;
                if (r.ReadFloat(value)) m_objects.push_back({r.GetKeyToken().GetString(), value});
            });
            break;
        default:
            // Unknown keys pass without a message; a block value is skipped
            // so that its entries are not taken for the terrain's own.
            reader.SkipBlock();
            break;
    }
}

void CTree::ReadToken(CReader& reader, int32_t keyId) {
    switch (keyId) {
        case KW_TEXTURE:
            reader.ReadString(m_texture);
            break;
        case KW_TREE_DENSITY:
            // A block here is recorded and passed over whole, so its values
            // are not taken for the tree's own.
            reader.ReadFloat(m_density);
            break;
        default:
            reader.SkipBlock();
            break;
    }
}
