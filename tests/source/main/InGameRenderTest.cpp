// The drawn in-game screen's render on the tiny world through a recording
// device: one frame's calls in their order with the box and the overlay, the
// overlay's figures on a fake second clock, the notices, the lost device and
// the ten deaf frames after its reset, the tooltip, the cursor over units,
// and the music.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/RegisterCommands.h"
#include "core/Bitmap.h"
#include "country/GameRelations.h"
#include "country/Relation.h"
#include "country/Country.h"
#include "country/CountryAccess.h"
#include "country/CountryDatabase.h"
#include "game/GameGraphicsFactory.h"
#include "game/GameState.h"
#include "game/KT7Application.h"
#include "graphics/Line2d.h"
#include "graphics/RecordingGraphicsDevice.h"
#include "gui/TextLabel.h"
#include "ingame/HeadlessGame.h"
#include "ingame/InGameIdler.h"
#include "main/ApplicationInit.h"
#include "main/StartUp.h"
#include "map/Map.h"
#include "map/Province.h"
#include "map/ProvinceTemplate.h"
#include "mapview/KT7GraphicalMapFactory.h"
#include "mapview/KT7Graphics.h"
#include "military/Unit.h"
#include "rules/Settings.h"
#include "text/TextFormat.h"
#include "source/main/GameDataCopy.h"
#include "source/main/GeneratedHistoryStart.h"
#include "source/main/InGameLaunch.h"
#include "support/LogCapture.h"
#include "source/map/RecordingGraphicalMap.h"
#include "system/Input.h"
#include "system/Sound.h"
#include "system/WindowSystem.h"

namespace {

constexpr int32_t kRenderScreenWidth = 1024;
constexpr int32_t kRenderScreenHeight = 768;

// The program's factory with its graphics on a recording device.
class CRecordingDeviceFactory : public CGameGraphicsFactory {
public:
    std::unique_ptr<CGraphics> CreateGraphics() override {
        return std::make_unique<CKT7Graphics>(
            std::make_unique<CRecordingGraphicsDevice>(kRenderScreenWidth, kRenderScreenHeight), kRenderScreenWidth,
            kRenderScreenHeight);
    }
    std::unique_ptr<CGraphics> CreateGraphics(void*, CGraphicsSettings&) override { return CreateGraphics(); }
    bool ReadTypeFile(const std::string& path) override { return m_game->ReadTypeFile(path); }
    void DrawNotice(const std::string& text) override { m_game->DrawNotice(text); }

private:
    std::unique_ptr<CGameGraphicsFactory> m_game = MakeKT7MapGraphicsFactory();
};

// A map seen from straight above: a screen pixel is a map unit, the camera's
// point (its origin) at the screen's centre. Its frame's steps are noted.
class CTopDownMap : public CRecordingGraphicalMap {
public:
    CTopDownMap() {
        camera.view = glm::lookAt(glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
        camera.projection = glm::ortho(-512.0f, 512.0f, -384.0f, 384.0f, 1.0f, 200.0f);
        camera.viewport = glm::vec4(0.0f, 0.0f, 1024.0f, 768.0f);
        camera.originX = 128.0f;
        camera.originZ = 64.0f;
        mapWidth = 4096;
    }
    void UpdateVisibility() override { Note("map Update"); }
    void RenderShadows() override { Note("map Prepare"); }
    void Render() override { Note("map Render"); }
    SPickCamera GetPickCamera() const override { return camera; }
    int32_t PickProvinceId(int32_t, int32_t, bool& ground) override {
        ground = pickedGround;
        return pickedProvince;
    }
    void Note(const std::string& step) {
        if (note) note(step);
    }

    SPickCamera camera;
    int32_t pickedProvince = 0;
    // The point lies on the ground outside every province.
    bool pickedGround = false;
    std::function<void(const std::string&)> note;
};

// A mouse that stands where it is put.
class CPlacedMouse : public CNullMouse {
public:
    void SetPosition(SPoint point) override { m_at = point; }
    SPoint GetPosition() override { return m_at; }

private:
    SPoint m_at{0, 0};
};

// A music player that notes its calls; its track ends when told.
class CNotingMusic : public CMusic {
public:
    explicit CNotingMusic(std::vector<std::string>& calls) : m_calls(calls) {}
    bool PlayFile(const std::string& path) override {
        m_calls.push_back("PlayFile " + path);
        m_finished = false;
        return true;
    }
    bool Play() override {
        m_calls.push_back("Play");
        m_playState = MUSIC_PLAYING;
        return true;
    }
    bool Stop() override {
        m_calls.push_back("Stop");
        m_playState = MUSIC_STOPPED;
        return true;
    }
    bool TogglePause() override {
        m_calls.push_back("TogglePause");
        m_playState = m_playState == MUSIC_PLAYING ? MUSIC_PAUSED : MUSIC_PLAYING;
        return true;
    }
    bool IsPlaying() override { return m_playState == MUSIC_PLAYING; }
    bool IsFinished() override { return std::exchange(m_finished, false); }
    void Finish() { m_finished = true; }

private:
    std::vector<std::string>& m_calls;
    bool m_finished = false;
};

CInputEvent RenderTestMouseEvent(CMouse& mouse, int32_t kind, int32_t button) {
    CInputEvent event;
    event.InitMouse(&mouse, kind, button);
    return event;
}

CInputEvent RenderTestTyped(int32_t character) {
    CInputEvent event;
    event.InitKey(CKeyEvent(character, CKeyEvent::kCharacter));
    return event;
}

std::string ReadRenderGolden(const std::string& name) {
    std::ifstream file(std::string(KT7_SOURCE_DIR) + "/tests/source/main/golden/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void CheckRenderGolden(const std::string& name, const std::string& text) {
    const std::string path = std::string(KT7_SOURCE_DIR) + "/tests/source/main/golden/" + name;
    if (std::getenv("KT7_BLESS")) std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, ReadRenderGolden(name)) << "KT7_BLESS=1 writes " << path;
}

class InGameRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyGameData(m_dir);
        m_dir.Enter();
        GetSettings() = CSettings();
        CInGameIdler::GetRenderStatistics() = CInGameIdler::SRenderStatistics();
        CInGameIdler::GetScreenshotCooldown() = CInGameIdler::GetMapLookCooldown() = 0;
        InstallGameGraphicsFactory(std::make_unique<CRecordingDeviceFactory>());
    }
    void TearDown() override {
        if (m_screen && !m_left) m_screen->Leave();
        InstallGraphicalMap(nullptr);
        m_frontEnd.reset();
        m_startUp.TearDown();
        DestroyDatabases();
        InstallGameGraphicsFactory(nullptr);
        SetMusic(nullptr);
        ClearWarsAndAccess();
    }

