// The map build's readers of the definition files (trees, terrain, continents,
// regions) and its relation steps (adjacency, continent and region assignment,
// positions with ports and naval indices, climate).
#include <algorithm>
#include <memory>
#include <vector>

#include "core/Conversions.h"
#include "core/CsvReader.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "map/Continent.h"
#include "map/Map.h"
#include "map/MapFiles.h"
#include "map/MapWorkers.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "system/Log.h"

namespace {

// Reads one point block into a float position; false when the block was bad.
bool ReadPosition(CReader& reader, SFloatPoint& out) {
    // The read goes into a copy, so a block that fails halfway leaves the caller's point as it
    // was.
    SFloatPoint point = out;
    if (!reader.ReadFloatPoint(point.x, point.y)) return false;
    out = point;
    return true;
}

}  // namespace

// Trees are stored in file order and appended to what is already held, so a second call would add
// them again. The number logged is the tree's index in m_trees. Of two trees with one name both
// are kept, and FindTree answers the first.
void CMap::ReadTreeDefinitions() {
    ReadMapDataFile(m_treeDefinitionPath, [this](CReader& reader, const std::string& name) {
        auto tree = std::make_unique<CTree>(name);
        reader.ReadObject(*tree);
        LogLine(LOG_SETUP, "map", 1010) << "Tree #" << m_trees.size() << " name = " << tree->GetName()
                                        << " with texture " << tree->GetTexture() << " added.\n";
        m_trees.push_back(std::move(tree));
    });
}

// Fills three structures: m_terrainTypes owns the types, m_terrainByDefinition finds them by their
// place in the file, and m_terrainByColour finds them by terrain bitmap index. The two tables hold
// plain pointers into the first, so they are good only as long as it keeps its types.
void CMap::ReadTerrainDefinitions() {
    ReadMapDataFile(m_terrainDefinitionPath, [this](CReader& reader, const std::string& name) {
        const int32_t n = static_cast<int32_t>(m_terrainTypes.size());
        if (n >= kTerrainSlots) {
            LogLine(LOG_ERROR, "map", 1020) << "Terrain <" << name << "> is beyond the " << kTerrainSlots
                                            << " terrain types the map can hold; ignored.\n";
            // The block has to be consumed even when it is ignored, or its contents would be taken
            // for further entries of the file.
            reader.SkipBlock();
            return;
        }
        auto owned = std::make_unique<CTerrain>(name, n);
        // Taken before the owner is moved into m_terrainTypes. The move hands over ownership
        // without moving the object, so this pointer stays good for the tables and the rest of the
        // handler.
        CTerrain* terrain = owned.get();
        reader.ReadObject(*terrain);
        m_terrainByDefinition[static_cast<size_t>(n)] = terrain;
        m_terrainTypes.push_back(std::move(owned));

        const std::string displayName = terrain->GetDisplayName();
        if (terrain->GetColors().empty()) {
            LogLine(LOG_ERROR, "map", 1032) << "Terrain <" << displayName << "> has no colors assigned to it.\n";
        }
        for (int32_t c : terrain->GetColors()) {
            // The check comes before the value is used as an index: a colour outside the table is
            // dropped, while the type keeps its other colours.
            if (c < 0 || c >= kTerrainSlots) {
                LogLine(LOG_ERROR, "map", 1036) << "Terrain <" << displayName << "> uses index (" << c
                                                << "), which lies outside 0 - 255; ignored.\n";
                continue;
            }
            if (m_terrainByColour[static_cast<size_t>(c)]) {
                LogLine(LOG_ERROR, "map", 1041) << "Terrain <" << displayName << "> attempts to use index (" << c
                                                << "), which is already used.\n";
            }
            // A doubly claimed colour goes to the type read last. If types 2 and 5 both list index
            // 17, pixels of index 17 answer type 5, though type 2 still has 17 in its own list.
            m_terrainByColour[static_cast<size_t>(c)] = terrain;
        }
        LogLine(LOG_SETUP, "map", 1046) << "Terrain #" << n << " name = " << displayName << " with "
                                        << terrain->GetColors().size() << " colors assigned.\n";
    });
}

