#pragma once
// Filling a country tab's widgets by name: a text into a label or an
// instant text box, a frame into an icon. A widget the window lacks is
// passed over.
#include <cstdint>
#include <string>

class CFixedWindow;

void SetTabText(const CFixedWindow* window, const std::string& name, const std::string& text);
void SetTabFrame(const CFixedWindow* window, const std::string& name, int32_t frame);