    // The tiny world launched by the front end with the interface, the
    // screen entered over the top-down map with the placed mouse.
    void Launch() {
        SWorldHistorySummary summary;
        ASSERT_NO_FATAL_FAILURE(StartGeneratedHistoryWorld("tiny", m_dir, m_startUp, summary));
        StartGeneratedHistory();
        m_screen = LaunchInGameScreen(m_startUp, true, m_result, m_progress, m_frontEnd);
        ASSERT_NE(m_screen, nullptr);
        InstallGraphicalMap(&m_map);
        // What the application's switch to the screen does.
        GetMap()->SetIdler(m_screen);
        m_screen->Attach(&m_mouse, &m_keyboard);
        m_screen->Enter();
        Device().ClearCalls();
    }

    CGameState& State() const { return *m_startUp.GetApplication()->GetGameState(); }
    CRecordingGraphicsDevice& Device() const { return static_cast<CRecordingGraphicsDevice&>(GetGraphics()->GetDevice()); }
    void Leave() {
        m_screen->Leave();
        m_left = true;
    }
    int32_t CountCalls(const std::string& prefix) const { return static_cast<int32_t>(Device().GetCalls(prefix).size()); }

    TempDir m_dir;
    CStartUp m_startUp;
    SHeadlessGameResult m_result;
    std::ostringstream m_progress;
    std::unique_ptr<CHeadlessFrontEnd> m_frontEnd;
    CInGameIdler* m_screen = nullptr;
    bool m_left = false;
    CTopDownMap m_map;
    CPlacedMouse m_mouse;
    CNullKeyboard m_keyboard;
};

