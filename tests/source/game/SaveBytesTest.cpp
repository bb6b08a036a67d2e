// The bytes of a save a host sends its joiners load only as a save: an empty
// or headerless file is refused before anything is read into the game.
#include <gtest/gtest.h>

#include <string>

#include "core/Blob.h"
#include "game/GameState.h"
#include "game/SaveBytes.h"

namespace {

CBlob SaveTransferBytes(const std::string& text) {
    CBlob bytes;
    bytes.Append(text.data(), text.size());
    return bytes;
}

TEST(SaveTransferTest, BytesWithoutASaveHeaderAreRefused) {
    CGameState game;
    SetGameState(&game);
    for (const char* text : {"", "\r\n", "flags={ }\r\n}\r\n", "player=\"VEL\"\r\ndate=\"1450.6.1\"\r\n"}) {
        std::string error;
        EXPECT_FALSE(LoadSimulationSaveBytes(SaveTransferBytes(text), false, error)) << text;
        EXPECT_NE(error.find("do not open with a save's header"), std::string::npos) << error;
        EXPECT_FALSE(game.IsLoadedFromSave()) << text;
    }
    SetGameState(nullptr);
}

}  // namespace
