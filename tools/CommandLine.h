/*
 * Gives the command-line tools one main routine, which returns 2 for a wrong number of arguments,
 * 1 if the tool throws and 0 otherwise.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** Runs a tool whose arguments are all paths, and returns its exit code. */
template <typename Tool>
int runTool (int argc, char** argv, const juce::StringArray& argumentNames, const Tool& tool)
{
    if (argc != argumentNames.size() + 1)
    {
        std::cerr << "Usage: " << argv[0] << ' ' << argumentNames.joinIntoString (" ") << '\n';
        return 2;
    }

    try
    {
        juce::Array<juce::File> paths;

        /* An absolute argument replaces the working directory, and a relative one is resolved
           against it. */
        for (int i = 1; i < argc; ++i)
            paths.add (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[i])));

        tool (paths);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