// One frame with a box being dragged and the overlay on: the map's steps,
// then the box with the depth test off, the scene, the GUI and the top layer,
// the overlay's text, the end of the scene and the present. Draws one after
// another are one line, so the interface's own pictures do not move the
// golden.
TEST_F(InGameRenderTest, OneFramesDeviceCallsInOrderWithTheBoxAndTheOverlay) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    GetSettings().GetMapRenderingOptions().SetDebugOverlay(true);
    m_mouse.SetPosition({450, 350});
    {
        CInputEvent event = RenderTestMouseEvent(m_mouse, CInputEvent::KIND_PRESS, CInputEvent::BUTTON_LEFT);
        m_screen->HandleInput(event);
    }
    m_screen->Update();
    m_mouse.SetPosition({550, 420});

    // The depth states are kept from the map's render to the box's end.
    std::vector<std::string> frame;
    size_t seen = 0;
    bool inDraws = false;
    bool inBox = false;
    auto take = [&] {
        const std::vector<std::string>& calls = Device().GetCalls();
        for (; seen < calls.size(); ++seen) {
            const std::string& call = calls[seen];
            const bool draw = call.rfind("Draw ", 0) == 0;
            if (draw && inDraws) continue;
            const bool depth = call.rfind("SetRenderState ZENABLE", 0) == 0 ||
                               call.rfind("SetRenderState ZWRITEENABLE", 0) == 0;
            if (!draw && !depth) inDraws = false;
            if (draw) {
                inDraws = true;
                if (frame.empty() || frame.back() != "draws") frame.push_back("draws");
                continue;
            }
            if (depth && inBox) {
                frame.push_back(call);
                if (call == "SetRenderState ZWRITEENABLE 1") inBox = false;
            }
            for (const char* kept : {"BeginScene", "EndScene", "Clear", "Present", "TestCooperativeLevel"})
                if (call.rfind(kept, 0) == 0) frame.push_back(call);
        }
    };
    Device().ClearCalls();
    m_map.note = [&](const std::string& step) {
        take();
        frame.push_back(step);
        inDraws = false;
        inBox = step == "map Render";
    };
    m_screen->Update();
    take();
    m_map.note = nullptr;

    ASSERT_TRUE(m_screen->IsDraggingSelection());
    ASSERT_NE(m_screen->GetSelectionLine(), nullptr);
    // The box's corners: the drag start, and the pointer's map point.
    const std::vector<SGuiPoint> corners = m_screen->GetSelectionBoxPoints();
    const std::vector<std::pair<int, int>> expected = {{450, 350}, {550, 350}, {550, 420}, {450, 420}, {450, 350}};
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(corners[i].x, expected[i].first) << i;
        EXPECT_EQ(corners[i].y, expected[i].second) << i;
    }
    EXPECT_EQ(m_screen->GetSelectionLine()->GetPointCount(), 5);
    EXPECT_EQ(m_screen->GetSelectionLine()->GetLineWidth(), 2.0f);
    std::string text;
    for (const std::string& line : frame) text += line + "\n";
    CheckRenderGolden("ingame_render.golden", text);
    {
        CInputEvent event = RenderTestMouseEvent(m_mouse, CInputEvent::KIND_RELEASE, CInputEvent::BUTTON_LEFT);
        m_screen->HandleInput(event);
    }
    m_screen->Update();
    EXPECT_FALSE(m_screen->IsDraggingSelection());
}

// On a second clock that moves by its own step at each of the render's
// reads, the current values are those steps in tenths of a millisecond and,
// after 30 frames, so are the averages; with the overlay off the histories
// stay as they are.
TEST_F(InGameRenderTest, TheOverlaysFiguresOnAFakeSecondClock) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The render's seven reads: the start, around the map's update, around
    // the scene, after the top layer, the end. Steps of whole binary
    // fractions keep every difference exact.
    const double steps[7] = {0.0, 1.0 / 1024, 0.0, 1.0 / 128, 1.0 / 512, 0.0, 1.0 / 256};
    double now = 100.0;
    int32_t read = 0;
    m_screen->SetRenderClock([&] {
        const double time = now;
        now += steps[read++ % 7];
        return time;
    });
    GetSettings().GetMapRenderingOptions().SetDebugOverlay(true);
    for (int32_t frame = 0; frame < 31; ++frame) m_screen->Update();
    // The counts depend on the interface's pictures: masked.
    const std::string text =
        std::regex_replace(m_screen->GetDebugOverlayText(), std::regex("(Quads rendered|Objects|2d Objects):( +)[0-9]+"),
                           "$1:$2#");
    CheckRenderGolden("ingame_overlay.golden", text);

    GetSettings().GetMapRenderingOptions().SetDebugOverlay(false);
    const CInGameIdler::SRenderStatistics before = CInGameIdler::GetRenderStatistics();
    for (int32_t frame = 0; frame < 3; ++frame) m_screen->Update();
    const CInGameIdler::SRenderStatistics& after = CInGameIdler::GetRenderStatistics();
    for (int32_t h = 0; h < 4; ++h)
        for (int32_t i = 0; i < CInGameIdler::SRenderStatistics::kHistory; ++i)
            EXPECT_EQ(after.histories[h][i], before.histories[h][i]);
}

