/*
 * Runs the program from a script and prints what its map, screens and session report, one text
 * line at a time. RunMapDemo reads the script, makes a CMapDemoRun and hands it to RunProgram as
 * the watcher; the first MapFrame calls Start, which registers the verbs. Each MapFrame first
 * serves what an earlier line asked of a drawn frame (probes or a shot), then moves the clock,
 * then runs lines until one lets frames pass or needs a picture again. The verbs work on the
 * program's global objects (graphics, map, current screen), so they can run only while those
 * exist. The run and the program share one clock counter, which the run advances and the program
 * reads.
 */
#include "mapdemo/MapDemo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include <glm/glm.hpp>

#include "commands/GameCommand.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "data/ObjectId.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "data/Token.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "game/GameGraphicsFactory.h"
#include "game/KT7Gui.h"
#include "graphics/Line2d.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/ScrollingListbox.h"
#include "gui/Application.h"
#include "ingame/HeadlessGame.h"
#include "ingame/MapModes.h"
#include "ingame/RightClickMenu.h"
#include "game/HashLog.h"
#include "main/HistoryWiring.h"
#include "main/StartUp.h"
#include "main/UiScript.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Construction.h"
#include "map/Province.h"
#include "map/CenterOfTrade.h"
#include "map/Selectable.h"
#include "military/Unit.h"
#include "country/CountryDatabase.h"
#include "graphics/BitmapFont.h"
#include "mapview/BeachManager.h"
#include "mapview/FlagObject.h"
#include "mapview/KT7GraphicalMap.h"
#include "mapview/KT7Graphics.h"
#include "mapview/MapObjectTypes.h"
#include "mapview/KT7Minimap.h"
#include "mapdemo/MapDemoCityView.h"
#include "mapview/MapWidget.h"
#include "mapview/ProvinceMapEntry.h"
#include "mapview/ProvinceObjects.h"
#include "mapview/RiverManager.h"
#include "mapview/Shields.h"
#include "platform/LinuxClock.h"
#include "platform/ScriptReader.h"
#include "platform/UiDriver.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "session/CommandRegistry.h"
#include "session/Session.h"
#include "system/WindowSystem.h"

namespace {

using FWords = const std::vector<std::string>&;

// The holder's scenes the placing verbs use, and the flags' type.
constexpr int32_t kDemoObjectScene = 0;
constexpr int32_t kDemoDecalScene = 2;
// Takes the framed shields; an unframed one goes into kDemoObjectScene together with the flags.
constexpr int32_t kDemoFramedShieldScene = 5;
constexpr const char* kDemoFlagType = "StandardFlag";

// In the output folder: the lines of the channels without a log file of
// their own (timing, memory, errors).
constexpr const char* kDebugLog = "debug.log";

// The clocks' counter: frozen, and moved by the frame time at the end of
// every frame, so that what the frames draw by the clock (the water's waves)
// never depends on how long the start took. A script that benches runs the
// start on the monotonic counter instead (the world's creation is timed for
// real) and freezes it at the first frame.
class CDemoCounter : public CCounterSource {
public:
    // With realStart the counter begins unfrozen and passes the monotonic counter through;
    // otherwise readers get m_now from the first call on.
    explicit CDemoCounter(bool realStart) : m_frozen(!realStart) {}

    // Both modes report this one frequency, so counts are nanoseconds before and after Freeze, and
    // a reader that asked once need not ask again.
    bool GetFrequency(int64_t& countsPerSecond) override {
        countsPerSecond = 1000000000;
        return true;
    }
    // Unfrozen, the real counter's answer is passed on, its failure included. Frozen, the count
    // stands still between two calls of Advance, so two reads within one frame measure no time at
    // all.
    bool GetCounter(int64_t& count) override {
        if (!m_frozen) return m_real.GetCounter(count);
        count = m_now;
        return true;
    }
    // Takes the real counter's present value as the frozen one, so time goes on from there and
    // does not jump back to the start value of m_now. On a counter that is already frozen it does
    // nothing, which keeps the time Advance has added.
    void Freeze() {
        if (m_frozen) return;
        m_real.GetCounter(m_now);
        m_frozen = true;
    }
    // Rounds to whole nanoseconds: 0.04 s adds 40000000 counts, and a thirtieth of a second adds
    // 33333333 every time. Before Freeze the sum reaches no reader, and Freeze then overwrites it.
    void Advance(double seconds) { m_now += static_cast<int64_t>(std::llround(seconds * 1e9)); }

private:
    CMonotonicCounter m_real;
    bool m_frozen = false;
    // A frozen start stands a second past the counter's zero.
    int64_t m_now = 1000000000;
};

// Prints a number with a fixed count of decimals, so Fixed(2.26, 1) gives "2.3". snprintf stops at
// the buffer's 64 bytes with the closing zero among them, so a very long number is cut and does
// not overrun.
std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Works on a copy, since it has to sort, and leaves the caller's list in its order. With an even
// count it takes the upper of the two middle values: 1, 2, 3, 4 gives index 2, the value 3. An
// empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The game's current screen (the front end or the game's), or null.
CKT7Idler* CurrentDemoScreen() {
    // Without a state the answer is null just as without a screen, so a caller has a single
    // pointer to test. The verbs ask anew on each call and keep no screen between lines.
    CGameState* state = GetGameState();
    return state ? state->GetCurrentScreen() : nullptr;
}

// The commands of a text in the data language, each "type = { members }";
// false, with the reason, for anything else or a text without one.
bool ReadDemoCommands(const std::string& text, CCommandList& commands, std::string& error) {
    // Declared ahead of the reader, so it is destroyed after the memory file that is made from it.
    CBlob bytes;
    bytes.Append(text.data(), text.size());
    CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)), "post");
    const CCommandFactory factory;
    while (!reader.AtEndOfFile()) {
        // A failed read is an error only before the end of the text; with blanks after the last
        // block the end shows up here and merely stops the loop.
        if (!reader.NextToken()) {
            if (reader.AtEndOfFile()) break;
            error = "post reads no command in \"" + text + "\"";
            return false;
        }
        const std::string key = reader.GetKeyToken().GetString();
        std::unique_ptr<CCommand> command;
        // Only a key followed by an opening brace goes to the factory. "province = 12" leaves
        // command null and so ends in the same error as a type the factory makes nothing for.
        if (reader.GetValueToken().IsType(TOKEN_OPEN_BRACE))
            command = factory.CreateCommand(reader, reader.GetKeyToken().GetType());
        if (!command) {
            error = key + " is no command block";
            return false;
        }
        reader.ReadObject(*command);
        // On a later failure the commands gathered so far stay in the list. The post verb drops
        // its list on false, so a text that is wrong in its second block posts nothing of the
        // first either.
        commands.push_back(std::move(command));
    }
    // Errors inside a block do not stop the loop; they collect in the reader, and the first of
    // them fails the whole text here.
    if (!reader.GetErrors().empty()) {
        error = "post: " + reader.GetErrors().front().GetText();
        return false;
    }
    if (commands.empty()) {
        error = "post takes a command block";
        return false;
    }
    return true;
}

// The map pixel a screen point sees: the line of sight through the map's
// pick camera meets the ground plane at the height found there, a few times
// over so that hills stand where they are drawn; -1, -1 off the map.
SPixel GroundPixel(CKT7GraphicalMap& map, float screenX, float screenY) {
    const SPickCamera camera = map.GetPickCamera();
    const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
    // The screen point is unprojected at depth 0 and at depth 1; the difference of the two is the
    // direction of the line of sight, which needs no normalising because only its ratio to the
    // height is used.
    const glm::vec3 nearPoint = UnprojectPick(camera, inverse, screenX, screenY, 0.0f);
    const glm::vec3 direction = UnprojectPick(camera, inverse, screenX, screenY, 1.0f) - nearPoint;
    // A level line of sight meets no ground plane, and the division by direction.y below would
    // have a zero divisor.
    if (direction.y == 0.0f) return {-1, -1};
    const int32_t width = map.GetMapWidth();
    const int32_t height = map.GetMapHeight();
    float ground = 0.0f;
    float x = 0.0f, z = 0.0f;
    // The first pass meets the plane at height 0, each later one the plane at the height the pass
    // before found. With the near point at height 100 and a direction of -50, ground 0 gives the
    // factor 2, and ground 10 gives 1.8, so the hit moves back towards the camera. The count is
    // fixed; there is no test for having settled.
    for (int32_t pass = 0; pass < 6; ++pass) {
        const glm::vec3 hit = nearPoint + direction * ((ground - nearPoint.y) / direction.y);
        x = camera.originX + hit.x;
        z = camera.originZ + hit.z;
        // A nearly level line gives huge or non-finite coordinates. They have to be caught before
        // fmod, the height lookup and the casts to int32_t further down, which are undefined for
        // values that do not fit.
        if (!std::isfinite(x) || !std::isfinite(z) || std::fabs(x) > 1e6f || std::fabs(z) > 1e6f) return {-1, -1};
        // The map wraps round in x. fmod keeps the sign, so a negative rest is lifted by one
        // width: on a map 1000 wide, -30 becomes 970.
        x = std::fmod(x, static_cast<float>(width));
        if (x < 0.0f) x += static_cast<float>(width);
        ground = map.GetHeightAt(x, z);
    }
    // There is no wrap from north to south, so z is tested as it stands, and only after the last
    // pass: an early pass may lie outside and a later one come back in.
    if (z < 0.0f || z >= static_cast<float>(height)) return {-1, -1};
    // Adding the width to a tiny negative x can round to the width itself; the min keeps that case
    // in the last column.
    return {std::min(static_cast<int32_t>(x), width - 1), static_cast<int32_t>(z)};
}

