#pragma once

#include "Module.h"

#include <juce_graphics/juce_graphics.h>
#include <pluginterfaces/gui/iplugview.h>

namespace host
{
/** What a plug-in's view needs of the window system: a parent window, an event loop and a mouse. */
class NativeWindow
{
public:
    /** Opens a window without a border, or throws if there is no display. */
    static std::unique_ptr<NativeWindow> open (int width, int height);

    virtual ~NativeWindow() = default;

    virtual sb::IPlugFrame* frame() = 0;
    virtual sb::tresult attach (sb::IPlugView& view) = 0;

    /** Delivers what is waiting, and waits a moment if nothing is. */
    virtual void dispatchEvents() = 0;

    /** These two work the system's own pointer, so the events arrive the way that a user's would. */
    virtual void moveMouse (juce::Point<int> position) = 0;
    virtual void setMouseButton (bool isDown) = 0;

    /** Copies the window's pixels, row by row, as 0x..RRGGBB. */
    virtual std::vector<juce::uint32> readPixels() = 0;
};
} // namespace host
