/*
 * Takes one VST3 plug-in instance from creation through rendering to shutdown. The constructor
 * makes the component and its controller from one factory and connects them; activate must then
 * run before process or play, since play takes its channel count and its step from it. Notes and
 * parameter changes gather in Exchange until process hands them to the plug-in and empties the
 * lists. In the other direction, the controller reports gestures to the handler, which keeps them
 * in order for edits to return.
 */
#include "Instance.h"

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <stdexcept>

namespace host
{
namespace
{
// Reference counting does not delete objects of this kind, so they can be plain members or sit in
// an OwnedArray while the plug-in holds pointers to them.
template <typename Interface>
using Implements = sb::U::ImplementsNonDestroyable<sb::U::Directly<Interface>>;

struct Events final : Implements<sb::Vst::IEventList>
{
    sb::int32 PLUGIN_API getEventCount() override { return static_cast<sb::int32> (list.size()); }
    sb::tresult PLUGIN_API addEvent (sb::Vst::Event&) override { return sb::kNotImplemented; }

    sb::tresult PLUGIN_API getEvent (sb::int32 index, sb::Vst::Event& event) override
    {
        event = list.at (static_cast<size_t> (index));
        return sb::kResultOk;
    }

    std::vector<sb::Vst::Event> list;
};

struct Points final : Implements<sb::Vst::IParamValueQueue>
{
    sb::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    sb::int32 PLUGIN_API getPointCount() override { return static_cast<sb::int32> (list.size()); }
    sb::tresult PLUGIN_API addPoint (sb::int32, double, sb::int32&) override { return sb::kNotImplemented; }

    sb::tresult PLUGIN_API getPoint (sb::int32 index, sb::int32& frame, double& value) override
    {
        std::tie (frame, value) = list.at (static_cast<size_t> (index));
        return sb::kResultOk;
    }

    sb::Vst::ParamID id = 0;
    std::vector<std::pair<sb::int32, double>> list;
};

struct Changes final : Implements<sb::Vst::IParameterChanges>
{
    sb::int32 PLUGIN_API getParameterCount() override { return list.size(); }
    Points* PLUGIN_API getParameterData (sb::int32 index) override { return list[index]; }
    Points* PLUGIN_API addParameterData (const sb::Vst::ParamID&, sb::int32&) override { return nullptr; }

    // Keeps one queue per parameter: id 7 at frame 0 and again at frame 64 gives one queue with
    // two points. Points stay in call order, so calls for one id must come with rising frames.
    void add (sb::Vst::ParamID id, int frame, double value)
    {
        const auto* found = std::ranges::find (list, id, &Points::id);
        auto* points = found != list.end() ? *found : list.add (std::make_unique<Points>());
        points->id = id;
        points->list.emplace_back (frame, value);
    }

    juce::OwnedArray<Points> list;
};

struct Handler final : Implements<sb::Vst::IComponentHandler>
{
    sb::tresult PLUGIN_API beginEdit (sb::Vst::ParamID id) override { return add ({ Edit::Kind::begin, id, 0.0 }); }
    sb::tresult PLUGIN_API endEdit (sb::Vst::ParamID id) override { return add ({ Edit::Kind::end, id, 0.0 }); }
    sb::tresult PLUGIN_API restartComponent (sb::int32) override { return sb::kResultOk; }

    sb::tresult PLUGIN_API performEdit (sb::Vst::ParamID id, double value) override
    {
        return add ({ Edit::Kind::value, id, value });
    }

    sb::tresult add (const Edit& edit)
    {
        edits.push_back (edit);
        return sb::kResultOk;
    }