// The close-up decoration as the last frame drew it, on screen: a line of
// counts (names holding a glyph slot, tree pool and beach slots filled, the
// rivers drawn), then each slotted name of a visible block with its alpha,
// its text and the screen box of its glyphs; each filled tree slot's block
// with the screen box of its trees; each filled beach slot's block with the
// screen point of every segment's middle; each river whose middle point is
// on screen, at that point. A box is "X0 Y0 X1 Y1" of the points in front of
// the camera.
class CDecorationPrinter {
public:
    // The camera is copied once, so a printer fits the frame it was made after. The decor verb
    // makes a new one for each call.
    CDecorationPrinter(CKT7GraphicalMap& map, std::ostream& out) : m_manager(map.GetProvinceManager()), m_out(out) {
        m_camera = map.GetPickCamera();
        m_viewProjection = m_camera.projection * m_camera.view;
    }

    void Print() {
        // The counts of the first line cover the whole pools, while the lines after it cover
        // visible blocks alone, so a count can be higher than the number of lines that follow.
        const auto& names = m_manager.GetNameSlots();
        const int32_t slotted = static_cast<int32_t>(
            std::count_if(names.begin(), names.end(), [](const auto& slot) { return slot.inUse; }));
        // A free tree slot holds a negative index. Such entries still go to PrintTrees below,
        // where VisibleBlock turns them away.
        const std::vector<int32_t> treeSlots = m_manager.GetTreePoolBlocks();
        const int32_t trees =
            static_cast<int32_t>(std::count_if(treeSlots.begin(), treeSlots.end(), [](int32_t b) { return b >= 0; }));
        const CBeachManager* beaches = m_manager.GetBeachManager();
        int32_t beachSlots = 0;
        // Without a beach manager the loop runs over an empty vector, and the count stays 0.
        for (const CBeachManager::SSlot& slot : beaches ? beaches->GetSlots() : std::vector<CBeachManager::SSlot>())
            beachSlots += slot.block >= 0 ? 1 : 0;
        const CRiverManager* rivers = m_manager.GetRiverManager();
        m_out << "decor names " << slotted << " trees " << trees << " beaches " << beachSlots << " rivers "
              << (rivers ? rivers->GetLastDrawnCount() : 0) << "\n";
        PrintNames();
        for (const int32_t block : treeSlots) PrintTrees(block);
        if (beaches)
            for (const CBeachManager::SSlot& slot : beaches->GetSlots()) PrintBeach(*beaches, slot.block);
        if (rivers) PrintRivers(*rivers);
    }

private:
    // Starts inside out, with the low corner at 1e9 and the high one at -1e9, so the first point
    // sets both corners: after Add(30, 40) the box is 30 40 30 40. Until then x0 is above x1,
    // which is what Empty tests.
    struct SBox {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool Empty() const { return x0 > x1; }
        void Add(float x, float y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    };
    // A point relative to a block's centre on screen; false behind the camera.
    bool BlockPoint(const SMapBlock& block, const SVector3& point, float& x, float& y) const {
        // The block's own matrix takes block-relative points straight to clip space, so the
        // camera's origin is not subtracted here as it is in MapPoint.
        const SVector4 clip = Transform({point.x, point.y, point.z, 1.0f}, block.worldViewProjection);
        return ClipToScreen(clip.x, clip.y, clip.w, x, y);
    }
    // A point of the map (x, height, y) on screen.
    bool MapPoint(float mapX, float height, float mapY, float& x, float& y) const {
        // The camera's matrices work relative to its origin, so the origin is taken off the map
        // coordinates first.
        const glm::vec4 clip =
            m_viewProjection * glm::vec4(mapX - m_camera.originX, height, mapY - m_camera.originZ, 1.0f);
        return ClipToScreen(clip.x, clip.y, clip.w, x, y);
    }
    // Clip coordinates run from -1 to 1 with y upwards, the screen's y downwards, hence the 1
    // minus for y. In a viewport of 800 x 600 at 0, 0 the point cx 0.5, cy 0.5, w 1 lands at 600,
    // 150. The test is written as "not above 0" so that a w that is no number is refused too; x
    // and y are then left as they were.
    bool ClipToScreen(float cx, float cy, float w, float& x, float& y) const {
        if (!(w > 0.0f)) return false;
        x = m_camera.viewport.x + (cx / w + 1.0f) * 0.5f * m_camera.viewport.z;
        y = m_camera.viewport.y + (1.0f - cy / w) * 0.5f * m_camera.viewport.w;
        return true;
    }
    // Callers test Empty first; an empty box would print its starting corners of 1e9 and -1e9.
    void PrintBox(const SBox& box) {
        m_out << " box " << Fixed(box.x0, 1) << " " << Fixed(box.y0, 1) << " " << Fixed(box.x1, 1) << " "
              << Fixed(box.y1, 1);
    }
    // Null stands for three cases the callers treat alike: a free slot's negative index, an index
    // past the blocks, and a block that is not visible.
    const SMapBlock* VisibleBlock(int32_t index) const {
        const auto& blocks = m_manager.GetBlocks();
        if (index < 0 || index >= static_cast<int32_t>(blocks.size())) return nullptr;
        const SMapBlock& block = blocks[static_cast<size_t>(index)];
        return block.visible ? &block : nullptr;
    }

