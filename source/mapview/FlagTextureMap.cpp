/*
 * Packs the countries' flags into one atlas texture and works out the texture coordinates of the
 * cells. Build drives it: it sizes the grid, asks NeedsRebuild whether the saved atlas and list
 * still fit the pictures, then loads that atlas or draws and saves a new one. On either path
 * QueueFlags fills m_pending in ascending index order and PlaceCells walks it to fill m_cells,
 * which GetCellUV reads later. Until Build has run, GetCellUV has no cells and gives zeros.
 */
#include "mapview/FlagTextureMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "core/Exception.h"
#include "core/Path.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "graphics/BitmapFont.h"
#include "graphics/DdsWriter.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/MathTables.h"
#include "graphics/TextureHandler.h"
#include "graphics/TextureImage.h"
#include "mapview/KT7Graphics.h"
#include "rules/DataFolders.h"
#include "rules/Settings.h"
#include "system/Log.h"
#include "system/System.h"
#include "text/TextFormat.h"

namespace {

constexpr const char* kSource = "flagtexturemap";
constexpr const char* kFlagExtension = ".tga";
constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The gfx folder's mode, the mod's path of it and the folder's own name
// (the mod's path when it replaces the folder).
struct SGfxFolder {
    int32_t mode = CDirectorySettings::MODE_UNTOUCHED;
    std::string modPath;
    std::string base = "gfx";
};

// Without directory settings the defaults stand: mode untouched, no mod path, base gfx.
SGfxFolder GetGfxFolder() {
    SGfxFolder folder;
    if (const CDirectorySettings* folders = GetDirectorySettings()) {
        const int32_t gfx = CDirectorySettings::FOLDER_GFX;
        folder.mode = folders->GetFolderMode(gfx);
        folder.modPath = folders->GetModFolderPath(gfx);
        folder.base = folders->GetFolderName(gfx);
        if (folder.mode == CDirectorySettings::MODE_REPLACE) folder.base = folder.modPath;
    }
    return folder;
}

bool FileExists(const std::string& path) {
    CSystem* system = GetSystem();
    // Before the system object exists the check goes straight to the file system, through the same
    // path resolving that the reads and writes here use.
    return system ? system->FileExists(path) : std::filesystem::is_regular_file(ResolvePath(path));
}

// Every bare token of the list file, or false when it cannot be opened.
bool ReadListNames(const std::string& path, std::vector<std::string>& names) {
    try {
        CReader reader(std::make_unique<CTextLexer>(ResolvePath(path)), "UNNAMED_SESSION");
        while (reader.Advance() != 0) {
            const CToken& token = reader.GetCurrentToken();
            // The end of the file arrives as a token of its own and must not be taken for a name,
            // or the count compared in NeedsRebuild would be one too high.
            if (token.IsType(TOKEN_END_OF_FILE)) break;
            names.push_back(token.GetText());
        }
        return true;
    } catch (const CException&) {
        // A reader error while opening or parsing ends here as well, and the caller answers it
        // with a rebuild.
        return false;
    }
}

// The bytes written beside the target and moved over it, so that a failed
// write leaves the old file as it was.
bool ReplaceFile(const std::string& path, const void* bytes, size_t size) {
    const std::string target = ResolvePath(path);
    // One temporary name per process: two programs starting over one data
    // folder never write into each other's file.
    const std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
    // A failure to create the folder is not tested here; it shows when the temporary file cannot
    // be opened.
    std::error_code error;
    // A mod's flags folder may hold no pictures yet.
    if (const std::filesystem::path folder = std::filesystem::path(target).parent_path(); !folder.empty())
        std::filesystem::create_directories(folder, error);
    {
        // The inner block closes the stream before the rename, so the file is complete when it
        // takes the target's name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(bytes), std::streamsize(size));
        // Buffered bytes may fail only when they reach the disk, so they are flushed before the
        // stream is tested.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // Both names lie in the same folder, which keeps the rename within one file system; on POSIX
    // it replaces an existing target in one step.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void ShowProgress(CKT7Graphics& graphics, const char* key) {
    const std::string text = FormatText(GetText(MakeSourceLocation(kSource, 3), key), GetSettings().GetTextVariantKey());
    graphics.DrawLoadingScreen(text, true, false);
}

std::string TagText(const CCountryDatabase& countries, int32_t index) {
    const CCountry* country = countries.GetCountryByIndex(index);
    // An index without a country gives an empty text, which MakeFlagNames skips.
    return country ? country->GetTag().GetText() : std::string();
}

}  // namespace

CFlagTextureMap::CFlagTextureMap(int32_t cellWidth, int32_t cellHeight)
    : m_cellWidth(cellWidth), m_cellHeight(cellHeight) {}

CFlagTextureMap::~CFlagTextureMap() = default;

// Chooses a grid from the truncated square root s of the count. For 200 countries s is 14, not a
// power of two, so both sides become 16. For 256, s is 16 and 16 x 16 just fits. For 257, s is
// still 16 but the square is too small, so the columns go to 32 and the rows stay at 16.
void CFlagTextureMap::ComputeGrid(int32_t countries, int32_t& columns, int32_t& rows) {
    const int32_t s = static_cast<int32_t>(std::sqrt(static_cast<float>(std::max(countries, 0))));
    // A power of two has a single bit set, so s & (s - 1) is zero for it; zero would pass that
    // test too and is therefore caught first.
    if (s <= 0 || (s & (s - 1)) != 0) {
        rows = columns = NextPowerOfTwo(s);
        return;
    }
    rows = s;
    // Squared in 64 bits so that the product cannot overflow.
    columns = int64_t(s) * s >= countries ? s : NextPowerOfTwo(s + 1);
}

std::vector<CFlagTextureMap::SFlagName> CFlagTextureMap::MakeFlagNames(const CCountryDatabase& countries) {
    std::vector<SFlagName> names;
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const std::string tag = TagText(countries, i);
        // Tags that do not start with an ASCII letter get no picture name, so their pictures are
        // neither looked for nor written into the list.
        if (!tag.empty() && IsAsciiLetter(tag[0])) names.push_back({i, tag + kFlagExtension});
    }
    return names;
}

