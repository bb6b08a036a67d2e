/*
 * Sets the text or picture of a named widget, doing nothing when the window is null or has no such
 * widget.
 */
#include "countryview/TabWidgets.h"

#include "gui/FixedWindow.h"
#include "gui/InstantTextBox.h"
#include "gui/PictureButton.h"
#include "gui/TextLabel.h"

void SetTabText(const CFixedWindow* window, const std::string& name, const std::string& text) {
    if (!window) return;
    // The label is tried first; a text box of the same name is used only without one.
    if (CTextLabel* label = window->GetTextLabel(name))
        label->SetText(text);
    else if (CInstantTextBox* box = window->GetInstantTextBox(name))
        box->SetText(text);
}

void SetTabFrame(const CFixedWindow* window, const std::string& name, int32_t frame) {
    if (CIcon* icon = window ? window->GetIcon(name) : nullptr) icon->SetLayer(frame);
}
