#pragma once
// The flag atlas: every country's flag in one texture, a grid of cells of one
// size, one cell per country index from 1 (index 0 has none). It is drawn
// once from one Targa picture per country and kept between starts as two
// files in the flags folder: "flagfiles.txt", the flag names it was drawn
// from, and "flagfiles.dds", the atlas. A later start loads the picture
// instead of drawing it again unless the countries' flag names changed, a
// picture is newer than the list, a picture is missing or the atlas file is.
//
// On a device that keeps no pixels (headless runs and tools) only the grid
// and the cells are worked out: no picture is read and no file is read or
// written.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCountryDatabase;
class CDeviceTexture;
class CKT7Graphics;

class CFlagTextureMap {
public:
    static constexpr const char* kBaseFlagFolder = "gfx\\flags";
    static constexpr const char* kListFileName = "flagfiles.txt";
    static constexpr const char* kAtlasFileName = "flagfiles.dds";
    static constexpr int32_t kCellSide = 64;

    // A flag waiting to be drawn into its cell; the texture is null when the
    // atlas is loaded rather than drawn.
    struct SPending {
        int32_t index = 0;
        std::unique_ptr<CDeviceTexture> texture;
        // The picture's part of its texture (padded to powers of two).
        float right = 1.0f;
        float bottom = 1.0f;
    };
    // A country's flag name ("ABC.tga") and its index.
    struct SFlagName {
        int32_t index = 0;
        std::string name;
    };
    struct SCachePaths {
        std::string list;
        std::string atlas;
    };

    CFlagTextureMap(int32_t cellWidth, int32_t cellHeight);
    ~CFlagTextureMap();
    CFlagTextureMap(const CFlagTextureMap&) = delete;
    CFlagTextureMap& operator=(const CFlagTextureMap&) = delete;

    // Draws the atlas from the pictures, or loads it from the cache when the
    // cache is still good (NeedsRebuild), and works out every country's cell.
    // A cache that cannot be loaded is drawn again at once. The list is
    // written only once the atlas is saved, so the two files always belong
    // together.
    void Build(const std::string& baseFlagFolder, const CCountryDatabase& countries, CKT7Graphics& graphics);
    // True unless both cache files exist, the list holds exactly the current
    // flag names and no picture is missing or newer than the list (an equal
    // time passes).
    bool NeedsRebuild(const std::string& baseFlagFolder, const CCountryDatabase& countries) const;

    // The atlas; null before Build, on a device that keeps no pixels, and
    // when it could be neither loaded nor drawn.
    const CDeviceTexture* GetTexture() const { return m_texture.get(); }
    // (columns, rows).
    std::pair<int32_t, int32_t> GetGridSize() const { return {m_columns, m_rows}; }
    // The top-left corner (u, v) of a country's cell; index 0 answers the
    // cell of index 1. Users add 1 / columns and 1 / rows for the opposite
    // corner. (0, 0) before Build and for an index beyond the grid.
    std::pair<float, float> GetCellUV(int32_t index) const;
    // Whether the last Build drew the atlas (rather than loading it).
    bool WasRebuilt() const { return m_rebuilt; }

    // Puts the entry in ascending index order, after any entry of an equal index.
    void AddPending(SPending entry);
    const std::list<SPending>& GetPending() const { return m_pending; }

    // The grid for a number of countries (placeholder included).
    static void ComputeGrid(int32_t countries, int32_t& columns, int32_t& rows);
    // The flag names of the countries whose tag begins with an ASCII letter,
    // in index order.
    static std::vector<SFlagName> MakeFlagNames(const CCountryDatabase& countries);
    // The cache files' paths under the active mod's treatment of gfx.
    static SCachePaths GetCachePaths(const std::string& baseFlagFolder);
    // The picture of a flag name: the mod's when gfx is extended and it has
    // one, the replacing mod's folder, else the game's.
    static std::string GetPicturePath(const std::string& flagName);
    // The list file's bytes: every name followed by one blank, nothing else.
    static std::string MakeListBytes(const std::vector<SFlagName>& names);

private:
    // Loads the saved atlas; false when it cannot be read or made.
    bool LoadAtlas(const std::string& path, CKT7Graphics& graphics);
    // Draws the pending flags into a new atlas, saves it and then the list;
    // the drawn atlas is kept even when saving fails.
    void DrawAtlas(const CCountryDatabase& countries, const std::vector<SFlagName>& names, const SCachePaths& paths,
                   CKT7Graphics& graphics);
    // Queues the flags (their pictures read when drawing) in index order.
    void QueueFlags(const std::vector<SFlagName>& names, const CCountryDatabase& countries, bool readPictures,
                    CKT7Graphics& graphics);
    // Fills the cell table, logging every country without a flag; draws each
    // pending flag into its cell when draw is set.
    void PlaceCells(const CCountryDatabase& countries, bool draw, CKT7Graphics& graphics);

    std::unique_ptr<CDeviceTexture> m_texture;
    std::list<SPending> m_pending;
    std::vector<std::vector<std::pair<float, float>>> m_cells;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    int32_t m_cellWidth;
    int32_t m_cellHeight;
    bool m_rebuilt = false;
};
