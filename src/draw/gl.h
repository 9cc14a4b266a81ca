// The one header through which the program reaches OpenGL 1.1.
//
// mingw's <GL/gl.h> declares the entry points as DLL imports unless WINGDIAPI is already defined.
// Defining it empty (and APIENTRY as the stdcall convention opengl32 uses) lets the same objects
// link against opengl32 or against the recording GL of the tests.
#pragma once

#if defined(_WIN32)
#ifndef WINGDIAPI
#define WINGDIAPI
#endif
#ifndef APIENTRY
#define APIENTRY __stdcall
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#endif
#endif

#include <GL/gl.h>
