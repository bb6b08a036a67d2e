// The in-game screen's captures: F11's screenshot, read from the frame's back
// buffer right before the frame is presented (the picture being built is
// the one there is to read), and F12's map look, the whole map a pixel for a
// map pixel by the owners' colours. Both are numbered pictures in
// "Screenshots\"; neither touches the game.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/DiscFile.h"
#include "core/Exception.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "ingame/InGameIdler.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "system/Input.h"
#include "system/Log.h"
#include "system/System.h"

namespace {

constexpr const char* kCaptureFolder = "Screenshots\\";
constexpr const char* kScreenshotPrefix = "Screenshots\\KT7_";
constexpr const char* kMapLookPrefix = "Screenshots\\KT7_MAP_";
// As a byte this is 168: MapLookByte cuts 0.66 * 255 = 168.3 down, so the grey lands in the
// picture as 0xA8A8A8.
constexpr float kMapLookGrey = 0.66f;
constexpr float kSubjectShare = 0.75f;

// The step that failed and why, on the system and the system error log.
void LogScreenshotFailure(const std::string& step, const std::string& reason) {
    // The first line carries only the reason. The second joins step and reason with nothing
    // between them, so callers end the step with its own ": ".
    LogLine(LOG_KERNEL_RELEASE, "kt7idler", 40) << "Failed taking screenshot: " << reason;
    LogLine(LOG_OSTREVAINE_ERROR, "kt7idler", 41) << "Screenshot error.  " << step << reason;
}

// Scales without clamping; MapLookByte brings the channels into range when the picture is built.
CInGameIdler::SMapLookColour ColourOf(const CColor& colour, float share) {
    return {colour.GetRed() * share, colour.GetGreen() * share, colour.GetBlue() * share};
}

}  // namespace

// The count is a function's static, so it is shared by every in-game screen of the process and
// outlives each of them. Callers take the reference to count it down in place.
int32_t& CInGameIdler::GetScreenshotCooldown() {
    static int32_t cooldown = 0;
    return cooldown;
}

int32_t& CInGameIdler::GetMapLookCooldown() {
    static int32_t cooldown = 0;
    return cooldown;
}

// The lowest number whose .bmp does not exist, so gaps are filled: with 1 and 3 on disk it returns
// 2. 0 means no system object or no number left. Nothing is reserved; the number stays free until
// the caller writes the file.
int32_t CInGameIdler::FindFreeCaptureNumber(const std::string& prefix) {
    CSystem* system = GetSystem();
    if (!system) return 0;
    for (int32_t n = 1; n <= kCaptureNumbers; ++n)
        if (!system->FileExists(prefix + std::to_string(n) + ".bmp")) return n;
    return 0;
}

// Only chooses the path. CaptureFrame writes the picture later, when the frame is in the back
// buffer, and a non-empty m_screenshotPath is the sign between the two. The cooldown starts here,
// so it also runs when that capture fails.
void CInGameIdler::TakeScreenshot() {
    int32_t& cooldown = GetScreenshotCooldown();
    if (m_screenshotRequested && cooldown == 0) {
        // Every number taken: the request goes, not to be searched again
        // every frame.
        if (const int32_t n = FindFreeCaptureNumber(kScreenshotPrefix); n > 0) {
            if (CSystem* system = GetSystem()) system->CreateDirectories(kCaptureFolder);
            m_screenshotPath = kScreenshotPrefix + std::to_string(n) + ".bmp";
            cooldown = kCaptureCooldownFrames;
        }
    }
    // Cleared on every path: a request made during the cooldown is dropped, not kept for later.
    m_screenshotRequested = false;
    if (cooldown > 0) --cooldown;
}

void CInGameIdler::CaptureFrame(bool drawn) {
    if (m_screenshotPath.empty()) return;
    // The path is taken out before anything can fail, so each request gets one attempt, whatever
    // its outcome.
    const std::string path = std::move(m_screenshotPath);
    // A moved-from string has no guaranteed content; the clear makes the empty test above
    // dependable on the next frame.
    m_screenshotPath.clear();
    CGraphics* graphics = GetGraphics();
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    if (!drawn || !graphics) {
        LogScreenshotFailure("ReadBackBuffer failed: ", "the frame was not drawn");
        return;
    }
    // The size must match exactly because the loop below indexes pixels by y * width + x without
    // further checks.
    if (!graphics->GetDevice().ReadBackBuffer(pixels, width, height) || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        LogScreenshotFailure("ReadBackBuffer failed: ", "the device keeps no readable picture");
        return;
    }
    CBitmap picture(width, height, 24);
    // The mask drops the top byte of each pixel: 0xFF102030 is stored as 0x102030.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.SetRgb(x, y, pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x] & 0xFFFFFFu);
    try {
        CDiscFile file(path, CFile::KIND_BINARY, true);
        picture.Save(file);
        // A stream that went bad without throwing is turned into the same exception, so both kinds
        // of write failure end in the one handler and no success is reported.
        if (!file.IsGood()) throw CFileException(__LINE__, "kt7idler", "Could not write file: " + path);
    } catch (const CFileException& failure) {
        LogScreenshotFailure("bitmap write failed: ", failure.GetDescription());
        return;
    }
    LogLine(LOG_KERNEL_RELEASE, "kt7idler", 42) << "Screenshot taken: " << path;
    m_screenshotNotice = true;
}

