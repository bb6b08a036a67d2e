/*
 * Reads a tutorial page and runs it on the in-game screen. ReadToken collects texts, windows,
 * panels and the two script blocks; Show runs the effect, then opens either the hint windows of an
 * interactive page or the page window and decorations of a plain one. After that Poll keeps the
 * windows on top and tests the trigger, while the button callbacks OnNext and OnHint act between
 * polls. They all meet in m_done, which ends the page, and in the raw window pointers, which the
 * GUI may outdate and which are therefore checked with IsHeld before Poll or CloseWindows uses
 * them.
 */
#include "ingame/TutorialPage.h"

#include <vector>

#include "country/CountryDatabase.h"
#include "data/Keywords.h"
#include "data/Random.h"
#include "data/Reader.h"
#include "data/Token.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "gui/Observers.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"
#include "ingame/KT7Idler.h"
#include "rules/Settings.h"
#include "script/Condition.h"
#include "script/Effect.h"
#include "script/EventScope.h"
#include "text/TextFormat.h"

namespace {

// The panels the screen opens by their own word, and those that are tabs
// of the province view.
constexpr const char* kPlainPanels[] = {"overview", "economy", "policies", "court",   "military",
                                        "religion", "leader",  "hre",      "papacy",  "peace",
                                        "message_log", "outliner", "ledger"};
constexpr const char* kProvinceTabs[] = {"build_army", "build_navy", "build_buildings", "cot", "send_spies"};

std::string PageText(const std::string& key) {
    return FormatText(GetText(KT7_TEXT_LOCATION, key), GetSettings().GetTextVariantKey());
}

// { x y }: the two integers; anything else is the reader's error and leaves
// the values as they were.
void ReadPair(CReader& reader, int32_t& first, int32_t& second) {
    std::vector<int32_t> values;
    if (!reader.ReadIntList(values)) return;
    if (values.size() != 2) {
        reader.RecordError("Two numbers expected", reader.GetLine(), reader.GetKeyToken().GetString());
        return;
    }
    first = values[0];
    second = values[1];
}

// The "args" block: name = text key pairs in file order.
class CArgsBlock : public CPersistent {
public:
    // The block goes by the key's text and ignores its id, so a name that happens to be a keyword
    // works as well. A value that cannot be read adds no pair.
    void ReadToken(CReader& reader, int32_t /*keyId*/) override {
        std::string value;
        const std::string name = reader.GetKeyToken().GetString();
        if (reader.ReadString(value)) pairs.emplace_back(name, value);
    }
    std::vector<std::pair<std::string, std::string>> pairs;
};

// A text label of that name wins over an instant text box; with neither, the text is dropped
// silently.
void SetLabel(CFixedWindow& window, const std::string& name, const std::string& text) {
    if (CTextLabel* label = window.GetTextLabel(name)) {
        label->SetText(text);
        return;
    }
    if (CInstantTextBox* box = window.GetInstantTextBox(name)) box->SetText(text);
}

bool HasLabel(const CFixedWindow& window, const std::string& name) {
    return window.GetTextLabel(name) || window.GetInstantTextBox(name);
}

// The window is still the GUI's and not on its way out.
bool IsHeld(const CGui& gui, const CFixedWindow* window) {
    // The order matters: IsRemoved is called on the window itself, so the GUI must first confirm
    // that it still holds the pointer.
    return window && gui.Contains(window) && !window->IsRemoved();
}

void SetWindowSize(CFixedWindow& window, int32_t width, int32_t height) {
    // The GUI takes 16-bit sizes, so numbers from the page must fit into -32768 to 32767 to arrive
    // unchanged.
    window.SetSize({static_cast<int16_t>(width), static_cast<int16_t>(height)});
}

}  // namespace