// A screenshot's notice shows on 15 frames, the taking one included, and
// the saving notice from the request to the end of the save; a capture on a frame
// the lost device did not draw shows nothing, and that frame begins,
// draws and presents nothing.
TEST_F(InGameRenderTest, TheNoticesShowOnFifteenFramesAndNoneForALostFrame) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const std::string taken = "Screenshot taken";
    int32_t shown = 0;
    m_screen->SetScreenshotNotice();
    for (int32_t frame = 0; frame < 20; ++frame) {
        m_screen->Update();
        const std::vector<std::string>& notices = m_screen->GetDrawnNotices();
        if (notices == std::vector<std::string>{taken}) {
            ++shown;
        } else {
            EXPECT_TRUE(notices.empty()) << frame;
        }
        if (frame < 15) {
            EXPECT_EQ(notices.size(), 1u) << frame;
        }
    }
    EXPECT_EQ(shown, 15);

    m_screen->SetAutosaveRequest(true);
    m_screen->Update();
    EXPECT_EQ(m_screen->GetDrawnNotices(), std::vector<std::string>{"Saving the game..."});
    // Paused, the save waits for the next day under its notice; the end of
    // the save (doautosave no) takes the notice away.
    m_screen->Update();
    EXPECT_EQ(m_screen->GetDrawnNotices(), std::vector<std::string>{"Saving the game..."});
    m_screen->SetAutosaveRequest(false);
    m_screen->Update();
    EXPECT_TRUE(m_screen->GetDrawnNotices().empty());

    Device().SetCooperativeLevel(DEVICE_LOST);
    Device().ClearCalls();
    m_screen->SetMapSavedNotice();
    m_screen->Update();
    EXPECT_TRUE(m_screen->GetDrawnNotices().empty());
    EXPECT_EQ(CountCalls("BeginScene"), 0);
    EXPECT_EQ(CountCalls("Draw "), 0);
    EXPECT_EQ(CountCalls("Present"), 0);
    EXPECT_FALSE(m_screen->IsInputEnabled());
    Device().SetCooperativeLevel(DEVICE_OK);
    for (int32_t frame = 0; frame < 3; ++frame) {
        m_screen->Update();
        EXPECT_TRUE(m_screen->GetDrawnNotices().empty()) << frame;
    }
}

// The lost device pauses the music and holds the input; its reset makes the
// box's line again, resumes the music and drops the input of 10 frames, its
// own included: a typed space in each of them changes nothing, the
// eleventh's pauses.
TEST_F(InGameRenderTest, AResetDropsTheInputOfTenFramesAndTheLinesComeBack) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    std::vector<std::string> music;
    SetMusic(std::make_unique<CNotingMusic>(music));
    m_screen->OnPauseButton();
    ASSERT_FALSE(m_screen->IsPaused());
    m_screen->SetPlayList({"music\\a.ogg"});
    m_screen->Update();
    ASSERT_TRUE(GetMusic()->IsPlaying());
    const C2dLine* before = m_screen->GetSelectionLine();
    ASSERT_NE(before, nullptr);

    Device().SetCooperativeLevel(DEVICE_LOST);
    m_screen->Update();
    EXPECT_FALSE(m_screen->IsInputEnabled());
    EXPECT_EQ(GetMusic()->GetPlayState(), CMusic::MUSIC_PAUSED);
    EXPECT_FALSE(GetSound()->IsEnabled());
    // The reset itself happens at the next frame's check.
    Device().SetCooperativeLevel(DEVICE_NOT_RESET);
    m_screen->Update();
    Device().SetCooperativeLevel(DEVICE_OK);
    EXPECT_NE(m_screen->GetSelectionLine(), nullptr);
    EXPECT_EQ(GetMusic()->GetPlayState(), CMusic::MUSIC_PLAYING);
    EXPECT_TRUE(GetSound()->IsEnabled());
    for (int32_t frame = 1; frame <= 10; ++frame) {
        {
        CInputEvent event = RenderTestTyped(' ');
        m_screen->HandleInput(event);
    }
        m_screen->Update();
        EXPECT_FALSE(m_screen->IsPaused()) << frame;
        EXPECT_EQ(m_screen->GetResetCountdown(), 10 - frame);
    }
    {
        CInputEvent event = RenderTestTyped(' ');
        m_screen->HandleInput(event);
    }
    m_screen->Update();
    EXPECT_TRUE(m_screen->IsPaused());
    EXPECT_TRUE(m_screen->IsInputEnabled());
}

