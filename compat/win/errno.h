// The C library's error numbers, plus the POSIX ones the game's file code names that Windows'
// C library lacks. No Windows call sets them; they only have to exist, distinct from the others.
#pragma once
// Treated as a system header: it wraps one, and its #include_next is no portable C++.
#pragma GCC system_header

#include_next <errno.h>

#ifndef EDQUOT
#define EDQUOT 122
#endif
