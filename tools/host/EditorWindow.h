#pragma once

#include "Instance.h"
#include "NativeWindow.h"

#include <functional>

namespace host
{
/** The plug-in's editor, open in a window for as long as this lives. */
class EditorWindow
{
public:
    explicit EditorWindow (Instance& instance);
    ~EditorWindow();

    /** Runs the event loop until the condition holds. Returns false if it still does not after 20 seconds. */
    bool runUntil (const std::function<bool()>& condition);

    /** Presses the mouse at one point, moves it to the other in a few steps, and lets go. */
    void drag (juce::Point<int> from, juce::Point<int> to);

    juce::Image capture();

    sb::IPtr<sb::IPlugView> view;

private:
    void runFor (double milliseconds);

    sb::ViewRect size;
    std::unique_ptr<NativeWindow> window;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
} // namespace host
