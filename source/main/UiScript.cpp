#include "main/UiScript.h"

#include "main/UiConsoleVerbs.h"
#include "main/UiMessageVerbs.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <utility>

#include "chronicle/BackEndIdler.h"
#include "commands/ControlCommands.h"
#include "commands/SetupCommands.h"
#include "commands/GameCommand.h"
#include "core/Blob.h"
#include "core/MemoryFile.h"
#include "core/Path.h"
#include "country/Country.h"
#include "country/CountryDatabase.h"
#include "country/CountrySession.h"
#include "data/Keywords.h"
#include "frontend/FrontEnd.h"
#include "data/Writer.h"
#include "game/GameState.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDevice.h"
#include "gui/Application.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/EditBox.h"
#include "gui/GuiButton.h"
#include "gui/GuiButtonType.h"
#include "ingame/SaveGame.h"
#include "graphics/GraphicalObject.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollingListbox.h"
#include "gui/SpriteButton.h"
#include "gui/StandardListboxItem.h"
#include "gui/TextLabel.h"
#include "ingame/InGameIdler.h"
#include "ingame/KT7Idler.h"
#include "ingame/PlayerOrders.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "graphics/PieChart.h"
#include "ledger/PieChartLedgerGraphical.h"
#include "ledger/StatisticsLedger.h"
#include "map/GraphicalMap.h"
#include "map/Map.h"
#include "map/Province.h"
#include "rules/Settings.h"
#include "system/Input.h"
#include "platform/ScriptReader.h"
#include "platform/UiDriver.h"
#include "session/Command.h"
#include "system/WindowSystem.h"

