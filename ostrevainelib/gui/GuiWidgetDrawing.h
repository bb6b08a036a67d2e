#pragma once
// Drawing-order helpers the widgets share for the 2D objects they own.

class C2dObject;
class CGraphics;

// Moves the object to the top (last child, drawn last) or the bottom (first
// child, drawn first) of its parent. Does nothing without graphics, object
// or parent.
void RestackWidgetSprite(CGraphics* graphics, C2dObject* object, bool top);