namespace {

// Shared by continents and regions: T needs a constructor from the name, Read, GetDisplayName and
// GetProvinces. Groups keep the order of the file, and that order decides which continent wins a
// province claimed twice.
template <class T>
void ReadGroups(const std::string& path, std::vector<std::unique_ptr<T>>& groups, const char* kind) {
    ReadMapDataFile(path, [&groups, kind](CReader& reader, const std::string& name) {
        auto group = std::make_unique<T>(name);
        group->Read(reader);
        LogLine(LOG_SETUP, "map", 1060) << kind << " #" << groups.size() << " name = " << group->GetDisplayName()
                                        << " with " << group->GetProvinces().size() << "province assigned.\n";
        groups.push_back(std::move(group));
    });
}

}  // namespace

void CMap::ReadContinents() { ReadGroups(m_continentPath, m_continents, "Continent"); }

void CMap::ReadRegions() { ReadGroups(m_regionPath, m_regions, "Region"); }

// Runs after ReadContinents and needs the province and template lists filled up to m_maxProvinces.
// The first continent in file order keeps a province: if the first and third both list 12, it
// stays with the first and the third is logged. Ids outside the map are passed over silently.
void CMap::AssignContinents() {
    for (const auto& continent : m_continents) {
        for (int32_t id : continent->GetProvinces()) {
            if (id < 0 || id >= m_maxProvinces) continue;
            CMapProvince* province = m_mapProvinces[static_cast<size_t>(id)].get();
            if (province->GetContinent()) {
                LogLine(LOG_ERROR, "map", 1080) << "Province #" << id << " assigned to multiple continents.\n";
                continue;
            }
            province->SetContinent(continent.get());
            // The lake mark hangs on the exact continent name. A province already claimed by an
            // earlier continent never gets here, so listing it under "lake" as well does not mark
            // it.
            if (continent->GetName() == "lake") m_templates[static_cast<size_t>(id)]->SetLakeFlag(true);
        }
    }
}

// Unlike continents, regions may overlap: a province gets every region that lists it, in the order
// of the region file.
void CMap::AssignRegions() {
    for (const auto& region : m_regions) {
        for (int32_t id : region->GetProvinces()) {
            if (id < 0 || id >= m_maxProvinces) continue;
            m_mapProvinces[static_cast<size_t>(id)]->AddRegion(region.get());
        }
    }
}

// ------------------------------------------------------------------ adjacency