CFlagTextureMap::SCachePaths CFlagTextureMap::GetCachePaths(const std::string& baseFlagFolder) {
    const SGfxFolder gfx = GetGfxFolder();
    if (gfx.mode == CDirectorySettings::MODE_UNTOUCHED)
        return {baseFlagFolder + "\\" + kListFileName, baseFlagFolder + "\\" + kAtlasFileName};
    // With a mod in play, extending or replacing, the cache goes into the mod's own flags folder,
    // so an atlas holding its flags does not overwrite the one in the base folder.
    return {gfx.modPath + "/flags/" + kListFileName, gfx.modPath + "/flags/" + kAtlasFileName};
}

std::string CFlagTextureMap::GetPicturePath(const std::string& flagName) {
    const SGfxFolder gfx = GetGfxFolder();
    // The choice is made for each picture: a mod that extends the folder may bring a few flags and
    // leave the rest to the base. When it replaces the folder, base is already the mod's path.
    if (gfx.mode == CDirectorySettings::MODE_EXTEND) {
        const std::string mod = gfx.modPath + "/flags/" + flagName;
        if (FileExists(mod)) return mod;
    }
    return gfx.base + "/flags/" + flagName;
}

std::string CFlagTextureMap::MakeListBytes(const std::vector<SFlagName>& names) {
    std::string bytes;
    // Names are separated by spaces, as in "AAA.tga BBB.tga ", so that ReadListNames gets them
    // back as single tokens.
    for (const SFlagName& name : names) bytes += name.name + " ";
    return bytes;
}

// Any doubt counts as a reason to rebuild: a missing file, an unreadable list or time, a different
// set of names, or a picture newer than the list.
bool CFlagTextureMap::NeedsRebuild(const std::string& baseFlagFolder, const CCountryDatabase& countries) const {
    const std::vector<SFlagName> names = MakeFlagNames(countries);
    const SCachePaths paths = GetCachePaths(baseFlagFolder);
    if (!FileExists(paths.list) || !FileExists(paths.atlas)) return true;
    std::vector<std::string> listed;
    if (!ReadListNames(paths.list, listed)) return true;
    int64_t listTime = 0;
    if (!ReadModificationTime(paths.list, listTime)) return true;
    // The count is compared as well, because the search below finds only names that are missing
    // from the list, not ones it has in excess.
    if (listed.size() != names.size()) return true;
    for (const SFlagName& name : names) {
        if (std::find(listed.begin(), listed.end(), name.name) == listed.end()) return true;
        int64_t pictureTime = 0;
        if (!ReadModificationTime(GetPicturePath(name.name), pictureTime)) return true;
        // The list is saved after the atlas, so its time marks the end of the last build. A
        // picture with exactly the same time counts as already included.
        if (pictureTime > listTime) return true;
    }
    return false;
}

