/*
 * Scrolls the credits over the menu with a small set of recycled text boxes. Activate reads the
 * file, lays out the boxes and makes the window; Update then moves the boxes by the time passed
 * and refills those that leave the top from m_lines, with m_nextLine marking the first line not
 * yet used. Hide only conceals things, and the next Activate or the destructor destroys them. The
 * GUI owns the window and boxes, so pointers to them are checked or cleared before use.
 */
#include "frontend/CreditsScreen.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "core/Path.h"
#include "frontend/FrontEnd.h"
#include "game/KT7Gui.h"
#include "gui/Button.h"
#include "gui/FixedWindow.h"
#include "gui/Gui.h"
#include "gui/InstantTextBox.h"
#include "system/Clock.h"
#include "system/Log.h"
#include "system/System.h"

// Clears the screen's window pointer when the window is deleted by someone other than
// DestroyWindow, which would otherwise leave m_window dangling.
class CCreditsScreen::CWindowWatch : public CWindowObserver {
public:
    explicit CWindowWatch(CCreditsScreen& screen) : m_screen(screen) {}
    void OnWindowHidden(CFixedWindow& /*window*/) override {}
    void OnWindowDeleted(CFixedWindow& /*window*/) override { m_screen.OnWindowDeleted(); }

private:
    CCreditsScreen& m_screen;
};

CCreditsScreen::CCreditsScreen(CFrontEnd* owner, CKT7Gui& gui, CGraphics& /*graphics*/, CScene& scene)
    : CCreditsScreen(owner, static_cast<CGui&>(gui), &scene) {}

CCreditsScreen::CCreditsScreen(CFrontEnd* owner, CGui& gui, CScene* scene)
    : CFrontEndView(owner),
      m_gui(gui),
      m_scene(scene),
      m_backGlue(this, &CCreditsScreen::OnBack),
      m_clockMaker([] { return GetSystem()->CreateClock(); }) {}

CCreditsScreen::~CCreditsScreen() {
    DestroyBoxes();
    DestroyWindow();
}