    void PrintNames() {
        // The font serves only to rebuild the glyphs for the screen box. If it is missing or of
        // another class, the names are still printed, but without a box.
        const auto* font = dynamic_cast<const CBitmapFont*>(GetGraphics()->GetFont("tahoma_60"));
        const auto& slots = m_manager.GetNameSlots();
        for (const int32_t index : m_manager.GetVisibleBlocks()) {
            const SMapBlock& block = m_manager.GetBlocks()[static_cast<size_t>(index)];
            for (const auto& text : block.names) {
                // The slot index is checked here because the alpha is read from that slot below; a
                // name without a slot has a negative one.
                if (!text->shown || text->slot < 0 || text->slot >= static_cast<int32_t>(slots.size())) continue;
                // The glyphs as the map writes them.
                std::vector<SPlainTextVertex> glyphs;
                // Two unit vectors lying flat on the ground at right angles, turned by the name's
                // rotation: at rotation 0 the text runs along x and its up side points along z.
                const SVector3 direction{std::cos(text->rotation), 0.0f, std::sin(text->rotation)};
                const SVector3 up{-std::sin(text->rotation), 0.0f, std::cos(text->rotation)};
                if (font) font->BuildTextMesh(glyphs, text->name, text->position, up, direction, text->scale * 0.5f);
                SBox box;
                for (const SPlainTextVertex& glyph : glyphs) {
                    float x = 0.0f, y = 0.0f;
                    if (BlockPoint(block, {glyph.x, glyph.y, glyph.z}, x, y)) box.Add(x, y);
                }
                m_out << "name " << text->provinceId << " alpha " << slots[static_cast<size_t>(text->slot)].alpha;
                if (!box.Empty()) PrintBox(box);
                m_out << " \"" << text->name << "\"\n";
            }
        }
    }
    // The box encloses the trees' positions and not their drawn size, so a single tree gives a box
    // with no extent. The count comes from the block itself, not from the points that went into
    // the box.
    void PrintTrees(int32_t index) {
        const SMapBlock* block = VisibleBlock(index);
        if (!block) return;
        SBox box;
        for (const auto& type : block->treePositions)
            for (const auto& local : type)
                for (const SVector3& tree : local) {
                    float x = 0.0f, y = 0.0f;
                    if (BlockPoint(*block, tree, x, y)) box.Add(x, y);
                }
        m_out << "trees " << index << " count " << block->treeCount;
        if (!box.Empty()) PrintBox(box);
        m_out << "\n";
    }
    // A segment whose middle lies behind the camera is left out, so a line may show fewer points
    // than the block has segments, or none at all.
    void PrintBeach(const CBeachManager& beaches, int32_t index) {
        const SMapBlock* block = VisibleBlock(index);
        if (!block) return;
        m_out << "beach " << index << " segments";
        for (const SBeachSegment& segment : beaches.GetSegments(index)) {
            CBeachManager::SVertex quad[4];
            beaches.WriteSegment(segment, index, quad);
            float x = 0.0f, y = 0.0f;
            // The middle is the mean of the quad's four corners in x and z, put at the one height
            // the manager gives all beaches.
            const SVector3 middle{(quad[0].x + quad[1].x + quad[2].x + quad[3].x) / 4.0f, CBeachManager::kBeachHeight,
                                  (quad[0].z + quad[1].z + quad[2].z + quad[3].z) / 4.0f};
            if (BlockPoint(*block, middle, x, y))
                m_out << " " << segment.x << "," << segment.y << "@" << Fixed(x, 1) << "," << Fixed(y, 1);
        }
        m_out << "\n";
    }
    void PrintRivers(const CRiverManager& rivers) {
        const auto& traced = rivers.GetRivers();
        for (size_t i = 0; i < traced.size(); ++i) {
            // A river of fewer than two points prints nothing, yet keeps its number: i counts all
            // traced rivers, so the numbers printed can have gaps.
            if (traced[i].size() < 2) continue;
            // Five points give index 2, six give index 3.
            const SRiverPoint& middle = traced[i][traced[i].size() / 2];
            // The ribbon's centre passes through its points, just above the
            // ground the river reads there.
            const float mx = static_cast<float>(middle.x), my = static_cast<float>(middle.y);
            const float height = m_manager.GetHeight(mx - 1.0f, my - 1.0f) + 0.2f;
            float x = 0.0f, y = 0.0f;
            // Written for rivers off the screen as well; those merely lack the "screen" part, so
            // their line ends after the map position.
            m_out << "river " << i << " points " << traced[i].size() << " mid " << middle.x << " " << middle.y;
            if (MapPoint(mx, height, my, x, y) && x >= 0.0f && y >= 0.0f && x < m_camera.viewport.z &&
                y < m_camera.viewport.w)
                m_out << " screen " << Fixed(x, 1) << " " << Fixed(y, 1);
            m_out << "\n";
        }
    }

    // Both references are borrowed, so a printer must not outlive the map or the stream; it lives
    // for one call of the decor verb.
    CProvinceManager& m_manager;
    std::ostream& m_out;
    SPickCamera m_camera;
    glm::mat4 m_viewProjection{1.0f};
};

// The script run a frame at a time from the screens' map frame: the lines
// up to the next that lets frames pass, then the frames.
class CMapDemoRun : public CHeadlessGameWatcher, public CSession::CPostWatcher {
public:
    // Options are copied and the lines moved in, but the counter and the stream are kept by
    // reference and have to outlive the run.
    CMapDemoRun(const SMapDemoOptions& options, std::vector<std::string> lines, CDemoCounter& counter,
                std::ostream& out)
        : m_options(options), m_lines(std::move(lines)), m_counter(counter), m_out(out) {}

    bool WantsFinalSave() const override { return false; }
    // Called for every map frame. An empty string means no error, anything else is the message of
    // what went wrong. drawn tells whether the back buffer holds a picture of this frame; probes
    // and shots wait for one that does.
    std::string MapFrame(bool drawn) override;
    // The end date of --days and the hash log of --hash-log.
    std::string Started(CGameState& state, CKT7Date& endDate) override;
    // The widget and the city view go before the graphics they draw with.
    void Ended(CGameState& state) override {
        m_widget.reset();
        m_cityView.End();
        // The observer writes to m_hashFile through this object, so it is taken off before the
        // file is closed. m_hashState is set only where the run installed its own observer.
        if (m_hashState) state.SetTickObserver(nullptr);
        m_hashState = nullptr;
        m_hashFile.close();
        // The pointer may be stale, so the unit is looked up again by its id and the two pointers
        // compared. A unit that is gone has to leave by Unlink before Clear empties the selection.
        if (m_selectedUnit && FindObjectById(m_selectedUnitId) != m_selectedUnit) m_selection.Unlink(*m_selectedUnit);
        m_selectedUnit = nullptr;
        m_selection.Clear();
    }
    // The player's orders as they are posted: a line each, and the whole
    // list in kt7sim's orders form in the output folder's "orders.txt".
    void OnPosted(const CCommand& command) override;
    // True once the last line has run and no owed frame, shot or probe is left. RunMapDemo takes a
    // program that ends earlier for a failure.
    bool IsDone() const { return m_done; }

private:
    void Start();
    bool Bench(std::string& error);
    // Dereferences without a test, so it may be used only while the graphical map exists, which is
    // the case for code run from a map frame.
    CGraphicalMap& Map() const { return *GetGraphicalMap(); }

    // What a placing verb names: its first word (a tag or a type), the
    // province id second, the further words counted between least and most.
    struct SDemoPlacement {
        CKT7Graphics* graphics = nullptr;
        CKT7GraphicalMap* map = nullptr;
        // Not checked for the decal verb, whose first word is a projection type and no tag.
        CCountryTag country;
        int32_t province = 0;
    };
    // "<verb> <first word> <id> at X Y": the map point the object stands on
    // (the province's).
    void PrintPlacement(std::ostream& out, FWords words, const SDemoPlacement& place) const {
        // A province without a map entry or an object prints no line; the verb that called still
        // succeeds.
        CProvinceMapEntry* entry = place.map->GetProvinceObject(place.province);
        if (!entry || !entry->GetProvinceObject()) return;
        const SPixel origin = entry->GetProvinceObject()->GetOrigin();
        out << words[0] << " " << words[1] << " " << words[2] << " at " << origin.x << " " << origin.y << "\n";
    }
    bool ReadPlacement(FWords words, size_t least, size_t most, const char* usage, SDemoPlacement& place,
                       std::string& error) const {
        // least and most count the words after the verb, so 2, 2 asks for three words in all.
        // least must be 2 or more, because words[1] and words[2] are read below without another
        // test.
        if (!CScriptReader::HasValues(words, least, most, error)) return false;
        place.graphics = dynamic_cast<CKT7Graphics*>(GetGraphics());
        place.map = dynamic_cast<CKT7GraphicalMap*>(GetGraphicalMap());
        if (!place.graphics || !place.map) {
            error = words[0] + " needs the game's graphics and 3D map";
            return false;
        }
        // Valid ids run from 1 to count - 1, and 0 is refused. Without a map the count is 0, which
        // refuses every id.
        const int32_t count = GetMap() ? GetMap()->GetProvinceCount() : 0;
        if (!CScriptReader::ParseInt(words[2], place.province) || place.province <= 0 || place.province >= count) {
            error = std::string(usage) + " (1 to " + std::to_string(count - 1) + ")";
            return false;
        }
        // An unknown tag comes back with index 0, which is an error for the verbs that need a
        // country.
        place.country = GetCountryDatabase()->FindTag(words[1]);
        if (words[0] != "decal" && place.country.GetIndex() == 0) {
            error = "no country is tagged " + words[1];
            return false;
        }
        return true;
    }

