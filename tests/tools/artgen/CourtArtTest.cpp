#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The court and religion tabs' pictures: two runs agree and the committed
// files are what artgen makes now.
TEST(CourtArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeCourtArtFiles(), MakeCourtArtFiles(), 5u);
}
