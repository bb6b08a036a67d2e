/*
 * Restacks a 2D object among its siblings by detaching it and inserting it again at the chosen
 * end.
 */
#include "gui/GuiWidgetDrawing.h"

#include "graphics/GraphicalObject.h"
#include "graphics/Graphics.h"

void RestackWidgetSprite(CGraphics* graphics, C2dObject* object, bool top) {
    if (!graphics || !object) return;
    auto* parent = dynamic_cast<C2dObject*>(object->GetParent());
    if (!parent) return;
    object->Detach();
    if (top) {
        graphics->AttachTo2dParent(object, parent);
    } else if (auto* first = dynamic_cast<C2dObject*>(parent->GetFirstChild())) {
        // The object is already detached, so the first child found is another one.
        graphics->InsertBefore(object, first);
    } else {
        graphics->AttachTo2dParent(object, parent);
    }
}
