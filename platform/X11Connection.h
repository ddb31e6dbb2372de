#pragma once

struct xcb_connection_t;

// Qt's connection to the X server the program shows its windows on; none on another platform.
xcb_connection_t* X11Connection();
