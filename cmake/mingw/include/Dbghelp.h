// JUCE spells this header with a capital, which only Windows' file systems forgive.

#include <dbghelp.h>
