// The part of libinih's interface the config file readers use, for the
// Windows build. It reads as libinih does with its defaults: a UTF-8 byte
// order mark skipped, whitespace trimmed, ';' and '#' comment lines, ';'
// comments after whitespace, [section] headings, "name = value" and
// "name : value" lines, continuation lines only when ini_allow_multiline.
#pragma once

#include <cstddef>
#include <cstdio>

#include <sys/types.h>

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
typedef char* (*ini_reader)(char* str, int num, void* stream);

// Returns 0 when every line was read and taken, or the first line the
// handler refused or that could not be parsed.
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);

extern bool ini_allow_multiline;

#ifdef _WIN32
// POSIX getline, which mingw-w64's C library lacks.
ssize_t getline(char** line, size_t* capacity, FILE* file);
#endif