// Over a province the tooltip label shows the province's own tooltip at
// once; near the bottom-right corner it lies wholly on the screen; outside
// every province it names the end of the world, elsewhere without an object
// the unknown land.
TEST_F(InGameRenderTest, TheTooltipShowsAtOnceAndStaysOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    int32_t capital = 0;
    for (int32_t index = 1; index < GetCountryDatabase()->GetCount() && capital <= 0; ++index)
        if (const CCountry* country = GetCountryDatabase()->GetCountryByIndex(index)) capital = country->GetCapital();
    ASSERT_GT(capital, 0);
    m_map.pickedProvince = capital;
    m_mouse.SetPosition({1020, 765});
    m_screen->Update();
    CTextLabel* label = m_screen->GetTooltipLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetText(), GetMap()->GetMapProvince(capital)->GetTooltip().header);
    EXPECT_EQ(label->GetText().rfind(GetMap()->GetMapProvince(capital)->GetName(), 0), 0u);
    const SGuiPoint at = label->GetPosition();
    const SGuiPoint size = label->GetTextSize();
    EXPECT_GT(size.x, 0);
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + size.x, kRenderScreenWidth);
    EXPECT_LE(at.y + size.y, kRenderScreenHeight);
    const auto localised = [](const char* key) {
        return FormatText(GetText(MakeSourceLocation("test", 1), key), GetSettings().GetTextVariantKey());
    };
    m_map.pickedProvince = 0;
    m_screen->Update();
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetText(), localised("TERRA_INCOGNITA"));
    m_map.pickedGround = true;
    m_screen->Update();
    EXPECT_EQ(label->GetText(), localised("PTI"));
    EXPECT_NE(localised("PTI"), localised("TERRA_INCOGNITA"));
}

// The cursor on the fixture's relations: the player's own army under a
// selected army gives 4, a foreign army 5 at peace without access, 7 at
// war; land nobody owns 6 (9 undiscovered), a sea without a fleet 5.
TEST_F(InGameRenderTest, TheCursorOverOwnAndEnemyArmies) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    const CCountryDatabase& countries = *GetCountryDatabase();
    CUnit* own = nullptr;
    CUnit* foreign = nullptr;
    for (int32_t index = 1; index < countries.GetCount() && !foreign; ++index) {
        const CCountry* country = countries.GetCountryByIndex(index);
        // The rebels, natives and pirates are at war with everyone.
        const std::string tag = country ? country->GetTag().GetText() : "";
        if (!country || tag == "REB" || tag == "NAT" || tag == "PIR") continue;
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
            if (!unit->IsArmy() || !unit->GetLocation()) continue;
            if (!own) own = unit.get();
            else if (unit->GetOwner() != own->GetOwner() && unit->GetLocation() != own->GetLocation()) foreign = unit.get();
            break;
        }
    }
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    State().SetCountryController(own->GetOwner(), CONTROLLER_LOCAL_HUMAN);
    m_screen->SelectObject(*own);
    m_map.pickedProvince = own->GetLocation()->GetId();
    m_screen->Update();
    EXPECT_EQ(m_screen->GetChosenCursor(), 4);
    EXPECT_EQ(m_mouse.GetCursor(), 4);
    m_map.pickedProvince = foreign->GetLocation()->GetId();
    m_screen->Update();
    EXPECT_EQ(m_mouse.GetCursor(), HasAccessToCountry(own->GetOwner(), foreign->GetOwner()) ? 6 : 5);
    SetAtWar(own->GetOwner(), foreign->GetOwner(), true);
    m_screen->Update();
    EXPECT_EQ(m_mouse.GetCursor(), 7);
    // Provinces without units under the selected army: land nobody owns
    // (6 where the player has discovered it, else 9) and a sea without a
    // fleet of the player's to board (5).
    const CCountryTag player = own->GetOwner();
    int32_t noOwner = 0, sea = 0;
    for (int32_t id = 1; id < GetMap()->GetProvinceCount(); ++id) {
        const CProvince* province = GetMap()->GetMapProvince(id);
        if (!province || !province->GetUnits().IsEmpty()) continue;
        if (province->IsLand() && !province->GetOwnerTag().IsValid() && !noOwner) noOwner = id;
        if (!province->IsLand() && !sea) sea = id;
    }
    ASSERT_GT(noOwner, 0);
    ASSERT_GT(sea, 0);
    const int32_t unowned = GetMap()->GetMapProvince(noOwner)->IsDiscoveredBy(player) ? 6 : 9;
    const std::pair<int32_t, int32_t> rows[] = {{noOwner, unowned}, {sea, 5}};
    for (const auto& [province, cursor] : rows) {
        m_map.pickedProvince = province;
        m_screen->Update();
        EXPECT_EQ(m_mouse.GetCursor(), cursor) << province;
    }
    m_screen->ClearSelection();
    m_screen->Update();
    EXPECT_EQ(m_mouse.GetCursor(), 0);
    State().SetCountryController(own->GetOwner(), CONTROLLER_COMPUTER);
}