// Finds the cell by the order in which PlaceCells fills them, row by row from index 1. With 16
// columns, index 18 gives 17 / 16 = row 1 and 17 % 16 = column 1, thus u = 1/16.
std::pair<float, float> CFlagTextureMap::GetCellUV(int32_t index) const {
    // Index 0 has no cell of its own and shares that of index 1.
    if (index == 0) index = 1;
    if (m_cells.empty() || m_cells.front().empty() || index < 1) return {0.0f, 0.0f};
    const int32_t columns = static_cast<int32_t>(m_cells.front().size());
    const int32_t row = (index - 1) / columns, column = (index - 1) % columns;
    // The column is always within the row because of the remainder; the row can lie beyond the
    // grid, and such an index gets the first cell's corner.
    if (row >= static_cast<int32_t>(m_cells.size())) return {0.0f, 0.0f};
    return m_cells[size_t(row)][size_t(column)];
}

void CFlagTextureMap::AddPending(SPending entry) {
    // Searches from the back, which ends at once when entries arrive in index order. Adding 5 to
    // 3, 7 gives 3, 5, 7, and an equal index goes behind the earlier one. PlaceCells needs this
    // order, as it goes through the queue only once.
    auto at = m_pending.end();
    while (at != m_pending.begin() && std::prev(at)->index > entry.index) --at;
    m_pending.insert(at, std::move(entry));
}

void CFlagTextureMap::QueueFlags(const std::vector<SFlagName>& names, const CCountryDatabase& countries,
                                 bool readPictures, CKT7Graphics& graphics) {
    for (const SFlagName& name : names) {
        SPending entry;
        // Without pictures the entries carry no texture; they only tell PlaceCells which countries
        // have a flag, so that it reports the others.
        if (readPictures) {
            STextureImage image;
            std::string problem;
            entry.texture = ReadTextureFile(&graphics.GetDevice(), GetPicturePath(name.name), false, image, problem);
            // A picture that does not load leaves its cell white.
            if (!entry.texture) continue;
            const STextureLevel& top = image.levels.front();
            // The share of the texture that the picture fills, in case the texture is larger than
            // the file's picture: 93 texels in a texture 128 wide give about 0.727, and the quad
            // samples no further than that.
            entry.right = static_cast<float>(image.fileWidth) / static_cast<float>(std::max(top.width, 1));
            entry.bottom = static_cast<float>(image.fileHeight) / static_cast<float>(std::max(top.height, 1));
        }
        const size_t dot = name.name.find('.');
        // The comparison starts at the first dot, so a name with another dot before the extension
        // is passed over.
        if (dot == std::string::npos || name.name.compare(dot, std::string::npos, kFlagExtension) != 0) continue;
        const std::string tag = name.name.substr(0, dot);
        const int32_t index = countries.FindTag(tag).GetIndex();
        // Index 0 stands for a tag that was not found. It must not enter the queue, since the
        // cells start at index 1.
        if (index != 0 && tag.size() <= 3) {
            entry.index = index;
            AddPending(std::move(entry));
        } else {
            LogLine(LOG_ERROR, kSource, 1) << "Flag for none existant country " << tag << " found!\n";
        }
    }
}

