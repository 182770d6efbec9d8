#include "SavedState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int lengthOffset = 4;
constexpr int textOffset = 8;

/** Saving an element again takes time with the square of its attributes. Our own states are about 150 bytes. */
constexpr size_t maxTextBytes = 64 << 10;

/** The parser recurses once for each level, and this many still fit a small stack. Our own states count three. */
constexpr int maxNesting = 512;

/** An upper bound on the depth of the elements: only a '>' without a '/' before it can open a level. End tags are
    not taken off, because a comment, a quote or an entity could hide them from the parser.
*/
int boundNesting (const std::string& xml)
{
    int levels = 0;

    for (size_t i = 1; i < xml.size(); ++i)
        if (xml[i] == '>' && xml[i - 1] != '/')
            ++levels;

    return levels;
}

/** Decodes and encodes again, because JUCE's own test lets broken characters through. */
bool isUtf8 (const std::string& text)
{
    return juce::String (juce::CharPointer_UTF8 (text.c_str()), text.size()).toStdString() == text;
}

bool endsInsideEntity (const std::string& xml)
{
    return xml.find ('&', xml.rfind ('>') + 1) != std::string::npos;
}
} // namespace

bool SavedState::isSafeToParse (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= textOffset)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + lengthOffset));
    const auto* text = bytes + textOffset;
    const std::string xml (text, std::find (text, text + std::clamp (length, 0, sizeInBytes - textOffset), '\0'));

    if (xml.size() > maxTextBytes)
        return false;

    // The parser steps over the end of a text that stops inside a character or an entity.
    if (! isUtf8 (xml) || endsInsideEntity (xml))
        return false;

    // With a document type or a binary attribute, a few bytes can ask for any amount of memory.
    if (xml.find ("<!DOCTYPE") != std::string::npos || xml.find ("base64:") != std::string::npos)
        return false;

    return boundNesting (xml) <= maxNesting;
}

void SavedState::completeValue (juce::ValueTree& stored, const juce::RangedAudioParameter& parameter)
{
    bool isNamed = false;

    for (auto child : stored)
    {
        if (child["id"].toString() != parameter.paramID)
            continue;

        isNamed = true;

        if (! child.hasProperty ("value") || std::isnan (static_cast<double> (child["value"])))
            child.setProperty ("value", parameter.convertFrom0to1 (parameter.getDefaultValue()), nullptr);
    }

    if (! isNamed)
    {
        const float current = parameter.convertFrom0to1 (parameter.getValue());
        stored.appendChild ({ "PARAM", { { "id", parameter.paramID }, { "value", current } } }, nullptr);
    }
}