// The play list: the folder's mp3 and ogg files by name, less the intro.
// The first frame stops the music; with no track, or the master or music
// volume at 0, nothing plays; one track replays when it ends.
TEST_F(InGameRenderTest, TheMusicPlaysItsSortedListOnlyWithVolume) {
    for (const char* name : {"zeta.ogg", "alpha.mp3", "diesiraeintro.mp3", "notes.txt"})
        std::ofstream(m_dir.Path() / "music" / name) << "x";
    ASSERT_NO_FATAL_FAILURE(Launch());
    std::vector<std::string> music;
    SetMusic(std::make_unique<CNotingMusic>(music));
    EXPECT_EQ(CInGameIdler::ListMusicTracks(),
              (std::vector<std::string>{"music\\alpha.mp3", "music\\ostrevaine_march.ogg", "music\\ostrevaine_theme.ogg",
                                        "music\\zeta.ogg"}));
    EXPECT_EQ(m_screen->GetPlayList(), CInGameIdler::ListMusicTracks());

    m_screen->SetPlayList({});
    m_screen->Update();
    EXPECT_EQ(music, std::vector<std::string>{"Stop"});
    m_screen->SetPlayList({"music\\one.ogg"});
    GetSettings().SetMusicVolume(0.0f);
    m_screen->Update();
    GetSettings().SetMusicVolume(50.0f);
    GetSettings().SetMasterVolume(0.0f);
    m_screen->Update();
    EXPECT_EQ(music, std::vector<std::string>{"Stop"});
    GetSettings().SetMasterVolume(100.0f);
    m_screen->Update();
    m_screen->Update();
    EXPECT_EQ(music, (std::vector<std::string>{"Stop", "PlayFile music\\one.ogg", "Play"}));
    static_cast<CNotingMusic*>(GetMusic())->Finish();
    m_screen->Update();
    EXPECT_EQ(music, (std::vector<std::string>{"Stop", "PlayFile music\\one.ogg", "Play", "PlayFile music\\one.ogg",
                                               "Play"}));
}

// --- screenshots and map looks ---------------------------------------------------------------------------

bool HasLogLine(const CLogCapture& log, uint32_t channel, const std::string& text) {
    for (const SCapturedLogLine& line : log.Lines())
        if (line.channel == channel && line.text == text) return true;
    return false;
}

uint32_t MapLookRgb(const CInGameIdler::SMapLookColour& colour) {
    return uint32_t(CInGameIdler::MapLookByte(colour.red)) << 16 | uint32_t(CInGameIdler::MapLookByte(colour.green)) << 8 |
           CInGameIdler::MapLookByte(colour.blue);
}

// F11 takes the first free number, from the frame's own back buffer read
// before its present; a request within the 9 frames after a capture is
// dropped, the tenth frame's is served.
TEST_F(InGameRenderTest, AScreenshotTakesTheFirstFreeNumberOncePerTenFrames) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    std::filesystem::create_directories(m_dir.Path() / "Screenshots");
    for (const char* taken : {"KT7_1.bmp", "KT7_3.bmp"}) std::ofstream(m_dir.Path() / "Screenshots" / taken) << "x";
    CLogCapture log;
    m_screen->RequestScreenshot();
    m_screen->Update();
    ASSERT_TRUE(std::filesystem::exists(m_dir.Path() / "Screenshots" / "KT7_2.bmp"));
    EXPECT_TRUE(HasLogLine(log, LOG_KERNEL_RELEASE, "Screenshot taken: Screenshots\\KT7_2.bmp"));
    EXPECT_EQ(m_screen->GetDrawnNotices(), std::vector<std::string>{"Screenshot taken"});
    const std::vector<std::string> calls = Device().GetCalls("");
    const auto at = [&calls](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_LT(at("ReadBackBuffer"), at("Present"));

    // The picture: the frame's size, every pixel the back buffer's.
    CBitmap picture;
    ASSERT_TRUE(picture.LoadFile((m_dir.Path() / "Screenshots" / "KT7_2.bmp").string()));
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Device().ReadBackBuffer(pixels, width, height));
    EXPECT_EQ(picture.GetWidth(), width);
    EXPECT_EQ(picture.GetHeight(), height);
    EXPECT_EQ(picture.GetBitsPerPixel(), 24);
    EXPECT_EQ(picture.GetRgb(0, 0), pixels[0] & 0xFFFFFFu);
    EXPECT_EQ(picture.GetRgb(width - 1, height - 1), pixels.back() & 0xFFFFFFu);

    for (int32_t frame = 1; frame <= 10; ++frame) {
        if (frame == 1 || frame == 9 || frame == 10) m_screen->RequestScreenshot();
        m_screen->Update();
        EXPECT_EQ(std::filesystem::exists(m_dir.Path() / "Screenshots" / "KT7_4.bmp"), frame == 10) << frame;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Screenshots" / "KT7_5.bmp"));
}