void CFlagTextureMap::PlaceCells(const CCountryDatabase& countries, bool draw, CKT7Graphics& graphics) {
    CGraphicsDevice& device = graphics.GetDevice();
    // The atlas size in texels is also the size of the drawing space, whose origin lies in the
    // middle.
    const float width = static_cast<float>(m_cellWidth * m_columns);
    const float height = static_cast<float>(m_cellHeight * m_rows);
    int32_t column = 0, row = 0;
    auto head = m_pending.begin();
    // Index 0 is left out. The row limit keeps the writes to m_cells inside the grid if the
    // countries outnumber the cells.
    for (int32_t i = 1; i < countries.GetCount() && row < m_rows; ++i) {
        // A second entry of an index already passed (two tags differing only
        // in letter case) would hold up every later flag.
        while (head != m_pending.end() && head->index < i) ++head;
        if (head != m_pending.end() && head->index == i) {
            if (draw && head->texture) {
                // With 16 columns of 64 texels the atlas is 1024 wide, so column 0 starts at -512
                // and column 1 at -448. The vertical axis points up, so row 0 begins at +height /
                // 2 and later rows go down.
                const float left = static_cast<float>(m_cellWidth * column) - width / 2.0f;
                const float top = height / 2.0f - static_cast<float>(m_cellHeight * row);
                const float right = left + static_cast<float>(m_cellWidth);
                const float bottom = top - static_cast<float>(m_cellHeight);
                const SPlainTextVertex fan[4] = {{left, top, 0.0f, 0.0f, 0.0f},
                                                 {right, top, 0.0f, head->right, 0.0f},
                                                 {right, bottom, 0.0f, head->right, head->bottom},
                                                 {left, bottom, 0.0f, 0.0f, head->bottom}};
                device.SetTexture(0, head->texture.get());
                device.DrawPrimitiveUP(PRIM_TRIANGLEFAN, 2, fan, sizeof(SPlainTextVertex));
            }
            ++head;
        } else {
            LogLine(LOG_ERROR, kSource, 2) << "Missing flag for " << TagText(countries, i) << "\n";
        }
        // Set even when the flag is missing, so the country still points at its own cell. The
        // values are the cell's top left corner as a share of the atlas.
        m_cells[size_t(row)][size_t(column)] = {static_cast<float>(column) / static_cast<float>(m_columns),
                                                static_cast<float>(row) / static_cast<float>(m_rows)};
        if (++column == m_columns) {
            column = 0;
            ++row;
        }
    }
    // The queue owns the flag textures and the callers clear it soon after, so the device must not
    // keep the last one bound.
    if (draw) device.SetTexture(0, nullptr);
}

bool CFlagTextureMap::LoadAtlas(const std::string& path, CKT7Graphics& graphics) {
    STextureImage image;
    std::string problem;
    // On failure m_texture is null, and Build then takes the drawing path.
    m_texture = ReadTextureFile(&graphics.GetDevice(), path, false, image, problem);
    if (m_texture) return true;
    LogLine(LOG_ERROR, kSource, 4) << "Could not load the flag atlas " << path << ": " << problem
                                   << "; drawing it again\n";
    return false;
}

void CFlagTextureMap::DrawAtlas(const CCountryDatabase& countries, const std::vector<SFlagName>& names,
                                const SCachePaths& paths, CKT7Graphics& graphics) {
    CGraphicsDevice& device = graphics.GetDevice();
    const int32_t width = m_cellWidth * m_columns, height = m_cellHeight * m_rows;
    std::unique_ptr<CDeviceTexture> target =
        device.CreateTexture(width, height, 1, USAGE_RENDERTARGET, FORMAT_A8R8G8B8, POOL_DEFAULT);
    if (!target) {
        LogLine(LOG_ERROR, kSource, 5) << "Could not make the flag atlas of " << width << " x " << height << "\n";
        // The cells are still filled in without drawing, so coordinates stay valid for each
        // country although there is no texture.
        PlaceCells(countries, false, graphics);
        m_pending.clear();
        return;
    }

    // Holds the previous target, depth and viewport until the drawing is done.
    const SStateBlock before = device.GetState();
    device.SetRenderTarget(target.get());
    device.SetDepthStencil(false);
    device.SetViewport({0, 0, width, height, 0.0f, 1.0f});
    device.SetTransform(TRANSFORM_WORLD, SMatrix::Identity());
    device.SetTransform(TRANSFORM_VIEW, SMatrix::Identity());
    // One unit is one texel and the origin is in the centre, which is what PlaceCells computes its
    // corners for.
    device.SetTransform(TRANSFORM_PROJECTION,
                        MatrixOrthoLH(static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f));
    device.SetRenderState(RS_LIGHTING, 0);
    device.SetRenderState(RS_ALPHABLENDENABLE, 0);
    device.SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device.SetRenderState(RS_DESTBLEND, BLEND_ZERO);
    // Point filtering takes single texels, so no neighbouring texel is blended in at the edge of a
    // flag.
    device.SetSamplerState(0, SAMP_MINFILTER, FILTER_POINT);
    device.SetSamplerState(0, SAMP_MAGFILTER, FILTER_POINT);
    device.SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_DISABLE);
    device.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device.SetTextureStageState(1, TSS_ALPHAOP, TOP_DISABLE);
    device.BeginScene();
    // White is what shows in cells that receive no picture.
    device.Clear(CLEAR_TARGET, kWhite, 1.0f, 0);
    device.SetVertexFormat(FVF_XYZ | FVF_TEX1);
    PlaceCells(countries, true, graphics);
    device.EndScene();
    // Unbound before the pixels are read and before target may be destroyed at the end of this
    // method.
    device.SetRenderTarget(before.renderTarget);
    device.SetDepthStencil(before.depthStencil);
    device.SetViewport(before.viewport);
    m_pending.clear();

    // The drawn pixels, top row first, stored compressed when the device
    // takes DXT1 textures.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), kWhite);
    int64_t rowPitch = 0, slicePitch = 0;
    // Copied row by row because the pitch of a locked texture may be larger than width x 4 bytes.
    if (const uint8_t* bytes = target->Lock(0, rowPitch, slicePitch)) {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&pixels[size_t(y) * size_t(width)], bytes + y * rowPitch, size_t(width) * 4);
        target->Unlock(0);
    }
    const ETextureFormat format = device.IsTextureFormatSupported(FORMAT_DXT1, false) ? FORMAT_DXT1 : FORMAT_A8R8G8B8;
    // The encoded bytes are decoded again just below, so this run shows the same, possibly
    // compressed, pixels that a later run loads from the file.
    const std::vector<uint8_t> file = EncodeDdsImage(width, height, format, pixels.data());
    STextureImage image;
    if (!file.empty() && DecodeTextureImage(file.data(), file.size(), false, image).empty())
        m_texture = CreateTextureFromImage(device, image);
    // The target itself serves when no texture of the stored pixels can be made.
    if (!m_texture) m_texture = std::move(target);

    // The list only after the atlas: a list never stands beside an atlas of
    // other flags.
    if (file.empty() || !ReplaceFile(paths.atlas, file.data(), file.size())) {
        // The atlas in memory is already set and stays usable for this run; only the saving is
        // given up, and the list is left untouched.
        LogLine(LOG_ERROR, kSource, 6) << "Could not save the flag atlas " << paths.atlas << "\n";
        return;
    }
    // Writing the list last gives it a time after the pictures were read, which NeedsRebuild
    // relies on.
    const std::string list = MakeListBytes(names);
    if (!ReplaceFile(paths.list, list.data(), list.size()))
        LogLine(LOG_ERROR, kSource, 7) << "Could not save the flag list " << paths.list << "\n";
}

