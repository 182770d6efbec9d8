#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A saved state comes out of a project file, which may be damaged or hostile. These stand between it and JUCE. */
namespace SavedState
{
/** Whether juce::AudioProcessor::getXmlFromBinary and juce::ValueTree::fromXml can be trusted with this block. */
bool isSafeToParse (const void* data, int sizeInBytes);

/** Gives the stored tree a number for the parameter: its default where the stored value is missing or NaN, and its
    current value where the tree does not name it at all.
*/
void completeValue (juce::ValueTree& stored, const juce::RangedAudioParameter& parameter);
} // namespace SavedState