void CMap::BuildAdjacencies() {
    // The neighbour records are those of a walk over the provinces in id
    // order, each over its pixels row by row, looking right, left, down and
    // up: province p gets, first, every lower id that touches it, in id
    // order (each added when that province found p), then the higher ids in
    // the order its own walk first meets them. Touching goes both ways, so
    // only the higher ids have to be found, and a walk over the whole grid
    // row by row meets each province's pixels in its own walk's order: bands
    // of rows list the (province, higher id) pairs they meet first on the
    // map's workers, and the bands are joined in order. Province 0 (colours
    // missing from the definitions) takes no part.
    static constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const size_t provinces = static_cast<size_t>(m_maxProvinces);
    const int32_t workers = GetMapWorkerCount();
    // Four bands for each worker even out the load, with at least 16 rows in a band. With a height
    // of 2048 and 8 workers this gives 2048 / 32 + 1 = 65 rows, hence 32 bands, the last of them
    // holding the 33 rows left over. The inner max keeps the divisor from being zero.
    const int32_t rowsPerBand = std::max(16, m_height / std::max(1, workers * 4) + 1);
    // Rounded up so that the last, shorter band is counted. An empty map gets no bands, and the
    // grid is then never touched.
    const int64_t bands = m_height > 0 && m_width > 0 ? (m_height + rowsPerBand - 1) / rowsPerBand : 0;
    // Per band, each province's higher neighbours in the order first met.
    std::vector<std::vector<std::vector<int32_t>>> found(static_cast<size_t>(bands));
    // Each job writes only to its own element of found and reads the grid without changing it, so
    // no lock is needed. The outer vector already has its full size here; growing it inside a job
    // would move elements other jobs are writing to. The join further down needs every band
    // finished.
    RunMapJobs(GetMapWorkersFor(bands), bands, [&](int32_t, int64_t band) {
        std::vector<std::vector<int32_t>>& higher = found[static_cast<size_t>(band)];
        higher.resize(provinces);
        const int32_t begin = static_cast<int32_t>(band) * rowsPerBand;
        const int32_t end = std::min(m_height, begin + rowsPerBand);
        for (int32_t y = begin; y < end; ++y) {
            const uint16_t* row = m_grid.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
            for (int32_t x = 0; x < m_width; ++x) {
                // A grid cell holds the province id plus one, so that 0 can mean no province: cell
                // 1 is province 0 and cell 8 is province 7.
                const int32_t cell = row[x];
                if (cell <= 1) continue;  // no province, or province 0
                const int32_t id = cell - 1;
                for (const auto& step : kSteps) {
                    const int32_t ny = y + step[1];
                    // Rows are tested against the whole map, not the band, so the last row of a
                    // band still sees the first row of the next and no contact is lost at a seam.
                    // Above the top and below the bottom there is no neighbour.
                    if (ny < 0 || ny >= m_height) continue;
                    int32_t nx = x + step[0];
                    // Columns wrap round: left of column 0 lies column m_width - 1, so provinces
                    // on the two side edges of the map can touch.
                    if (nx < 0) nx += m_width;
                    else if (nx >= m_width) nx -= m_width;
                    const int32_t other = m_grid[static_cast<size_t>(ny) * static_cast<size_t>(m_width) +
                                                 static_cast<size_t>(nx)] - 1;
                    if (other <= id) continue;  // none, province 0, itself, or found from the lower side
                    std::vector<int32_t>& list = higher[static_cast<size_t>(id)];
                    if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
                }
            }
        }
    });
    // Joins the bands from top to bottom, dropping repeats. If band 0 met 7 and 9 for province 3
    // and band 1 met 9 and 12, the result is 7, 9, 12, whatever order the workers finished in.
    std::vector<std::vector<int32_t>> higher(provinces);
    for (std::vector<std::vector<int32_t>>& band : found) {
        for (size_t id = 0; id < band.size(); ++id) {
            for (int32_t other : band[id]) {
                std::vector<int32_t>& list = higher[id];
                if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
            }
        }
    }
    // Ascending ids give the record order described above. With contacts 2-5, 3-5 and 5-8,
    // province 5 gets 2 when id is 2, 3 when id is 3, and only then 8 in its own turn. Both
    // directions are added here, because the lists hold each pair only under its lower id.
    for (size_t id = 1; id < provinces; ++id) {
        CProvinceTemplate* t = m_templates[id].get();
        for (int32_t other : higher[id]) {
            m_templates[static_cast<size_t>(other)]->AddNeighbor(NEIGHBOR_LAND, static_cast<int32_t>(id), 0);
            t->AddNeighbor(NEIGHBOR_LAND, other, 0);
        }
    }
    for (int32_t i = 0; i < m_maxProvinces; ++i) {
        const CProvinceTemplate* t = m_templates[static_cast<size_t>(i)].get();
        LogLine line(LOG_SETUP, "map", 1130);
        line << "Adjacencies for " << i << " ==> ";
        if (t->GetNumNeighbors() == 0) line << "NONE";
        for (const SNeighbor& neighbor : t->GetNeighbors()) line << neighbor.id << " ";
        line << "\n";
    }
}