void CFlagTextureMap::Build(const std::string& baseFlagFolder, const CCountryDatabase& countries,
                            CKT7Graphics& graphics) {
    // State from an earlier build is dropped first, so the method can be called again, for
    // instance with another set of countries.
    m_texture.reset();
    m_pending.clear();
    m_rebuilt = false;
    ComputeGrid(countries.GetCount(), m_columns, m_rows);
    // Sized before either path runs, because PlaceCells writes by row and column without growing
    // the table.
    m_cells.assign(size_t(m_rows), std::vector<std::pair<float, float>>(size_t(m_columns), {0.0f, 0.0f}));
    const std::vector<SFlagName> names = MakeFlagNames(countries);

    CGraphicsDevice& device = graphics.GetDevice();
    // A null device can hold no atlas, so the cache is neither read nor written and only the
    // coordinates are worked out.
    if (dynamic_cast<CNullGraphicsDevice*>(&device)) {
        QueueFlags(names, countries, false, graphics);
        PlaceCells(countries, false, graphics);
        m_pending.clear();
        return;
    }

    const SCachePaths paths = GetCachePaths(baseFlagFolder);
    bool rebuild = NeedsRebuild(baseFlagFolder, countries);
    ShowProgress(graphics, rebuild ? "PROC_FLAGS" : "LOAD_FLAGS");
    if (!rebuild) {
        if (LoadAtlas(paths.atlas, graphics)) {
            // A loaded atlas brings only pixels. The coordinates are not stored with it and are
            // computed again here, without reading the pictures.
            QueueFlags(names, countries, false, graphics);
            PlaceCells(countries, false, graphics);
            m_pending.clear();
        } else {
            // The files looked current but the atlas did not load. No cells have been placed yet,
            // so the drawing path below starts from an empty queue.
            rebuild = true;
            ShowProgress(graphics, "PROC_FLAGS");
        }
    }
    if (rebuild) {
        m_rebuilt = true;
        QueueFlags(names, countries, true, graphics);
        DrawAtlas(countries, names, paths, graphics);
    }
    // DrawAtlas leaves the alpha operation of stage 0 disabled. Setting it here, after both paths,
    // gives later draws the first argument's alpha whether the atlas was loaded or drawn.
    device.SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
}
