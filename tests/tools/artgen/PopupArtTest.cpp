#include <gtest/gtest.h>

#include "ArtFilesTestSupport.h"
#include "artgen/ArtFiles.h"

// The popups' pictures and the placement screen's seven arrows: two runs
// agree and the committed files are what artgen makes now.
TEST(PopupArtTest, RunsAgreeAndMatchTheCommittedFiles) {
    ExpectArtFilesCommitted(MakePopupArtFiles(), MakePopupArtFiles(), 10u);
}
