/*
 * Provides the parent window, event loop and mouse on X11. The plug-in registers its file
 * descriptors with the frame, and dispatchEvents polls them and calls the handlers, so the plug-in
 * gets its events only while that runs. The pointer is driven through the XTest extension, and
 * pixels are read back from the server.
 */
#include "NativeWindow.h"

#include <iostream>
#include <map>
#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

namespace host
{
namespace
{
/** On Linux the frame also lends the plug-in the host's event loop. */
struct Frame final : sb::U::ImplementsNonDestroyable<sb::U::Directly<sb::IPlugFrame, sb::Linux::IRunLoop>>
{
    // Passes the new size straight back to the view. The host's window keeps its own size.
    sb::tresult PLUGIN_API resizeView (sb::IPlugView* view, sb::ViewRect* size) override { return view->onSize (size); }

    sb::tresult PLUGIN_API registerEventHandler (sb::Linux::IEventHandler* handler, int descriptor) override
    {
        // Each descriptor has one handler; registering it again replaces the earlier one.
        handlers[descriptor] = handler;
        return sb::kResultOk;
    }

    sb::tresult PLUGIN_API unregisterEventHandler (sb::Linux::IEventHandler* handler) override
    {
        // One handler may serve several descriptors, and all its entries go together.
        std::erase_if (handlers, [&] (const auto& entry) { return entry.second == handler; });
        return sb::kResultOk;
    }

    // JUCE keeps its own timers.
    sb::tresult PLUGIN_API registerTimer (sb::Linux::ITimerHandler*, sb::uint64) override { return sb::kResultFalse; }
    sb::tresult PLUGIN_API unregisterTimer (sb::Linux::ITimerHandler*) override { return sb::kResultFalse; }

    std::map<int, sb::Linux::IEventHandler*> handlers;
};

/** Xlib would end the process. But JUCE sets properties whose names only a window manager defines, and Xvfb has none.
 */
int reportError (Display*, XErrorEvent* error)
{
    if (error->error_code != BadAtom)
        std::cerr << "X error " << int { error->error_code } << " in request " << int { error->request_code } << '\n';

    return 0;
}

// The window sits at 0, 0 of the root window, so the root coordinates that XTest takes are also
// the window's own.
class X11Window final : public NativeWindow
{
public:
    X11Window (int newWidth, int newHeight) : width (newWidth), height (newHeight)
    {
        // The display member's initialiser runs before this body, so the connection has been tried
        // by now.
        if (display == nullptr)
            throw std::runtime_error ("There is no X display: try xvfb-run");

        // Xlib keeps one error handler for the whole process, so this also covers connections that
        // the plug-in opens.
        XSetErrorHandler (reportError);

        XSetWindowAttributes attributes {};
        // Keeps a window manager from moving or decorating the window, which would upset the mouse
        // coordinates.
        attributes.override_redirect = True;
        window = XCreateWindow (display.get(), XDefaultRootWindow (display.get()), 0, 0, static_cast<unsigned> (width),
                                static_cast<unsigned> (height), 0, CopyFromParent, InputOutput, nullptr,
                                CWOverrideRedirect, &attributes);
        XMapRaised (display.get(), window);
        // Waits until the server has handled the requests, so the window exists before its number
        // goes to the plug-in, which may use another connection.
        XSync (display.get(), False);
    }

    sb::IPlugFrame* frame() override { return &plugFrame; }

    sb::tresult attach (sb::IPlugView& view) override
    {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): VST3 passes the window's number as a pointer
        return view.attached (reinterpret_cast<void*> (window), sb::kPlatformTypeX11EmbedWindowID);
    }

    void dispatchEvents() override
    {
        std::vector<pollfd> watched;
        watched.reserve (plugFrame.handlers.size());

        for (const auto& [descriptor, handler] : plugFrame.handlers)
            watched.push_back ({ descriptor, POLLIN, 0 });

        // Waits at most 5 ms, and just sleeps that long if no descriptor is registered. Errors and
        // hang-ups also set revents, so they reach the handler too.
        poll (watched.data(), watched.size(), 5);

        // One handler may remove another.
        for (const auto& entry : watched)
            if (entry.revents != 0 && plugFrame.handlers.contains (entry.fd))
                plugFrame.handlers[entry.fd]->onFDIsSet (entry.fd);
    }

    void moveMouse (juce::Point<int> position) override
    {
        // Screen -1 stands for the one that the pointer is on. The XSync makes sure that the
        // server has taken the event before the caller goes on.
        XTestFakeMotionEvent (display.get(), -1, position.x, position.y, CurrentTime);
        XSync (display.get(), False);
    }

    void setMouseButton (bool isDown) override
    {
        XTestFakeButtonEvent (display.get(), Button1, isDown ? True : False, CurrentTime);
        XSync (display.get(), False);
    }

    std::vector<juce::uint32> readPixels() override
    {
        auto* image = XGetImage (display.get(), window, 0, 0, static_cast<unsigned> (width),
                                 static_cast<unsigned> (height), XAllPlanes(), ZPixmap);
        std::vector<juce::uint32> pixels;

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back (static_cast<juce::uint32> (XGetPixel (image, x, y)));

        // Frees the pixel data along with the image, so the values must have been copied out by
        // now.
        XDestroyImage (image);
        return pixels;
    }

private:
    int width, height;
    // Closing the connection also makes the server destroy the window, so the class needs no
    // destructor of its own.
    std::unique_ptr<Display, int (*) (Display*)> display { XOpenDisplay (nullptr), XCloseDisplay };
    ::Window window = 0;
    Frame plugFrame;
};
} // namespace

std::unique_ptr<NativeWindow> NativeWindow::open (int width, int height)
{
    return std::make_unique<X11Window> (width, height);
}
} // namespace host