namespace {

using FWords = const std::vector<std::string>&;

// Who plays the country of the tag on this machine: "computer", "local" or
// "remote"; empty without a game or such a country.
std::string ControllerOf(const std::string& text) {
    const CGameState* state = GetGameState();
    const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(text) : CCountryTag();
    if (!state || !tag.IsValid()) return {};
    switch (state->GetCountryController(tag)) {
    case CONTROLLER_LOCAL_HUMAN: return "local";
    case CONTROLLER_REMOTE_HUMAN: return "remote";
    default: return "computer";
    }
}

// A shown top-level object of the GUI named so, or the element of a shown
// window ("WINDOW/ELEMENT", "WINDOW/SUB/ELEMENT", a scroll bar's part as
// "WINDOW/BAR/PART"); "NAME#N" is the N-th shown object of the name
// in the order they were made (a list's rows). Null when there is none.
CGuiObject* FindShownGuiObject(const std::string& path) {
    const CGameState* state = GetGameState();
    CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
    if (!screen) return nullptr;
    const size_t slash = path.find('/');
    std::string top = path.substr(0, slash);
    int32_t index = 0;
    if (const size_t hash = top.find('#'); hash != std::string::npos) {
        if (!CScriptReader::ParseInt(top.substr(hash + 1), index) || index < 1) return nullptr;
        top.resize(hash);
    }
    std::vector<CGuiObject*> named;
    for (CGuiObject* object : screen->GetGui().GetObjects())
        if (object && !object->IsRemoved() && object->IsVisible() && object->GetName() == top) named.push_back(object);
    // The manager lists the newest first.
    if (index > 0) {
        if (static_cast<size_t>(index) > named.size()) return nullptr;
        named = {named[named.size() - static_cast<size_t>(index)]};
    }
    for (CGuiObject* object : named) {
        if (slash == std::string::npos) return object;
        auto* window = dynamic_cast<CFixedWindow*>(object);
        std::string rest = path.substr(slash + 1);
        // Down through shown sub-windows: WINDOW/SUB/NAME.
        for (size_t next = rest.find('/'); window && next != std::string::npos; next = rest.find('/')) {
            // A scroll bar's part: .../BAR/PART (its arrows, knob or track).
            if (const CScrollbar* bar = window->GetScrollbar(rest.substr(0, next))) {
                const std::string part = rest.substr(next + 1);
                for (CButton* child : {static_cast<CButton*>(bar->GetFirstArrow()), static_cast<CButton*>(bar->GetSecondArrow()),
                                       static_cast<CButton*>(bar->GetSlider()), static_cast<CButton*>(bar->GetTrack())})
                    if (child && child->IsVisible() && child->GetName() == part) return child;
                break;
            }
            CFixedWindow* sub = window->GetSubWindow(rest.substr(0, next));
            window = sub && sub->IsVisible() ? sub : nullptr;
            rest = rest.substr(next + 1);
        }
        CGuiObject* child = window ? window->FindElement(rest) : nullptr;
        // Scroll bars are a kind of their own.
        if (!child && window) child = window->GetScrollbar(rest);
        if (child && child->IsVisible()) return child;
    }
    return nullptr;
}

// The newest top-level instant text box of the name, shown or hidden; null
// when there is none.
const CInstantTextBox* FindInstantTextBox(const std::string& name) {
    const CGameState* state = GetGameState();
    CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
    if (!screen || name.find('/') != std::string::npos) return nullptr;
    for (CGuiObject* object : screen->GetGui().GetObjects())
        if (const auto* box = dynamic_cast<const CInstantTextBox*>(object);
            box && !box->IsRemoved() && box->GetName() == name)
            return box;
    return nullptr;
}

// Where a click on the element lands: a button's the middle of its picture
// from its top-left corner on the screen, by the element's own size (a
// framed picture takes it) or else its sprite's; a check box's the middle of
// its size; another element's centre.
SGuiPoint ElementClickPoint(const CGuiObject& element) {
    SGuiPoint centre = element.GetCentre();
    // A check box's sprite stands at its top left corner.
    if (const auto* box = dynamic_cast<const CCheckBox*>(&element))
        return {static_cast<int16_t>(centre.x + box->GetSize().x / 2), static_cast<int16_t>(centre.y + box->GetSize().y / 2)};
    if (const auto* button = dynamic_cast<const CButton*>(&element); button && button->GetSprite()) {
        SGuiPoint size = button->GetSpriteSize();
        if (const auto* type = dynamic_cast<const CGuiButtonType*>(button->GetType());
            type && type->GetSize().x > 0 && type->GetSize().y > 0)
            size = {static_cast<int16_t>(type->GetSize().x), static_cast<int16_t>(type->GetSize().y)};
        // Where the drawn frame put the sprite on the screen: inside a
        // sub-window or a list's row too.
        const SGuiPoint corner = button->GetCentre();
        centre = {static_cast<int16_t>(corner.x + size.x / 2), static_cast<int16_t>(corner.y + size.y / 2)};
    }
    return centre;
}

// The pixels (ARGB, top row first) as an uncompressed 32-bit TGA.
bool WriteShotTga(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      static_cast<unsigned char>(width & 0xFF), static_cast<unsigned char>(width >> 8),
                                      static_cast<unsigned char>(height & 0xFF), static_cast<unsigned char>(height >> 8),
                                      32, 0x28};
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    for (const uint32_t pixel : pixels) {
        const char bgra[4] = {static_cast<char>(pixel & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
                              static_cast<char>((pixel >> 16) & 0xFF), static_cast<char>((pixel >> 24) & 0xFF)};
        file.write(bgra, 4);
    }
    return static_cast<bool>(file);
}

// The current screen when it is the in-game one; else null, and the verb
// says it needs it.
const CInGameIdler* InGameScreenFor(const char* verb, std::string& error) {
    const CGameState* state = GetGameState();
    const auto* screen = dynamic_cast<const CInGameIdler*>(state ? state->GetCurrentScreen() : nullptr);
    if (!screen) error = std::string(verb) + " needs the in-game screen";
    return screen;
}

std::string HexColour(uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
    return text;
}

// Every text the element shows: a label's, an edit box's, and those of a
// window's children and of a list's rows, depth first.
void CollectShownTexts(const CGuiObject& element, std::vector<std::string>& texts) {
    if (const auto* text = dynamic_cast<const CInstantTextBox*>(&element)) texts.push_back(text->GetText());
    if (const auto* label = dynamic_cast<const CTextLabel*>(&element)) texts.push_back(label->GetText());
    if (const auto* box = dynamic_cast<const CEditBox*>(&element)) texts.push_back(box->GetText());
    if (const auto* check = dynamic_cast<const CCheckBox*>(&element)) texts.push_back(check->GetText());
    if (const auto* list = dynamic_cast<const CListboxWidget*>(&element)) {
        for (const CStandardlistboxItem* row : list->GetRows())
            if (row && row->GetWindow()) CollectShownTexts(*row->GetWindow(), texts);
        return;
    }
    if (const auto* window = dynamic_cast<const CFixedWindow*>(&element))
        for (const CGuiObject* child : window->GetOrderedChildren())
            if (child) CollectShownTexts(*child, texts);
}

bool ShowsText(const CGuiObject& element, const std::string& wanted) {
    std::vector<std::string> texts;
    CollectShownTexts(element, texts);
    for (const std::string& text : texts)
        if (text.find(wanted) != std::string::npos) return true;
    return false;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool ReadUiScript(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

CUiScriptRun::CUiScriptRun(std::vector<std::string> lines, double frameTime, std::ostream& out)
    : m_lines(std::move(lines)), m_frameTime(frameTime), m_out(out), m_reader(std::make_unique<CScriptReader>()) {}

CUiScriptRun::~CUiScriptRun() = default;

void CUiScriptRun::Start() {
    m_started = true;
    // Every command is written down only for a script that asks for them:
    // the computer opponents' orders would pile up in every other run.
    for (const std::string& line : m_lines) {
        std::istringstream words(line);
        std::string verb, what, more;
        if (words >> verb >> what && verb == "commands" && what == "all" && !(words >> more)) m_keepAllOrders = true;
    }
    auto* window = static_cast<SDL_Window*>(GetApplication() ? GetApplication()->GetWindow() : nullptr);
    int32_t width = 0, height = 0;
    if (CGraphics* graphics = GetGraphics()) graphics->GetScreenSize(width, height);
    m_driver = std::make_unique<CUiDriver>(window, width, height, m_frameTime,
                                           [this](std::vector<uint32_t>*) { ++m_owed; });
    m_reader->AddPlayerVerbs(*m_driver);
    AddVerbs();
    AddFrameVerbs();
    if (CSession* session = GetSession()) session->SetPostWatcher(this);
    m_watchedSession = GetSession();
}

void CUiScriptRun::AddVerbs() {
    CScriptReader& reader = *m_reader;
    AddMessageScriptVerbs(reader, m_out);
    AddConsoleScriptVerbs(reader);
    // A left (right) click at an element's centre: the pointer rests there a
    // frame (the GUI finds what is under it), then the button goes down and
    // up. A hover only rests the pointer there (its tooltip shows).
    for (const auto& [verb, button] : {std::pair<const char*, int32_t>{"click", 1}, {"rclick", 3}, {"hover", 0}}) {
        const std::string name = verb;
        const int32_t which = button;
        reader.AddVerb(name, [this, name, which](FWords words, std::ostream& out, std::string& error) {
            if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
            const CGuiObject* element = FindShownGuiObject(words[1]);
            // A top-level name reaches a free button (the ledger's building
            // row), never a window's middle.
            const bool topLevel = words[1].find('/') == std::string::npos;
            if (!element || (topLevel && !dynamic_cast<const CButton*>(element))) {
                error = "no shown element " + words[1];
                return false;
            }
            const SGuiPoint centre = ElementClickPoint(*element);
            out << name << " " << words[1] << " at " << centre.x << " " << centre.y << "\n";
            m_driver->Move(centre.x, centre.y);
            m_driver->Frames(1);
            if (which == 0) return true;
            m_pendingClick = true;
            m_pendingButton = which;
            return true;
        });
    }
    reader.AddVerb("load", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const std::string path = GetSaveFolder() + words[1] + ".kt7";
        if (!m_loadGame) {
            error = "this run loads no game";
            return false;
        }
        if (!std::filesystem::is_regular_file(ResolvePath(path))) {
            error = "no save " + path;
            return false;
        }
        error = m_loadGame(path);
        if (!error.empty()) return false;
        out << "load " << words[1] << "\n";
        return true;
    });
    reader.AddVerb("until-shown", [this](FWords words, std::ostream&, std::string& error) {
        int32_t frames = 0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseInt(words[2], frames) || frames < 1) {
            error = "until-shown takes a name and a number of frames";
            return false;
        }
        m_awaited = words[1];
        m_awaitFrames = frames;
        return true;
    });
    // "until-shown-seconds NAME SECONDS": frames pass until NAME shows, as
    // for until-shown; after SECONDS of wall time the script fails.
    reader.AddVerb("until-shown-seconds", [this](FWords words, std::ostream&, std::string& error) {
        double seconds = 0.0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseNumber(words[2], seconds) || !(seconds > 0.0)) {
            error = "until-shown-seconds takes a name and the seconds to wait";
            return false;
        }
        m_awaited = words[1];
        m_shownDeadline = SteadySeconds() + seconds;
        return true;
    });
    // "until-text WINDOW/ELEMENT TEXT SECONDS": frames pass until the element
    // (a label, an edit box, a list's rows, a window's texts) shows a text
    // containing TEXT; "until-no-text" until the shown element no longer
    // shows it (a list's row gone). After SECONDS of wall time the script
    // fails.
    for (const auto& [verb, gone] : {std::pair<const char*, bool>{"until-text", false}, {"until-no-text", true}}) {
        const std::string name = verb;
        const bool awaitGone = gone;
        reader.AddVerb(name, [this, name, awaitGone](FWords words, std::ostream&, std::string& error) {
            double seconds = 0.0;
            if (!CScriptReader::HasValues(words, 3, 3, error)) return false;
            if (!CScriptReader::ParseNumber(words[3], seconds) || !(seconds > 0.0)) {
                error = name + " takes an element, a text and the seconds to wait";
                return false;
            }
            m_textElement = words[1];
            m_awaitedText = words[2];
            m_textDeadline = SteadySeconds() + seconds;
            m_textGone = awaitGone;
            return true;
        });
    }
    // "until-file PATH SECONDS": frames pass until the file exists, made by
    // the test's shell when another process has come where this one waits
    // for it. After SECONDS of wall time the script fails.
    reader.AddVerb("until-file", [this](FWords words, std::ostream&, std::string& error) {
        double seconds = 0.0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseNumber(words[2], seconds) || !(seconds > 0.0)) {
            error = "until-file takes a path and the seconds to wait";
            return false;
        }
        m_awaitedFile = words[1];
        m_fileDeadline = SteadySeconds() + seconds;
        return true;
    });
    // "click-row WINDOW/LIST TEXT": a click on the first row of the shown
    // list whose texts contain TEXT.
    reader.AddVerb("click-row", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        const auto* list = dynamic_cast<const CListboxWidget*>(FindShownGuiObject(words[1]));
        if (!list) {
            error = "no shown list " + words[1];
            return false;
        }
        for (const CStandardlistboxItem* row : list->GetRows()) {
            if (!row || !row->GetWindow() || !ShowsText(*row->GetWindow(), words[2])) continue;
            // A row's window has no place of its own: the click goes to its
            // first check box or button (a row selects itself through it).
            const CGuiObject* target = row->GetWindow();
            for (const CGuiObject* child : row->GetWindow()->GetOrderedChildren())
                if (dynamic_cast<const CCheckBox*>(child) || dynamic_cast<const CButton*>(child)) {
                    target = child;
                    break;
                }
            const SGuiPoint centre = ElementClickPoint(*target);
            out << "click-row " << words[1] << " " << words[2] << " at " << centre.x << " " << centre.y << "\n";
            m_driver->Move(centre.x, centre.y);
            m_driver->Frames(1);
            m_pendingClick = true;
            m_pendingButton = 1;
            return true;
        }
        error = "no row of " + words[1] + " shows " + words[2];
        return false;
    });
    reader.AddVerb("pick", [](FWords words, std::ostream& out, std::string& error) {
        int32_t x = 0, y = 0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseInt(words[1], x) || !CScriptReader::ParseInt(words[2], y)) {
            error = "pick takes two whole numbers";
            return false;
        }
        CGraphicalMap* map = GetGraphicalMap();
        bool ground = false;
        const int32_t id = map ? map->PickProvinceId(x, y, ground) : 0;
        const CProvince* province = id > 0 && GetMap() ? GetMap()->GetMapProvince(id) : nullptr;
        // The player's capital is marked.
        const CGameState* state = GetGameState();
        const CCountry* player = state && state->GetPlayerTag().IsValid() && HasCountryDatabase()
                                     ? GetCountryDatabase()->GetCountry(state->GetPlayerTag())
                                     : nullptr;
        out << "pick " << x << " " << y << " province " << id << " " << (province ? province->GetName() : "-")
            << (player && id > 0 && player->GetCapital() == id ? " capital" : "") << "\n";
        return true;
    });
    reader.AddVerb("probe", [this](FWords words, std::ostream&, std::string& error) {
        int32_t x = 0, y = 0;
        if (!CScriptReader::HasValues(words, 2, 3, error)) return false;
        if (!CScriptReader::ParseInt(words[1], x) || !CScriptReader::ParseInt(words[2], y)) {
            error = "probe takes two whole numbers and a colour";
            return false;
        }
        m_probes.push_back({x, y, words.size() > 3 ? words[3] : std::string()});
        return true;
    });
    reader.AddVerb("shot", [this](FWords words, std::ostream&, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        m_shot = words[1];
        return true;
    });
    AddCameraVerb(reader);
    AddCentreVerb(reader);
    reader.AddVerb("zoom", [](FWords words, std::ostream&, std::string& error) {
        CGraphicalMap* map = GetGraphicalMap();
        double zoom = 0.0;
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        if (!map || !CScriptReader::ParseNumber(words[1], zoom)) {
            error = "zoom takes a number (and needs the map)";
            return false;
        }
        map->SetCameraZoom(static_cast<float>(zoom));
        return true;
    });
    reader.AddVerb("date", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CGameState* state = GetGameState();
        out << "date " << (state ? state->GetCurrentDate().ToString() : std::string("-")) << "\n";
        return true;
    });
    // "field WINDOW/ELEMENT TEXT": an edit box's text.
    reader.AddVerb("field", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const auto* box = dynamic_cast<const CEditBox*>(FindShownGuiObject(words[1]));
        if (!box) {
            error = "no shown edit box " + words[1];
            return false;
        }
        out << "field " << words[1] << " " << box->GetText() << "\n";
        return true;
    });
    reader.AddVerb("paused", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CGameState* state = GetGameState();
        const CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
        out << "paused " << (screen && screen->IsPaused() ? "yes" : "no") << "\n";
        return true;
    });
    reader.AddVerb("selected", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CGameState* state = GetGameState();
        const CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
        out << "selected " << (screen ? screen->GetSelectionCount() : -1) << "\n";
        return true;
    });
    // Which of the battle and siege panels the in-game screen holds open.
    reader.AddVerb("fighting", [](FWords words, std::ostream& out, std::string& error) {
        const CInGameIdler* screen = nullptr;
        if (!CScriptReader::HasValues(words, 0, 0, error) || !(screen = InGameScreenFor("fighting", error))) return false;
        const auto shown = [](const CInGameView* view) { return view && view->IsOpen() ? "open" : "none"; };
        out << "fighting battle " << shown(screen->GetCombatView()) << " siege " << shown(screen->GetSiegeView())
            << "\n";
        return true;
    });
    // A window's place and size, and whether it shows.
    reader.AddVerb("window", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const CGameState* state = GetGameState();
        CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
        if (screen)
            for (CGuiObject* object : screen->GetGui().GetObjects()) {
                const auto* window = dynamic_cast<const CFixedWindow*>(object);
                if (!window || window->IsRemoved() || window->GetName() != words[1]) continue;
                const SGuiPoint at = window->GetPosition();
                const SGuiPoint size = window->GetSize();
                out << "window " << words[1] << " " << at.x << " " << at.y << " " << size.x << " " << size.y << " "
                    << (window->IsVisible() ? "shown" : "hidden") << "\n";
                return true;
            }
        error = "no window " + words[1];
        return false;
    });
    // What a shown element is: a button's frame, a label's (or instant
    // text box's) text, a list's
    // size, a check box's state, a scroll bar's value (" locked" when its
    // knob is) and its knob's press point ("... value 2.500 knob 130 412") ("element WINDOW/NAME frame 2", "... text
    // Political", "... size 84 103", "... checked yes"); a sub-window's
    // element as WINDOW/SUB/NAME.
    // Whether a shown button takes clicks ("state WINDOW/NAME enabled", "...
    // disabled"; "... hidden" when it is not shown, "... none" for another
    // element).
    reader.AddVerb("state", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const CGuiObject* element = FindShownGuiObject(words[1]);
        const auto* button = dynamic_cast<const CButton*>(element);
        out << "state " << words[1] << " "
            << (!element ? "hidden" : !button ? "none" : button->IsEnabled() ? "enabled" : "disabled");
        // A free instant text box (a credits line) also says where it
        // stands, shown or not ("... hidden at 0 240").
        if (const CInstantTextBox* box = FindInstantTextBox(words[1]))
            out << " at " << box->GetPosition().x << " " << box->GetPosition().y;
        out << "\n";
        return true;
    });
    reader.AddVerb("element", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const CGuiObject* element = FindShownGuiObject(words[1]);
        if (!element) {
            out << "element " << words[1] << " hidden\n";
            return true;
        }
        out << "element " << words[1];
        if (const auto* button = dynamic_cast<const CButton*>(element)) out << " frame " << button->GetValue();
        // An icon's picture is the layer of its sprite's strip it shows.
        if (const auto* icon = dynamic_cast<const CIcon*>(element)) out << " layer " << icon->GetLayer();
        if (const auto* label = dynamic_cast<const CTextLabel*>(element)) out << " text " << label->GetText();
        if (const auto* text = dynamic_cast<const CInstantTextBox*>(element)) out << " text " << text->GetText();
        if (const auto* box = dynamic_cast<const CCheckBox*>(element)) out << " checked " << (box->IsChecked() ? "yes" : "no");
        // A scroll bar's value and where its knob is pressed (for a drag).
        if (const auto* bar = dynamic_cast<const CScrollbar*>(element)) {
            char value[32];
            std::snprintf(value, sizeof value, "%.3f", static_cast<double>(bar->GetFloatValue()));
            out << " value " << value << (bar->IsLocked() ? " locked" : "");
            if (const CPictureButton* knob = bar->GetSlider()) {
                const SGuiPoint at = ElementClickPoint(*knob);
                out << " knob " << at.x << " " << at.y;
            }
        }
        if (const auto* list = dynamic_cast<const CListboxWidget*>(element))
            out << " size " << list->GetSize().width << " " << list->GetSize().height << " rows "
                << list->GetRowCount();

        out << "\n";
        return true;
    });
    // "texts WINDOW": every instant text of a shown window, in its file's
    // order, and of the rows of its lists (all rows, in the list's order),
    // one per line after a "texts WINDOW" line, then "end".
    reader.AddVerb("texts", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const auto* window = dynamic_cast<const CFixedWindow*>(FindShownGuiObject(words[1]));
        if (!window) {
            error = "no shown window " + words[1];
            return false;
        }
        std::function<void(const CFixedWindow&)> tell = [&out, &tell](const CFixedWindow& shown) {
            for (const CGuiObject* child : shown.GetOrderedChildren()) {
                if (const auto* text = dynamic_cast<const CInstantTextBox*>(child)) out << text->GetText() << "\n";
                if (const auto* check = dynamic_cast<const CCheckBox*>(child)) out << check->GetText() << "\n";
                if (const auto* list = dynamic_cast<const CListboxWidget*>(child))
                    for (const CStandardlistboxItem* row : list->GetRows())
                        if (row && row->GetWindow()) tell(*row->GetWindow());
            }
        };
        out << "texts " << words[1] << "\n";
        tell(*window);
        out << "end\n";
        return true;
    });
    // "scroll WINDOW/LIST": "scroll WINDOW/LIST V", the list's first row
    // shown (its bar's value; 0.000 without a bar).
    reader.AddVerb("scroll", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const auto* list = dynamic_cast<const CListboxWidget*>(FindShownGuiObject(words[1]));
        if (!list) {
            error = "no shown list " + words[1];
            return false;
        }
        char value[32];
        std::snprintf(value, sizeof value, "%.3f",
                      list->GetScrollbar() ? static_cast<double>(list->GetScrollbar()->GetFloatValue()) : 0.0);
        out << "scroll " << words[1] << " " << value << "\n";
        return true;
    });
    // "screen": which screen is current (the application's), and how many
    // players the game state lists: "screen chronicle|frontend|ingame|other
    // players N".
    reader.AddVerb("screen", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CIdler* idler = GetApplication() ? GetApplication()->GetIdler() : nullptr;
        const char* name = dynamic_cast<const CBackEndIdler*>(idler) ? "chronicle"
                           : dynamic_cast<const CFrontEnd*>(idler)    ? "frontend"
                           : dynamic_cast<const CInGameIdler*>(idler) ? "ingame"
                                                                       : "other";
        const CGameState* state = GetGameState();
        out << "screen " << name << " players " << (state ? state->GetPlayers().size() : 0) << "\n";
        return true;
    });
    // "commands": the player's orders posted since the last; "commands all":
    // every command posted here since the last "commands all", whoever it
    // acts for (the lobbies' and the authority's orders for others).
    reader.AddVerb("commands", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 1, error)) return false;
        if (words.size() == 2) {
            if (words[1] != "all") {
                error = "commands takes nothing or all";
                return false;
            }
            out << "commands all\n" << m_allOrders << "end\n";
            m_allOrders.clear();
            return true;
        }
        out << "commands\n" << m_orders << "end\n";
        m_orders.clear();
        return true;
    });
    // "controller TAG": who plays the country on this machine (computer,
    // local or remote); "until-controller TAG WHO SECONDS": frames pass until
    // it is WHO (an order from another machine comes in real time), and after
    // SECONDS of wall time the script fails.
    reader.AddVerb("controller", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const std::string who = ControllerOf(words[1]);
        if (who.empty()) {
            error = "controller needs a game and a country's tag";
            return false;
        }
        out << "controller " << words[1] << " " << who << "\n";
        return true;
    });
    reader.AddVerb("until-controller", [this](FWords words, std::ostream&, std::string& error) {
        double seconds = 0.0;
        if (!CScriptReader::HasValues(words, 3, 3, error)) return false;
        if (words[2] != "computer" && words[2] != "local" && words[2] != "remote") {
            error = "until-controller takes computer, local or remote";
            return false;
        }
        if (!CScriptReader::ParseNumber(words[3], seconds) || !(seconds > 0.0) || ControllerOf(words[1]).empty()) {
            error = "until-controller takes a country's tag, who plays it and the seconds to wait";
            return false;
        }
        m_controllerTag = words[1];
        m_awaitedController = words[2];
        m_controllerDeadline = SteadySeconds() + seconds;
        return true;
    });
    reader.AddVerb("pauses", [this](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        out << "pauses\n" << m_pauses << "end\n";
        m_pauses.clear();
        return true;
    });
}

