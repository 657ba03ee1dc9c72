#pragma once

// The Windows API, for the few places that need it, without the macros that
// would clash with the standard library (min, max) or slow every build.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
