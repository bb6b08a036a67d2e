#pragma once
// The tooltip a button or check box owns: a text label of the tooltip type
// (none for an empty type or "NOTOOLTIP") and the clock of the pointer's
// rest. The widget decides when to show which text; this keeps the label's
// making and unmaking and the clock's rule in one place.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CClock;
class CGui;
class CTextLabel;

class CWidgetTooltip {
public:
    // Rest before the tooltip text shows, and before the delayed text replaces it.
    static constexpr double kDelay = 0.5;
    static constexpr double kDelayedDelay = 2.0;

    CWidgetTooltip(std::string type, std::string text, std::string delayedText);
    ~CWidgetTooltip();
    CWidgetTooltip(const CWidgetTooltip&) = delete;
    CWidgetTooltip& operator=(const CWidgetTooltip&) = delete;

    // Makes the label, hidden at the place with the tooltip text (at the
    // depth when one is given), then the clock.
    void Create(CGui* gui, uint32_t place, std::optional<float> depth);
    // Tests and tools turn the wait by hand; a null clock keeps the old one.
    void SetClock(std::unique_ptr<CClock> clock);

    void Hide();
    // Back to 0: a stop would keep the seconds already waited, and the next
    // rest would find the wait long over.
    void ResetWait();
    // Starts the clock when it stands at 0; the time rested.
    double Wait();
    // Hides the label and gives it back to the manager.
    void Destroy();
    // Runs the wait while the widget is hovered: past the delay the label
    // shows the tooltip text at the packed place, past the longer delay the
    // delayed text (exactly at a delay nothing changes).
    void ShowAfterRest(uint32_t place);

    CTextLabel* GetLabel() const { return m_label; }
    const std::string& GetText() const { return m_text; }
    const std::string& GetDelayedText() const { return m_delayedText; }

private:
    std::unique_ptr<CClock> m_clock;
    CTextLabel* m_label = nullptr;
    std::string m_type;
    std::string m_text;
    std::string m_delayedText;
};