    // A copy, so paths and sizes stay valid whatever the caller does with its own options.
    SMapDemoOptions m_options;
    std::vector<std::string> m_lines;
    CDemoCounter& m_counter;
    std::ostream& m_out;
    std::unique_ptr<CUiDriver> m_driver;
    CScriptReader m_reader;
    // Index of the next line to run, which is also the number of lines already taken.
    size_t m_next = 0;
    // Frames to pass before the next line; the shot the next drawn frame gives.
    int32_t m_owed = 0;
    // Full path of the pending picture, or empty. While it is set no further line runs; MapFrame
    // clears it once the file is written.
    std::string m_shot;
    // Points waiting for a drawn frame; like m_shot they hold back the lines until they are
    // served.
    std::vector<SPoint> m_probes;
    // Everything written to the orders file so far. The file is written anew from it at each
    // order, so it is complete after every one of them.
    std::string m_orders;
    // The minimap the script made (the GUI owns it).
    CKT7Minimap* m_minimap = nullptr;
    std::unique_ptr<CGameMapWidget> m_widget;
    // Keeps the stream from m_out, which is declared further up and is therefore already set when
    // this member is built.
    CMapDemoCityView m_cityView{m_out};
    bool m_started = false;
    bool m_done = false;
    std::ofstream m_hashFile;
    // Set only while the run's own tick observer is installed; Ended goes by it.
    const CGameState* m_hashState = nullptr;
    // What the script's clicks selected.
    CSelection m_selection;
    // Not owned. Set only when the selection is exactly this one unit, and to be compared with
    // what m_selectedUnitId finds before use, since the unit can vanish between two lines.
    CUnit* m_selectedUnit = nullptr;
    CId m_selectedUnitId;
};

// Without --days the number is negative and endDate keeps what the caller put in; 0 makes the
// current date the end date.
std::string CMapDemoRun::Started(CGameState& state, CKT7Date& endDate) {
    if (m_options.days >= 0) {
        endDate = state.GetCurrentDate();
        endDate.AddDays(m_options.days);
    }
    if (!m_options.hashLog.empty()) {
        // Binary keeps the line ends a bare LF on every platform.
        m_hashFile.open(m_options.hashLog, std::ios::binary);
        if (!m_hashFile) return "mapdemo: cannot write " + m_options.hashLog;
        m_hashState = &state;
        // One line per call, flushed at once, so the log holds every finished tick even if the run
        // breaks off. The lambda holds this object, which is why Ended must take it off the state.
        state.SetTickObserver([this] { m_hashFile << MakeSimulationHashLine(*m_hashState) << "\n" << std::flush; });
    }
    return {};
}

// The number a selected object is known by: a unit's, or its province's id.
int32_t SelectableNumber(const CSelectable& object) {
    // The kinds of object are tried one after the other. 0 stands for an object of another kind
    // and for a construction or centre of trade that has no province.
    if (const auto* unit = dynamic_cast<const CUnit*>(&object)) return unit->GetId().GetNumber();
    if (const auto* province = dynamic_cast<const CProvince*>(&object)) return province->GetId();
    if (const auto* construction = dynamic_cast<const CConstruction*>(&object))
        return construction->GetProvince() ? construction->GetProvince()->GetId() : 0;
    if (const auto* centre = dynamic_cast<const CCenterOfTrade*>(&object))
        return centre->GetLocation() ? centre->GetLocation()->GetId() : 0;
    return 0;
}

// Called once, by the first MapFrame, when the window and the map exist. All verbs are registered
// before the first line runs. A verb returns false with a reason in error, and MapFrame then
// returns that reason with the line's number.
void CMapDemoRun::Start() {
    m_started = true;
    // From here on time moves only through Advance at the end of a map frame.
    m_counter.Freeze();
    auto* window = static_cast<SDL_Window*>(GetApplication()->GetWindow());
    // The verbs run inside a map frame, so the driver cannot draw one for itself. Each frame it
    // asks for is noted in m_owed, and later calls of MapFrame pay the debt off one by one.
    m_driver = std::make_unique<CUiDriver>(window, m_options.width, m_options.height, m_options.frameTime,
                                           [this](std::vector<uint32_t>*) { ++m_owed; });
    m_reader.AddPlayerVerbs(*m_driver);
    m_cityView.AddVerbs(m_reader);
    // Only notes the path; MapFrame writes the picture at the next drawn frame, and no line runs
    // before that. A relative path is taken from the output folder, an absolute one as it is.
    m_reader.AddVerb("shot", [this](FWords words, std::ostream&, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const std::filesystem::path path(words[1]);
        m_shot = (path.is_absolute() ? path : std::filesystem::path(m_options.out) / path).string();
        return true;
    });
    AddCameraVerb(m_reader);
    m_reader.AddVerb("zoom", [this](FWords words, std::ostream& out, std::string& error) {
        if (words.size() == 1) {
            out << "zoom " << Fixed(Map().GetCameraZoom(), 4) << "\n";
            return true;
        }
        double zoom = 0.0;
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        // Written as "not in range" so that a value that is no number fails as well.
        if (!CScriptReader::ParseNumber(words[1], zoom) || !(zoom > 0.0 && zoom <= 1000.0)) {
            error = "zoom takes a number above 0, at most 1000";
            return false;
        }
        Map().SetCameraZoom(static_cast<float>(zoom));
        return true;
    });
    m_reader.AddVerb("pick", [this](FWords words, std::ostream& out, std::string& error) {
        int32_t x = 0, y = 0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseInt(words[1], x) || !CScriptReader::ParseInt(words[2], y)) {
            error = "pick takes two whole numbers";
            return false;
        }
        bool ground = false;
        const int32_t id = Map().PickProvinceId(x, y, ground);
        // The game's own ground test through the screen's pick camera.
        const SPixel pixel = GetMap() ? GetMap()->PickPixel(static_cast<float>(x), static_cast<float>(y)) : SPixel{};
        out << "pick " << x << " " << y << " province " << id << " ground " << (ground ? 1 : 0) << " pixel "
            << pixel.x << " " << pixel.y << "\n";
        return true;
    });
    m_reader.AddVerb("lose", [](FWords words, std::ostream&, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        GetGraphics()->GetDevice().SimulateDeviceLoss();
        return true;
    });
    // The developer console's shader reload: the map's effects built anew.
    m_reader.AddVerb("reloadfx", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        if (words[1] != "map") {
            error = "reloadfx takes map";
            return false;
        }
        auto* map = dynamic_cast<CKT7GraphicalMap*>(&Map());
        if (!map) {
            error = "reloadfx map needs the 3D map";
            return false;
        }
        map->GetProvinceManager().ReloadShaders();
        out << "Map reloaded!\n";
        return true;
    });
    // The map modes as the player picks them: a mode's name key, its word
    // or its number; "countries": the owners' colours of the front end.
    m_reader.AddVerb("mode", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 1, error)) return false;
        CKT7Idler* screen = CurrentDemoScreen();
        // Null on the front end's screen. Only setting a numbered mode needs the game's screen, so
        // this is tested late: printing the mode works on the front end and even without any
        // screen.
        auto* game = dynamic_cast<CHeadlessInGame*>(screen);
        if (words.size() == 1) {
            // -1 without a screen; when no look is found for the mode, the line says "none".
            const int32_t mode = screen ? screen->GetMapMode() : -1;
            const SMapModeLook* look = FindMapModeLook(mode);
            out << "mode " << mode << " " << (look ? look->nameKey : "none") << "\n";
            return true;
        }
        if (words[1] == "countries") {
            if (!screen) {
                error = "mode countries needs a screen";
                return false;
            }
            screen->RefreshMap();
            return true;
        }
        const int32_t mode = ParseMapModeName(words[1]);
        if (mode < 0) {
            error = "mode takes MAPMODE_TER ... MAPMODE_CUL, terrain ... culture, 0 ... 7 or countries";
            return false;
        }
        if (!game) {
            error = "mode " + words[1] + " needs the game's screen";
            return false;
        }
        game->SetMapMode(mode);
        return true;
    });
    // Map objects placed on a province by id: a country's waving flag, a
    // decal of a projection type, a country's 3D shield.
    m_reader.AddVerb("flag", [this](FWords words, std::ostream& out, std::string& error) {
        SDemoPlacement place;
        if (!ReadPlacement(words, 2, 2, "flag takes a country tag and a province id", place, error)) return false;
        CFlagObject* flag =
            place.graphics->CreateFlag(place.country, place.map->GetScene(kDemoObjectScene), kDemoFlagType);
        if (!flag) {
            error = std::string("the map has no flag type ") + kDemoFlagType;
            return false;
        }
        flag->Show();
        place.map->PlaceOnProvinceById(place.province, *flag, true);
        PrintPlacement(out, words, place);
        return true;
    });
    m_reader.AddVerb("decal", [this](FWords words, std::ostream& out, std::string& error) {
        SDemoPlacement place;
        if (!ReadPlacement(words, 2, 2, "decal takes a projection type and a province id", place, error))
            return false;
        CProvinceMapEntry* entry = place.map->GetProvinceObject(place.province);
        // The decal gets the province's object when it is made, so no PlaceOnProvinceById follows
        // as for flags and shields. The object may be null here if the province has no entry.
        CProjectionObject* decal = place.graphics->CreateProjection(
            place.map->GetScene(kDemoDecalScene), words[1], entry ? entry->GetProvinceObject() : nullptr);
        if (!decal) {
            error = "the map has no projection type " + words[1];
            return false;
        }
        decal->Show();
        PrintPlacement(out, words, place);
        return true;
    });
    m_reader.AddVerb("shield", [this](FWords words, std::ostream& out, std::string& error) {
        SDemoPlacement place;
        const char* usage = "shield takes a country tag, a province id, framed or unframed and maybe retreat";
        if (!ReadPlacement(words, 3, 4, usage, place, error)) return false;
        const bool framed = words[3] == "framed";
        // ReadPlacement has let through four or five words, verb included, so words[3] is there to
        // read. "shield TAG 12 framed retreat" is the five-word form.
        if ((!framed && words[3] != "unframed") || (words.size() == 5 && words[4] != "retreat")) {
            error = usage;
            return false;
        }
        auto shield = std::make_unique<CShield3dObject>(*place.graphics, place.graphics->GetFlagTextureMap(), nullptr,
                                                        framed);
        shield->SetCountry(place.country);
        if (words.size() == 5) shield->SetLayer(CShield3dObject::kRetreatLayer);
        shield->Show();
        // The scene is given a plain pointer, so the unique_ptr lets go of the shield first; made
        // is still needed afterwards to place it.
        CShield3dObject* made = shield.release();
        place.map->GetScene(framed ? kDemoFramedShieldScene : kDemoObjectScene).AddObject(made);
        place.map->PlaceOnProvinceById(place.province, *made, true);
        PrintPlacement(out, words, place);
        return true;
    });
    // The province the game screen's panel shows (0: closed); alone: prints it.
    m_reader.AddVerb("view", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 1, error)) return false;
        auto* game = dynamic_cast<CHeadlessInGame*>(CurrentDemoScreen());
        if (!game) {
            error = "view needs the game's screen";
            return false;
        }
        if (words.size() == 1) {
            out << "view " << game->GetShownProvince() << "\n";
            return true;
        }
        int32_t id = 0;
        const int32_t count = GetMap() ? GetMap()->GetProvinceCount() : 0;
        // Unlike the placing verbs this one accepts 0, which closes the panel. Without a map the
        // count is 0 and every id is refused.
        if (!CScriptReader::ParseInt(words[1], id) || id < 0 || id >= count) {
            error = "view takes a province id of the map (0 to " + std::to_string(count - 1) + ")";
            return false;
        }
        game->SetShownProvince(id);
        return true;
    });
    // The open right-click menu: its place and size, then each entry's text,
    // whether its button is enabled and the button's screen rectangle.
    m_reader.AddVerb("menu", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        auto* game = dynamic_cast<CHeadlessInGame*>(CurrentDemoScreen());
        if (!game) {
            error = "menu needs the game's screen";
            return false;
        }
        CFixedWindow* window = game->GetMenuWindow();
        // A missing or hidden menu is a normal answer and no error, so a script can also show that
        // no menu is open.
        if (!window || !window->IsVisible()) {
            out << "menu hidden\n";
            return true;
        }
        const SGuiPoint at = window->GetPosition();
        const SGuiPoint size = window->GetSize();
        out << "menu at " << at.x << " " << at.y << " size " << size.x << " " << size.y << "\n";
        CListboxWidget* list = window->GetListbox("options");
        const SGuiPoint listAt = list ? list->GetPosition() : SGuiPoint{};
        // Without the list the loop runs over an empty vector. Rows of another class and entries
        // without a button are passed over, so the lines printed can be fewer than the rows.
        for (CStandardlistboxItem* row : list ? list->GetRows() : std::vector<CStandardlistboxItem*>()) {
            const auto* entry = dynamic_cast<CRightClickEntry*>(row);
            const CButton* button = entry ? entry->GetButton() : nullptr;
            if (!button) continue;
            // Each position is relative to the element around it, so the button's place on screen
            // is the sum of four: a window at 200, a list at 10, a row at 20 and a button at 5
            // give 235.
            const SGuiPoint rowAt = row->GetPosition();
            const SGuiPoint buttonAt = button->GetPosition();
            const SGuiPoint buttonSize = button->GetSpriteSize();
            out << "entry \"" << button->GetCaption() << "\" " << (button->IsEnabled() ? "enabled" : "disabled")
                << " at " << at.x + listAt.x + rowAt.x + buttonAt.x << " " << at.y + listAt.y + rowAt.y + buttonAt.y
                << " size " << buttonSize.x << " " << buttonSize.y << "\n";
        }
        return true;
    });
    // The in-game screen's minimap: its frame "minimap_bg" and the minimap
    // "minimap_pic" made and shown at the first call; each call prints the
    // minimap's place and size and its view frame's points.
    m_reader.AddVerb("minimap", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        auto* game = dynamic_cast<CHeadlessInGame*>(CurrentDemoScreen());
        auto* gui = dynamic_cast<CKT7Gui*>(game ? &game->GetGui() : nullptr);
        if (!gui) {
            error = "minimap needs the game's screen and its GUI";
            return false;
        }
        // Later calls skip this block, so the pictures, the frame and the minimap are made once
        // only. A missing frame picture is passed over; a missing minimap is an error.
        if (!m_minimap) {
            game->LoadScreenPictures();
            if (CIcon* frame = gui->CreateIcon("minimap_bg", nullptr)) frame->Show();
            m_minimap = dynamic_cast<CKT7Minimap*>(gui->CreateRegistered("minimap", "minimap_pic", nullptr));
            if (!m_minimap) {
                error = "minimap: no minimap_pic";
                return false;
            }
            m_minimap->Show();
        }
        const SGuiPoint at = m_minimap->GetPosition();
        const SGuiPoint size = m_minimap->GetSpriteSize();
        out << "minimap at " << at.x << " " << at.y << " size " << size.x << " " << size.y << " frame";
        const C2dLine* frame = m_minimap->GetViewFrame();
        // Without a view frame no point is printed, and the line goes straight on to the redraw
        // count.
        for (int32_t i = 0; frame && i < frame->GetPointCount(); ++i)
            out << " " << frame->GetPoint(i)[0] << "," << frame->GetPoint(i)[1];
        out << " redraws " << m_minimap->GetRedrawCount() << "\n";
        return true;
    });
    // A demo window's map widget, 128 x 128 at (16, 16), fitting the region
    // of the map in the map mode's first colours; drawn over every frame.
    m_reader.AddVerb("widget", [this](FWords words, std::ostream& out, std::string& error) {
        int32_t region[4] = {};
        if (!CScriptReader::HasValues(words, 4, 4, error)) return false;
        for (size_t i = 0; i < 4; ++i)
            if (!CScriptReader::ParseInt(words[i + 1], region[i])) {
                error = "widget takes X Y W H";
                return false;
            }
        auto* map = dynamic_cast<CKT7GraphicalMap*>(&Map());
        CGameGraphicsFactory* factory = GetGameGraphicsFactory();
        if (!map || !factory || !GetMap()) {
            error = "widget needs the 3D map";
            return false;
        }
        // Indexed by province id. Index 0 and the ids without a map entry keep the colour 0.
        std::vector<uint32_t> colours(static_cast<size_t>(GetMap()->GetProvinceCount()), 0u);
        for (size_t id = 1; id < colours.size(); ++id)
            if (const CProvinceMapEntry* entry = map->GetProvinceObject(static_cast<int32_t>(id)))
                colours[id] = entry->GetColour(0);
        // Replaces a widget an earlier line made. MapFrame draws the widget before it runs lines,
        // so this one is first seen in the next drawn frame.
        m_widget = factory->CreateMapWidget(16, 16, 128, 128, 0, 0, std::move(colours));
        if (!m_widget) {
            error = "widget: no map widget";
            return false;
        }
        m_widget->FitRegion(region[0], region[1], region[2], region[3]);
        if (const auto* widget = dynamic_cast<const CMapWidget*>(m_widget.get()))
            out << "widget origin " << widget->GetOriginX() << " " << widget->GetOriginY() << " zoom "
                << Fixed(widget->GetZoom(), 4) << "\n";
        return true;
    });
    // Commands in their text form ("conquercommand = { province = 12 owner =
    // VEL }"), posted to the screen's session as this machine's, the host's.
    m_reader.AddVerb("post", [](FWords words, std::ostream& out, std::string& error) {
        if (words.size() < 2) {
            error = "post takes a command block";
            return false;
        }
        CKT7Idler* screen = CurrentDemoScreen();
        CSession* session = screen ? screen->GetSession() : nullptr;
        if (!session) {
            error = "post needs a screen with a session";
            return false;
        }
        // The line's words again, a quoted one (with blanks, or empty) in
        // its quotes.
        std::string text;
        for (size_t i = 1; i < words.size(); ++i) {
            // Splitting the line took the quotes away, and without them a name with a blank would
            // be read as two words. From name, = and New Town the text becomes: name = "New Town".
            const bool quoted = words[i].empty() || words[i].find_first_of(" \t") != std::string::npos;
            text += (i > 1 ? " " : "") + (quoted ? "\"" + words[i] + "\"" : words[i]);
        }
        CCommandList commands;
        // The whole text is read before the first command is posted, so a mistake in a later block
        // posts none.
        if (!ReadDemoCommands(text, commands, error)) return false;
        for (std::unique_ptr<CCommand>& command : commands) {
            // The type is printed before the move, since command is null afterwards.
            out << "post " << GetTokenText(command->GetCommandType()) << "\n";
            session->PostCommand(std::move(command));
        }
        return true;
    });
    // What the next drawn frame shows at screen points: the province the pick
    // finds, the map pixel the line of sight meets on the ground (heights
    // included), the province's two colours of the map mode and the frame's
    // own pixel there.
    m_reader.AddVerb("probe", [this](FWords words, std::ostream&, std::string& error) {
        // The verb plus pairs makes an odd number of words, 3 at least: "probe 10 20 30 40" has 5.
        if (words.size() < 3 || words.size() % 2 == 0) {
            error = "probe takes pairs of whole numbers";
            return false;
        }
        if (!dynamic_cast<CKT7GraphicalMap*>(&Map())) {
            error = "probe needs the 3D map";
            return false;
        }
        for (size_t i = 1; i + 1 < words.size(); i += 2) {
            // Checked against the window size asked for. MapFrame tests the point once more
            // against the size of the picture it reads back.
            SPoint point;
            if (!CScriptReader::ParseInt(words[i], point.x) || !CScriptReader::ParseInt(words[i + 1], point.y) ||
                point.x < 0 || point.y < 0 || point.x >= m_options.width || point.y >= m_options.height) {
                error = "probe takes screen points";
                return false;
            }
            m_probes.push_back(point);
        }
        return true;
    });
    // A province's two colours of the map mode, its owner and its controller.
    m_reader.AddVerb("colours", [this](FWords words, std::ostream& out, std::string& error) {
        auto* map = dynamic_cast<CKT7GraphicalMap*>(&Map());
        if (!map || !GetMap()) {
            error = "colours needs the 3D map";
            return false;
        }
        if (words.size() < 2) {
            error = "colours takes province ids";
            return false;
        }
        for (size_t i = 1; i < words.size(); ++i) {
            int32_t id = 0;
            const CProvinceMapEntry* entry = nullptr;
            // A word that is no number leaves entry null and so ends in the same error as an id
            // the map does not know.
            if (CScriptReader::ParseInt(words[i], id)) entry = map->GetProvinceObject(id);
            if (!entry) {
                error = "colours takes province ids of the map";
                return false;
            }
            const CProvince* province = GetMap()->GetMapProvince(id);
            // The longest line, with an eleven-character id and two colours of eight digits, takes
            // about 50 characters.
            char line[96];
            std::snprintf(line, sizeof line, "colours %d first %08X second %08X", id, entry->GetColour(0),
                          entry->GetColour(1));
            out << line << " owner " << (province ? province->GetOwnerTag().GetText() : std::string("---"))
                << " controller " << (province ? province->GetControllerTag().GetText() : std::string("---"))
                << "\n";
        }
        return true;
    });
    // The map's rendering option bits: alone printed; "off NAME ..." pins
    // the settings' bits without the layers named; "on" lets the settings
    // rule again.
    m_reader.AddVerb("layers", [this](FWords words, std::ostream& out, std::string& error) {
        auto* map = dynamic_cast<CKT7GraphicalMap*>(&Map());
        if (!map) {
            error = "layers needs the 3D map";
            return false;
        }
        CProvinceManager& manager = map->GetProvinceManager();
        if (words.size() == 1) {
            char line[32];
            std::snprintf(line, sizeof line, "layers %08X\n", manager.GetOptionFlags());
            out << line;
            return true;
        }
        if (words[1] == "on" && words.size() == 2) {
            manager.PinOptionFlags(std::nullopt);
            return true;
        }
        static const std::pair<const char*, uint32_t> kLayers[] = {
            {"trees", CProvinceManager::OPTION_TREES},     {"names", CProvinceManager::OPTION_NAMES},
            {"rivers", CProvinceManager::OPTION_RIVERS},   {"objects", CProvinceManager::OPTION_TERRAIN_OBJECTS},
            {"water", CProvinceManager::OPTION_WATER},     {"borders", CProvinceManager::OPTION_BORDERS},
        };
        // The old pin is lifted before the flags are read, so a second "off" starts from the
        // settings again and does not add to the first.
        manager.PinOptionFlags(std::nullopt);
        uint32_t flags = manager.GetOptionFlags();
        // The flags are pinned only at the last word, after every name was found. "layers off
        // trees names" clears two bits and pins on the second. An unknown name breaks out to the
        // error, and so does "off" without names or any other second word, which never enters the
        // loop body's pin.
        for (size_t i = 2; i < words.size() && words[1] == "off"; ++i) {
            const auto* found = std::find_if(std::begin(kLayers), std::end(kLayers),
                                             [&](const auto& layer) { return words[i] == layer.first; });
            if (found == std::end(kLayers)) break;
            flags &= ~found->second;
            if (i + 1 == words.size()) {
                manager.PinOptionFlags(flags);
                return true;
            }
        }
        error = "layers takes on, or off and trees, names, rivers, objects, water or borders";
        return false;
    });
    m_reader.AddVerb("decor", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        auto* map = dynamic_cast<CKT7GraphicalMap*>(&Map());
        if (!map) {
            error = "decor needs the 3D map";
            return false;
        }
        CDecorationPrinter(*map, out).Print();
        return true;
    });
    m_reader.AddVerb("select", [this](FWords words, std::ostream& out, std::string& error) {
        int32_t x = 0, y = 0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseInt(words[1], x) || !CScriptReader::ParseInt(words[2], y)) {
            error = "select takes two whole numbers";
            return false;
        }
        auto* map = dynamic_cast<CKT7GraphicalMap*>(GetGraphicalMap());
        if (!map) {
            error = "select needs the game's 3D map";
            return false;
        }
        // A unit selected before may have gone since (lost in battle):
        // then it only leaves the list.
        if (m_selectedUnit && FindObjectById(m_selectedUnitId) != m_selectedUnit) m_selection.Unlink(*m_selectedUnit);
        m_selectedUnit = nullptr;
        bool ground = false;
        // The pick is given the selection as it was before the click, so Clear has to come after
        // it.
        CSelectable* picked = map->PickSelectable({x, y}, m_selection.GetObjects(), ground);
        m_selection.Clear();
        // The unit is remembered only if it was accepted and is alone in the selection. The line
        // printed below names what was picked, even when the selection did not take it.
        if (picked && m_selection.CanAdd(*picked) && m_selection.Add(*picked) && m_selection.GetCount() == 1)
            if (auto* unit = dynamic_cast<CUnit*>(picked)) {
                m_selectedUnit = unit;
                m_selectedUnitId = unit->GetId();
            }
        out << "select " << x << " " << y;
        if (picked)
            out << " kind " << picked->GetSelectionType() << " id " << SelectableNumber(*picked) << "\n";
        else
            out << " none\n";
        return true;
    });
    m_reader.AddVerb("rebuild", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        Map().ApplyMapUpdates(-1, {});
        out << "rebuild\n";
        return true;
    });
    // The whole bench runs within this one line: it draws its frames itself and adds nothing to
    // m_owed.
    m_reader.AddVerb("bench", [this](FWords words, std::ostream&, std::string& error) {
        return CScriptReader::HasValues(words, 0, 0, error) && Bench(error);
    });
    // From here on OnPosted hears the session's commands, those of the post verb included. If the
    // screen has no session at the start, no orders are recorded.
    if (CKT7Idler* screen = CurrentDemoScreen(); screen && screen->GetSession())
        screen->GetSession()->SetPostWatcher(this);
    // The loading pictures the start-up had: how many, and the last one drawn
    // (the world's steps move on from the first).
    if (auto* graphics = dynamic_cast<CKT7Graphics*>(GetGraphics()))
        m_out << "loading pictures " << graphics->GetLoadingPictureNames().size() << " last "
              << graphics->GetLoadingPictureIndex() << "\n";
}

