/*
 * Shows one button, icon or window type in an SDL window with a GL device and plays a script
 * against it. Start enters the data folder, brings up system, window, graphics and GUI manager in
 * that order, and makes its idler the current screen. Script lines go through a reader, which
 * gives the player's verbs to the UI driver and the others to RunOwnLine; the driver runs frames
 * through StepFrame. Time comes from one counter that StepFrame alone moves, so timed behaviour
 * follows the number of frames and not the speed of the machine. Widget events gather in one list
 * until they are taken.
 */
#include "GuiDemo.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

#include "DemoRun.h"
#include "GuiDemoLists.h"
#include "GuiDemoChat.h"
#include "GuiDemoElement3d.h"
#include "GuiDemo3d.h"
#include "GuiDemoWindow.h"
#include "data/Reader.h"
#include "data/TextLexer.h"
#include "country/CountryDatabase.h"
#include "graphics/Graphics.h"
#include "mapview/KT7Graphics.h"
#include "gui/Application.h"
#include "gui/CheckBox.h"
#include "gui/EditBox.h"
#include "gui/GuiButton.h"
#include "gui/GuiButtonType.h"
#include "gui/GuiElementTypes.h"
#include "gui/GuiIdler.h"
#include "gui/GuiWindowType.h"
#include "gui/PictureButton.h"
#include "gui/RadioButtonGroup.h"
#include "gui/Scrollbar.h"
#include "gui/ScrollbarGroup.h"
#include "gui/ScrollWindow.h"
#include "gui/SpriteButton.h"
#include "gui/TextLabel.h"
#include "platform/LinuxClock.h"
#include "platform/LinuxSystem.h"
#include "platform/ScriptReader.h"
#include "platform/SdlWindowSystem.h"
#include "platform/gfx/GlGraphicsDevice.h"
#include "platform/gfx/MeshReader.h"
#include "settings/GraphicsSettings.h"
#include "settings/SystemSettings.h"
#include "platform/UiDriver.h"
#include "system/Clock.h"
#include "system/System.h"
#include "system/WindowSystem.h"

namespace {

// The clocks' counter: a microsecond count that moves only when a frame ends.
class CFrameCounter : public CCounterSource {
public:
    // A million counts a second makes one count a microsecond, the unit StepFrame adds in; the two
    // must change together.
    bool GetFrequency(int64_t& countsPerSecond) override {
        countsPerSecond = 1000000;
        return true;
    }
    bool GetCounter(int64_t& count) override {
        count = now;
        return true;
    }
    int64_t now = 0;
};

// Writes down what the widget tells its observers, one line an event.
class CDemoObserver : public CButtonObserver {
public:
    void OnClick() override { Note("OnClick"); }
    void OnDrag() override { Note("OnDrag"); }
    void OnPress() override { Note("OnPress"); }
    void OnRelease() override { Note("OnRelease"); }
    void OnMouseOver() override { Note("OnMouseOver"); }
    void OnDoubleClick() override { Note("OnDoubleClick"); }
    void OnRightClick(CButton&) override { Note("OnRightClick"); }

