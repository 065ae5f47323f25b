# Installation, the desktop entry, the Debian package and the Windows resources.