// The effect and the trigger begin as empty objects, so reading fills them in place and no user of
// them tests for null. Both glue objects are given this page's address, which holds because a page
// cannot be copied and the chapter keeps it behind a unique_ptr.
CTutorialPage::CTutorialPage(std::string windowType, bool exclusive, bool interactive, const CCountryTag& country)
    : m_effect(std::make_unique<CEffect>()),
      m_windowType(std::move(windowType)),
      m_interactive(interactive),
      m_exclusive(exclusive),
      m_country(country),
      m_trigger(std::make_unique<CAndTrigger>()),
      m_nextGlue(std::make_unique<CButtonObserverGlue<CTutorialPage>>(this, &CTutorialPage::OnNext)),
      m_hintGlue(std::make_unique<CButtonObserverGlue<CTutorialPage>>(this, &CTutorialPage::OnHint)) {}

// A set m_screen means the page was shown and not yet closed; CloseWindows clears it, so a closed
// page does nothing here. The screen must outlive a page that is still shown.
CTutorialPage::~CTutorialPage() {
    if (m_screen) CloseWindows(*m_screen);
}

const std::string& CTutorialPage::GetText(int32_t i) const {
    if (i < 1 || i > kTextCount) return GetEmptyString();
    return m_texts[static_cast<size_t>(i - 1)];
}

size_t CTutorialPage::GetConditionCount() const { return m_trigger->GetChildCount(); }

bool CTutorialPage::HasEffect() const { return !m_effect->GetChildren().empty(); }

int32_t CTutorialPage::LastElement(CReader& reader) const {
    if (m_elementCount > 0) return m_elementCount - 1;
    reader.RecordError("Element key before the first window", reader.GetLine(), reader.GetKeyToken().GetString());
    return -1;
}

// --- reading ------------------------------------------------------------------------------------------------

void CTutorialPage::ReadToken(CReader& reader, int32_t keyId) {
    // Relies on the ten text keywords having consecutive ids in ascending order: text3 is KW_TEXT1
    // + 2 and lands in slot 2.
    if (keyId >= KW_TEXT1 && keyId <= KW_TEXT10) {
        reader.ReadString(m_texts[static_cast<size_t>(keyId - KW_TEXT1)]);
        return;
    }
    switch (keyId) {
        case KW_EFFECT: m_effect->Read(reader); return;
        case KW_TRIGGER: m_trigger->Read(reader); return;
        case KW_TUTORIAL_WINDOW: reader.ReadString(m_windowType); return;
        case KW_TUTORIAL_WINDOW_POSITION: ReadPair(reader, m_windowX, m_windowY); return;
        case KW_TUTORIAL_WINDOW_SIZE: ReadPair(reader, m_windowWidth, m_windowHeight); return;
        // The three keys share one list and keep their file order; SendPanel later decides by the
        // word, not by the key, which command is sent.
        case KW_PANEL:
        case KW_DOMESTIC_PANEL:
        case KW_PROVINCE_PANEL: {
            std::string panel;
            if (reader.ReadString(panel)) m_panels.push_back(panel);
            return;
        }
        case KW_CLOSE_WINDOW: {
            std::string name;
            if (reader.ReadString(name)) m_closeWindows.push_back(name);
            return;
        }
        // Only the exact word "yes" sets the flag. Another word, such as "no" or "Yes", clears it,
        // even where the chapter's default was set.
        case KW_INTERACTIVE:
        case KW_EXCLUSIVE: {
            std::string value;
            reader.ReadString(value);
            (keyId == KW_INTERACTIVE ? m_interactive : m_exclusive) = value == "yes";
            return;
        }
        case KW_SELECT_PROVINCE: reader.ReadInt(m_selectProvince); return;
        case KW_GOTO: reader.ReadInt(m_gotoProvince); return;
        case KW_MAPMODE: reader.ReadString(m_mapMode); return;
        case KW_ZOOM: reader.ReadInt(m_zoom); return;
        case KW_SELECT_UNITS: reader.ReadInt(m_selectUnits); return;
        // Starts a new element, and the "text", "window_position" and "window_size" keys after it
        // belong to it until the next "window". These keys are therefore order-dependent within a
        // page.
        case KW_WINDOW: {
            std::string type;
            if (!reader.ReadString(type)) return;
            // The tables hold ten: a further element is refused, not written
            // past their end.
            if (m_elementCount >= kMaxElements) {
                reader.RecordError("More than 10 windows on a page", reader.GetLine(), type);
                return;
            }
            m_elements[static_cast<size_t>(m_elementCount++)].windowType = type;
            return;
        }
        case KW_TEXT: {
            std::string key;
            if (!reader.ReadString(key)) return;
            if (const int32_t last = LastElement(reader); last >= 0)
                m_elements[static_cast<size_t>(last)].textKey = key;
            return;
        }
        case KW_WINDOW_POSITION:
        case KW_WINDOW_SIZE: {
            int32_t first = 0, second = 0;
            // The pair is read before the element is looked up, so its block is consumed even when
            // no window precedes it. A malformed pair leaves 0 0 here and resets the element to
            // that, which showing takes as not set.
            ReadPair(reader, first, second);
            const int32_t last = LastElement(reader);
            if (last < 0) return;
            SElement& element = m_elements[static_cast<size_t>(last)];
            if (keyId == KW_WINDOW_POSITION) {
                element.x = first;
                element.y = second;
            } else {
                element.width = first;
                element.height = second;
            }
            return;
        }
        case KW_ARGS: {
            CArgsBlock block;
            reader.ReadObject(block);
            for (const auto& pair : block.pairs) {
                // The limit covers all "args" blocks of the page together. After a block of 7
                // pairs, a second block of 5 gets 3 in; the fourth is reported and ends the loop,
                // so the fifth is dropped without an error of its own.
                if (m_argCount >= kMaxArgs) {
                    reader.RecordError("More than 10 args on a page", reader.GetLine(), pair.first);
                    break;
                }
                m_args[static_cast<size_t>(m_argCount++)] = pair;
            }
            return;
        }
        // Keys of the chapter files that a page passes over.
        case KW_SELECT_ARMY:
        case KW_SELECT_NAVY:
        case KW_MESSAGE_LOG: reader.SkipBlock(); return;
        default: CPersistent::ReadToken(reader, keyId); return;
    }
}

