#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The outliner's pictures: two runs agree and the committed files are what
// artgen makes now.
TEST(OutlinerArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakeOutlinerArtFiles(), MakeOutlinerArtFiles(), 6u);
}