// Records only the player's own orders. Commands that are no game command, have no valid acting
// country, or act for a country other than the screen's player are passed over, as is anything
// posted while there is no screen or state.
void CMapDemoRun::OnPosted(const CCommand& command) {
    const auto* order = dynamic_cast<const CGameCommand*>(&command);
    const CKT7Idler* screen = CurrentDemoScreen();
    const CGameState* state = GetGameState();
    if (!order || !screen || !state || !order->GetActingCountry().IsValid() ||
        order->GetActingCountry() != screen->GetPlayerTag())
        return;
    CBlob bytes;
    {
        // The braces around the writer destroy it, and the file it owns, before bytes is read
        // below, so nothing it wrote can still be outstanding.
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
        // One level in, because the command is wrapped below in a block named after the date.
        writer.SetDepth(1);
        writer.WriteObject(command.GetCommandType(), command);
    }
    // The orders file is a data file: lines end in CR LF.
    std::string text;
    for (size_t i = 0; i < bytes.GetSize(); ++i) {
        const char c = static_cast<char>(bytes.GetData()[i]);
        // An LF that already follows a CR is left alone: "a" LF becomes "a" CR LF, while "a" CR LF
        // stays as it is.
        if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += c;
    }
    m_out << "order " << state->GetCurrentDate().ToString() << " " << GetTokenText(command.GetCommandType()) << "\n";
    // Each order gets a block of its own, "DATE = { ... }", so two orders of one day give two
    // blocks with the same key.
    m_orders += state->GetCurrentDate().ToString() + " = {\r\n" + text + "}\r\n";
    std::ofstream file(std::filesystem::path(m_options.out) / "orders.txt", std::ios::binary | std::ios::trunc);
    file << m_orders;
}