// Works on top of the contacts found by BuildAdjacencies, which therefore has to run first: a row
// for a pair that already touches changes its record, and a row for any other pair adds a new
// link. A bad row is logged and skipped without stopping the rest.
void CMap::ReadAdjacencies() {
    std::unique_ptr<CCsvReader> csv;
    try {
        CDiscFile file(m_adjacenciesPath, CFile::KIND_BINARY, false);
        csv = std::make_unique<CCsvReader>(file);
    } catch (const CFileException&) {
        LogLine(LOG_ERROR, "map", 1145) << "Could not open the adjacencies " << m_adjacenciesPath << "\n";
        return;
    }
    csv->SkipLines(1);  // the header
    std::vector<std::string> fields;
    for (;;) {
        const int32_t line = csv->GetLineNumber();
        if (!csv->ReadLine(fields)) break;
        const int32_t from = fields.empty() ? 0 : StringToInt(fields[0]);
        // A negative first field ends the list: rows after it are not read, and nothing is logged.
        if (from < 0) break;
        if (from == 0) {
            // An empty line is passed over; province 0 has no neighbours.
            if (fields.size() > 1 || !IsBlank(fields.empty() ? std::string() : fields[0])) {
                LogLine(LOG_ERROR, "map", 1158) << "Adjacency line " << line << " names no province; skipped\n";
            }
            continue;
        }
        if (fields.size() < 4) {
            LogLine(LOG_ERROR, "map", 1163) << "Adjacency line " << line << " has " << fields.size()
                                            << " fields where from;to;type;through are needed; skipped\n";
            continue;
        }
        const int32_t to = StringToInt(fields[1]);
        const std::string& type = fields[2];
        const int32_t through = StringToInt(fields[3]);
        // A through of 0 means that the link passes no third province; any other value has to be a
        // real province id.
        const bool validThrough = through == 0 || (through > 0 && through < m_maxProvinces);
        if (from >= m_maxProvinces || to <= 0 || to >= m_maxProvinces || from == to || !validThrough) {
            LogLine(LOG_ERROR, "map", 1172) << "Adjacency line " << line << " names a province that does not exist ("
                                            << from << ";" << to << ";" << through << "); skipped\n";
            continue;
        }
        // Any type other than the three names below, including one in different letter case,
        // leaves the link a land one.
        int32_t kind = NEIGHBOR_LAND;
        if (type == "river") kind = NEIGHBOR_RIVER;
        else if (type == "sea") kind = NEIGHBOR_SEA;
        else if (type == "impassable") kind = NEIGHBOR_IMPASSABLE;

        CProvinceTemplate* a = m_templates[static_cast<size_t>(from)].get();
        CProvinceTemplate* b = m_templates[static_cast<size_t>(to)].get();
        // The record found from the pixels is rewritten in place on both sides, so it keeps its
        // position in the neighbour list. A row 3;7;river;0 turns the land contact of 3 and 7 into
        // a river crossing. The way back is looked up separately, since the index of 7 in one list
        // says nothing about that of 3 in the other.
        if (a->IsNeighbor(to)) {
            a->SetNeighborEntry(a->GetNeighborIndex(to), kind, through);
            const int32_t back = b->GetNeighborIndex(from);
            if (back >= 0) b->SetNeighborEntry(back, kind, through);
        } else {
            // Provinces that do not touch get a link in both directions: 3;90;sea;55 joins 3 and
            // 90 across the sea through 55.
            a->AddNeighbor(kind, to, through);
            b->AddNeighbor(kind, from, through);
        }
    }
}

// ------------------------------------------------------------------ positions

