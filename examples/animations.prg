* Plays the hourglass (three turns) and then the face (two cycles) in place.
*   build/bin/foxhost --show examples/animations.prg     (from the repository)
SET LIBRARY TO build/lib/busycur.so
=HOURGLASS()
WAIT 4050
=HOURGLASS()
=SMILE()
WAIT 5100
=SMILE()