// The order of the steps counts. The widget is drawn first, so that probes and shots have it in
// their picture; then the clock moves; the lines come last. What a line changes is therefore seen
// in the next drawn frame at the earliest.
std::string CMapDemoRun::MapFrame(bool drawn) {
    if (!m_started) Start();
    if (m_widget && drawn) {
        CGraphics& graphics = *GetGraphics();
        // A scene of its own, drawn over the picture the screen has just finished and without a
        // Clear, which would wipe that picture out.
        graphics.BeginScene(false);
        m_widget->Render();
        graphics.EndScene();
    }
    m_cityView.Frame(drawn);
    // A frame that was not drawn leaves the probes waiting for the next one.
    if (!m_probes.empty() && drawn) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        if (!GetGraphics()->GetDevice().ReadBackBuffer(pixels, width, height))
            return "mapdemo: the frame cannot be read back";
        // A cast to a reference throws when the class is wrong; the probe verb has already refused
        // points for any other map.
        auto& map = dynamic_cast<CKT7GraphicalMap&>(Map());
        for (const SPoint& point : m_probes) {
            bool ground = false;
            const int32_t id = map.PickProvinceId(point.x, point.y, ground);
            // The line of sight goes through the middle of the pixel, hence the half: the point
            // 10, 20 is looked at through 10.5, 20.5.
            const SPixel pixel =
                GroundPixel(map, static_cast<float>(point.x) + 0.5f, static_cast<float>(point.y) + 0.5f);
            const CProvinceMapEntry* entry = map.GetProvinceObject(id);
            // The pixels lie row after row: in a picture 800 wide, the point 10, 2 is at index 2 *
            // 800 + 10 = 1610. The mask drops the top byte and leaves the three colour bytes. A
            // point outside the picture reads as 0.
            const uint32_t shown = point.x < width && point.y < height
                                       ? pixels[static_cast<size_t>(point.y) * static_cast<size_t>(width) +
                                                static_cast<size_t>(point.x)] &
                                             0xFFFFFFu
                                       : 0u;
            char line[160];
            std::snprintf(line, sizeof line, "probe %d %d province %d pixel %d %d first %08X second %08X screen %06X\n",
                          point.x, point.y, id, pixel.x, pixel.y, entry ? entry->GetColour(0) : 0u,
                          entry ? entry->GetColour(1) : 0u, shown);
            m_out << line;
        }
        // Emptying the list is what lets the lines go on further down in this same call.
        m_probes.clear();
    }
    if (!m_shot.empty() && drawn) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        const bool read = GetGraphics()->GetDevice().ReadBackBuffer(pixels, width, height);
        if (!read || !WriteArgbPng(m_shot, pixels, width, height))
            return "mapdemo: the shot " + m_shot + " cannot be written";
        m_shot.clear();
    }
    // This frame's time has passed.
    m_counter.Advance(m_options.frameTime);
    // With --days the game goes on after the last line, and its further frames stop here.
    if (m_done) return {};
    // The frame just passed pays for one. With m_owed at 3, two calls return here with 2 and 1
    // left; the third reaches 0 and goes on to the lines.
    if (m_owed > 0 && --m_owed > 0) return {};
    // Runs as many lines as it can within one frame. A line that owes frames, asks for a shot or
    // sets probes ends the loop, so at most one of shot and probes is ever pending.
    while (m_owed == 0 && m_shot.empty() && m_probes.empty() && m_next < m_lines.size()) {
        std::string error;
        // m_next moves on before the line runs; number counts from 1, as the message gives it.
        const size_t number = ++m_next;
        if (!m_reader.RunLine(m_lines[number - 1], m_out, error))
            return "mapdemo: line " + std::to_string(number) + ": " + error;
        m_out.flush();
    }
    // Same conditions as the loop, so a script that ends with a wait or a shot is done only once
    // that has been served, in a later call.
    if (m_owed == 0 && m_shot.empty() && m_probes.empty() && m_next >= m_lines.size()) {
        m_done = true;
        m_widget.reset();
        m_cityView.End();
        // A run of so many days ends with the game.
        if (m_options.days < 0) GetWindowSystem()->PostQuitMessage(0);
    }
    return {};
}