std::vector<SCreditsLine> CCreditsScreen::ParseLines(const std::string& bytes) {
    std::vector<SCreditsLine> lines;
    size_t start = 0;
    while (true) {
        const size_t end = bytes.find('\n', start);
        std::string text = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // The cut comes before the mark is taken off, so a bold line shows at most 125 bytes of
        // text. For example, the bytes A7 'A' LF 'B' give a bold "A" and a plain "B".
        if (text.size() > kMaxLineLength) text.resize(kMaxLineLength);
        SCreditsLine line;
        line.bold = !text.empty() && static_cast<unsigned char>(text.front()) == kBoldMark;
        line.text = line.bold ? text.substr(1) : std::move(text);
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

void CCreditsScreen::DestroyBoxes() {
    // The GUI is asked first whether it still holds the box, because a box it has already dropped
    // must not be called through the old pointer.
    for (SBox& box : m_boxes)
        if (box.box && m_gui.Contains(box.box)) {
            box.box->Hide();
            box.box->Destroy();
        }
    m_boxes.clear();
}

void CCreditsScreen::DestroyWindow() {
    if (!m_window) return;
    if (m_bound)
        if (CButton* back = m_window->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
    m_bound = false;
    // The watch is removed before Destroy, so this deliberate removal does not come back through
    // OnWindowDeleted.
    m_window->RemoveObserver(m_watch.get());
    m_window->Hide();
    m_window->Destroy();
    m_window = nullptr;
}

void CCreditsScreen::OnWindowDeleted() {
    m_window = nullptr;
    m_bound = false;
}

CInstantTextBox* CCreditsScreen::MakeBox(size_t index) {
    // The caller must make sure a line is left: Activate makes no more boxes than lines, and
    // Update tests m_nextLine first.
    const SCreditsLine& line = m_lines[m_nextLine++];
    // The GUI names the type it lacks.
    CInstantTextBox* box = m_gui.CreateInstantTextBox(line.bold ? kBoldTextType : kTextType);
    if (!box) return nullptr;
    box->SetName(kBoxNamePrefix + std::to_string(index));
    box->SetText(line.text);
    return box;
}

void CCreditsScreen::PlaceBox(SBox& box) {
    if (!box.box) return;
    // The cast drops the fraction, while box.y keeps it, so slow movement adds up over frames
    // instead of being lost to rounding.
    const int32_t x = static_cast<int32_t>(box.x);
    const int32_t y = static_cast<int32_t>(box.y);
    box.box->SetTextPosition(x, y);
    box.box->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void CCreditsScreen::Activate() {
    m_clock = m_clockMaker ? m_clockMaker() : nullptr;
    if (m_clock) m_clock->Start();
    m_lastTime = m_clock ? m_clock->GetTime() : 0.0;

    // Every visit starts from the first line.
    DestroyBoxes();
    DestroyWindow();
    m_lines.clear();
    m_nextLine = 0;

    std::ifstream file(ResolvePath(kFileName), std::ios::binary);
    if (file) m_lines = ParseLines(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));

    // A short file makes only as many boxes as it has lines.
    const size_t count = std::min(m_lines.size(), static_cast<size_t>(kBoxCount));
    for (size_t k = 0; k < count; ++k) {
        SBox box;
        box.x = 0.0f;
        // Box 0 starts at 220 + 40 = 260 and box 34, if there is one, at 260 + 34 * 20 = 940.
        box.y = static_cast<float>(kBottomLimit + kFirstLineOffset) + static_cast<float>(k * kLineSpacing);
        box.box = MakeBox(k);
        PlaceBox(box);
        m_boxes.push_back(box);
    }

    // The GUI names the window type it lacks.
    m_window = m_scene ? m_gui.CreateWindow(kWindowType, m_scene) : m_gui.CreateWindowInOwnScene(kWindowType);
    if (!m_window) return;
    if (!m_watch) m_watch = std::make_unique<CWindowWatch>(*this);
    m_window->AddObserver(m_watch.get());
    if (CButton* back = m_window->GetButton("back_button")) {
        back->AddObserver(&m_backGlue);
        m_bound = true;
    } else {
        LogLine(LOG_ERROR, "creditsscreen", 1) << "The window type \"" << kWindowType
                                               << "\" has no button \"back_button\"\n";
    }
    m_window->Show();
}

void CCreditsScreen::Update() {
    // Empty only when the file could not be opened, since even an empty file parses to one line.
    if (m_lines.empty()) return;
    // Without a clock the time stands still, elapsed is 0 and the boxes stay where they are.
    const double now = m_clock ? m_clock->GetTime() : m_lastTime;
    const float elapsed = static_cast<float>(now - m_lastTime);
    m_lastTime = now;
    for (size_t k = 0; k < m_boxes.size(); ++k) {
        SBox& box = m_boxes[k];
        box.y -= kScrollSpeed * elapsed;
        PlaceBox(box);
        const bool aboveTop = box.y < static_cast<float>(kTopLimit);
        if (box.box) {
            if (aboveTop)
                box.box->Hide();
            else if (box.y < static_cast<float>(kBottomLimit))
                box.box->Show();
        }
        if (aboveTop && m_nextLine < m_lines.size()) {
            // Round the ring with the next unread line.
            box.y += static_cast<float>(kRingHeight);
            if (box.box && m_gui.Contains(box.box)) {
                box.box->Hide();
                box.box->Destroy();
            }
            box.box = MakeBox(k);
            PlaceBox(box);
        } else if (box.y < static_cast<float>(kRestingY)) {
            // With no line left the box is held at -186, already hidden, instead of sinking
            // further each frame.
            box.y = static_cast<float>(kRestingY);
        }
    }
    if (m_window) m_window->BringToTop();
}

void CCreditsScreen::Hide() {
    if (m_window) {
        if (m_bound)
            if (CButton* back = m_window->GetButton("back_button")) back->RemoveObserver(&m_backGlue);
        // Cleared so that a later DestroyWindow does not take the observer off a second time.
        m_bound = false;
        m_window->Hide();
    }
    for (SBox& box : m_boxes)
        if (box.box && m_gui.Contains(box.box)) box.box->Hide();
}

void CCreditsScreen::OnBack() {
    Hide();
    if (CFrontEnd* owner = GetOwner()) owner->ShowView(CFrontEnd::VIEW_MAIN_MENU);
}
