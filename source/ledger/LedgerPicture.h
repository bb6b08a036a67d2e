#pragma once
// The pictures the ledger makes from interface types by name: a button when
// asked (a clickable cell picture), else an icon of an icon type, else a
// button of a button type (the masked shield is one). Null, with the
// GUI's error line, for a name no such type has.
#include <string>

class CButton;
class CGui;

CButton* CreateLedgerPicture(CGui& gui, const std::string& typeName, bool asButton);
