#pragma once
// The credits (the front end's view 7): the lines of the credits file rising
// over the menu's map, bold where a line starts with the colour byte.
//
// At most 35 text boxes exist at a time: they form a ring, and a box that
// leaves the top comes back 700 pixels lower with the next unread line; once
// the file is exhausted the boxes scroll out and stop, hidden. Every visit
// starts again at the first line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEndView.h"
#include "gui/Observers.h"

class CClock;
class CFixedWindow;
class CGraphics;
class CGui;
class CInstantTextBox;
class CKT7Gui;
class CScene;

// A line of the credits file as it is shown.
struct SCreditsLine {
    std::string text;
    bool bold = false;
};

class CCreditsScreen : public CFrontEndView {
public:
    static constexpr const char* kFileName = "interface/credits.txt";
    static constexpr const char* kWindowType = "CreditsWindow";
    static constexpr const char* kTextType = "CreditsText";
    static constexpr const char* kBoldTextType = "CreditsTextBold";
    // The boxes are named this with their number (0 .. 34).
    static constexpr const char* kBoxNamePrefix = "credits_line_";
    static constexpr int32_t kBoxCount = 35;
    static constexpr int32_t kLineSpacing = 20;
    static constexpr int32_t kTopLimit = -86;
    static constexpr int32_t kBottomLimit = 220;
    // The first line starts this far below the bottom limit (y 260).
    static constexpr int32_t kFirstLineOffset = 40;
    // A box that left the top comes back this much lower.
    static constexpr int32_t kRingHeight = kBoxCount * kLineSpacing;
    // Where the boxes stop once no line is left (the top limit less 100).
    static constexpr int32_t kRestingY = kTopLimit - 100;
    static constexpr float kScrollSpeed = 20.0f;
    // The longest line shown, in bytes; the rest of a longer line is cut.
    static constexpr size_t kMaxLineLength = 126;
    static constexpr unsigned char kBoldMark = 0xA7;

    using FClockMaker = std::function<std::unique_ptr<CClock>()>;

    // The window and the boxes come from the GUI, the window in the scene.
    CCreditsScreen(CFrontEnd* owner, CKT7Gui& gui, CGraphics& graphics, CScene& scene);
    // The same on any GUI (tests).
    CCreditsScreen(CFrontEnd* owner, CGui& gui, CScene* scene);
    ~CCreditsScreen() override;

    // The credits from the first line: the file read anew, the boxes made,
    // the window shown with its back button bound.
    void Activate() override;
    // The window and the boxes hidden; the back button let go of.
    void Hide() override;
    // Every frame while current: the boxes rise by the clock's time.
    void Update() override;
    // The back button: hidden, then the main menu.
    void OnBack();

    // Where the screen's clocks come from (the system's by default).
    void SetClockMaker(FClockMaker maker) { m_clockMaker = std::move(maker); }

    // The file's lines as the screen shows them: split at line feeds (a
    // carriage return before one dropped), each cut to 126 bytes, a leading
    // colour byte making it bold and dropped. A line break at the end gives
    // one more empty line, and an empty file one empty line.
    static std::vector<SCreditsLine> ParseLines(const std::string& bytes);

    const std::vector<SCreditsLine>& GetLines() const { return m_lines; }
    size_t GetNextLine() const { return m_nextLine; }
    // The boxes made (as many as there are lines, at most 35), and each
    // box's place.
    size_t GetBoxCount() const { return m_boxes.size(); }
    CInstantTextBox* GetBox(size_t index) const { return index < m_boxes.size() ? m_boxes[index].box : nullptr; }
    float GetBoxY(size_t index) const { return index < m_boxes.size() ? m_boxes[index].y : 0.0f; }
    CFixedWindow* GetWindow() const { return m_window; }

private:
    struct SBox {
        CInstantTextBox* box = nullptr;
        float x = 0.0f;
        float y = 0.0f;
    };
    class CWindowWatch;

    void DestroyBoxes();
    void DestroyWindow();
    // A box for the next line (null when the type is missing); the next
    // line moves on either way.
    CInstantTextBox* MakeBox(size_t index);
    void PlaceBox(SBox& box);
    void OnWindowDeleted();

    CGui& m_gui;
    CScene* m_scene;
    CButtonObserverGlue<CCreditsScreen> m_backGlue;
    std::unique_ptr<CClock> m_clock;
    double m_lastTime = 0.0;
    std::vector<SCreditsLine> m_lines;
    size_t m_nextLine = 0;
    std::vector<SBox> m_boxes;
    CFixedWindow* m_window = nullptr;
    bool m_bound = false;
    FClockMaker m_clockMaker;
    std::unique_ptr<CWindowWatch> m_watch;
};