    std::string name;
    std::vector<std::string> events;

private:
    // A click on a widget named ok is kept as "OnClick ok", the form in which dump prints it.
    void Note(const char* event) { events.push_back(std::string(event) + " " + name); }
};

// Writes down what an added check box or edit box tells its observers.
class CAddedObserver : public CCheckBoxObserver, public CTextBufferObserver {
public:
    CAddedObserver(std::string name, std::vector<std::string>& events) : m_name(std::move(name)), m_events(events) {}
    void OnCheckChanged() override {}
    void OnChecked() override { Note("OnChecked"); }
    void OnUnchecked() override { Note("OnUnchecked"); }
    void OnToggled(CCheckBoxObservable&) override { Note("OnToggled"); }
    void OnTextEvent() override {}
    void OnTextChanged() override {}
    void OnEnter() override { Note("OnEnter"); }

private:
    void Note(const char* event) { m_events.push_back(std::string(event) + " " + m_name); }
    std::string m_name;
    // Refers to the list inside the state's own observer, so events of added widgets and of the
    // shown widget fall into one sequence in the order they happened. The list must stay in place
    // as long as this object is used.
    std::vector<std::string>& m_events;
};

// A text between double quotes.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The screen: its input frame, the key events left over written down.
class CDemoIdler : public CGuiIdler {
public:
    using CGuiIdler::CGuiIdler;
    std::vector<std::string> leftoverKeys;

protected:
    // Each key event becomes its key and message numbers in decimal with a space between them;
    // leftovers of other classes are not noted.
    void PassOn(CInputEventList& leftovers) override {
        for (const CInputEvent& event : leftovers)
            if (event.GetClass() == CInputEvent::CLASS_KEY)
                leftoverKeys.push_back(std::to_string(event.GetKeyEvent().GetKey()) + " " +
                                       std::to_string(event.GetKeyEvent().GetMessage()));
    }
};

// The countries of the data folder's list, by tag alone (what the flag
// atlas and the interface's shields need of them).
void AddCountryTags(const std::string& path) {
    CCountryDatabase& countries = *GetCountryDatabase();
    // Clearing first means a second demo in the same process starts from no tags, and an
    // unreadable file leaves the table empty instead of stale.
    countries.Reset();
    // An exception from opening or reading ends the loop quietly: the tags added up to then stay,
    // and the start goes on without the rest.
    try {
        CReader reader(std::make_unique<CTextLexer>(path), path);
        while (!reader.AtEndOfFile()) {
            if (!reader.NextToken()) continue;
            const std::string tag = reader.GetKeyToken().GetText();
            // Only keys of exactly three characters count as tags; other keys in the file are
            // passed over.
            if (tag.size() == 3) countries.AddTag(tag);
        }
    } catch (const std::exception&) {
    }
}

// False only when the reader cannot be made. Errors found inside the text are printed with the
// path but still give true, so a bad entry does not stop the start.
bool ReadGfxFile(CGraphics& graphics, const std::string& path, std::ostream& out) {
    std::unique_ptr<CReader> reader;
    try {
        reader = std::make_unique<CReader>(std::make_unique<CTextLexer>(path), path);
    } catch (const std::exception&) {
        out << "gfxdemo: cannot open " << path << "\n";
        return false;
    }
    graphics.Read(*reader);
    for (const SReaderError& error : reader->GetErrors()) out << "gfxdemo: " << path << ": " << error.GetText() << "\n";
    return true;
}

}  // namespace

// Holds everything the demo makes. The destructor body frees the parts whose order matters; what
// it leaves out, such as the settings and the observers, goes afterwards with the state itself and
// so outlives the manager and the application that point to it.
struct CGuiDemo::SState {
    SDemoOptions options;
    std::filesystem::path previousFolder;
    std::filesystem::path startFolder;
    bool systemInstalled = false;
    bool windowSystemInstalled = false;
    std::shared_ptr<CFrameCounter> counter = std::make_shared<CFrameCounter>();
    std::unique_ptr<CSystemSettings> settings;
    std::unique_ptr<CApplication> application;
    std::unique_ptr<CGraphics> graphics;
    std::unique_ptr<CDemoWorld> world;
    std::unique_ptr<CDemoScene> scene;
    std::unique_ptr<CGui> gui;
    // Handed to the application in Start and not deleted here; the pointer serves for letting go
    // of the manager and for reading the leftover keys.
    CDemoIdler* idler = nullptr;
    // Stays null when --gui names a window type, since windows are kept by the windows member;
    // code using it must allow for that.
    CButton* widget = nullptr;
    CDemoObserver observer;
    // The widgets the script added, and what listens to them.
    std::vector<CGuiObject*> added;
    // One for each successful add, even for kinds that do not listen through it. They are freed
    // only with the state, after the manager, so an added box does not meet a dead observer.
    std::vector<std::unique_ptr<CAddedObserver>> addedObservers;
    std::unique_ptr<CUiDriver> driver;
    // The script's verbs: the player's through the driver, the rest the demo's.
    CScriptReader reader;
    // The lists, when the script made them.
    CDemoListsPtr lists;
    // The chat area, when the script made one.
    std::unique_ptr<CDemoChatArea> chat;
    // The 3D GUI elements' drawers and observers (they outlive the manager).
    std::unique_ptr<CDemoElements> elements;
    // The windows' 3D views, when the script made them.
    CDemo3dViewsPtr views3d;
    // The window of --gui and the radio groups the script added.
    std::unique_ptr<CDemoWindows> windows;
};

