#pragma once
// Filling a tab window's widgets by name; a widget the window lacks is
// passed over.
#include <cstdint>
#include <string>

class CFixedWindow;

// The text of an instant text box or a text label of the window.
void SetTabText(CFixedWindow* window, const std::string& name, const std::string& text);
// The frame of an icon of the window.
void SetTabFrame(CFixedWindow* window, const std::string& name, int32_t frame);