// Out-of-range values are clamped first, since the cast to a byte would not hold them. The
// fraction is cut, not rounded: 0.75 gives 191.
uint8_t CInGameIdler::MapLookByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// Black is for no province and white for one that is not land. Land without a known owner is grey.
// With humansLook, land keeps a colour only if its owner or the owner's overlord is not run by the
// computer.
CInGameIdler::SMapLookColour CInGameIdler::GetMapLookColour(int32_t provinceId, bool humansLook) {
    const SMapLookColour black{0.0f, 0.0f, 0.0f};
    const SMapLookColour grey{kMapLookGrey, kMapLookGrey, kMapLookGrey};
    CMap* map = GetMap();
    const CMapProvince* province = provinceId > 0 && map ? map->GetMapProvince(provinceId) : nullptr;
    if (!province) return black;
    if (!province->IsLand()) return {1.0f, 1.0f, 1.0f};
    const CCountryTag& owner = province->GetOwnerTag();
    // The tag "XXX" counts as no owner, even if it passes IsValid.
    const CCountry* country = owner.IsValid() && owner.GetText() != "XXX" && HasCountryDatabase()
                                  ? GetCountryDatabase()->GetCountry(owner)
                                  : nullptr;
    if (!country) return grey;
    if (!humansLook) return ColourOf(country->GetColor(), 1.0f);
    const CGameState* state = GetGameState();
    // Every controller other than the computer counts as human; without a game state nobody does.
    const auto human = [state](const CCountryTag& tag) {
        return state && state->GetCountryController(tag) != CONTROLLER_COMPUTER;
    };
    if (human(owner)) return ColourOf(country->GetColor(), 1.0f);
    // Only the direct overlord is looked at, not an overlord's own overlord. Its colour is
    // darkened to three quarters, so a full channel of 255 becomes 191. An overlord missing from
    // the database leaves the province grey.
    if (country->IsSubject() && country->GetOverlord().IsValid() && human(country->GetOverlord()))
        if (const CCountry* overlord = GetCountryDatabase()->GetCountry(country->GetOverlord()))
            return ColourOf(overlord->GetColor(), kSubjectShare);
    return grey;
}

// Asks the callback once per distinct id and reuses the answer. An empty bitmap comes back when
// ids does not hold exactly width * height entries.
CBitmap CInGameIdler::BuildMapLook(int32_t width, int32_t height, const std::vector<int32_t>& ids,
                                   const std::function<SMapLookColour(int32_t id)>& colour) {
    CBitmap picture(width, height, 24);
    if (picture.IsEmpty() || ids.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return CBitmap();
    // One colour a province: a map has far fewer provinces than pixels.
    std::vector<uint8_t> known;
    // Indexed by province id alongside known, which is needed because a stored 0 is also a valid
    // colour, black.
    std::vector<uint32_t> rgbs;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t id = std::max(0, ids[static_cast<size_t>(y) * static_cast<size_t>(width) + x]);
            // The tables grow to the largest id met so far, so the caller need not give an upper
            // bound.
            if (static_cast<size_t>(id) >= known.size()) {
                known.resize(static_cast<size_t>(id) + 1, 0);
                rgbs.resize(static_cast<size_t>(id) + 1, 0);
            }
            if (!known[id]) {
                // Id 0, which negative ids were folded into, never reaches the callback.
                const SMapLookColour c = id > 0 ? colour(id) : SMapLookColour{};
                rgbs[id] = uint32_t(MapLookByte(c.red)) << 16 | uint32_t(MapLookByte(c.green)) << 8 | MapLookByte(c.blue);
                known[id] = 1;
            }
            picture.SetRgb(x, y, rgbs[id]);
        }
    }
    return picture;
}

// Unlike the screenshot, this builds and writes the picture in one call, as it reads map data and
// not the back buffer.
void CInGameIdler::SaveMapLook() {
    int32_t& cooldown = GetMapLookCooldown();
    CMap* map = GetMap();
    if (m_mapLookRequested && cooldown == 0 && map) {
        const CGameState& state = *m_application.GetGameState();
        const std::string label = m_multiplayer ? std::string("mp") : GetPlayerTag().GetText();
        // The label and date are part of the prefix, so numbering starts from 1 again for each
        // pair of them.
        const std::string prefix = kMapLookPrefix + label + "_" + state.GetCurrentDate().ToString() + "_";
        if (const int32_t n = FindFreeCaptureNumber(prefix); n > 0) {
            if (CSystem* system = GetSystem()) system->CreateDirectories(kCaptureFolder);
            const std::string path = prefix + std::to_string(n) + ".bmp";
            const int32_t width = map->GetWidth(), height = map->GetHeight();
            // Negative sizes are raised to 0 before the cast, which would otherwise turn them into
            // huge counts.
            std::vector<int32_t> ids(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)));
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const CProvinceTemplate* province = map->GetProvinceTemplateAt(x, y);
                    ids[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = province ? province->GetId() : 0;
                }
            // Shift is read now, as the picture is built; without a keyboard the look shows all
            // owners.
            const bool humansLook = m_keyboard && m_keyboard->IsShiftDown();
            const CBitmap picture =
                BuildMapLook(width, height, ids, [humansLook](int32_t id) { return GetMapLookColour(id, humansLook); });
            try {
                CDiscFile file(path, CFile::KIND_BINARY, true);
                picture.Save(file);
                if (!file.IsGood()) throw CFileException(__LINE__, "kt7idler", "Could not write file: " + path);
                LogLine(LOG_KERNEL_RELEASE, "kt7idler", 43) << "Map look saved: " << path;
                // Set only after a successful write, so a failed save can be requested again at
                // once.
                cooldown = kCaptureCooldownFrames;
                m_mapSavedNotice = true;
            } catch (const CFileException& failure) {
                // The picture is dropped; the game goes on.
                LogLine(LOG_ERROR, "kt7idler", 45) << "Map look not saved: File exception: " << failure.GetDescription();
            }
        }
    }
    m_mapLookRequested = false;
    if (cooldown > 0) --cooldown;
}