void CMap::ReadPositions() {
    // Naval indices are dealt from this one counter, first to ports in the order the file gives
    // them, then to open seas by id. With 40 ports numbered 0 to 39, the first open sea gets 40.
    // The grid, the terrain tables and the sea and lake marks have to be ready by now. If the file
    // cannot be opened, the seas are still numbered, from 0.
    m_navalCount = 0;
    ReadMapDataFile(m_positionsPath, [this](CReader& reader, const std::string& key) {
        const int32_t id = StringToInt(key);
        if (id < 1 || id >= m_maxProvinces) {
            LogLine(LOG_ERROR, "map", 1200) << "Positions of province " << key << ", which does not exist; skipped\n";
            reader.SkipBlock();
            return;
        }
        CProvinceTemplate& t = *m_templates[static_cast<size_t>(id)];
        auto onMap = [this, id](const char* what, float x, float y) {
            // The far edges are exclusive: on a map 5000 wide, x = 4999.5 passes and 5000 does
            // not. Written as a test for being inside, it also turns away a coordinate that is not
            // a number, since every comparison with one is false.
            if (x >= 0.0f && y >= 0.0f && x < static_cast<float>(m_width) && y < static_cast<float>(m_height)) {
                return true;
            }
            LogLine(LOG_ERROR, "map", 1209) << "Position " << what << " of province #" << id << " lies outside the map ("
                                            << x << ", " << y << "); ignored\n";
            return false;
        };
        ReadMapBlock(reader, [&](CReader& r, int32_t keyId) {
            SFloatPoint point;
            float value = 0.0f;
            switch (keyId) {
                case KW_CITY:
                    if (ReadPosition(r, point) && onMap("city", point.x, point.y)) t.SetCityPosition(point);
                    break;
                case KW_CITY_NUDGE:
                    if (r.ReadFloat(value)) t.SetCityNudge(value);
                    break;
                case KW_UNIT: {
                    SPixel pixel = t.GetUnitPosition();
                    if (!r.ReadIntPoint(pixel.x, pixel.y)) break;
                    if (!onMap("unit", float(pixel.x), float(pixel.y))) break;
                    t.SetUnitPosition(pixel);
                    // The position has been stored by now: a unit that stands in another province
                    // is only reported, not put back.
                    if (GridAt(pixel.x, pixel.y) != &t) {
                        LogLine(LOG_ERROR, "map", 1228)
                            << "Unit position outside province for #" << id << " " << t.GetName() << "\n";
                    }
                    break;
                }
                case KW_PORT:
                    if (ReadPosition(r, point) && onMap("port", point.x, point.y)) {
                        t.SetPortPosition(point);
                        // Also hands out the next naval index, so the order of the port entries in
                        // the file matters.
                        ApplyPort(t, point);
                    }
                    break;
                case KW_PORT_ROTATION:
                    if (r.ReadFloat(value)) t.SetPortRotation(value);
                    break;
                case KW_TRADE:
                    if (ReadPosition(r, point) && onMap("trade", point.x, point.y)) t.SetTradePosition(point);
                    break;
                case KW_TRADE_NUDGE:
                    if (r.ReadFloat(value)) t.SetTradeNudge(value);
                    break;
                case KW_MANUFACTORY:
                    if (ReadPosition(r, point) && onMap("manufactory", point.x, point.y)) t.SetManufactoryPosition(point);
                    break;
                case KW_MANUFACTORY_NUDGE:
                    if (r.ReadFloat(value)) t.SetManufactoryNudge(value);
                    break;
                case KW_TEXT_POSITION:
                    if (!ReadPosition(r, point) || !onMap("text_position", point.x, point.y)) break;
                    t.SetTextPosition(point);
                    // A sea province takes its unit position from its text position too. When the
                    // block gives both, the one written later in the file stands.
                    if (t.IsSea()) {
                        t.SetUnitPosition(point.ToPixel());
                        if (GridAt(point.ToPixel().x, point.ToPixel().y) != &t) {
                            LogLine(LOG_ERROR, "map", 1258)
                                << "Unit position outside province for seazone #" << id << " " << t.GetName() << "\n";
                        }
                    }
                    break;
                case KW_TEXT_ROTATION:
                    if (r.ReadFloat(value)) t.SetTextRotation(value);
                    break;
                case KW_TEXT_SCALE:
                    if (r.ReadFloat(value)) t.SetTextScale(value);
                    break;
                default:
                    // An unknown key has its value skipped, so that the entries after it are still
                    // read.
                    r.SkipBlock();
                    break;
            }
        });
    });

    // Open seas after the ports, by id; lakes get none.
    for (int32_t id = 1; id < m_maxProvinces; ++id) {
        CProvinceTemplate& t = *m_templates[static_cast<size_t>(id)];
        // An index of -1 means none has been given yet, so a province numbered through its port
        // keeps that number.
        if (t.GetNavalIndex() == -1 && t.IsSea() && !t.IsLake()) t.SetNavalIndex(m_navalCount++);
    }
}

