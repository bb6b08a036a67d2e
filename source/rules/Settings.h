#pragma once
// The game's user settings: the engine's part (language, graphics, volumes,
// speeds) and the game's own keys of settings.txt: the map rendering
// switches, the last player and host typed in the multiplayer screens, the
// meta-server address, the autosave interval and the outliner's saved state.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Persistent.h"
#include "settings/SystemSettings.h"
#include "text/TextVariantKey.h"

// The autosave intervals and their words in the file.
enum EAutosaveInterval : int32_t {
    AUTOSAVE_NEVER = 0,
    AUTOSAVE_MONTHLY = 1,
    AUTOSAVE_HALFYEAR = 2,
    AUTOSAVE_YEARLY = 3,
    AUTOSAVE_FIVE_YEAR = 4,
};

// The interval of a word (compared exactly, case included); -1 for any other word.
int32_t AutosaveIntervalFromText(const std::string& word);
// The word of an interval; the empty text outside 0 to 4.
const std::string& AutosaveIntervalText(int32_t interval);

class CMapRenderingOptions : public CPersistent {
public:
    static constexpr uint32_t kRenderTreesBit = 0x1;
    static constexpr uint32_t kOnMapBit = 0x40;
    static constexpr uint32_t kAllFlags = 0xFFFF;
    // The frame's debugging figures over the screen: above the map's flags,
    // so no map mode's mask hides it; set by tests and scripts, never saved.
    static constexpr uint32_t kDebugOverlayBit = 0x2000000;

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;
    // Brings the render flags in line with renderTrees and onmap.
    void OnReadDone() override;

    bool GetRenderTrees() const { return m_renderTrees; }
    void SetRenderTrees(bool on);
    bool GetOnMap() const { return m_onMap; }
    void SetOnMap(bool on);
    bool GetSimpleWater() const { return m_simpleWater; }
    void SetSimpleWater(bool on) { m_simpleWater = on; }
    // The render flags masked by the render mask.
    uint32_t GetRenderFlags() const { return m_renderFlags & m_renderMask; }
    // Read whole, past the mask.
    bool IsDebugOverlayOn() const { return (m_renderFlags & kDebugOverlayBit) != 0; }
    void SetDebugOverlay(bool on) { SetBit(m_renderFlags, kDebugOverlayBit, on); }
    // The mode mask the screens set as they switch map mode (0xFFFF in the
    // terrain map mode); neither it nor the map-mode word is saved.
    uint32_t GetRenderMask() const { return m_renderMask; }
    void SetRenderMask(uint32_t mask) { m_renderMask = mask; }
    // The current map mode's number: 0 in the terrain map mode, which the
    // map's layers draw with their graphical techniques.
    int32_t GetMapMode() const { return m_mapMode; }
    void SetMapMode(int32_t mode) { m_mapMode = mode; }

private:
    static void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

    bool m_renderTrees = true;
    bool m_simpleWater = false;
    uint32_t m_renderFlags = kAllFlags;
    uint32_t m_renderMask = kAllFlags;
    int32_t m_mapMode = 0;
    bool m_onMap = true;
};

class CSettings : public CSystemSettings {
public:
    // The meta server asked for unless the file names another.
    static constexpr const char* kDefaultServerAddress = "meta.ostrevaine.net";
    // An address kept out of the file: reading it leaves the previous one.
    static constexpr const char* kLocalHost = "localhost";

    CSettings();

    void WriteMembers(CWriter& writer) const override;
    void ReadToken(CReader& reader, int32_t keyId) override;

    CMapRenderingOptions& GetMapRenderingOptions() { return m_mapRenderingOptions; }
    const CMapRenderingOptions& GetMapRenderingOptions() const { return m_mapRenderingOptions; }

    const std::string& GetLastPlayer() const { return m_lastPlayer; }
    void SetLastPlayer(const std::string& name) { m_lastPlayer = name; }
    const std::string& GetLastHost() const { return m_lastHost; }
    void SetLastHost(const std::string& host) { m_lastHost = host; }
    // The address itself: callers read and assign it.
    std::string& GetServerAddress() { return m_serverAddress; }
    const std::string& GetServerAddress() const { return m_serverAddress; }

    int32_t GetAutosaveInterval() const { return m_autosaveInterval; }
    void SetAutosaveInterval(int32_t interval) { m_autosaveInterval = interval; }

    // The outliner's saved rows: the outliner reads and refills the list.
    std::vector<int32_t>& GetOutliner() { return m_outliner; }
    const std::vector<int32_t>& GetOutliner() const { return m_outliner; }

    // The four words (language, number, case, gender) that select a text's variant.
    STextVariantKey GetTextVariantKey() const { return GetGuiSettings().GetTextVariantKey(); }

private:
    CMapRenderingOptions m_mapRenderingOptions;
    std::string m_lastPlayer;
    std::string m_lastHost;
    std::string m_serverAddress = kDefaultServerAddress;
    int32_t m_autosaveInterval = AUTOSAVE_YEARLY;
    std::vector<int32_t> m_outliner;
};

// The program's one settings object, created on first use.
CSettings& GetSettings();
