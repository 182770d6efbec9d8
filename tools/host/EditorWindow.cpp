/*
 * Shows a plug-in's editor in a native window and drives it with a simulated mouse. Construction
 * asks the view for its size, opens a window to match and attaches the view; destruction detaches
 * it again. Every wait goes through runFor, which keeps dispatching the window's events so that
 * the editor can respond.
 */
#include "EditorWindow.h"

// JUCE's copy of the SDK leaves out the file that defines these.
DEF_CLASS_IID (Steinberg::IPlugFrame)
#if JUCE_LINUX
DEF_CLASS_IID (Steinberg::Linux::IRunLoop)
#endif

namespace host
{
EditorWindow::EditorWindow (Instance& instance)
    : view (sb::owned (instance.controller->createView (sb::Vst::ViewType::kEditor)))
{
    check (view != nullptr ? view->getSize (&size) : sb::kNotImplemented, "createView");

    window = NativeWindow::open (size.getWidth(), size.getHeight());
    // The view gets its frame before it is attached, because it may need the frame's services as
    // soon as it opens.
    check (view->setFrame (window->frame()), "setFrame");
    check (window->attach (*view), "attached");
}

EditorWindow::~EditorWindow()
{
    // The view is detached and released here, while the window member still exists.
    view->removed();
    view->setFrame (nullptr);
    view = nullptr;
}

bool EditorWindow::runUntil (const std::function<bool()>& condition)
{
    // Gives up after 20 seconds. A condition that already holds returns at once.
    const double deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        runFor (10.0);
    }

    return true;
}

void EditorWindow::runFor (double milliseconds)
{
    const double end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        window->dispatchEvents();
}

void EditorWindow::drag (juce::Point<int> from, juce::Point<int> to)
{
    constexpr int numSteps = 5;
    constexpr double pause = 100.0;

    window->moveMouse (from);
    runFor (pause);
    window->setMouseButton (true);

    for (int step = 1; step <= numSteps; ++step)
    {
        runFor (pause);
        window->moveMouse (from + (to - from) * step / numSteps);
    }

    runFor (pause);
    window->setMouseButton (false);
    runFor (pause);
}

juce::Image EditorWindow::capture()
{
    juce::Image picture (juce::Image::RGB, size.getWidth(), size.getHeight(), false, juce::SoftwareImageType());
    int index = 0;

    for (const auto pixel : window->readPixels())
    {
        // Rows follow one another: at a width of 400, index 850 is x 50, y 2. The mask makes the
        // pixel opaque.
        picture.setPixelAt (index % size.getWidth(), index / size.getWidth(), juce::Colour (pixel | 0xff000000));
        ++index;
    }

    return picture;
}
} // namespace host