// --- showing ------------------------------------------------------------------------------------------------

void CTutorialPage::Show(CKT7Idler& screen) {
    // Remembered so that the destructor can close the windows. Resetting m_done lets a page be
    // shown again, and its effect then runs again too.
    m_screen = &screen;
    m_done = false;
    CEventScope scope;
    scope.SetCountry(m_country);
    m_effect->ExecuteEffect(scope, 0);
    // Runs before the page sends its own panels, which close_all would otherwise close again.
    for (const std::string& name : m_closeWindows)
        if (name == "all") screen.ExecuteTextCommand("close_all", "", "", 0);
    if (m_gotoProvince >= 0) screen.CentreOnProvinceId(m_gotoProvince);
    // Selection, zoom, map mode, units, panels and the "exclusive" command are sent by ShowPlain
    // alone; an interactive page leaves them out.
    if (m_interactive)
        ShowInteractive(screen);
    else
        ShowPlain(screen);
}

std::string CTutorialPage::ElementText(const std::string& key) const {
    // The leading :: is needed, because the member GetText(int32_t) hides the free function in
    // here. Each argument's value is a text key itself: COUNTRY = "TUT_COUNTRY_NAME" puts the
    // localised text of TUT_COUNTRY_NAME in for COUNTRY.
    TextSubstitutionList text = ::GetText(KT7_TEXT_LOCATION, key);
    for (int32_t i = 0; i < m_argCount; ++i) {
        const auto& [name, argKey] = m_args[static_cast<size_t>(i)];
        if (!name.empty()) text.AddList(name, ::GetText(KT7_TEXT_LOCATION, argKey));
    }
    return FormatText(text, GetSettings().GetTextVariantKey());
}

