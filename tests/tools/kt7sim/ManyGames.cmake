# One program run plays several games, as the front end does that a finished
# game returns to: each later game must be what a fresh process plays. Over
# one copy of DATA in WORK:
# - game A (seed 1, 24 months), then game B (seed 2, 24 months) in one run:
#   B's save is byte-identical to B played alone, and so is its hash log (the
#   game state in binary after every day);
# - game A, then a save S loaded and continued 12 months in one run: the same
#   save and hash log as S continued by a fresh process;
# - a played country's game after two others, one played without a player.
include(${CMAKE_CURRENT_LIST_DIR}/Kt7simSteps.cmake)
kt7sim_fresh_work()
kt7sim_copy_world(world)

kt7sim_run("game B alone" --world world --seed 2 --months 24 --save b --hash-log b.hash)
kt7sim_run("game A, then B" --world world --before 1:24 --seed 2 --months 24 --save ab --hash-log ab.hash)
kt7sim_same(b ab "game B after game A in one run")
kt7sim_same(b.hash ab.hash "game B after game A in one run (hash logs)")

kt7sim_run("save B continued" --world world --load b --seed 5 --months 12 --save l --hash-log l.hash)
kt7sim_run("game A, then save B continued" --world world --before 1:24 --load b --seed 5 --months 12 --save al
           --hash-log al.hash)
kt7sim_same(l al "a save loaded after game A in one run")
kt7sim_same(l.hash al.hash "a save loaded after game A in one run (hash logs)")

kt7sim_run("played game alone" --world world --seed 2 --months 12 --play VEL --save p --hash-log p.hash)
kt7sim_run("two games, then the played one" --world world --before 3:12 --before 4:6 --seed 2 --months 12
           --play VEL --save ap --hash-log ap.hash)
kt7sim_same(p ap "a played game after two others in one run")
kt7sim_same(p.hash ap.hash "a played game after two others in one run (hash logs)")