CGuiDemo::CGuiDemo(const SDemoOptions& options) : m_state(std::make_unique<SState>()) {
    m_state->options = options;
}

CGuiDemo::~CGuiDemo() {
    // This also runs when Start stopped halfway, so each step has to cope with parts that were not
    // made: resetting an empty pointer does nothing, and the flags tell whether the two global
    // systems were installed.
    SState& s = *m_state;
    // Widgets before the manager, the manager before the graphics, the
    // graphics before the window, the window before its system.
    if (s.widget) s.widget->RemoveObserver(&s.observer);
    s.chat.reset();
    ReleaseDemoLists(s.lists);
    // The idler is still held by the application at this point, so it must forget the manager
    // before the manager is freed.
    if (s.idler) s.idler->SetGui(nullptr);
    s.gui.reset();
    s.scene.reset();
    s.world.reset();
    s.graphics.reset();
    s.application.reset();
    if (s.windowSystemInstalled) SetWindowSystem(nullptr);
    // Empty when the folder could not be read at the start, and then there is nothing to return
    // to. A failure to go back is ignored, since a destructor has no way to report it.
    if (!s.previousFolder.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(s.previousFolder, ignored);
    }
    if (s.systemInstalled) ShutdownSystem();
}

// On false, whatever was already made stays in the state for the destructor to undo. The steps
// build on each other, so their order matters: window before device, device before graphics, types
// before the widgets made of them.
bool CGuiDemo::Start(std::ostream& out) {
    SState& s = *m_state;
    std::error_code failed;
    s.previousFolder = std::filesystem::current_path(failed);
    // Relative shot paths are resolved against this folder, because the working folder becomes the
    // data folder on the next line.
    s.startFolder = s.previousFolder;
    std::filesystem::current_path(s.options.data.empty() ? std::string(".") : s.options.data, failed);
    if (failed) {
        out << "gfxdemo: no data folder " << s.options.data << "\n";
        return false;
    }
    // Every clock of the run counts frames.
    InstallLinuxSystem(s.counter);
    // Set right after the install, so that any later failure still leads the destructor to shut
    // the system down.
    s.systemInstalled = true;
    InstallSdlWindowSystem();
    s.windowSystemInstalled = true;

    s.settings = std::make_unique<CSystemSettings>();
    s.settings->GetGraphicsSettings().SetSize(s.options.width, s.options.height);
    s.settings->GetGraphicsSettings().SetFullScreen(false);
    s.application = std::make_unique<CApplication>(GetSystem(), s.settings.get(), "gfxdemo", "1.0");
    if (!s.application->GetWindow() || !s.application->Init()) {
        out << "gfxdemo: no window: " << GetWindowSystem()->GetLastError() << "\n";
        return false;
    }
    auto* window = static_cast<SDL_Window*>(s.application->GetWindow());
    SPresentParameters parameters;
    parameters.backBufferWidth = s.options.width;
    parameters.backBufferHeight = s.options.height;
    parameters.vsync = false;
    std::string error;
    std::unique_ptr<CGlGraphicsDevice> device = CGlGraphicsDevice::Create(window, parameters, error);
    if (!device) {
        out << "gfxdemo: no GL device: " << error << "\n";
        return false;
    }
    // The game's graphics: its types (the map's, the interface's shields)
    // and the flag atlas of the data folder's countries.
    auto game = std::make_unique<CKT7Graphics>(std::move(device), s.options.width, s.options.height,
                                               GetSystem()->CreateClock());
    // The tags must be in the country table before the atlas is built for those countries. The
    // path is relative to the data folder entered above.
    AddCountryTags("common/countries.txt");
    game->BuildFlagAtlas();
    s.graphics = std::move(game);
    // The mesh types' models, as the program's start-up reads them.
    InstallMeshReader();
    if (!ReadGfxFile(*s.graphics, "interface/core.gfx", out)) return false;
    // The fonts of captions, tooltips and edit boxes.
    if (!ReadGfxFile(*s.graphics, "interface/fonts.gfx", out)) return false;
    // The map's types, among them the interface's shields.
    if (!ReadGfxFile(*s.graphics, "interface/map.gfx", out)) return false;
    // The types' effects, as the program's start-up loads them.
    s.graphics->LoadAllTypes();
    s.world = std::make_unique<CDemoWorld>(*s.graphics, s.options);
    // The scene is always the one registered as "empty", whatever the scene option says; if its
    // file is not part of the program the result is null and the start fails.
    s.scene = MakeDemoScene("empty");
    if (!s.scene || !s.scene->Build(*s.world)) return false;
    // The pick answers only through a view.
    s.world->MakeView(0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 0.0f);

    s.gui = std::make_unique<CGui>(s.graphics.get(), &s.settings->GetGuiSettings());
    if (!s.gui->ReadFile("interface/guidemo.gui")) return false;
    // The interface file must be read before this, and the lookup below comes after it.
    s.gui->ResolveTypes();
    // An unknown name needs no check of its own: a dynamic_cast of a null pointer gives null, so
    // all three tests below fail and the start ends with the message about the name.
    const CGuiType* type = s.gui->GetType(s.options.gui);
    // Made even when a button or icon is shown, because a script's "add radiogroup" goes through
    // it.
    s.windows = std::make_unique<CDemoWindows>(s.observer.events);
    if (dynamic_cast<const CWindowType*>(type)) {
        std::string error;
        if (!s.windows->AddWindow(*s.gui, s.options.gui, &s.world->GetScene(), error)) {
            out << "gfxdemo: " << error << "\n";
            return false;
        }
    } else if (dynamic_cast<const CGuiButtonType*>(type))
        s.widget = s.gui->CreateSimpleButton(s.options.gui);
    else if (dynamic_cast<const CIconType*>(type))
        s.widget = s.gui->CreateIcon(s.options.gui, &s.world->GetScene());
    if (s.widget) {
        s.widget->Show();
        s.observer.name = s.widget->GetName();
        // The observer is a member of the state, which stays at one address, so the widget can
        // hold a plain pointer to it until the destructor removes it.
        s.widget->AddObserver(&s.observer);
    } else if (!dynamic_cast<const CWindowType*>(type)) {
        out << "gfxdemo: no button, icon or window type is named \"" << s.options.gui << "\"\n";
        return false;
    }

    // The screen becomes current through the application's own switch: one
    // pass of its loop, which then ends.
    s.idler = new CDemoIdler(s.gui.get());
    s.application->SetIdler(s.idler);
    // The counter does not move during this pass, so real waiting would only cost time; the sleep
    // is replaced by one that returns at once.
    s.application->SetSleepFunction([](int32_t) {});
    s.application->SetFrameLimit(1);
    s.application->Run();
    // With a limit of one frame Run comes back after a single pass, and this checks that the
    // switch to the demo's idler took place in it.
    if (s.application->GetIdler() != s.idler) {
        out << "gfxdemo: the screen did not become current\n";
        return false;
    }
    // The driver gets its frames by calling StepFrame through this lambda. It holds the demo's own
    // address, as the verb handler below does, so the demo must not move while they exist.
    s.driver = std::make_unique<CUiDriver>(window, s.options.width, s.options.height, s.options.frameTime,
                                           [this](std::vector<uint32_t>* shot) { StepFrame(shot); });
    s.reader.AddPlayerVerbs(*s.driver);
    s.reader.SetOtherVerbs([this](const std::vector<std::string>& words, std::ostream& out, std::string& error) {
        return RunOwnLine(words, out, error);
    });
    return true;
}

