#pragma once
// One page of a tutorial chapter: shown, it runs its action block, opens its
// windows with their localised texts and drives the in-game screen through
// the screen's text commands; it then waits for its condition block or the
// player's Next.
//
// A plain page has one page window (texts "Text1".."Text10", "NextButton")
// and decoration windows; it ends when its conditions hold or Next is
// pressed. An interactive page has a hint button (element 0), a hint window
// (1) and a continue window (2): the player plays freely, the continue
// window appears once the conditions held, and only its Next ends the page.
//
//   page = {
//       effect = { set_country_flag = seen_the_map }
//       trigger = { has_country_flag = seen_the_map }
//       text1 = "TUT_MAP_1"  mapmode = "political"  goto = 12
//       window = "tutorial_arrow"  window_position = { 300 200 }
//       args = { COUNTRY = "TUT_COUNTRY_NAME" }
//   }
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "data/Persistent.h"
#include "rules/CountryTag.h"

class CAndTrigger;
class CEffect;
class CFixedWindow;
class CKT7Idler;
template <class T>
class CButtonObserverGlue;

class CTutorialPage : public CPersistent {
public:
    // The element tables' rows and the substitutions a page holds.
    static constexpr int32_t kMaxElements = 10;
    static constexpr int32_t kMaxArgs = 10;
    static constexpr int32_t kTextCount = 10;

    // The chapter's defaults: the page window's type, the two flags and the
    // country whose scope the blocks run in.
    CTutorialPage(std::string windowType, bool exclusive, bool interactive, const CCountryTag& country);
    ~CTutorialPage() override;
    CTutorialPage(const CTutorialPage&) = delete;
    CTutorialPage& operator=(const CTutorialPage&) = delete;

    void ReadToken(CReader& reader, int32_t keyId) override;

    // Runs the action block, opens the windows and sends the commands.
    void Show(CKT7Idler& screen);
    // Once a frame: true while the page runs.
    bool Poll(CKT7Idler& screen);
    // Hides and destroys the windows the GUI still holds.
    void CloseWindows(CKT7Idler& screen);
    void OnNext();
    void OnHint();

    bool IsInteractive() const { return m_interactive; }
    bool IsExclusive() const { return m_exclusive; }
    bool IsDone() const { return m_done; }
    const std::string& GetWindowType() const { return m_windowType; }
    int32_t GetWindowX() const { return m_windowX; }
    int32_t GetWindowY() const { return m_windowY; }
    int32_t GetWindowWidth() const { return m_windowWidth; }
    int32_t GetWindowHeight() const { return m_windowHeight; }
    // Text i, 1 to 10.
    const std::string& GetText(int32_t i) const;
    const std::deque<std::string>& GetPanels() const { return m_panels; }
    const std::deque<std::string>& GetClosedWindows() const { return m_closeWindows; }
    int32_t GetSelectedProvince() const { return m_selectProvince; }
    int32_t GetGotoProvince() const { return m_gotoProvince; }
    const std::string& GetMapMode() const { return m_mapMode; }
    int32_t GetZoom() const { return m_zoom; }
    int32_t GetSelectedUnits() const { return m_selectUnits; }
    int32_t GetElementCount() const { return m_elementCount; }
    struct SElement {
        std::string windowType;
        std::string textKey;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    const SElement& GetElement(int32_t i) const { return m_elements[static_cast<size_t>(i)]; }
    int32_t GetArgCount() const { return m_argCount; }
    const std::pair<std::string, std::string>& GetArg(int32_t i) const { return m_args[static_cast<size_t>(i)]; }
    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    size_t GetConditionCount() const;
    bool HasEffect() const;
    // The windows while shown (null otherwise).
    CFixedWindow* GetPageWindow() const { return m_pageWindow; }
    CFixedWindow* GetElementWindow(int32_t i) const { return m_elementWindows[static_cast<size_t>(i)]; }

private:
    void ShowInteractive(CKT7Idler& screen);
    void ShowPlain(CKT7Idler& screen);
    void SendPanel(CKT7Idler& screen, const std::string& panel) const;
    // An element's text with the page's substitutions, as the player reads it.
    std::string ElementText(const std::string& key) const;
    bool ConditionsHold() const;
    // The index of the last element, or -1 (with a reader error) before the
    // first "window".
    int32_t LastElement(CReader& reader) const;

    std::unique_ptr<CEffect> m_effect;
    std::string m_windowType;
    int32_t m_windowX = 0;
    int32_t m_windowY = 0;
    int32_t m_windowWidth = 0;
    int32_t m_windowHeight = 0;
    std::array<std::string, kTextCount> m_texts;
    std::deque<std::string> m_panels;
    std::deque<std::string> m_closeWindows;
    bool m_interactive = false;
    bool m_exclusive = false;
    int32_t m_selectProvince = -1;
    int32_t m_gotoProvince = -1;
    std::string m_mapMode;
    int32_t m_zoom = 0;
    int32_t m_elementCount = 0;
    std::array<SElement, kMaxElements> m_elements;
    int32_t m_argCount = 0;
    std::array<std::pair<std::string, std::string>, kMaxArgs> m_args;
    int32_t m_selectUnits = -1;
    std::array<CFixedWindow*, kMaxElements> m_elementWindows{};
    CCountryTag m_country;
    std::unique_ptr<CAndTrigger> m_trigger;
    bool m_done = false;
    CFixedWindow* m_pageWindow = nullptr;
    CKT7Idler* m_screen = nullptr;
    std::unique_ptr<CButtonObserverGlue<CTutorialPage>> m_nextGlue;
    std::unique_ptr<CButtonObserverGlue<CTutorialPage>> m_hintGlue;
};
