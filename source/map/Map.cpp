/*
 * Builds the program's map tables from the files that a map file names. The reader hands each
 * field to ReadToken, which stores paths and numbers only; OnReadDone then runs the build steps in
 * a fixed order, since later steps use what earlier ones fill: colours and sea flags, then
 * pictures, templates and grid, then the pixel scan and what is derived from it. The grid holds a
 * province id + 1 per pixel, with 0 for none. Picture decoding and the scan run as jobs on the
 * map's workers, while logging stays on the building thread. One global pointer owns the current
 * map; creating a map destroys the one before.
 */
#include "map/Map.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Bitmap.h"
#include "core/Conversions.h"
#include "core/CsvReader.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "core/LargePages.h"
#include "core/Path.h"
#include "data/Keywords.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "map/Continent.h"
#include "map/MapCache.h"
#include "map/MapFiles.h"
#include "map/MapScreen.h"
#include "map/MapWorkers.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "map/Terrain.h"
#include "rules/DataFolders.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/System.h"

namespace map_detail {
// Owns the current map. ReadNewMap sets it, and the map's destructor clears it.
CMap* g_currentMap = nullptr;
}  // namespace map_detail

namespace {

// A reference, not a copy: setting g_map changes map_detail::g_currentMap itself.
CMap*& g_map = map_detail::g_currentMap;

// Pixels of these two colours belong to no province: the scan leaves their grid cells at 0.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Packs the components into one number: (10, 20, 30) gives 655360 + 5120 + 30 = 660510. Keys are
// unique only while each component lies in 0 .. 255, so callers check the range first.
int32_t ColourKey(int32_t red, int32_t green, int32_t blue) { return red * 65536 + green * 256 + blue; }

// Without a clock each time is 0, so the timing lines log 0 seconds and the build goes on.
double ClockTime(CClock* clock) { return clock ? clock->GetTime() : 0.0; }

// The highest id, kMaxProvinces - 1, is stored as kMaxProvinces, which must still fit in 16 bits.
static_assert(CMap::kMaxProvinces < 65536, "the grid holds a province id + 1 in 16 bits");

// The fields of the map file that hold one value (sea_starts holds a list).
bool IsSingleValueField(int32_t keyId) {
    // A new single-value field of ReadToken belongs in this list too, or a block in its place
    // would be read as a value. Unknown fields need no entry: ReadToken's default case skips their
    // blocks itself.
    switch (keyId) {
        case KW_PROVINCES: case KW_MAX_PROVINCES: case KW_DEFINITIONS: case KW_TERRAIN:
        case KW_TERRAIN_DEFINITION: case KW_TERRAIN_TOPOLOGY: case KW_TREE_DEFINITION: case KW_POSITIONS:
        case KW_RIVERS: case KW_CONTINENT: case KW_ADJACENCIES: case KW_CLIMATE: case KW_REGION:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Carries one picture's result from its worker to its load step. Each worker writes its own record
// only, so no lock is needed.
struct CMap::SPictureDecode {
    // Points, like the bitmap, at a member of the map; the record owns neither.
    const std::string* path = nullptr;
    CBitmap* bitmap = nullptr;
    // Not mapped: read through a file on the building thread, in its step.
    bool mapped = false;
    // Has a meaning only when the file was mapped; otherwise LoadBitmap still has to read it.
    bool loaded = false;
    // Line and text of each decoder message, held back until the load step logs them.
    std::vector<std::pair<int32_t, std::string>> reports;
};

// Only settles paths and makes empty pictures; no map data is read until the map file is. The body
// must use m_mapFolder, since the parameter has been moved from.
CMap::CMap(std::string mapFolder)
    : m_mapFolder(std::move(mapFolder)),
      m_provinceBitmap(std::make_unique<CBitmap>()),
      m_terrainBitmap(std::make_unique<CBitmap>()),
      m_topologyBitmap(std::make_unique<CBitmap>()),
      m_riverBitmap(std::make_unique<CBitmap>()) {
    m_defaultMapPath = ResolveMapPath("default.map");
    // Every cache in one folder, whether or not the mod has its own copy yet.
    m_cacheFolder = GetMapCacheFolder(m_mapFolder);
    m_cacheTimePath = m_cacheFolder + "/time";
    m_navalDistancePath = m_cacheFolder + "/navaldist.bin";
}

// Clears the global only when it is this map, so deleting a map that was never installed leaves
// the current one in place. DestroyMap relies on this to leave no dangling pointer.
CMap::~CMap() {
    if (g_map == this) g_map = nullptr;
}

// A map given its own folder looks there and nowhere else. Otherwise the directory settings choose
// the file, and without settings it is taken from "map/" under the working folder.
std::string CMap::ResolveMapPath(const std::string& file) const {
    if (!m_mapFolder.empty()) return m_mapFolder + "/" + file;
    const CDirectorySettings* folders = GetDirectorySettings();
    if (!folders) return "map/" + file;
    return folders->ResolveFile(CDirectorySettings::FOLDER_MAP, file);
}

// Nothing is opened here, so the fields may stand in any order in the map file; a path or number
// given twice keeps the later value.
void CMap::ReadToken(CReader& reader, int32_t keyId) {
    const CToken& value = reader.GetValueToken();
    if (value.IsType(TOKEN_OPEN_BRACE) && IsSingleValueField(keyId)) {
        // A file name or a number. Its block is passed over whole:
        // read as a value, its entries would be taken for the file's own and
        // its closing brace would end the file early.
        LogLine(LOG_ERROR, "map", 236) << "Field '" << reader.GetKeyToken().GetString()
                                       << "' in mapfile holds a block where a value belongs; skipped\n";
        reader.SkipBlock();
        return;
    }
    switch (keyId) {
        case KW_PROVINCES:
            m_provincesPath = ResolveMapPath(value.GetString());
            break;
        case KW_MAX_PROVINCES:
            m_maxProvinces = StringToInt(value.GetView());
            break;
        case KW_DEFINITIONS:
            m_definitionsPath = ResolveMapPath(value.GetString());
            break;
        case KW_TERRAIN:
            m_terrainPath = ResolveMapPath(value.GetString());
            break;
        case KW_TERRAIN_DEFINITION:
            m_terrainDefinitionPath = ResolveMapPath(value.GetString());
            break;
        case KW_TERRAIN_TOPOLOGY:
            m_topologyPath = ResolveMapPath(value.GetString());
            break;
        case KW_SEA_STARTS:
            // The ids are not checked yet, because max_provinces may come later in the file;
            // OnReadDone checks them.
            reader.ReadIntList(m_seaStarts);
            break;
        case KW_TREE_DEFINITION:
            m_treeDefinitionPath = ResolveMapPath(value.GetString());
            break;
        case KW_POSITIONS:
            m_positionsPath = ResolveMapPath(value.GetString());
            break;
        case KW_RIVERS:
            m_riversPath = ResolveMapPath(value.GetString());
            break;
        case KW_CONTINENT:
            m_continentPath = ResolveMapPath(value.GetString());
            break;
        case KW_ADJACENCIES:
            m_adjacenciesPath = ResolveMapPath(value.GetString());
            break;
        case KW_CLIMATE:
            m_climatePath = ResolveMapPath(value.GetString());
            break;
        case KW_REGION:
            m_regionPath = ResolveMapPath(value.GetString());
            break;
        default:
            LogLine(LOG_ERROR, "map", 240) << "Unknown field '" << reader.GetKeyToken().GetString() << "' in mapfile\n";
            // Without this, the entries of an unknown block would be taken for fields of the map
            // file.
            reader.SkipBlock();
            break;
    }
}

// Runs the whole build once all fields are known. Each step may count on the results of those
// above it, so moving one means checking what it reads.
void CMap::OnReadDone() {
    // The count sizes the tables below and bounds the ids in the 16-bit grid, so a bad one stops
    // the build before anything is allocated.
    if (m_maxProvinces <= 0 || m_maxProvinces > kMaxProvinces) {
        LogLine(LOG_ERROR, "map", 260) << "max_provinces = " << m_maxProvinces << " lies outside 1 .. " << kMaxProvinces
                                       << "; the map is not built\n";
        m_maxProvinces = 0;
        return;
    }

    // 1. Sea flags.
    m_seaFlags.assign(static_cast<size_t>(m_maxProvinces), 0);
    // Valid ids run from 0 to max_provinces - 1: with 100 provinces, 99 is accepted and 100 is
    // logged and left out.
    for (int32_t id : m_seaStarts) {
        if (id >= 0 && id < m_maxProvinces) {
            m_seaFlags[static_cast<size_t>(id)] = 1;
        } else {
            LogLine(LOG_ERROR, "map", 270) << "sea_starts lists province " << id << ", which does not exist\n";
        }
    }

    // 2.
    m_cachesStale = CheckCachesStale();
    m_cacheWriteFailed = false;

    // 3.
    std::unique_ptr<CClock> clock = GetSystem()->CreateClock();
    if (clock) clock->Start();
    const double buildStart = ClockTime(clock.get());

    // Fills the colour table and buckets that CreateProvinces and the pixel scan look up.
    ReadDefinitions();                 // 4
    // The slots are fixed by DecodePictures: 0 provinces, 1 rivers, 2 terrain, 3 topology. The
    // load calls below must use the same numbers.
    SPictureDecode pictures[4];
    DecodePictures(pictures);
    LoadProvinceBitmap(pictures[0]);   // 5
    LoadRiverBitmap(pictures[1]);      // 6
    ReadTreeDefinitions();             // 7
    // Has to come before LoadTerrainBitmap, which checks every pixel against the terrain of its
    // colour index.
    ReadTerrainDefinitions();          // 8
    ReadContinents();                  // 9
    ReadRegions();                     // 10
    LoadTerrainBitmap(pictures[2]);    // 11
    LoadTopologyBitmap(pictures[3]);   // 12
    // Needs the size taken from the province picture. The factors are widened first so that the
    // product is not worked out in 32 bits. The resize that follows sets new cells to 0, meaning
    // no province.
    ReserveAdvised(m_grid, static_cast<size_t>(m_width) * static_cast<size_t>(m_height));  // 13
    m_grid.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    // Uses the colours and the sea flags, and must precede the scan, which hands pixels to the
    // templates.
    CreateProvinces();                 // 14
    m_seaProvinces.clear();
    // Gives the sea provinces in ascending order; id 0 is left out even if sea_starts lists it.
    for (int32_t id = 1; id < m_maxProvinces; ++id)
        if (const CProvinceTemplate* shape = GetProvinceTemplate(id); shape && shape->IsSea()) m_seaProvinces.push_back(id);

    LogLine(LOG_TIMING, "map", 330) << "It takes <" << (ClockTime(clock.get()) - buildStart)
                                    << "> seconds to generate map tables.\n";
    const double scanStart = ClockTime(clock.get());
    // Fills the grid and gives the templates their pixels, terrain counts and boxes; the steps
    // after it work on a scanned map.
    ScanProvinceBitmap();              // 16
    LogLine(LOG_TIMING, "map", 334) << "It takes <" << (ClockTime(clock.get()) - scanStart)
                                    << "> seconds to generate bounding boxes.\n";
    BuildAdjacencies();                // 17
    ReadAdjacencies();                 // 18
    AssignContinents();                // 19
    AssignRegions();
    ComputeProvinceCentres();          // 20
    ReadPositions();                   // 21
    ReadClimate();                     // 22
    ReadColonialBonus();
    BuildNeighbourPaths();             // 23, 24
    BuildNavalDistances();             // 25
    // Comes last so that the change count it hands over is the one at the end of the build.
    SettleTemplateSurroundings();
    LogLine(LOG_TIMING, "map", 350) << "It takes <" << (ClockTime(clock.get()) - buildStart)
                                    << "> in total to init map-logics.\n";
    // Set only at the end; the early return for a bad province count never gets here.
    m_built = true;
}

void CMap::SettleTemplateSurroundings() {
    // Only a template of this map reads the note against this map's count.
    for (const auto& t : m_templates)
        if (t && t->GetOwningMap() == this) t->SettleSurroundings(m_templateChanges);
}

void CMap::ReadDefinitions() {
    // An id without a valid line keeps colour 0. It is in no bucket either, so no pixel is ever
    // matched to it by colour.
    m_colourTable.assign(static_cast<size_t>(m_maxProvinces), 0);
    std::unique_ptr<CCsvReader> csv;
    try {
        CDiscFile file(m_definitionsPath, CFile::KIND_BINARY, false);
        csv = std::make_unique<CCsvReader>(file);
    } catch (const CFileException&) {
        LogLine(LOG_ERROR, "map", 400) << "Could not open the province definitions " << m_definitionsPath << "\n";
        return;
    }
    // Exactly max_provinces records, no header skipped: a header line is the
    // record of id 0. Each line is one record, so a short line never takes
    // fields of the next.
    std::vector<std::string> fields;
    // A skipped line uses up a record as well, so at most max_provinces lines are read. A shorter
    // file simply ends the loop.
    for (int32_t record = 0; record < m_maxProvinces; ++record) {
        const int32_t line = csv->GetLineNumber();
        if (!csv->ReadLine(fields)) break;
        if (fields.size() < 4) {
            LogLine(LOG_ERROR, "map", 412) << "Definitions line " << line << " has " << fields.size()
                                           << " fields where id;red;green;blue are needed; skipped\n";
            continue;
        }
        const int32_t id = StringToInt(fields[0]);
        const int32_t red = StringToInt(fields[1]);
        const int32_t green = StringToInt(fields[2]);
        const int32_t blue = StringToInt(fields[3]);
        // Ids beyond the count are dropped without a log line, unlike the faulty colours below.
        if (id < 0 || id >= m_maxProvinces) continue;
        if (red < 0 || green < 0 || blue < 0) {
            LogLine(LOG_ERROR, "map", 422) << "Definitions line " << line << " gives province " << id
                                           << " a negative colour component; skipped\n";
            continue;
        }
        if (red > 255 || green > 255 || blue > 255) {
            // No pixel has such a colour, and its key would overflow.
            LogLine(LOG_ERROR, "map", 427) << "Definitions line " << line << " gives province " << id
                                           << " a colour component above 255; skipped\n";
            continue;
        }
        // If an id is defined twice, the later colour stands. The id stays in the bucket of the
        // earlier colour too, but no longer matches there, because lookups compare with this
        // table.
        m_colourTable[static_cast<size_t>(id)] = ColourKey(red, green, blue);
        // Buckets go by the sum of the components: (10, 20, 30) lands in 60 % kColourBuckets. Ids
        // keep file order within a bucket, so of two provinces with the same colour the one listed
        // first is found.
        m_colourBuckets[static_cast<size_t>((red + green + blue) % kColourBuckets)].push_back(id);
    }
}

// Returns 0 for an unknown colour, which callers cannot tell from province 0. The range check
// keeps the bucket index from going negative and stops false matches: (0, 0, 256) would have the
// same key as (0, 1, 0).
int32_t CMap::FindProvinceByColor(int32_t red, int32_t green, int32_t blue) const {
    if (red < 0 || green < 0 || blue < 0 || red > 255 || green > 255 || blue > 255) return 0;
    const int32_t key = ColourKey(red, green, blue);
    for (int32_t id : m_colourBuckets[static_cast<size_t>((red + green + blue) % kColourBuckets)]) {
        if (m_colourTable[static_cast<size_t>(id)] == key) return id;
    }
    return 0;
}

// Decodes the four pictures side by side. The jobs refer to local variables here, so RunMapJobs
// must not return before all of them are done.
void CMap::DecodePictures(SPictureDecode* pictures) {
    const std::string* paths[4] = {&m_provincesPath, &m_riversPath, &m_terrainPath, &m_topologyPath};
    CBitmap* bitmaps[4] = {m_provinceBitmap.get(), m_riverBitmap.get(), m_terrainBitmap.get(), m_topologyBitmap.get()};
    // The names are resolved here: the resolution is no worker's to share.
    std::string resolved[4];
    for (int32_t i = 0; i < 4; ++i) {
        pictures[i].path = paths[i];
        pictures[i].bitmap = bitmaps[i];
        // Emptied first, so that a failed load does not leave an earlier picture in use.
        bitmaps[i]->Empty();
        resolved[i] = ResolvePath(*paths[i]);
    }
    // Decoded straight from the files' pages, each picture on a worker of its
    // own; nothing is logged until its step.
    RunMapJobs(GetMapWorkersFor(4), 4, [&](int32_t, int64_t job) {
        SPictureDecode& picture = pictures[job];
        const CMappedMapFile file(resolved[job]);
        // Leaves mapped false, which tells LoadBitmap to read the file the ordinary way.
        if (!file.GetData()) return;
        picture.mapped = true;
        picture.loaded = picture.bitmap->LoadBytes(file.GetData(), file.GetSize(),
                                                   [&picture](int32_t line, const std::string& text) {
                                                       picture.reports.emplace_back(line, text);
                                                   });
    });
}

// Finishes one picture on the building thread: logs the messages its worker kept, or reads the
// file now if it was not mapped. A mapped file that failed to decode is not tried again.
bool CMap::LoadBitmap(SPictureDecode& decoded, const char* what) {
    const CBitmap::CReport report = [](int32_t line, const std::string& text) {
        LogLine(LOG_SYSTEM_DEBUG, "bitmap", line) << text << "\n";
    };
    // A file that could not be mapped is read the ordinary way (which also
    // tells why it cannot be opened). Either way it is the last file opened,
    // which the text warnings name.
    const std::string& path = *decoded.path;
    SetLastOpenedFileName(path);
    for (const auto& [line, text] : decoded.reports) report(line, text);
    const bool loaded = decoded.mapped ? decoded.loaded : decoded.bitmap->LoadFile(path, report);
    if (!loaded) {
        LogLine(LOG_ERROR, "map", 450) << "Could not load the " << what << " bitmap " << path << "\n";
    }
    return loaded;
}

void CMap::LoadProvinceBitmap(SPictureDecode& decoded) {
    if (LoadBitmap(decoded, "province") && m_provinceBitmap->GetBitsPerPixel() != 24) {
        LogLine(LOG_ERROR, "map", 458) << "The province bitmap " << m_provincesPath << " has "
                                       << m_provinceBitmap->GetBitsPerPixel() << " bits per pixel, not 24; not used\n";
        m_provinceBitmap->Empty();
    }
    // Taken after the depth check, so a refused picture does not set the map's size.
    m_width = m_provinceBitmap->GetWidth();
    m_height = m_provinceBitmap->GetHeight();
}

namespace {
// The index pictures must have one byte per pixel.
void RequireIndexBitmap(CBitmap& bitmap, const std::string& path) {
    // An empty picture passes without a message, since LoadBitmap has already logged the failure.
    if (bitmap.IsEmpty() || bitmap.GetBitsPerPixel() == 8) return;
    LogLine(LOG_ERROR, "map", 470) << "The bitmap " << path << " has " << bitmap.GetBitsPerPixel()
                                   << " bits per pixel, not 8; not used\n";
    bitmap.Empty();
}
}  // namespace

void CMap::LoadRiverBitmap(SPictureDecode& decoded) {
    LoadBitmap(decoded, "river");
    RequireIndexBitmap(*m_riverBitmap, m_riversPath);
}

void CMap::LoadTerrainBitmap(SPictureDecode& decoded) {
    LoadBitmap(decoded, "terrain");
    RequireIndexBitmap(*m_terrainBitmap, m_terrainPath);
    const CBitmap& bitmap = *m_terrainBitmap;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // A colour index without terrain is only reported, once per pixel. The pixel stays in
            // the picture, and the scan leaves it out of the terrain counts.
            if (!m_terrainByColour[bitmap.GetIndex(x, y)]) {
                LogLine(LOG_ERROR, "map", 490) << "Terrain bitmap has invalid color at <" << x << ", " << y << ">.\n";
            }
        }
    }
}

void CMap::LoadTopologyBitmap(SPictureDecode& decoded) {
    LoadBitmap(decoded, "topology");
    RequireIndexBitmap(*m_topologyBitmap, m_topologyPath);
}

// Makes one template and one map province per id, in id order, so that an id is also the index
// into both lists.
void CMap::CreateProvinces() {
    m_templates.clear();
    m_mapProvinces.clear();
    m_templates.reserve(static_cast<size_t>(m_maxProvinces));
    m_mapProvinces.reserve(static_cast<size_t>(m_maxProvinces));
    for (int32_t id = 0; id < m_maxProvinces; ++id) {
        m_templates.push_back(
            std::make_unique<CProvinceTemplate>(id, m_colourTable[static_cast<size_t>(id)], !IsSeaProvince(id), this));
        // The map province keeps a plain pointer to its template. Templates are held by
        // unique_ptr, so their addresses do not change when the list moves.
        m_mapProvinces.push_back(std::make_unique<CMapProvince>(id, m_templates.back().get()));
    }
}

bool CMap::IsBorderColour(int32_t x, int32_t y) const {
    const uint32_t rgb = m_provinceBitmap->GetRgb(x, y);
    return rgb == kBlack || rgb == kWhite;
}

// Expects the grid sized and the templates made. The passes must run in this order: the second
// sizes the lists from the counts of the first, the third reads the grid and fills the lists, the
// fourth takes them over.
void CMap::ScanProvinceBitmap() {
    // First the grid, with one colour lookup per run of equal pixels, and
    // each band's pixel count of every province; then the pixel lists, each
    // made to its size at once and filled band by band at the band's place
    // in it (so each list runs row by row, as one pass over the picture
    // makes it); then per province its terrain counters and bounding box.
    // Bands and provinces are independent jobs on the map's workers.
    const CBitmap& bitmap = *m_provinceBitmap;
    const size_t provinces = m_templates.size();
    const int32_t workers = GetMapWorkerCount();
    // Aims at about four bands per worker, with at least 16 rows each. With 8 workers and 2048
    // rows: 2048 / 32 + 1 = 65 rows, which makes 32 bands, the last cut to 33 rows by bandEnd.
    const int32_t rowsPerBand = std::max(16, m_height / std::max(1, workers * 4) + 1);
    const int64_t bands = m_height > 0 ? (m_height + rowsPerBand - 1) / rowsPerBand : 0;
    auto bandBegin = [&](int64_t band) { return static_cast<int32_t>(band) * rowsPerBand; };
    auto bandEnd = [&](int64_t band) { return std::min(m_height, bandBegin(band) + rowsPerBand); };

    std::vector<std::vector<size_t>> counts(static_cast<size_t>(bands));
    RunMapJobs(GetMapWorkersFor(bands), bands, [&](int32_t, int64_t band) {
        std::vector<size_t>& count = counts[static_cast<size_t>(band)];
        count.assign(provinces, 0);
        uint32_t lastRgb = kBlack;
        // 0 means no colour has been looked up yet, which forces a lookup at the band's first
        // province pixel. Each band has its own pair, so bands share nothing.
        uint16_t last = 0;
        for (int32_t y = bandBegin(band); y < bandEnd(band); ++y) {
            uint16_t* row = m_grid.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
            for (int32_t x = 0; x < m_width; ++x) {
                const uint32_t rgb = bitmap.GetRgb(x, y);
                // The last colour is kept across border pixels, so a province that goes on behind
                // a border line needs no new lookup.
                if (rgb == kBlack || rgb == kWhite) continue;
                if (!last || rgb != lastRgb) {
                    const int32_t id =
                        FindProvinceByColor(int32_t(rgb >> 16), int32_t((rgb >> 8) & 0xFF), int32_t(rgb & 0xFF));
                    // Id 41 is stored as 42. An unknown colour was answered with 0, so its cell
                    // becomes 1 and the pixel counts for province 0.
                    last = static_cast<uint16_t>(id + 1);
                    lastRgb = rgb;
                }
                row[x] = last;
                ++count[static_cast<size_t>(last - 1)];
            }
        }
    });
    // Each band's first place in every list, and the lists' sizes.
    std::vector<size_t> sizes(provinces, 0);
    // Turns counts into start places. If a province has 3, 5 and 2 pixels in three bands, its
    // entries become 0, 3 and 8 and its size 10.
    for (std::vector<size_t>& count : counts) {
        for (size_t id = 0; id < provinces; ++id) {
            const size_t n = count[id];
            count[id] = sizes[id];
            sizes[id] += n;
        }
    }
    // The lists' memory is taken here, from the program's heap (in large
    // pages, see LargePages.h), and first written by the workers.
    std::vector<std::vector<SPixel>> lists(provinces);
    for (size_t id = 0; id < provinces; ++id) lists[id].reserve(sizes[id]);
    const int64_t jobs = static_cast<int64_t>(provinces);
    RunMapJobs(GetMapWorkersFor(jobs), jobs, [&](int32_t, int64_t id) {
        // Stays within the reserved memory, so nothing is allocated again. The elements must exist
        // because the next pass writes them by index.
        lists[static_cast<size_t>(id)].resize(sizes[static_cast<size_t>(id)]);
    });
    RunMapJobs(GetMapWorkersFor(bands), bands, [&](int32_t, int64_t band) {
        std::vector<size_t>& place = counts[static_cast<size_t>(band)];
        for (int32_t y = bandBegin(band); y < bandEnd(band); ++y) {
            const uint16_t* row = m_grid.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
            for (int32_t x = 0; x < m_width; ++x) {
                if (!row[x]) continue;
                const size_t id = row[x] - 1u;
                // Bands may fill the same list at once without a lock, since each writes only from
                // its own start place up to that of the next band.
                lists[id][place[id]++] = {x, y};
            }
        }
    });
    RunMapJobs(GetMapWorkersFor(jobs), jobs, [&](int32_t, int64_t id) {
        CProvinceTemplate* t = m_templates[static_cast<size_t>(id)].get();
        std::vector<SPixel>& pixels = lists[static_cast<size_t>(id)];
        // A province without pixels keeps its template as it was made, with no terrain counts, box
        // or pixel list from here.
        if (pixels.empty()) return;
        int32_t minX = pixels.front().x, maxX = minX;
        for (const SPixel& p : pixels) {
            // The terrain picture may be empty or smaller than the province picture; pixels
            // outside it add no terrain.
            if (m_terrainBitmap->Contains(p.x, p.y)) {
                if (const CTerrain* terrain = m_terrainByColour[m_terrainBitmap->GetIndex(p.x, p.y)]) {
                    t->AddTerrainPixel(terrain->GetDefinitionIndex());
                }
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        // The same box as one grown pixel by pixel: the list runs row by row.
        t->ExtendBoundingBox(minX, pixels.front().y);
        t->ExtendBoundingBox(maxX, pixels.back().y);
        // Hands the list to the template, so it must come after the last use of pixels.
        t->SetPixels(std::move(pixels));
    });
    // Logged after the jobs, on the building thread, so the lines come in id order.
    for (int32_t id = 0; id < m_maxProvinces; ++id) {
        const SRect& box = m_templates[static_cast<size_t>(id)]->GetBoundingBox();
        LogLine(LOG_SETUP, "map", 560) << "Bounding Box of " << id << " => (" << box.x << "," << box.y << ") - ("
                                       << (box.x + box.width) << "," << (box.y + box.height) << ")\n";
    }
}

void CMap::ComputeProvinceCentres() {
    for (auto& t : m_templates) t->ComputeCentre();
}

// Null for an id out of range, and for every id before CreateProvinces has run.
CProvinceTemplate* CMap::GetProvinceTemplate(int32_t id) const {
    if (id < 0 || id >= static_cast<int32_t>(m_templates.size())) return nullptr;
    return m_templates[static_cast<size_t>(id)].get();
}

// Reads the flags rather than the templates, so that CreateProvinces can ask it while making them.
bool CMap::IsSeaProvince(int32_t id) const {
    return id >= 0 && id < static_cast<int32_t>(m_seaFlags.size()) && m_seaFlags[static_cast<size_t>(id)] != 0;
}

// 0 can mean an id out of range as well as a province without a valid definition.
int32_t CMap::GetProvinceColor(int32_t id) const {
    if (id < 0 || id >= static_cast<int32_t>(m_colourTable.size())) return 0;
    return m_colourTable[static_cast<size_t>(id)];
}

// The map joins east to west: at a width of 5000, -1 becomes 4999 and 5003 becomes 3. The second
// test is needed because % keeps the sign of a negative x. Without a width, x comes back unchanged
// and no division by 0 happens.
int32_t CMap::WrapX(int32_t x) const {
    if (m_width <= 0 || (x >= 0 && x < m_width)) return x;
    x %= m_width;
    return x < 0 ? x + m_width : x;
}

// Wraps x but not y: above or below the map there is nothing. Null also comes back for border
// pixels, whose cell is 0.
CProvinceTemplate* CMap::GridAt(int32_t x, int32_t y) const {
    if (m_width <= 0 || y < 0 || y >= m_height) return nullptr;
    x = WrapX(x);
    const uint16_t cell = m_grid[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    return cell ? m_templates[cell - 1u].get() : nullptr;
}

// ---------------------------------------------------------------- program map

namespace {

// Replaces the current map. If the map file cannot be opened, the caller gets a map that was never
// built, not null.
CMap* ReadNewMap(std::unique_ptr<CMap> map) {
    DestroyMap();
    // Installed before reading, so that code reached during the build finds this map through the
    // global. From here on DestroyMap frees it.
    g_map = map.release();
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(g_map->GetDefaultMapPath()), "UNNAMED_SESSION");
    } catch (const CFileException&) {
        LogLine(LOG_ERROR, "map", 620) << "Could not open the map file " << ResolvePath(g_map->GetDefaultMapPath()) << "\n";
        return g_map;
    }
    g_map->Read(*reader);
    return g_map;
}

}  // namespace

CMap* CreateMap() { return ReadNewMap(std::make_unique<CMap>()); }

CMap* CreateMapFromFolder(const std::string& mapFolder) { return ReadNewMap(std::make_unique<CMap>(mapFolder)); }

// Needs no null check, and a second call does nothing, because the destructor has reset the
// pointer.
void DestroyMap() { delete g_map; }

// Stands in for a province id that does not exist: logs it and answers with province 0, so the
// caller can go on. Null only comes from here directly when there is no map at all, and then
// nothing is logged.
CMapProvince* map_detail::MissingProvince(int32_t id) {
    if (!g_map) return nullptr;
    LogLine(LOG_ERROR, "map", 640) << "Province " << id << " referenced but does nor exist\n";
    return g_map->GetMapProvince(0);
}
