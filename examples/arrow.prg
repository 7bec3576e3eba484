* Load the library, look at the system arrow, give it the library's arrow.
SET LIBRARY TO build/lib/busycur.so
DISPLAY ARROW
=ARROW()
DISPLAY ARROW