// Draws its own frames back to back inside one script line, without going back to the program's
// loop, and prints medians of their times. The device must be able to draw here, and the zoom is
// put back before the redraws are timed. Only an unreadable debug log makes it fail, and by then
// the measurements are already printed.
bool CMapDemoRun::Bench(std::string& error) {
    CGraphics& graphics = *GetGraphics();
    CGraphicalMap& map = Map();
    using FClock = std::chrono::steady_clock;
    // A frame drawn at once, as the screens draw theirs; its milliseconds.
    auto frame = [&](bool withMap) {
        // The time runs until Present returns. Without the map the screen and top layer are still
        // drawn, so the empty frame shows what a frame costs apart from the map.
        const FClock::time_point start = FClock::now();
        if (withMap) {
            map.UpdateVisibility();
            map.RenderShadows();
        }
        graphics.BeginScene(false);
        graphics.Clear();
        if (withMap) map.Render();
        graphics.RenderScreen(false);
        graphics.RenderTopLayer(false);
        graphics.EndScene();
        graphics.Present();
        return std::chrono::duration<double, std::milli>(FClock::now() - start).count();
    };
    const float zoom = map.GetCameraZoom();
    // An odd count, so the median is one real frame: index 15, with 15 values on either side.
    constexpr int32_t kFrames = 31;
    for (const float benchZoom : {110.0f, 50.0f, 40.0f}) {
        map.SetCameraZoom(benchZoom);
        // The first frames at a zoom fill the view's blocks.
        for (int32_t i = 0; i < 3; ++i) frame(true);
        std::vector<double> empty, drawn;
        int64_t mapDraws = 0;
        // Empty and full frames take turns, so a machine that grows slower or faster meanwhile
        // affects both medians alike.
        for (int32_t i = 0; i < kFrames; ++i) {
            empty.push_back(frame(false));
            const int64_t before = graphics.GetDevice().GetDrawsSubmitted();
            drawn.push_back(frame(true));
            // Overwritten each time round; the number printed is that of the last frame with the
            // map.
            mapDraws = graphics.GetDevice().GetDrawsSubmitted() - before;
        }
        const double emptyMs = Median(empty), mapMs = Median(drawn);
        // 6 ms with the map against 1.5 ms without gives the ratio 4.00. An empty median of 0
        // prints 0 and avoids the division.
        m_out << "bench zoom " << Fixed(benchZoom, 0) << " empty " << Fixed(emptyMs, 3) << " ms map "
              << Fixed(mapMs, 3) << " ms ratio " << Fixed(emptyMs > 0.0 ? mapMs / emptyMs : 0.0, 2) << " draws "
              << mapDraws << "\n";
    }
    // Back to the zoom from before the loop, with one frame drawn at it so that the redraws below
    // start from a settled view.
    map.SetCameraZoom(zoom);
    frame(true);
    // The redraws the game asks of the map (the calls' own time; a frame
    // after each lets the device catch up): the borders of the whole map, of
    // the province under the screen's middle, and the province colours
    // handed to the drawing.
    auto redraw = [&](auto&& work) {
        // Five runs; the median is the third smallest, so up to two slow ones do not show.
        std::vector<double> times;
        for (int32_t i = 0; i < 5; ++i) {
            const FClock::time_point start = FClock::now();
            work();
            times.push_back(std::chrono::duration<double, std::milli>(FClock::now() - start).count());
            frame(true);
        }
        return Median(times);
    };
    bool ground = false;
    const int32_t middle = map.PickProvinceId(m_options.width / 2, m_options.height / 2, ground);
    const double wholeBorders = redraw([&] { map.ApplyMapUpdates(0x7, {-1}); });
    const double provinceBorders = redraw([&] { map.ApplyMapUpdates(0x1, {middle}); });
    const double views = redraw([&] { map.RefreshViewTextures(); });
    m_out << "bench redraw borders whole map " << Fixed(wholeBorders, 3) << " ms province " << middle << " "
          << Fixed(provinceBorders, 3) << " ms views " << Fixed(views, 3) << " ms\n";
    // Every province's flag, town, harbour and trade goods made anew (a
    // load's or a whole-map change's rebuild).
    if (auto* models = dynamic_cast<CKT7GraphicalMap*>(&map)) {
        const double rebuild = redraw([&] { models->RebuildProvinceModels(); });
        m_out << "bench rebuild province models " << Fixed(rebuild, 3) << " ms\n";
    }
    // The map widget's cells drawn anew, 256 x 256 of them (the peace
    // window's redraw when an offer changes).
    if (GetMap()) {
        // One colour for every province id, index 0 included; only the time of the redraw matters
        // here, not the picture.
        std::vector<uint32_t> colours(static_cast<size_t>(GetMap()->GetProvinceCount()), 0x808080u);
        CMapWidget widget(graphics, 16, 16, 256, 256, 0, 255, std::move(colours), GetMap());
        const double redrawMs = redraw([&] { widget.Redraw(); });
        m_out << "bench widget redraw 256x256 " << Fixed(redrawMs, 3) << " ms\n";
    }
    m_cityView.Bench(m_out);
    // The difference of a running counter over frames between which nothing changes: 0 means that
    // the drawing makes no new buffers for a picture that stands still.
    const int64_t before = GetDeviceBuffersMade();
    for (int32_t i = 0; i < 100; ++i) frame(true);
    m_out << "bench still frames 100 buffers made " << GetDeviceBuffersMade() - before << "\n";
    // The world's creation, step by step, as the timing lines of the debug
    // log have it.
    const std::string path = (std::filesystem::path(m_options.out) / kDebugLog).string();
    // This is the file RunMapDemo set as the program's debug log, read while the program is still
    // running.
    std::ifstream timing(path, std::ios::binary);
    if (!timing) {
        error = "the debug log " + path + " cannot be read";
        return false;
    }
    bool inWorld = false;
    std::string line;
    while (std::getline(timing, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // The start is tested before the print and the end after it, so both marker lines belong
        // to the part printed. Within that part only lines with a "<" are passed on. A log holding
        // the part more than once gives it each time.
        if (line.find("Province collision meshes") != std::string::npos) inWorld = true;
        if (inWorld && line.find('<') != std::string::npos) m_out << "bench world " << line << "\n";
        if (line.find("Initialising Graphical Mhhap") != std::string::npos) inWorld = false;
    }
    return true;
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    // Splits at the first small x: "1280x720" gives 1280 and 720. On false, width and height may
    // already have been written, so the caller must not use them.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return CScriptReader::ParseInt(text.substr(0, x), width) && CScriptReader::ParseInt(text.substr(x + 1), height) &&
           width >= 64 && height >= 64 && width <= 8192 && height <= 8192;
}

}  // namespace