// One frame: empty the message queue, let the idler act on the input, draw, then move the clock.
// Because the clock moves last, input, update and drawing in one frame all see the same time.
void CGuiDemo::StepFrame(std::vector<uint32_t>* shot) {
    SState& s = *m_state;
    CWindowSystem* windows = GetWindowSystem();
    SWindowMessage message;
    while (windows->PeekMessage(message))
        if (message.message != WM_MSG_QUIT) windows->DispatchMessage(message);
    s.application->GetIdler()->Update();
    DrawDemoFrame(*s.world, *s.scene, shot);
    // Rounded to whole microseconds: a frame time of 1/60 second adds 16667, so 60 frames make
    // 1000020 counts, slightly over a second.
    s.counter->now += int64_t(std::llround(s.options.frameTime * 1000000.0));
}

// Draws again without reading input, updating the idler or moving the clock, so the picture
// belongs to the same moment as the last step.
void CGuiDemo::DrawFrame(std::vector<uint32_t>* shot) { DrawDemoFrame(*m_state->world, *m_state->scene, shot); }

// The driver is made near the end of Start, so this may be called only after Start returned true.
CUiDriver& CGuiDemo::GetDriver() { return *m_state->driver; }
CButton* CGuiDemo::GetWidget() const { return m_state->widget; }

