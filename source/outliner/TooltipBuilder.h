#pragma once
// The tooltip of the widget under the mouse: a chain of tests on the
// widget's two names (the view tag its screen gave it, and the name of the
// interface type it was made from). The first test that holds decides, even
// when the object it needs is missing (the record then stays empty); a
// case builds the texts itself or asks the view that owns the widget. The
// record is then placed beside the widget: its screen position is added,
// and it is moved 64 pixels down unless the widget lies in the lowest fifth
// of the view, where the placement flag is cleared instead.
#include <cstdint>
#include <functional>
#include <string>

#include "gui/GuiObject.h"

class CGuiObject;
class CInGameIdler;
struct STooltipData;

class CTooltipBuilder {
public:
    static constexpr int32_t kBelowWidget = 64;

    explicit CTooltipBuilder(CInGameIdler& screen) : m_screen(screen) {}

    // The in-game screen's builder.
    void Build(STooltipData& record, const CGuiObject& widget);
    // What no test of the first chain knows: the further chain, its texts
    // trimmed of blanks, tabs and line breaks at both ends.
    void BuildFurther(STooltipData& record, const CGuiObject& widget);
    const CGuiObject* GetLastWidget() const { return m_last; }

    // The common ending, in 16-bit sums.
    static void Place(STooltipData& record, SGuiPoint widgetAt, int32_t viewHeight);
    // Where the widget stands on the screen: its picture's place through
    // every parent it hangs under, a window's own place, else its position.
    static SGuiPoint ScreenPositionOf(const CGuiObject& widget);
    // The name of the interface type the widget was made from (its own name
    // when it has no type).
    static const std::string& TypeNameOf(const CGuiObject& widget);

private:
    // The first chain's cases; false when no test held.
    bool RunChain(STooltipData& record, const CGuiObject& widget, bool& placed);
    int32_t ViewHeight() const;

    CInGameIdler& m_screen;
    const CGuiObject* m_last = nullptr;
};

// The front end's hook: the game set-up screen answers for its widgets
// (tag "gamesetup"; null: none yet), the record stands at the widget's own
// position whatever the answer said, then the common placement.
void BuildFrontEndTooltip(STooltipData& record, const CGuiObject& widget,
                          const std::function<void(STooltipData&)>& gameSetup, int32_t viewHeight);
