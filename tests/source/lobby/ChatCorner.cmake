# B's chat corner (the title and the first lines: the join notice and
# pilot's line, "pilot" in yellow) as 8 x 8 block means against its golden.
include(${CMAKE_CURRENT_LIST_DIR}/../main/BlockMeans.cmake)
block_means(${SHOT} 32 64 16 16 corner_means)
expect_block_means("${corner_means}" ${GOLDEN_DIR}/golden/chat_corner.txt "the lobby's chat corner")
