/*
 * Drives a hover tooltip from a label and a clock. Create makes both, ShowAfterRest advances the
 * wait and changes the label, and Hide and ResetWait put them back for the next hover. The waiting
 * methods use the clock unchecked, so Create or SetClock must come first.
 */
#include "gui/GuiWidgetTooltip.h"

#include <utility>

#include "gui/Gui.h"
#include "gui/GuiButtonType.h"
#include "gui/TextLabel.h"
#include "system/Clock.h"
#include "system/System.h"

CWidgetTooltip::CWidgetTooltip(std::string type, std::string text, std::string delayedText)
    : m_type(std::move(type)), m_text(std::move(text)), m_delayedText(std::move(delayedText)) {}

CWidgetTooltip::~CWidgetTooltip() = default;

void CWidgetTooltip::Create(CGui* gui, uint32_t place, std::optional<float> depth) {
    if (!m_type.empty() && m_type != kGuiNoTooltip && gui) {
        m_label = gui->CreateTextLabel(m_type);
        if (m_label) {
            m_label->HideText();
            m_label->SetPosition(place);
            if (depth) m_label->SetDepth(*depth);
            m_label->SetText(m_text);
        }
    }
    // Made even when there is no label, since Wait and ResetWait need it either way.
    m_clock = GetSystem()->CreateClock();
}

void CWidgetTooltip::SetClock(std::unique_ptr<CClock> clock) {
    if (clock) m_clock = std::move(clock);
}

void CWidgetTooltip::Hide() {
    if (m_label) m_label->HideText();
}

void CWidgetTooltip::ResetWait() { m_clock->Reset(); }

double CWidgetTooltip::Wait() {
    if (m_clock->GetTime() == 0.0) m_clock->Start();
    return m_clock->GetTime();
}

void CWidgetTooltip::Destroy() {
    if (!m_label) return;
    m_label->HideText();
    m_label->Destroy();
    // Clearing the pointer makes a second call return at once.
    m_label = nullptr;
}

void CWidgetTooltip::ShowAfterRest(uint32_t place) {
    const double waited = Wait();
    if (!m_label) return;
    // A rest of 0.3 changes nothing, 1.0 shows the tooltip text and 2.5 sets the delayed text.
    if (waited > kDelay && waited < kDelayedDelay) {
        m_label->SetText(m_text);
        m_label->RefreshText();
        m_label->SetPosition(place);
        m_label->ShowText();
    } else if (waited > kDelayedDelay) {
        m_label->SetText(m_delayedText);
        m_label->RefreshText();
        m_label->SetPosition(place);
    }
}