// A device without a readable picture (as the null device): the two lines
// name the step, no file and no notice, and the cooldown holds all the same.
TEST_F(InGameRenderTest, AFailedReadBackLogsTwoLinesShowsNoNoticeAndKeepsTheCooldown) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Device().SetReadBackResult(false);
    CLogCapture log;
    m_screen->RequestScreenshot();
    m_screen->Update();
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Screenshots" / "KT7_1.bmp"));
    EXPECT_TRUE(HasLogLine(log, LOG_KERNEL_RELEASE, "Failed taking screenshot: the device keeps no readable picture"));
    EXPECT_TRUE(HasLogLine(log, LOG_OSTREVAINE_ERROR,
                           "Screenshot error.  ReadBackBuffer failed: the device keeps no readable picture"));
    EXPECT_TRUE(m_screen->GetDrawnNotices().empty());
    Device().SetReadBackResult(true);
    m_screen->RequestScreenshot();
    m_screen->Update();
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Screenshots" / "KT7_1.bmp"));

    // The null device answers likewise.
    CNullGraphicsDevice device;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    EXPECT_FALSE(device.ReadBackBuffer(pixels, width, height));
    EXPECT_TRUE(pixels.empty());
}

// The map look of the game: named by the tag and the date, numbered per
// name, each map pixel the colour of its province's owner (sea white),
// upright as the province picture.
TEST_F(InGameRenderTest, TheMapLookColoursEveryPixelByItsProvince) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    CLogCapture log;
    m_screen->RequestMapLook();
    m_screen->Update();
    const std::string name = "KT7_MAP_" + m_screen->GetPlayerTag().GetText() + "_" + State().GetCurrentDate().ToString();
    const std::filesystem::path first = m_dir.Path() / "Screenshots" / (name + "_1.bmp");
    ASSERT_TRUE(std::filesystem::exists(first)) << name;
    EXPECT_TRUE(HasLogLine(log, LOG_KERNEL_RELEASE, "Map look saved: Screenshots\\" + name + "_1.bmp"));
    EXPECT_EQ(m_screen->GetDrawnNotices(), std::vector<std::string>{"Map saved"});

    const CMap& map = *GetMap();
    CBitmap picture;
    ASSERT_TRUE(picture.LoadFile(first.string()));
    ASSERT_EQ(picture.GetWidth(), map.GetWidth());
    ASSERT_EQ(picture.GetHeight(), map.GetHeight());
    bool sawOwned = false, sawSea = false, sawOutside = false;
    for (int32_t y = 0; y < map.GetHeight(); ++y)
        for (int32_t x = 0; x < map.GetWidth(); ++x) {
            const CProvinceTemplate* province = map.GetProvinceTemplateAt(x, y);
            const uint32_t rgb = picture.GetRgb(x, y);
            if (!province || province->GetId() <= 0) {
                sawOutside |= rgb == 0;
                ASSERT_EQ(rgb, 0u) << x << " " << y;
                continue;
            }
            if (province->IsSea()) {
                sawSea = true;
                ASSERT_EQ(rgb, 0xFFFFFFu) << x << " " << y;
                continue;
            }
            const CCountryTag& owner = map.GetMapProvince(province->GetId())->GetOwnerTag();
            if (!owner.IsValid() || owner.GetText() == "XXX") {
                ASSERT_EQ(rgb, 0xA8A8A8u) << x << " " << y;
                continue;
            }
            sawOwned = true;
            ASSERT_EQ(rgb, MapLookRgb(CInGameIdler::SMapLookColour{GetCountry(owner)->GetColor().GetRed(),
                                                                   GetCountry(owner)->GetColor().GetGreen(),
                                                                   GetCountry(owner)->GetColor().GetBlue()}))
                << x << " " << y;
        }
    EXPECT_TRUE(sawOwned);
    EXPECT_TRUE(sawSea);
    (void)sawOutside;

    // Ten frames on, the same day's next look takes number 2.
    for (int32_t frame = 0; frame < 9; ++frame) m_screen->Update();
    m_screen->RequestMapLook();
    m_screen->Update();
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "Screenshots" / (name + "_2.bmp")));
}

// A map look whose file cannot be made (a file stands where the folder
// goes) is logged and dropped: no notice, the game goes on, and the next
// frame asks nothing.
TEST_F(InGameRenderTest, AMapLookThatCannotBeWrittenIsLoggedAndDropped) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    std::ofstream(m_dir.Path() / "Screenshots") << "not a folder";
    CLogCapture log;
    m_screen->RequestMapLook();
    m_screen->Update();
    EXPECT_TRUE(m_screen->GetDrawnNotices().empty());
    bool logged = false;
    for (const SCapturedLogLine& line : log.Lines())
        logged |= line.channel == LOG_ERROR && line.text.rfind("Map look not saved: File exception: ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_EQ(CInGameIdler::GetMapLookCooldown(), 0);
    m_screen->Update();
    EXPECT_TRUE(m_screen->GetDrawnNotices().empty());
}