    std::vector<Edit> edits;
};

// The result takes over the reference that createInstance has already counted. If initialize
// fails, check throws and the smart pointer releases the object.
template <typename Interface>
sb::IPtr<Interface> create (sb::IPluginFactory& factory, sb::FIDString classId)
{
    void* object = nullptr;
    check (factory.createInstance (classId, sb::getTUID<Interface>(), &object), "createInstance");

    auto result = sb::owned (static_cast<Interface*> (object));
    check (result->initialize (application()), "initialize");
    return result;
}

sb::PClassInfo findComponentClass (sb::IPluginFactory& factory)
{
    sb::PClassInfo info;

    for (sb::int32 i = 0; i < factory.countClasses(); ++i)
        if (factory.getClassInfo (i, &info) == sb::kResultOk && info.category == std::string (kVstAudioEffectClass))
            return info;

    throw std::runtime_error ("The module has no audio component");
}
} // namespace

struct Instance::Exchange
{
    Events events;
    Changes changes;
    Handler handler;
};

Instance::Instance (Module& module) : exchange (std::make_unique<Exchange>())
{
    const auto factory = module.createFactory();
    component = create<sb::Vst::IComponent> (*factory, findComponentClass (*factory).cid);
    // This is a second interface of the component's own object, so the destructor terminates just
    // the component and the controller.
    processor = query<sb::Vst::IAudioProcessor> (component);

    sb::TUID controllerId;
    check (component->getControllerClassId (controllerId), "getControllerClassId");
    controller = create<sb::Vst::IEditController> (*factory, controllerId);
    check (controller->setComponentHandler (&exchange->handler), "setComponentHandler");

    const auto componentEnd = query<sb::Vst::IConnectionPoint> (component);
    const auto controllerEnd = query<sb::Vst::IConnectionPoint> (controller);
    check (componentEnd->connect (controllerEnd), "connect");
    check (controllerEnd->connect (componentEnd), "connect");
}

Instance::~Instance()
{
    deactivate();

    // The constructor has already found both interfaces, and cast, unlike query, has no check that
    // could throw in a destructor.
    const auto componentEnd = sb::U::cast<sb::Vst::IConnectionPoint> (component);
    const auto controllerEnd = sb::U::cast<sb::Vst::IConnectionPoint> (controller);
    componentEnd->disconnect (controllerEnd);
    controllerEnd->disconnect (componentEnd);

    // The exchange is declared after the interface pointers and so destroyed before they are
    // released. The controller must let go of the handler first.
    controller->setComponentHandler (nullptr);
    controller->terminate();
    component->terminate();
}

// VST3 wants buses arranged and processing set up while the component is inactive, then setActive
// before setProcessing, so the order of these calls matters.
void Instance::activate (double sampleRate, int maxBlockSize, int numChannels)
{
    deactivate();

    auto speakers = numChannels == 1 ? sb::Vst::SpeakerArr::kMono : sb::Vst::SpeakerArr::kStereo;
    sb::Vst::ProcessSetup setup { sb::Vst::kRealtime, sb::Vst::kSample32, maxBlockSize, sampleRate };

    check (processor->setBusArrangements (nullptr, 0, &speakers, 1), "setBusArrangements");
    check (component->activateBus (sb::Vst::kAudio, sb::Vst::kOutput, 0, 1), "activateBus");
    check (component->activateBus (sb::Vst::kEvent, sb::Vst::kInput, 0, 1), "activateBus");
    check (processor->setupProcessing (setup), "setupProcessing");
    check (component->setActive (1), "setActive");
    check (processor->setProcessing (1), "setProcessing");

    blockSize = maxBlockSize;
    channelCount = numChannels;
}

// A channelCount other than 0 marks the instance as running. It is read and zeroed in one step, so
// a second call, or one before activate, returns at once. The results are ignored, so a refusal
// raises no exception.
void Instance::deactivate()
{
    if (std::exchange (channelCount, 0) == 0)
        return;

    processor->setProcessing (0);
    component->setActive (0);
}

sb::Vst::ParamID Instance::parameterId (const juce::String& title) const
{
    sb::Vst::ParameterInfo info {};

    // The loop ends at the first index that the controller refuses. With equal titles, the lowest
    // index wins.
    for (sb::int32 i = 0; controller->getParameterInfo (i, info) == sb::kResultOk; ++i)
        if (toString (info.title) == title)
            return info.id;

    throw std::runtime_error ("No parameter is called " + title.toStdString());
}

void Instance::automate (sb::Vst::ParamID id, double value)
{
    exchange->changes.add (id, 0, value);
}

void Instance::enqueue (const juce::MidiMessage& message, int frame)
{
    const auto channel = static_cast<sb::int16> (message.getChannel() - 1);

    // Asks the controller which parameter stands for this MIDI controller on bus 0 and this
    // channel, and throws if the request fails.
    const auto addController = [&] (int number, double value)
    {
        sb::Vst::ParamID id = 0;
        check (query<sb::Vst::IMidiMapping> (controller)
                   ->getMidiControllerAssignment (0, channel, static_cast<sb::Vst::CtrlNumber> (number), id),
               "getMidiControllerAssignment");
        exchange->changes.add (id, frame, value);
    };

    // Both scale to 0..1: controller value 64 gives 64 / 127 = 0.504, and a centred wheel gives
    // 8192 / 16383 = 0.50003.
    if (message.isController())
        addController (message.getControllerNumber(), message.getControllerValue() / 127.0);
    else if (message.isPitchWheel())
        addController (sb::Vst::kPitchBend, message.getPitchWheelValue() / 16383.0);

    if (! message.isNoteOnOrOff())
        return;

    const auto key = static_cast<sb::int16> (message.getNoteNumber());
    auto& event = exchange->events.list.emplace_back();
    event.sampleOffset = frame;
    // JUCE's isNoteOn is false for a note-on with velocity 0, so such a message goes out as a
    // note-off.
    event.type = message.isNoteOn() ? sb::Vst::Event::kNoteOnEvent : sb::Vst::Event::kNoteOffEvent;

    // The -1 means that the note has no id. The two structs order their fields differently: the id
    // comes last in noteOn but fourth in noteOff.
    if (message.isNoteOn())
        event.noteOn = { channel, key, 0.0f, message.getFloatVelocity(), 0, -1 };
    else
        event.noteOff = { channel, key, message.getFloatVelocity(), -1, 0.0f };
}

void Instance::process (juce::AudioBuffer<float>& block, const juce::MidiBuffer& midi)
{
    for (const auto event : midi)
        enqueue (event.getMessage(), event.samplePosition);

    sb::Vst::AudioBusBuffers output;
    output.numChannels = block.getNumChannels();
    // The cast removes const from the array of pointers alone; the plug-in writes its samples
    // straight into the caller's block.
    output.channelBuffers32 = const_cast<float**> (block.getArrayOfWritePointers());

    // The defaults of ProcessData leave no audio inputs and 32-bit samples, which matches the
    // setup in activate.
    sb::Vst::ProcessData data;
    data.numSamples = block.getNumSamples();
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputEvents = &exchange->events;
    data.inputParameterChanges = &exchange->changes;
    check (processor->process (data), "process");

    // Without this, the next block would repeat these notes and changes.
    exchange->events.list.clear();
    exchange->changes.list.clear();
}

juce::AudioBuffer<float> Instance::play (const juce::MidiBuffer& midi, int numFrames)
{
    juce::AudioBuffer<float> audio (channelCount, numFrames);

    // With a blockSize of 512 and 1200 frames, the blocks are 512, 512 and 176 long.
    for (int start = 0; start < numFrames; start += blockSize)
    {
        const int length = std::min (blockSize, numFrames - start);
        // Refers to the memory of audio from start on, so nothing needs copying back.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), channelCount, start, length);
        juce::MidiBuffer events;
        // Takes the events from start up to start + length and makes them relative to the block:
        // frame 600 becomes 88 in the block that starts at 512.
        events.addEvents (midi, start, length, -start);
        process (block, events);
    }

    return audio;
}

juce::MemoryBlock Instance::saveState() const
{
    sb::MemoryStream stream;
    check (component->getState (&stream), "getState");
    return { stream.getData(), static_cast<size_t> (stream.getSize()) };
}

// The state comes by value because MemoryStream takes a writable pointer and works on that memory
// without a copy. Reading moves the stream's position, so it is rewound between the component and
// the controller.
void Instance::restoreState (juce::MemoryBlock state) const
{
    sb::MemoryStream stream (state.getData(), static_cast<sb::TSize> (state.getSize()));
    check (component->setState (&stream), "setState");

    // The controller has nothing of its own to read, and may say so.
    stream.seek (0, sb::IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&stream);
}

const std::vector<Edit>& Instance::edits() const
{
    return exchange->handler.edits;
}

juce::String toString (const sb::Vst::TChar* text)
{
    return juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text));
}
} // namespace host
