#pragma once
// The start-up step of the cultures: they name countries by tag, so the
// country table's look-up is handed to the rules before the file is read.

// Installs the country table's tag look-up for the rules and reads
// "cultures.txt" of the common folder into the culture database. Throws
// CFileException when the file cannot be opened.
void LoadCultures();