// Options come in pairs of name and value, and a name given twice keeps the last value. On false,
// options may be partly filled in and error says why.
bool ParseMapDemoArguments(int argc, const char* const* argv, SMapDemoOptions& options, std::string& error) {
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before the name is looked at, so a last word without a value gets this message
        // even if it is no known option.
        if (i + 1 >= argc) {
            error = option + " takes a value";
            return false;
        }
        // Takes the next word whatever it looks like, even one that begins with two dashes.
        const std::string value = argv[++i];
        if (option == "--world") {
            options.world = value;
        } else if (option == "--size") {
            if (!ParseSize(value, options.width, options.height)) {
                error = "--size takes WxH, each 64 to 8192";
                return false;
            }
            sized = true;
        } else if (option == "--frame-time") {
            // The range is written as "not inside" so that a value that is no number is refused
            // too.
            if (!CScriptReader::ParseNumber(value, options.frameTime) ||
                !(options.frameTime > 0.0 && options.frameTime <= 1.0)) {
                error = "--frame-time takes seconds above 0, at most 1";
                return false;
            }
        } else if (option == "--load") {
            options.load = value;
        } else if (option == "--play") {
            options.play = value;
        } else if (option == "--script") {
            options.script = value;
        } else if (option == "--out") {
            options.out = value;
        } else if (option == "--days") {
            // The run takes a negative number to mean that no end date was asked for, so none can
            // be given here.
            if (!CScriptReader::ParseInt(value, options.days) || options.days < 0) {
                error = "--days takes a whole number of days, 0 or more";
                return false;
            }
        } else if (option == "--seed") {
            if (!CScriptReader::ParseInt(value, options.seed)) {
                error = "--seed takes a whole number";
                return false;
            }
        } else if (option == "--hash-log") {
            options.hashLog = value;
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // sized is kept apart because the numbers in options do not tell whether --size was given.
    if (options.world.empty() || !sized || options.script.empty() || options.out.empty()) {
        error = "--world, --size, --script and --out are needed";
        return false;
    }
    return true;
}

// Returns 0 when the script ran to its end, 1 when the program failed or ended too early, and 2
// when the output folder or the script could not be used, in which case the program was not
// started at all.
int RunMapDemo(const SMapDemoOptions& given, std::ostream& out, std::ostream& errors) {
    SMapDemoOptions options = given;
    namespace fs = std::filesystem;
    std::error_code failed;
    // Paths from where the program started: the run enters the world folder.
    options.out = fs::absolute(options.out, failed).string();
    if (!options.hashLog.empty()) options.hashLog = fs::absolute(options.hashLog, failed).string();
    fs::create_directories(options.out, failed);
    // create_directories sets failed anew, so an error of the calls above does not count here. A
    // folder that already exists is no failure.
    if (failed || !fs::is_directory(options.out)) {
        errors << "mapdemo: cannot make the output folder " << options.out << "\n";
        return 2;
    }
    std::ifstream script(fs::absolute(options.script, failed), std::ios::binary);
    if (!script) {
        errors << "mapdemo: cannot read the script " << options.script << "\n";
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(script, line);) lines.push_back(line);

    // The lines are looked through ahead of time because the counter must know before the program
    // starts whether that start runs on real time. A bad quote is passed over here and is left to
    // the line's own run.
    bool benches = false;
    for (const std::string& line : lines) {
        bool badQuote = false;
        const std::vector<std::string> words = CScriptReader::SplitLine(line, badQuote);
        benches = benches || (!words.empty() && words[0] == "bench");
    }
    // Shared with the program through its options. The run holds only a reference, so this pointer
    // has to be declared before it and outlive it.
    auto counter = std::make_shared<CDemoCounter>(benches);
    CMapDemoRun run(options, std::move(lines), *counter, out);
    SProgramOptions program;
    program.commandLine = "mapdemo";
    program.playWindowed = true;
    program.showMessageBoxes = false;
    program.world = options.world;
    // Set even when --seed was not given, so the program gets its seed from the options in every
    // run.
    program.hasSeed = true;
    program.seed = options.seed;
    program.play = options.play;
    program.load = options.load;
    program.windowWidth = options.width;
    program.windowHeight = options.height;
    program.clockCounter = counter;
    // A plain pointer to a local object: the run stays alive until RunProgram has returned.
    program.headlessWatcher = &run;
    // The same path Bench builds to read the timing lines back.
    program.debugLog = (fs::path(options.out) / kDebugLog).string();
    // The machine report's processor speed is not measured (a second of
    // busy waiting).
    program.measureCpuSpeed = [] { return 0; };
    InstallHistoryLoads();
    // Takes the program's progress text, which is not printed; only errors go on to the caller's
    // stream.
    std::ostringstream progress;
    const int code = RunProgram(program, progress, errors);
    // Every failure of the program becomes 1, which keeps 2 for the cases above where it never
    // started.
    if (code != 0) return 1;
    // A program can end well and still leave lines undone, for example when the end date of --days
    // comes before the last line.
    if (!run.IsDone()) {
        errors << "mapdemo: the program ended before the script did\n";
        return 1;
    }
    return 0;
}
