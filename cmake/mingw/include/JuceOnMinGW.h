// The compiler reads this before every file that is built with JUCE.

#pragma once

// JUCE stops with an error if it sees MinGW, and finds the size of a pointer only with Microsoft's compiler.
#pragma push_macro("__MINGW32__")
#undef __MINGW32__
#include <juce_core/system/juce_TargetPlatform.h>
#pragma pop_macro("__MINGW32__")
#define JUCE_64BIT 1

#ifdef __cplusplus

// JUCE takes this for granted with Microsoft's library.
#include <cstring>

// Missing from MinGW's UI Automation.
enum CaretPosition
{
    CaretPosition_Unknown,
    CaretPosition_EndOfLine,
    CaretPosition_BeginningOfLine
};

// JUCE asks for the interface IDs of these two smart pointers. Microsoft's compiler looks through them by itself.
#include <_mingw.h>
#include <guiddef.h>

struct IDXGIDevice;
struct IDXGISurface;

namespace juce
{
template <class>
class ComSmartPtr;
}

__CRT_UUID_DECL (juce::ComSmartPtr<IDXGIDevice>, 0x54ec77fa, 0x1377, 0x44e6, 0x8c, 0x32, 0x88, 0xfd, 0x5f, 0x44, 0xc8,
                 0x4c)
__CRT_UUID_DECL (juce::ComSmartPtr<IDXGISurface>, 0xcafcb56c, 0x6ac3, 0x4889, 0xbf, 0x47, 0x9e, 0x23, 0xbb, 0xd2, 0x60,
                 0xec)

#endif