void CUiScriptRun::AddFrameVerbs() {
    CScriptReader& reader = *m_reader;
    reader.AddVerb("overlay", [](FWords words, std::ostream&, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        if (words[1] != "on" && words[1] != "off") {
            error = "overlay takes on or off";
            return false;
        }
        GetSettings().GetMapRenderingOptions().SetDebugOverlay(words[1] == "on");
        return true;
    });
    reader.AddVerb("cursor", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        CMouse* mouse = GetApplication() ? GetApplication()->GetMouse() : nullptr;
        out << "cursor " << (mouse ? mouse->GetCursor() : -1) << "\n";
        return true;
    });
    // Whether a shown button takes clicks ("enabled WINDOW/NAME no" for a
    // disabled one).
    reader.AddVerb("enabled", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const auto* button = dynamic_cast<const CButton*>(FindShownGuiObject(words[1]));
        if (!button) {
            error = "no shown button " + words[1];
            return false;
        }
        out << "enabled " << words[1] << " " << (button->IsEnabled() ? "yes" : "no") << "\n";
        return true;
    });
    reader.AddVerb("tooltip", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        const CGameState* state = GetGameState();
        const auto* screen = dynamic_cast<const CInGameIdler*>(state ? state->GetCurrentScreen() : nullptr);
        const CTextLabel* label = screen ? screen->GetTooltipLabel() : nullptr;
        if (!label || !label->IsVisible()) {
            out << "tooltip none\n";
            return true;
        }
        const SGuiPoint at = label->GetPosition();
        const SGuiPoint size = label->GetTextSize();
        out << "tooltip " << at.x << " " << at.y << " " << size.x << " " << size.y << " " << label->GetText() << "\n";
        return true;
    });
    reader.AddVerb("lose", [](FWords words, std::ostream&, std::string& error) {
        if (!CScriptReader::HasValues(words, 0, 0, error)) return false;
        GetGraphics()->GetDevice().SimulateDeviceLoss();
        return true;
    });
    // "post TEXT": one command in the orders file's form (name = { ... }),
    // posted through the current screen's session as its player would. The
    // words are joined again, a word with blanks (or none) quoted.
    reader.AddVerb("post", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1000, error)) return false;
        std::string text;
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& word = words[i];
            const bool quote = word.empty() || word.find_first_of(" \t") != std::string::npos;
            text += (i > 1 ? " " : "") + (quote ? "\"" + word + "\"" : word);
        }
        const std::string entry = "1.1.1 = { " + text + " }";
        CBlob bytes;
        bytes.Append(entry.data(), entry.size());
        CReader orderReader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(bytes, false, CFile::KIND_TEXT)),
                            "post");
        std::vector<SPlayerOrder> orders;
        const size_t skipped = ReadPlayerOrderEntries(orderReader, orders);
        if (skipped != 0 || orders.size() != 1) {
            error = "post takes one command in the orders form: " + text;
            return false;
        }
        const CGameState* state = GetGameState();
        CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
        CSession* session = screen && screen->GetSession() ? screen->GetSession() : GetSession();
        if (!session) {
            error = "post needs a session";
            return false;
        }
        out << "post " << GetTokenText(orders.front().command->GetCommandType()) << "\n";
        session->PostCommand(std::move(orders.front().command));
        return true;
    });
    // The screen's text commands, as the tutorial sends them.
    reader.AddVerb("textcommand", [](FWords words, std::ostream&, std::string& error) {
        int32_t number = 0;
        if (!CScriptReader::HasValues(words, 1, 4, error)) return false;
        if (words.size() > 4 && !CScriptReader::ParseInt(words[4], number)) {
            error = "textcommand takes a command, two arguments and a whole number";
            return false;
        }
        const CGameState* state = GetGameState();
        CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
        if (!screen) {
            error = "textcommand needs a screen";
            return false;
        }
        screen->ExecuteTextCommand(words[1], words.size() > 2 ? words[2] : "", words.size() > 3 ? words[3] : "",
                                   number);
        return true;
    });
    // "ledgerpie N": the ledger's pie N (0-3) of its pie page: its centre,
    // radii and each slice as percent:RRGGBB, in drawing order.
    reader.AddVerb("ledgerpie", [](FWords words, std::ostream& out, std::string& error) {
        int32_t pie = 0;
        const CInGameIdler* screen = nullptr;
        if (!CScriptReader::HasValues(words, 1, 1, error) || !(screen = InGameScreenFor("ledgerpie", error)))
            return false;
        if (!CScriptReader::ParseInt(words[1], pie) || pie < 0 || pie > 3) {
            error = "ledgerpie takes a pie number 0 to 3";
            return false;
        }
        const CStatisticsLedger* ledger = screen->GetLedger();
        const auto* widget =
            ledger ? dynamic_cast<const CPieChartLedgerGraphical*>(ledger->GetPieWidget(static_cast<size_t>(pie))) : nullptr;
        const CPieChartObject* drawn = widget ? widget->GetPie() : nullptr;
        if (!drawn) {
            out << "ledgerpie " << pie << " none\n";
            return true;
        }
        uint16_t rx = 0, ry = 0;
        drawn->GetSize(rx, ry);
        out << "ledgerpie " << pie << " " << static_cast<int32_t>(drawn->GetPositionX()) + rx << " "
            << static_cast<int32_t>(drawn->GetPositionY()) + ry << " " << rx << " " << ry;
        for (const SPieSlice& slice : drawn->GetSlices()) {
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(slice.Colour.GetArgb() & 0xFFFFFFu));
            out << " " << slice.Percent << ":" << colour;
        }
        out << "\n";
        return true;
    });
    // "visible NAME yes|no": whether the window (or WINDOW/ELEMENT) shows.
    reader.AddVerb("visible", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        out << "visible " << words[1] << " " << (FindShownGuiObject(words[1]) ? "yes" : "no") << "\n";
        return true;
    });
    reader.AddVerb("input", [](FWords words, std::ostream& out, std::string& error) {
        const CInGameIdler* screen = nullptr;
        if (!CScriptReader::HasValues(words, 0, 0, error) || !(screen = InGameScreenFor("input", error))) return false;
        if (screen->IsInputEnabled() && screen->GetResetCountdown() <= 0)
            out << "input open\n";
        else
            out << "input closed " << screen->GetResetCountdown() << "\n";
        return true;
    });
}

