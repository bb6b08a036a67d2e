#pragma once
// Write -> read -> write checks of persistent objects: the bytes an object
// wrote, read into a fresh object and written again, must come out the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/Blob.h"
#include "ostrevainelib/data/DataTestSupport.h"
#include "support/BlobString.h"

// Reads the bytes (a whole input) into a fresh object from `make` and writes
// that object again. The object is gone afterwards, so whatever it registered
// is released.
template <class Make>
std::string Rewritten(const CBlob& bytes, bool binary, Make&& make) {
    auto object = make();
    CInput input = CInput::Of(bytes, binary);
    object->Read(*input);
    EXPECT_TRUE(input->HasNoErrors()) << input->GetErrorText();
    return StringOf(WriteToBlob(*object, binary));
}

// The object written in both forms, each read back and written again.
template <class T, class Make>
void ExpectRewrittenUnchanged(const T& object, Make&& make) {
    for (const bool binary : {false, true}) {
        const CBlob bytes = WriteToBlob(object, binary);
        EXPECT_EQ(Rewritten(bytes, binary, make), StringOf(bytes)) << (binary ? "binary" : "text");
    }
}