void CTutorialPage::ShowInteractive(CKT7Idler& screen) {
    CGui& gui = screen.GetGui();
    // Hint, hint text, continue: a page with fewer elements uses those it has.
    for (int32_t i = 0; i < 3 && i < m_elementCount; ++i) {
        const SElement& element = m_elements[static_cast<size_t>(i)];
        CFixedWindow* window = element.windowType.empty() ? nullptr : gui.CreateWindow(element.windowType, nullptr);
        m_elementWindows[static_cast<size_t>(i)] = window;
        if (!window) continue;
        // 0 0 keeps the size the window was created with. One number other than 0 is enough to
        // apply both, so 300 0 also sets the height to 0.
        if (element.width != 0 || element.height != 0) SetWindowSize(*window, element.width, element.height);
        if (!element.textKey.empty()) SetLabel(*window, "Text1", ElementText(element.textKey));
        // All three windows begin hidden. The hint window is shown just below, the text window
        // waits for OnHint and the continue window for Poll.
        window->Hide();
    }
    if (CFixedWindow* hint = m_elementWindows[0]) {
        hint->Show();
        if (CButton* button = hint->GetButton("HintButton")) button->AddObserver(m_hintGlue.get());
    }
    // The close button shares the hint button's observer: OnHint toggles the text window, so a
    // click inside the visible window hides it.
    if (CFixedWindow* text = m_elementWindows[1])
        if (CButton* button = text->GetButton("CloseButton")) button->AddObserver(m_hintGlue.get());
    if (CFixedWindow* next = m_elementWindows[2])
        if (CButton* button = next->GetButton("NextButton")) button->AddObserver(m_nextGlue.get());
}

void CTutorialPage::ShowPlain(CKT7Idler& screen) {
    CGui& gui = screen.GetGui();
    // Without a type, or when the window cannot be created, the pointer is null and the page still
    // sends its commands and opens its decorations. It can then end only through its trigger, as
    // there is no Next button.
    m_pageWindow = m_windowType.empty() ? nullptr : gui.CreateWindow(m_windowType, nullptr);
    if (CFixedWindow* window = m_pageWindow) {
        if (m_windowX != 0 || m_windowY != 0) window->SetPositionXY(m_windowX, m_windowY);
        if (m_windowWidth != 0 || m_windowHeight != 0) SetWindowSize(*window, m_windowWidth, m_windowHeight);
        for (int32_t i = 1; i <= kTextCount; ++i) {
            const std::string name = "Text" + std::to_string(i);
            // The check comes first so that no text is looked up for a widget this window type
            // lacks.
            if (HasLabel(*window, name)) SetLabel(*window, name, PageText(m_texts[static_cast<size_t>(i - 1)]));
        }
        if (CButton* next = window->GetButton("NextButton")) next->AddObserver(m_nextGlue.get());
        // An exclusive page keeps the clicks to itself.
        if (CPictureButton* background = window->GetBackground()) background->SetInputBlocking(m_exclusive);
        window->Show();
    }
    // Provinces are unset at -1, so 0 counts as a province here, while zoom and units are sent
    // from 1 upwards. The province is opened before the panels are sent: with province 12 and the
    // panel "cot", "province open" for 12 goes out first and "province tab cot" follows.
    if (m_selectProvince >= 0) {
        screen.CentreOnProvinceId(m_selectProvince);
        screen.ExecuteTextCommand("province", "open", "", m_selectProvince);
    }
    if (m_zoom > 0) screen.ExecuteTextCommand("zoom", "", "", m_zoom);
    if (!m_mapMode.empty()) screen.ExecuteTextCommand("mapmode", m_mapMode, "", 0);
    if (m_selectUnits > 0) screen.ExecuteTextCommand("units", "", "", m_selectUnits);
    for (const std::string& panel : m_panels) SendPanel(screen, panel);
    for (int32_t i = 0; i < m_elementCount; ++i) {
        const SElement& element = m_elements[static_cast<size_t>(i)];
        if (element.windowType.empty()) continue;
        CFixedWindow* window = gui.CreateWindow(element.windowType, nullptr);
        m_elementWindows[static_cast<size_t>(i)] = window;
        if (!window) continue;
        window->Show();
        if (element.x != 0 || element.y != 0) window->SetPositionXY(element.x, element.y);
        if (element.width != 0 || element.height != 0) SetWindowSize(*window, element.width, element.height);
    }
    // The decorations were created after the page window and would otherwise lie over it.
    if (m_pageWindow) m_pageWindow->BringToTop();
    // Sent with "no" as well, so that a page which is not exclusive replaces what an earlier
    // exclusive page told the screen.
    screen.ExecuteTextCommand("exclusive", m_exclusive ? "yes" : "no", "", 0);
}

