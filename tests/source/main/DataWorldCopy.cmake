# The default world a script plays: a copy of DATA in WORK/world, without
# what a run leaves there.
file(COPY ${DATA}/ DESTINATION ${WORK}/world
     PATTERN "logs" EXCLUDE PATTERN "cache" EXCLUDE PATTERN "kt7game.lock" EXCLUDE PATTERN "flagfiles.*" EXCLUDE
     PATTERN "settings.txt*" EXCLUDE PATTERN "save games" EXCLUDE PATTERN "Screenshots" EXCLUDE
     PATTERN "messagetypes_custom.txt" EXCLUDE)