// Finds the sea a port opens onto and, if there is one, records it, creates the port and takes a
// naval index. Throughout, c is the province under the pixel last looked at, and its final value
// decides whether a port is made. Without a sea the position set by the caller stays, but there is
// no port.
void CMap::ApplyPort(CProvinceTemplate& province, const SFloatPoint& position) {
    const SPixel p = position.ToPixel();
    CProvinceTemplate* c = GridAt(p.x, p.y);
    // A point on land looks for water close by. For p = (100, 50) it tries (101, 50), (101, 51)
    // and (100, 51), then returns to (100, 50). The pixels to the left and above are not tried.
    if (c && c->IsLand() && c->GetId() != 0) {
        // Cumulative probes: p + (1, 0), p + (1, 1), p + (0, 1), p.
        static constexpr int32_t kProbeSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        SPixel probe = p;
        for (const auto& step : kProbeSteps) {
            probe.x += step[0];
            probe.y += step[1];
            c = GridAt(probe.x, probe.y);
            if (c && c->IsSea()) {
                // GetTerrainAt does not wrap columns itself, so a probe one step past the right
                // edge has to be wrapped first or it would find no terrain.
                province.SetPortTerrain(GetTerrainAt(WrapX(probe.x), probe.y));
                break;
            }
        }
    } else {
        // The point is already in the water, or on no province, or on province 0: the terrain is
        // that of the point itself.
        province.SetPortTerrain(GetTerrainAt(p.x, p.y));
    }
    // When no probe met water, the last one has brought c back to the land under p, so this test
    // fails and no port is made.
    if (c && c->IsSea() && c->GetId() != 0) {
        province.SetPortSeaProvince(c->GetId());
        m_mapProvinces[static_cast<size_t>(province.GetId())]->CreatePort(c->GetId());
        province.SetNavalIndex(m_navalCount++);
    }
}

// -------------------------------------------------------------------- climate

void CMap::ReadClimate() {
    // The key's token type chooses what a list of ids means. Tropical and winter severity are
    // separate settings, so a province can have both; of two winter lists naming it, the later one
    // stands. A province in no list keeps the values its template had.
    ReadMapDataFile(m_climatePath, [this](CReader& reader, const std::string&) {
        const int32_t keyId = reader.GetKeyToken().GetType();
        int32_t severity = -1;
        bool tropical = false;
        switch (keyId) {
            case KW_TROPICAL: tropical = true; break;
            case KW_MILD_WINTER: severity = 1; break;
            case KW_NORMAL_WINTER: severity = 2; break;
            case KW_SEVERE_WINTER: severity = 3; break;
            default:
                reader.SkipBlock();
                return;
        }
        std::vector<int32_t> ids;
        reader.ReadIntList(ids);
        for (int32_t id : ids) {
            if (id < 1 || id >= m_maxProvinces) {
                LogLine(LOG_ERROR, "map", 1330) << "Climate lists province " << id << ", which does not exist; skipped\n";
                continue;
            }
            CProvinceTemplate& t = *m_templates[static_cast<size_t>(id)];
            if (tropical) t.SetTropical(true);
            else t.SetWinterSeverity(severity);
        }
    });
}

void CMap::ReadColonialBonus() {
    m_colonialBonus.clear();
    // Optional: a map without the list has no such lands.
    const std::string path = ResolveMapPath("colonial_bonus.txt");
    // Opened only to see whether it is there: ReadMapDataFile would log an error for a file that
    // cannot be opened, and a missing list is no error. The list has been cleared already, so
    // returning here leaves it empty.
    try {
        CDiscFile probe(path, CFile::KIND_BINARY, false);
    } catch (const CFileException&) {
        return;
    }
    ReadMapDataFile(path, [this](CReader& reader, const std::string&) {
        if (reader.GetKeyToken().GetType() != KW_PROVINCES) {
            reader.SkipBlock();
            return;
        }
        std::vector<int32_t> ids;
        reader.ReadIntList(ids);
        for (int32_t id : ids) {
            // The range test stands before the template lookup so that a bad id never indexes the
            // list.
            if (id < 1 || id >= m_maxProvinces || !m_templates[static_cast<size_t>(id)]->IsLand()) {
                LogLine(LOG_ERROR, "map", 1340) << "The colonial bonus lists province " << id
                                                << ", which is no land province of the map; skipped\n";
                continue;
            }
            // Each id is kept once, in the order first listed: 5 9 5 gives 5, 9. Several blocks in
            // the file add to the same list.
            if (std::find(m_colonialBonus.begin(), m_colonialBonus.end(), id) == m_colonialBonus.end())
                m_colonialBonus.push_back(id);
        }
    });
}