// Words are matched exactly: "ledger" is sent as a command of its own, "cot" as a tab of the
// province view, and a word in neither table sends nothing. A new panel needs an entry in one of
// them.
void CTutorialPage::SendPanel(CKT7Idler& screen, const std::string& panel) const {
    for (const char* plain : kPlainPanels)
        if (panel == plain) {
            screen.ExecuteTextCommand(panel, "", "", 0);
            return;
        }
    for (const char* tab : kProvinceTabs)
        if (panel == tab) {
            screen.ExecuteTextCommand("province", "tab", panel, 0);
            return;
        }
}

// --- running ------------------------------------------------------------------------------------------------

bool CTutorialPage::ConditionsHold() const {
    // A page without conditions waits for Next instead of ending on its first poll. An interactive
    // page needs at least one condition, since its continue window is shown only when they hold.
    if (m_trigger->GetChildCount() == 0) return false;
    // A page's look at the game is no part of the simulation: no draw it
    // might make is counted.
    const bool inSimulation = IsInSimulation();
    SetInSimulation(false);
    CEventScope scope;
    scope.SetCountry(m_country);
    const bool holds = m_trigger->Evaluate(scope);
    // Puts back the value found on entry rather than plain true, as the caller may be outside the
    // simulation. A return added between the two calls would leave the flag changed.
    SetInSimulation(inSimulation);
    return holds;
}

bool CTutorialPage::Poll(CKT7Idler& screen) {
    m_screen = &screen;
    CGui& gui = screen.GetGui();
    // Only ShowPlain sets m_pageWindow, so an interactive page reaches the second branch even when
    // it is exclusive. There the windows are raised in index order, which leaves the continue
    // window uppermost.
    if (m_exclusive && m_pageWindow) {
        if (IsHeld(gui, m_pageWindow)) m_pageWindow->BringToTop();
    } else if (m_interactive) {
        for (int32_t i = 0; i < 3; ++i)
            if (CFixedWindow* window = m_elementWindows[static_cast<size_t>(i)]; IsHeld(gui, window))
                window->BringToTop();
    }
    if (ConditionsHold()) {
        // Conditions that hold end a plain page at once. An interactive page only swaps its hint
        // windows for the continue window, which stays even if the conditions fail again later;
        // m_done is left to OnNext.
        if (m_interactive) {
            for (int32_t i = 0; i < 2; ++i)
                if (CFixedWindow* window = m_elementWindows[static_cast<size_t>(i)]; IsHeld(gui, window))
                    window->Hide();
            if (CFixedWindow* next = m_elementWindows[2]; IsHeld(gui, next) && !next->IsVisible()) next->Show();
        } else {
            m_done = true;
        }
    }
    return !m_done;
}

// Only marks the page as done. The windows stay until the chapter's next Advance sees Poll return
// false, so the clicked button's window is not destroyed from inside its own callback.
void CTutorialPage::OnNext() {
    m_done = true;
    if (m_pageWindow)
        if (CButton* next = m_pageWindow->GetButton("NextButton")) next->RemoveObserver(m_nextGlue.get());
}

void CTutorialPage::OnHint() {
    CFixedWindow* text = m_elementWindows[1];
    if (text) {
        if (text->IsVisible())
            text->Hide();
        else
            text->Show();
    }
    // Enabled again after each click, so that the hint button can open and close the text window
    // any number of times.
    if (CFixedWindow* hint = m_elementWindows[0])
        if (CButton* button = hint->GetButton("HintButton")) button->Enable();
}

void CTutorialPage::CloseWindows(CKT7Idler& screen) {
    CGui& gui = screen.GetGui();
    // Takes the pointer by reference to clear the member itself. It becomes null even if the GUI
    // has already dropped the window, so a second call finds nothing left to close.
    const auto close = [&gui](CFixedWindow*& window) {
        if (IsHeld(gui, window)) {
            window->Hide();
            window->Destroy();
        }
        window = nullptr;
    };
    close(m_pageWindow);
    for (CFixedWindow*& window : m_elementWindows) close(window);
    m_screen = nullptr;
}