// The human players' look: a human owner's colour, a computer vassal of a
// human three quarters of the overlord's, a computer country of its own grey.
TEST_F(InGameRenderTest, TheHumanPlayersLookShowsTheirSubjectsInTheirShade) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    std::vector<int32_t> provinces;
    std::vector<CCountryTag> owners;
    for (const auto& province : GetMap()->GetProvinceTemplates()) {
        if (!province || !province->IsLand() || province->GetId() <= 0) continue;
        const CCountryTag& owner = GetMap()->GetMapProvince(province->GetId())->GetOwnerTag();
        if (!owner.IsValid() || owner.GetText() == "XXX") continue;
        if (std::find(owners.begin(), owners.end(), owner) != owners.end()) continue;
        owners.push_back(owner);
        provinces.push_back(province->GetId());
        if (owners.size() == 3) break;
    }
    ASSERT_EQ(owners.size(), 3u);
    State().ClearAllControllers();
    State().SetCountryController(owners[0], CONTROLLER_REMOTE_HUMAN);
    auto vassal = std::make_unique<CVassal>();
    vassal->Init(owners[0], owners[1], State().GetCurrentDate());
    AddGameRelation(std::move(vassal));
    GetCountry(owners[1])->UpdateDependencyFlags();
    const CColor& human = GetCountry(owners[0])->GetColor();
    EXPECT_EQ(MapLookRgb(CInGameIdler::GetMapLookColour(provinces[0], true)),
              MapLookRgb({human.GetRed(), human.GetGreen(), human.GetBlue()}));
    EXPECT_EQ(MapLookRgb(CInGameIdler::GetMapLookColour(provinces[1], true)),
              MapLookRgb({human.GetRed() * 0.75f, human.GetGreen() * 0.75f, human.GetBlue() * 0.75f}));
    EXPECT_EQ(MapLookRgb(CInGameIdler::GetMapLookColour(provinces[2], true)), 0xA8A8A8u);
    // The default look shows every owner's own colour.
    const CColor& own = GetCountry(owners[1])->GetColor();
    EXPECT_EQ(MapLookRgb(CInGameIdler::GetMapLookColour(provinces[1], false)),
              MapLookRgb({own.GetRed(), own.GetGreen(), own.GetBlue()}));
    ClearGameRelations();
    GetCountry(owners[1])->UpdateDependencyFlags();
}

// A picture 255 pixels wide: the bytes by trunc(v x 255), each row padded
// to 768 bytes, the rows stored bottom-up (the grid's top row last).
TEST(InGameMapLookTest, AFixtureOf255ColumnsInBytes) {
    EXPECT_EQ(CInGameIdler::MapLookByte(0.66f), 168);
    EXPECT_EQ(CInGameIdler::MapLookByte(1.0f), 255);
    EXPECT_EQ(CInGameIdler::MapLookByte(0.0f), 0);
    const int32_t width = 255, height = 2;
    std::vector<int32_t> ids(static_cast<size_t>(width * height), 1);
    ids[0] = 0;           // outside every province
    ids[width - 1] = 2;   // the top row's last pixel
    ids[width] = 3;       // the bottom row's first
    int32_t asked = 0;
    const CBitmap picture = CInGameIdler::BuildMapLook(width, height, ids, [&asked](int32_t id) {
        ++asked;
        switch (id) {
            case 1: return CInGameIdler::SMapLookColour{0.66f, 0.66f, 0.66f};
            case 2: return CInGameIdler::SMapLookColour{1.0f, 0.5f, 0.0f};
            default: return CInGameIdler::SMapLookColour{0.1f, 0.2f, 0.3f};
        }
    });
    // One question a province.
    EXPECT_EQ(asked, 3);
    const std::vector<uint8_t> bytes = picture.SaveToBytes();
    ASSERT_EQ(bytes.size(), 54u + 2u * 768u);
    const auto at = [&bytes](size_t row, size_t column) { return bytes.data() + 54 + row * 768 + column * 3; };
    // The file's first row is the grid's bottom row: blue, green, red.
    EXPECT_EQ(std::vector<uint8_t>(at(0, 0), at(0, 0) + 3), (std::vector<uint8_t>{76, 51, 25}));
    EXPECT_EQ(std::vector<uint8_t>(at(0, 1), at(0, 1) + 3), (std::vector<uint8_t>{168, 168, 168}));
    EXPECT_EQ(std::vector<uint8_t>(at(0, 255), at(0, 255) + 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(at(1, 0), at(1, 0) + 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(at(1, 254), at(1, 254) + 3), (std::vector<uint8_t>{0, 127, 255}));
}

}  // namespace
