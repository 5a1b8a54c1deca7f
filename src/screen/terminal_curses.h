// The curses header as the terminal back end uses it: wide characters, no
// macros standing for functions. Include it after every other header.
#pragma once

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