namespace {

void AppendCommand(std::string& kept, const CCommand& command) {
    CBlob bytes;
    {
        CWriter writer(std::make_unique<CMemoryFile>(bytes, true, CFile::KIND_TEXT));
        writer.SetDepth(1);
        writer.WriteObject(command.GetCommandType(), command);
    }
    kept.append(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

}  // namespace

void CUiScriptRun::OnPosted(const CCommand& command) {
    const CGameState* state = GetGameState();
    if (!state) return;
    if (m_keepAllOrders) AppendCommand(m_allOrders, command);
    std::string* kept = nullptr;
    if (const auto* order = dynamic_cast<const CGameCommand*>(&command);
        order && order->GetActingCountry().IsValid() && order->GetActingCountry() == state->GetPlayerTag())
        kept = &m_orders;
    else if (const auto* pause = dynamic_cast<const CPauseGame*>(&command);
             pause && state->GetLocalPlayer() && pause->GetPlayerName() == state->GetLocalPlayer()->name)
        kept = &m_pauses;
    // The front end's set-up commands (the player, the country, the date,
    // the options, the start) are the set-up screen's orders.
    else if (state->GetCurrentScreen() && state->GetCurrentScreen()->IsFrontEnd() &&
             dynamic_cast<const CSetupCommand*>(&command))
        kept = &m_orders;
    if (!kept) return;
    AppendCommand(*kept, command);
}

std::string CUiScriptRun::MapFrame(bool drawn) {
    if (!m_started) Start();
    // The launch of a set-up game replaces the session: the new one is
    // watched from its first frame.
    if (CSession* session = GetSession(); session && session != m_watchedSession && !m_done) {
        session->SetPostWatcher(this);
        m_watchedSession = session;
    }
    if (!m_probes.empty() && drawn) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        if (!GetGraphics()->GetDevice().ReadBackBuffer(pixels, width, height))
            return "ui-script: the frame cannot be read back";
        for (const SProbe& probe : m_probes) {
            const bool inside = probe.x >= 0 && probe.y >= 0 && probe.x < width && probe.y < height;
            const std::string shown =
                HexColour(inside ? pixels[static_cast<size_t>(probe.y) * static_cast<size_t>(width) +
                                          static_cast<size_t>(probe.x)]
                                 : 0u);
            m_out << "probe " << probe.x << " " << probe.y << " " << shown << "\n";
            if (!probe.expected.empty() && probe.expected != shown)
                return "ui-script: probe " + std::to_string(probe.x) + " " + std::to_string(probe.y) + " shows " +
                       shown + ", not " + probe.expected;
        }
        m_probes.clear();
    }
    if (!m_shot.empty() && drawn) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        if (!GetGraphics()->GetDevice().ReadBackBuffer(pixels, width, height) ||
            !WriteShotTga(m_shot, pixels, width, height))
            return "ui-script: the shot " + m_shot + " cannot be written";
        m_shot.clear();
    }
    if (m_awaitFrames >= 0 && !AwaitedNameShown()) {
        if (--m_awaitFrames < 0) return "ui-script: " + m_awaited + " was not shown";
        return {};
    }
    if (m_shownDeadline >= 0.0 && !AwaitedNameShown()) {
        if (SteadySeconds() > m_shownDeadline) return "ui-script: " + m_awaited + " was not shown";
        return {};
    }
    if (m_textDeadline >= 0.0 && !AwaitedTextShown()) {
        if (SteadySeconds() > m_textDeadline)
            return "ui-script: " + m_textElement + (m_textGone ? " still shows " : " did not show ") + m_awaitedText;
        return {};
    }
    if (m_controllerDeadline >= 0.0 && !AwaitedControllerReached()) {
        if (SteadySeconds() > m_controllerDeadline)
            return "ui-script: " + m_controllerTag + " is not played by " + m_awaitedController;
        return {};
    }
    if (m_fileDeadline >= 0.0 && !AwaitedFileMade()) {
        if (SteadySeconds() > m_fileDeadline) return "ui-script: the file " + m_awaitedFile + " was not made";
        return {};
    }
    if (m_done) return {};
    if (m_owed > 0 && --m_owed > 0) return {};
    if (m_pendingClick) {
        m_pendingClick = false;
        m_driver->Down(m_pendingButton);
        m_driver->Up(m_pendingButton);
        m_driver->Frames(1);
        return {};
    }
    while (m_owed == 0 && m_probes.empty() && m_shot.empty() && !Waiting() && m_next < m_lines.size()) {
        std::string error;
        const size_t number = ++m_next;
        if (!m_reader->RunLine(m_lines[number - 1], m_out, error))
            return "ui-script: line " + std::to_string(number) + ": " + error;
        m_out.flush();
    }
    // An awaited name may show at once.
    if (m_awaitFrames >= 0 || m_shownDeadline >= 0.0) AwaitedNameShown();
    if (m_textDeadline >= 0.0) AwaitedTextShown();
    if (m_controllerDeadline >= 0.0) AwaitedControllerReached();
    if (m_owed == 0 && m_probes.empty() && m_shot.empty() && !Waiting() && m_next >= m_lines.size()) {
        m_done = true;
        if (CSession* session = GetSession()) session->SetPostWatcher(nullptr);
        if (CWindowSystem* windows = GetWindowSystem()) windows->PostQuitMessage(0);
    }
    return {};
}