// Looks at the shown widget first, then at the added ones in the order they were added, then in
// the windows. With equal names the first found wins, and an unknown name gives null.
CGuiObject* CGuiDemo::FindWidget(const std::string& name) const {
    if (m_state->widget && m_state->widget->GetName() == name) return m_state->widget;
    for (CGuiObject* widget : m_state->added)
        if (widget->GetName() == name) return widget;
    return m_state->windows ? m_state->windows->Find(name) : nullptr;
}

std::vector<std::string> CGuiDemo::TakeEvents() {
    std::vector<std::string> events;
    // Swapping empties the list but keeps the same vector object, which the added widgets'
    // observers refer to.
    events.swap(m_state->observer.events);
    return events;
}

const std::vector<std::string>& CGuiDemo::GetLeftoverKeys() const { return m_state->idler->leftoverKeys; }

// Runs a single script line the way RunScript runs a whole file, through the same reader and so
// the same verbs.
bool CGuiDemo::RunLine(const std::string& line, std::ostream& out, std::string& error) {
    return m_state->reader.RunLine(line, out, error);
}

// Handles the verbs that are not the player's. The first word is read at once, so the line must
// not be empty. On false the reason is in error, and nothing is printed for a line refused for its
// number of values.
bool CGuiDemo::RunOwnLine(const std::vector<std::string>& words, std::ostream& out, std::string& error) {
    SState& s = *m_state;
    const std::string& command = words[0];
    // The limits count the words after the verb: "add editbox name" has three words and passes a
    // check for exactly two, which makes words[1] and words[2] valid to read.
    auto count = [&](size_t least, size_t most) { return CScriptReader::HasValues(words, least, most, error); };
    CUiDriver& driver = *s.driver;
    if (command == "shot") {
        if (!count(1, 1)) return false;
        const std::filesystem::path path = std::filesystem::path(words[1]).is_absolute()
                                               ? std::filesystem::path(words[1])
                                               : s.startFolder / words[1];
        // The pixel count must match the window exactly, 12288 for 128 by 96. An empty or partial
        // read is thus refused before the writer could run past its end.
        const std::vector<uint32_t>& pixels = driver.Shoot();
        if (pixels.size() != size_t(s.options.width) * size_t(s.options.height) ||
            !WriteArgbPng(path.string(), pixels, s.options.width, s.options.height)) {
            error = "the shot " + path.string() + " cannot be written";
            return false;
        }
    } else if (command == "dump") {
        if (!count(0, 0)) return false;
        // Taking the events empties the list, so each dump prints only what happened since the one
        // before.
        for (const std::string& event : TakeEvents()) out << event << "\n";
    } else if (command == "state") {
        if (!count(1, 1)) return false;
        CGuiObject* widget = FindWidget(words[1]);
        if (!widget) {
            error = "no widget is named \"" + words[1] + "\"";
            return false;
        }
        // The name and position come out the same for every kind of widget; the first cast below
        // that fits decides the rest of the line.
        const SGuiPoint at = widget->GetPosition();
        out << "state " << words[1] << " position " << at.x << " " << at.y;
        if (auto* button = dynamic_cast<CButton*>(widget)) {
            out << " state " << button->GetState() << " value " << button->GetValue();
        } else if (auto* box = dynamic_cast<CEditBox*>(widget)) {
            // Focus is 1 only when the manager's focused object is this very box. The clipboard
            // text belongs to the manager, so it is the same whichever box is asked.
            out << " text " << Quoted(box->GetRawText()) << " cursor " << box->GetCursor().column << " "
                << box->GetCursor().line << " focus " << (s.gui->GetFocus() == box ? 1 : 0) << " clipboard "
                << Quoted(s.gui->GetClipboardText());
        } else if (auto* check = dynamic_cast<CCheckBox*>(widget)) {
            out << " checked " << (check->IsChecked() ? 1 : 0);
        } else if (auto* bar = dynamic_cast<CScrollbar*>(widget)) {
            out << " value " << bar->GetValue() << " locked " << (bar->IsLocked() ? 1 : 0);
        } else if (auto* scroller = dynamic_cast<CScrollWindow*>(widget)) {
            const SGuiPoint size = scroller->GetSize(), scroll = scroller->GetScroll();
            out << " size " << size.x << " " << size.y << " scroll " << scroll.x << " " << scroll.y;
        } else {
            CDemoWindows::WriteState(*widget, out);
        }
        out << "\n";
    } else if (command == "add") {
        if (!count(2, 2)) return false;
        const std::string& kind = words[1];
        CGuiObject* widget = nullptr;
        // Made before the widget so that a box can be given it at once. If no widget comes of it
        // nothing has been attached, and the observer can go out of scope on the error path.
        auto observer = std::make_unique<CAddedObserver>(words[2], s.observer.events);
        if (kind == "editbox") {
            if (CEditBox* box = s.gui->CreateEditBox(words[2])) {
                box->AddObserver(observer.get());
                widget = box;
            }
        } else if (kind == "checkbox") {
            if (CCheckBox* box = s.gui->CreateCheckBox(words[2])) {
                box->AddObserver(observer.get());
                widget = box;
            }
        } else if (kind == "button") {
            widget = s.gui->CreateGuiButton(words[2]);
        } else if (kind == "sprite") {
            widget = s.gui->CreateSpriteButton(words[2]);
        } else if (kind == "scrollbar") {
            widget = s.gui->CreateScrollbar(words[2]);
        } else if (kind == "scrollwindow") {
            widget = s.gui->CreateScrollWindow(words[2]);
        } else if (kind == "radiogroup") {
            // Its boxes are found by their names through the group.
            widget = s.windows->AddRadioGroup(*s.gui, words[2]);
        } else if (kind == "slidergroup") {
            // Its sliders are widgets of their own, found by their names.
            if (CScrollbarGroup* group = s.gui->CreateScrollbarGroup(words[2])) {
                // Each slider is shown and listed by itself, because the code after the chain does
                // this only for the group. FindWidget can then reach a slider by its own name.
                for (CScrollbar* bar : group->GetScrollbars()) {
                    bar->Show();
                    s.added.push_back(bar);
                }
                widget = group;
            }
        } else {
            error = "add makes an editbox, checkbox, button, sprite, scrollbar, scrollwindow, slidergroup or radiogroup, "
                    "not \"" +
                    kind + "\"";
            return false;
        }
        // Reached for a known kind whose type name yields nothing; an unknown kind has already
        // returned above.
        if (!widget) {
            error = "no " + kind + " can be made of \"" + words[2] + "\"";
            return false;
        }
        widget->Show();
        s.added.push_back(widget);
        // Moving the pointer does not move the observer, so the address given to the box stays
        // valid.
        s.addedObservers.push_back(std::move(observer));
    } else if (command == "tooltip") {
        if (!count(1, 1)) return false;
        CGuiObject* widget = FindWidget(words[1]);
        // Stays null both when no widget has the name and when the widget is of a kind without a
        // tooltip, since casting a null pointer gives null; one check below covers both.
        CTextLabel* label = nullptr;
        if (auto* picture = dynamic_cast<CPictureButton*>(widget)) label = picture->GetTooltipLabel();
        else if (auto* full = dynamic_cast<CGuiButton*>(widget)) label = full->GetTooltipLabel();
        else if (auto* check = dynamic_cast<CCheckBox*>(widget)) label = check->GetTooltipLabel();
        else if (auto* sprite = dynamic_cast<CSpriteButton*>(widget)) label = sprite->GetTooltipLabel();
        if (!label) {
            error = "no widget with a tooltip is named \"" + words[1] + "\"";
            return false;
        }
        const SGuiPoint at = label->GetPosition();
        // A visible tooltip gives a line such as: tooltip ok shown 10 20 "Accept". A hidden one
        // still reports its position and text.
        out << "tooltip " << words[1] << (label->IsTextShown() ? " shown " : " hidden ") << at.x << " " << at.y
            << " " << Quoted(label->GetText()) << "\n";
    } else if (command == "element3d") {
        // Made by the first element3d line and then kept for the later ones.
        if (!s.elements) s.elements = std::make_unique<CDemoElements>(s.observer.events);
        // The size test guards a line with the verb alone; it then passes null for the widget, as
        // an unknown name does.
        if (!s.elements->RunLine(words, words.size() > 1 ? FindWidget(words[1]) : nullptr, out, error)) return false;
    } else if (command == "chat" || command == "chatlog") {
        // The chat area is kept in the state and passed in by reference, so later lines work on
        // the one an earlier line made.
        if (!RunChatLine(*s.gui, words, out, error, s.chat)) return false;
    } else if (IsView3dVerb(command)) {
        if (!RunView3dLine(*s.world, s.scene, words, [this](const std::string& name) { return FindWidget(name); },
                           s.observer.events, error, s.views3d))
            return false;
    } else if (IsListVerb(command)) {
        if (!RunListLine(*s.gui, words, out, error, s.observer.events, s.lists)) return false;
    } else {
        error = "unknown command \"" + command + "\"";
        return false;
    }
    return true;
}

bool CGuiDemo::RunScript(std::istream& script, std::ostream& out) {
    return m_state->reader.RunScript(script, out, "gfxdemo");
}

// Gives 0 when the script ran through, 1 when the start or a script line failed, and 2 when the
// script could not be opened.
int RunGuiDemo(const SDemoOptions& given, std::ostream& out) {
    SDemoOptions options = given;
    std::error_code failed;
    // Made absolute and opened before the demo starts, because Start changes the working folder
    // and a relative path would then point elsewhere. A missing script is also reported before any
    // window is made.
    const std::string scriptPath = std::filesystem::absolute(options.script, failed).string();
    std::ifstream script(scriptPath, std::ios::binary);
    if (!script) {
        out << "gfxdemo: cannot read the script " << scriptPath << "\n";
        return 2;
    }
    CGuiDemo demo(options);
    if (!demo.Start(out)) return 1;
    return demo.RunScript(script, out) ? 0 : 1;
}
