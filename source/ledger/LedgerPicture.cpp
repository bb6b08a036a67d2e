/*
 * Chooses between the GUI's icon and button factories by the class of the named type; whatever is
 * not an icon type goes to CreateGuiButton.
 */
#include "ledger/LedgerPicture.h"

#include "gui/Gui.h"
#include "gui/GuiButton.h"
#include "gui/GuiElementTypes.h"
#include "gui/PictureButton.h"

CButton* CreateLedgerPicture(CGui& gui, const std::string& typeName, bool asButton) {
    if (!asButton && dynamic_cast<const CIconType*>(gui.GetType(typeName))) return gui.CreateIcon(typeName, nullptr);
    return gui.CreateGuiButton(typeName);
}