bool CUiScriptRun::AwaitedNameShown() {
    if (!FindShownGuiObject(m_awaited)) return false;
    m_out << "shown " << m_awaited << "\n";
    m_awaitFrames = -1;
    m_shownDeadline = -1.0;
    return true;
}

bool CUiScriptRun::AwaitedTextShown() {
    const CGuiObject* element = FindShownGuiObject(m_textElement);
    if (!element || ShowsText(*element, m_awaitedText) == m_textGone) return false;
    m_out << (m_textGone ? "no text " : "text ") << m_textElement << " " << m_awaitedText << "\n";
    m_textDeadline = -1.0;
    return true;
}

bool CUiScriptRun::AwaitedControllerReached() {
    if (ControllerOf(m_controllerTag) != m_awaitedController) return false;
    m_out << "controller " << m_controllerTag << " " << m_awaitedController << "\n";
    m_controllerDeadline = -1.0;
    return true;
}

bool CUiScriptRun::AwaitedFileMade() {
    std::error_code error;
    if (!std::filesystem::exists(m_awaitedFile, error)) return false;
    m_out << "file " << m_awaitedFile << "\n";
    m_fileDeadline = -1.0;
    return true;
}

void AddCameraVerb(CScriptReader& reader) {
    reader.AddVerb("camera", [](FWords words, std::ostream& out, std::string& error) {
        CGraphicalMap* map = GetGraphicalMap();
        if (!map) {
            error = "camera needs the map";
            return false;
        }
        if (words.size() == 1) {
            float x = 0.0f, y = 0.0f;
            map->GetCameraPosition(x, y);
            char line[96];
            std::snprintf(line, sizeof line, "camera %.4f %.4f zoom %.4f\n", x, y, map->GetCameraZoom());
            out << line;
            return true;
        }
        double x = 0.0, y = 0.0;
        if (!CScriptReader::HasValues(words, 2, 2, error)) return false;
        if (!CScriptReader::ParseNumber(words[1], x) || !CScriptReader::ParseNumber(words[2], y)) {
            error = "camera takes two numbers";
            return false;
        }
        map->SetCameraPosition(static_cast<float>(x), static_cast<float>(y));
        return true;
    });
}

// centre TAG: the current screen's camera on the country's capital, as a
// shield's click moves it (the front end's and the in-game screen's).
void AddCentreVerb(CScriptReader& reader) {
    reader.AddVerb("centre", [](FWords words, std::ostream& out, std::string& error) {
        if (!CScriptReader::HasValues(words, 1, 1, error)) return false;
        const CGameState* state = GetGameState();
        CKT7Idler* screen = state ? state->GetCurrentScreen() : nullptr;
        const CCountryTag tag = HasCountryDatabase() ? GetCountryDatabase()->FindTag(words[1]) : CCountryTag();
        const CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
        const CProvince* capital = country ? country->GetCapitalProvince() : nullptr;
        if (!screen || !capital) {
            error = "centre needs a screen and a country with a capital";
            return false;
        }
        screen->CentreOnProvince(*capital);
        out << "centre " << words[1] << " province " << capital->GetId() << "\n";
        return true;
    });
}
