# The demo mod: a small example of how a mod changes the data folders.
# Its own tables join the game's; its events folder takes the place of the
# game's, so a game with this mod runs without the game's events; its
# interface file replaces the game's of the same name.
name = "Ostrevaine Demo"
extend = localisation
replace = events
extend = interface
